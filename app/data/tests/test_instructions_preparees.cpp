// test-servers: postgres
// Writes run with a kept prepared statement (executerPreparee), on both
// engines: each unit commits what it wrote and nothing else, a refused value
// leaves the statement usable, a unit rolled back keeps none of its rows, and
// outside a unit nothing runs.
#include "banque_test.h"
#include "bases_test.h"

using namespace velorand::data;
using namespace velorand::data::test;

namespace {

class InstructionsPreparees : public ::testing::TestWithParam<Moteur> {};

qint64 banques(BasesDonnees& b, const QString& nom) {
  return compter(b, QStringLiteral("select count(*) from banque where nom = ?"), {nom});
}

TEST_P(InstructionsPreparees, ChaqueUniteValideSesLignesEtUnRefusLaisseLInstructionUtilisable) {
  BasesDeTest b(GetParam());
  for (int i = 0; i < 3; ++i)
    b->enTransaction([&] { b->executerPreparee(kInsertionBanque, {QStringLiteral("B%1").arg(i)}); }, {QStringLiteral("facturation")});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(banques(*b, QStringLiteral("B%1").arg(i)), 1) << i;

  // A key already there: the unit fails and writes nothing, the statement stays usable.
  EXPECT_THROW(b->enTransaction([&] {
    b->executerPreparee(kInsertionBanque, {QStringLiteral("NOUVEAU")});
    b->executerPreparee(kInsertionBanque, {QStringLiteral("B0")});
  }),
               ErreurBase);
  EXPECT_EQ(banques(*b, QStringLiteral("NOUVEAU")), 0);
  b->enTransaction([&] { b->executerPreparee(kInsertionBanque, {QStringLiteral("APRES")}); });
  EXPECT_EQ(banques(*b, QStringLiteral("APRES")), 1);

  // Rolled back: none of the unit's rows.
  {
    UniteDeTravail u(*b);
    b->executerPreparee(kInsertionBanque, {QStringLiteral("ANNULE")});
  }
  EXPECT_EQ(banques(*b, QStringLiteral("ANNULE")), 0);

  // Outside a unit: refused, nothing written.
  EXPECT_THROW(b->executerPreparee(kInsertionBanque, {QStringLiteral("SEUL")}), ErreurBase);
  EXPECT_EQ(banques(*b, QStringLiteral("SEUL")), 0);

  // Another workstation sees every committed row and can write in turn.
  auto autre = b.autrePoste();
  EXPECT_EQ(compter(*autre, QStringLiteral("select count(*) from banque")), 4);
  autre->enTransaction([&] { autre->executerPreparee(kInsertionBanque, {QStringLiteral("AUTRE")}); });
  EXPECT_EQ(banques(*b, QStringLiteral("AUTRE")), 1);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, InstructionsPreparees, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         nomMoteur);

}  // namespace
