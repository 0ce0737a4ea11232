// Dates and times as SQLite stores them: the text written for a date or a
// moment is exactly what QDate/QDateTime::toString gave ("yyyy-MM-dd",
// "yyyy-MM-dd HH:mm:ss"), padded years and fields included, and reads back
// as the same value.
#include "bases_test.h"

using namespace velorand::data;
using namespace velorand::data::test;

TEST(DatesStockees, LeTexteEstCeluiDeToStringEtSeRelitALIdentique) {
  BasesDeTest b(Moteur::SQLite);
  const QList<QDate> dates = {QDate(2026, 12, 15), QDate(1899, 12, 30), QDate(2000, 2, 29), QDate(1, 1, 1),
                              QDate(999, 7, 4),    QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-44, 3, 15)};
  const QList<QTime> heures = {QTime(0, 0, 0), QTime(9, 5, 7), QTime(23, 59, 59, 999)};
  for (const QDate& d : dates) {
    const QVariant v = b->valeurDate(d);
    EXPECT_EQ(v.toString(), d.toString(QStringLiteral("yyyy-MM-dd"))) << qPrintable(v.toString());
    const bool relue = d.year() >= 1 && d.year() <= 9999;  // the text the reader takes back
    if (relue) {
      EXPECT_EQ(BasesDonnees::lireDate(v), d) << qPrintable(v.toString());
    }
    for (const QTime& h : heures) {
      const QDateTime m(d, h);
      const QVariant w = b->valeurDateHeure(m);
      EXPECT_EQ(w.toString(), m.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) << qPrintable(w.toString());
      if (relue) {
        EXPECT_EQ(BasesDonnees::lireDateHeure(w), QDateTime(d, QTime(h.hour(), h.minute(), h.second())))
            << qPrintable(w.toString());
      }
    }
  }
  EXPECT_FALSE(b->valeurDate(QDate()).isValid());
  EXPECT_FALSE(b->valeurDateHeure(QDateTime()).isValid());

  // Stored and compared as the engine sees them: the order of the texts is the order of the dates.
  b->executer(QStringLiteral("delete from jourferies"));
  b->executer(QStringLiteral("insert into jourferies (dateferie) values (?), (?)"),
              {b->valeurDate(QDate(2026, 1, 9)), b->valeurDate(QDate(2026, 10, 1))});
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from jourferies where dateferie > ?"),
                    {b->valeurDate(QDate(2026, 9, 30))}),
            1);
}
