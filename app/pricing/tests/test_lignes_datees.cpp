// test-servers: postgres
// The rows of a dated table chosen in memory: the same rows, in the same
// order, as the engine's own filter on the period, on both engines.
#include "taux_test.h"

#include "pricing/lignes_datees.h"

#include "data/lectures_memorisees.h"

#include <QSqlQuery>
#include <QStringList>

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

// Within one pricing (its reads kept) each date still takes its own rows and
// each key its own; a write of the table is seen by the next read.
TEST_P(LignesDatees, UneTarificationGardeChaqueCleEtChoisitChaqueDate) {
  const QString texte = QStringLiteral(
      "select (convention = ?), prixconv, debutvalid, finvalid from prixprest where specia = ? and Prestation = ? "
      "order by debutvalid desc, id");
  const QVariant sansConvention(QMetaType::fromType<int>());
  const QVariantList cles[] = {{1, 1, QStringLiteral("C")}, {0, 1, QStringLiteral("C")},
                               {sansConvention, 1, QStringLiteral("C")}, {1, 1, QStringLiteral("K")}};
  const QDate dates[] = {QDate(2020, 1, 1), QDate(2024, 2, 29), QDate(2025, 6, 15), QDate(2026, 1, 1),
                         QDate(2100, 1, 1)};
  // What each key gives at each date read on its own, first column as text
  // ("" for Null): 1 for the key's convention, 0 for another, Null without one.
  const auto lire = [&](const QVariantList& cle, const QDate& date) {
    QStringList rendu;
    for (const QVariantList& l : LignesValides(*b, texte, cle, date))
      rendu << (l[0].isNull() ? QString() : QString::number(l[0].toInt())) + QLatin1Char('/') + l[1].toString();
    return rendu;
  };
  QStringList attendu[4][5];
  for (int c = 0; c < 4; ++c)
    for (int j = 0; j < 5; ++j) attendu[c][j] = lire(cles[c], dates[j]);
  EXPECT_FALSE(attendu[0][1].isEmpty());
  EXPECT_TRUE(attendu[3][1].isEmpty());
  {
    const data::LecturesMemorisees lectures(*b);
    for (int tour = 0; tour < 2; ++tour)
      for (int j = 0; j < 5; ++j)
        for (int c = 0; c < 4; ++c) {
          SCOPED_TRACE(QStringLiteral("clé %1, date %2, tour %3").arg(c).arg(j).arg(tour).toStdString());
          EXPECT_EQ(lire(cles[c], dates[j]), attendu[c][j]);
        }
    b->executer(QStringLiteral("update prixprest set prixconv = prixconv + 1000"));
    const QStringList apres = lire(cles[0], dates[1]);
    ASSERT_EQ(apres.size(), attendu[0][1].size());
    for (qsizetype i = 0; i < apres.size(); ++i) EXPECT_NE(apres[i], attendu[0][1][i]);
  }
}

// An act's rows in the act tables within one pricing: each table and code
// its own row (or none), a write of the table seen by the next read.
TEST_P(LignesDatees, UneTarificationGardeLaLigneDeChaqueActe) {
  prestation("QQ");
  prestadiv("QQ", 70);
  prestadiv("PD", 65);
  // What each asks gives, as text: "-" without a row, else its RGA rate.
  const auto lire = [&](TableActes table, const char* code) {
    const std::optional<QSqlRecord> r = LigneActe(*b, table, QString::fromLatin1(code));
    if (!r) return QStringLiteral("-");
    return table == TableActes::Prestadiv ? QString::number(r->value(QStringLiteral("trtheorRGA")).toInt())
                                          : QStringLiteral("+");
  };
  const struct {
    TableActes table;
    const char* code;
    const char* attendu;
  } cas[] = {{TableActes::Prestations, "QQ", "+"}, {TableActes::Prestadiv, "QQ", "70"},
             {TableActes::Prestations, "PD", "-"}, {TableActes::Prestadiv, "PD", "65"},
             {TableActes::Prestations, "ZZ", "-"}};
  for (const auto& c : cas) EXPECT_EQ(lire(c.table, c.code), QString::fromLatin1(c.attendu)) << c.code;
  {
    const data::LecturesMemorisees lectures(*b);
    for (int tour = 0; tour < 2; ++tour)
      for (const auto& c : cas) EXPECT_EQ(lire(c.table, c.code), QString::fromLatin1(c.attendu)) << c.code << tour;
    b->executer(QStringLiteral("update prestadiv set trtheorRGA = 80 where codeprestation = 'QQ'"));
    EXPECT_EQ(lire(TableActes::Prestadiv, "QQ"), QStringLiteral("80"));
  }
}

INSTANTIATE_TEST_SUITE_P(Moteurs, LignesDatees,
                         ::testing::Values(velorand::data::Moteur::SQLite, velorand::data::Moteur::PostgreSQL),
                         velorand::data::test::nomMoteur);
