// The speciality's tariff base: the flag of numeric act codes, and the event
// log line when the biology table does not answer.
#include "data/base_tarifs_metier.h"
#include "data/tests/bases_test.h"

using namespace velorand::data;
using namespace velorand::data::test;

TEST(BaseTarifsSpecialite, LeDrapeauSuitLaSpecialite) {
  BasesDeTest b(Moteur::SQLite);
  const std::pair<const char*, bool> cas[] = {{"50", true},  {"39", true},  {"38", true}, {"40", true}, {"37", false},
                                              {"36", false}, {"41", false}, {"01", false}, {"", false}, {"x", false}};
  for (const auto& [specialite, attendu] : cas)
    EXPECT_EQ(OuvrirBaseTarifsSpecialite(*b, QString::fromLatin1(specialite)), attendu) << specialite;
  EXPECT_TRUE(b.journal().isEmpty());
}

TEST(BaseTarifsSpecialite, UneTableDeBiologieQuiNeRepondPasEstNoteeAuJournal) {
  BasesDeTest b(Moteur::SQLite);
  b->executer(QStringLiteral("drop table tnb"));
  EXPECT_TRUE(OuvrirBaseTarifsSpecialite(*b, QStringLiteral("38")));
  // The bases' line with the engine's own text, then this one.
  ASSERT_EQ(b.journal().size(), 2);
  EXPECT_TRUE(b.journal()[0].contains(QStringLiteral("no such table"))) << b.journal()[0].toStdString();
  EXPECT_TRUE(b.journal()[1].startsWith(QStringLiteral("Table nationale de biologie inaccessible (spécialité 38)")));
  EXPECT_TRUE(OuvrirBaseTarifsSpecialite(*b, QStringLiteral("50")));
  EXPECT_EQ(b.journal().size(), 2);
}
