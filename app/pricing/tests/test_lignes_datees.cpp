// test-servers: postgres
// The rows of a dated table chosen in memory: the same rows, in the same
// order, as the engine's own filter on the period, on both engines.
#include "taux_test.h"

#include "pricing/lignes_datees.h"

#include <QSqlQuery>

using namespace velorand;
using namespace velorand::pricing;
using namespace velorand::pricing::test;

namespace {

class LignesDatees : public BaseTaux {
 protected:
  LignesDatees() {
    b->executer(QStringLiteral("delete from prixprest"));
    // Overlapping periods, one-day periods, ends on the dates asked, Null ends.
    const QDate d[] = {QDate(2020, 1, 1), QDate(2024, 2, 29), QDate(2024, 3, 1), QDate(2025, 12, 31),
                       QDate(2026, 1, 1), QDate(2099, 12, 31)};
    int prix = 1;
    for (const QDate& debut : d)
      for (const QDate& fin : d)
        if (debut <= fin) ligne(prix++, b->valeurDate(debut), b->valeurDate(fin));
    ligne(prix++, QVariant(), b->valeurDate(d[5]));
    ligne(prix++, b->valeurDate(d[0]), QVariant());
    ligne(prix++, b->valeurDate(d[3]), b->valeurDate(d[1]));  // ends before it starts
  }

  void ligne(int prix, const QVariant& debut, const QVariant& fin) {
    b->executer(QStringLiteral("insert into prixprest (specia, Prestation, zonetarif, convention, prixconv, debutvalid, "
                               "finvalid) values (1, 'C', 1, 1, ?, ?, ?)"),
                {prix, debut, fin});
  }
};

}  // namespace

TEST_P(LignesDatees, LesMemesLignesQueLeFiltreDuMoteur) {
  const QDate dates[] = {QDate(2019, 12, 31), QDate(2020, 1, 1),  QDate(2024, 2, 29), QDate(2024, 3, 1),
                         QDate(2025, 6, 15),  QDate(2025, 12, 31), QDate(2026, 1, 1),  QDate(2099, 12, 31),
                         QDate(2100, 1, 1),   QDate()};
  for (const QDate& date : dates) {
    SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
    std::vector<QVariantList> attendu;
    const QVariant d = b->valeurDate(date);
    QSqlQuery q = b->executer(QStringLiteral("select prixconv from prixprest where specia = ? and Prestation = ? and "
                                             "debutvalid <= ? and finvalid >= ? order by debutvalid desc, id"),
                              {1, QStringLiteral("C"), d, d});
    while (q.next()) attendu.push_back({q.value(0)});
    const std::vector<QVariantList> lignes = LignesValides(
        *b,
        QStringLiteral("select prixconv, debutvalid, finvalid from prixprest where specia = ? and Prestation = ? "
                       "order by debutvalid desc, id"),
        {1, QStringLiteral("C")}, date);
    ASSERT_EQ(lignes.size(), attendu.size());
    for (std::size_t i = 0; i < lignes.size(); ++i) EXPECT_EQ(lignes[i][0].toInt(), attendu[i][0].toInt()) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Moteurs, LignesDatees,
                         ::testing::Values(velorand::data::Moteur::SQLite, velorand::data::Moteur::PostgreSQL),
                         velorand::data::test::nomMoteur);
