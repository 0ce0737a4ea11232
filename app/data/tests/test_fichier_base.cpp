// A base file that is there must be a database: an empty (0-byte) or foreign
// file is refused naming it and left as it is; a missing one (a new
// workspace) is created. Engine errors come in French, naming the base.
#include "bases_test.h"

#include "data/bases.h"
#include "velorand_testing.h"

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <filesystem>

using namespace velorand;
using namespace velorand::data;

namespace {

struct CasFichier {
  const char* base;  // file name under bd/
  std::string contenu;
  const char* attendu;
};

class FichierBase : public ::testing::TestWithParam<CasFichier> {};

TEST_P(FichierBase, ExistantMaisPasUneBaseEstRefuseEtLaisseTelQuel) {
  velorand::testing::TempWorkspace ws;
  const CasFichier& c = GetParam();
  const std::string chemin = ws.path(std::string("bd/") + c.base);
  velorand::testing::writeFile(chemin, c.contenu);
  try {
    BasesDonnees::ouvrir(test::parametresSQLite(ws.root()));
    FAIL() << c.base << " accepté";
  } catch (const ErreurBase& e) {
    EXPECT_EQ(e.numero(), numeros::OuvertureBase);
    EXPECT_TRUE(e.description().contains(QString::fromStdString(chemin))) << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.attendu))) << e.description().toStdString();
  }
  EXPECT_EQ(std::filesystem::file_size(chemin), c.contenu.size());
}

INSTANTIATE_TEST_SUITE_P(
    Bases, FichierBase,
    ::testing::Values(CasFichier{"sesam32.mdb", "", "est vide (0 octet)"},
                      CasFichier{"orvomed.mdb", "", "est vide (0 octet)"},
                      CasFichier{"detail.mdb", "Standard Jet DB\n ceci n'est pas une base SQLite", "n'est pas une base"}));

TEST(ErreurMoteur, EnFrancaisEnNommantLaBase) {
  velorand::testing::TempWorkspace ws;
  auto bases = BasesDonnees::ouvrir(test::parametresSQLite(ws.root()));
  try {
    bases->executer(QStringLiteral("select colonne_absente from patient.patient"));
    FAIL();
  } catch (const ErreurBase& e) {
    EXPECT_EQ(e.numero(), numeros::ErreurMoteur);
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("La base ") + QString::fromStdString(ws.path("bd/orvomed.mdb")) +
                                           QStringLiteral(" a refusé l'opération")))
        << e.description().toStdString();
  }
}

}  // namespace
