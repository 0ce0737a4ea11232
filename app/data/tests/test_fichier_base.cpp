// Only a new workspace creates its bases: in a workspace whose bases exist, a
// base file that is missing, empty (0 bytes) or not a database is refused
// naming it and left as it is. Engine errors come in French, naming the base.
#include "bases_test.h"

#include "data/bases.h"
#include "velorand_testing.h"

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using namespace velorand;
using namespace velorand::data;

namespace {

struct CasFichier {
  const char* base;  // file name under bd/
  std::optional<std::string> contenu;  // none: the file is removed
  const char* attendu;
};

class FichierBase : public ::testing::TestWithParam<CasFichier> {};

TEST_P(FichierBase, ExistantMaisPasUneBaseEstRefuseEtLaisseTelQuel) {
  velorand::testing::TempWorkspace ws;
  const CasFichier& c = GetParam();
  const std::string chemin = ws.path(std::string("bd/") + c.base);
  BasesDonnees::ouvrir(test::parametresSQLite(ws.root()));
  const auto taille = std::filesystem::file_size(ws.path("bd/sesam32.mdb"));
  if (c.contenu)
    velorand::testing::writeFile(chemin, *c.contenu);
  else
    std::filesystem::remove(chemin);
  try {
    BasesDonnees::ouvrir(test::parametresSQLite(ws.root()));
    FAIL() << c.base << " accepté";
  } catch (const ErreurBase& e) {
    EXPECT_EQ(e.numero(), data::numeros::OuvertureBase);
    EXPECT_TRUE(e.description().contains(QString::fromStdString(chemin))) << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.attendu))) << e.description().toStdString();
  }
  if (c.contenu) {
    EXPECT_EQ(std::filesystem::file_size(chemin), c.contenu->size());
  } else {
    EXPECT_FALSE(std::filesystem::exists(chemin));
  }
  if (std::string(c.base) != "sesam32.mdb") {
    EXPECT_EQ(std::filesystem::file_size(ws.path("bd/sesam32.mdb")), taille);
  }
}

// A creation interrupted before the first write leaves empty files: still a
// new workspace, whose bases are made.
TEST(FichierBaseNouvelEspace, DesFichiersVidesSontCrees) {
  velorand::testing::TempWorkspace ws;
  velorand::testing::writeFile(ws.path("bd/sesam32.mdb"), "");
  velorand::testing::writeFile(ws.path("bd/orvomed.mdb"), "");
  auto bases = BasesDonnees::ouvrir(test::parametresSQLite(ws.root()));
  EXPECT_GT(std::filesystem::file_size(ws.path("bd/orvomed.mdb")), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Bases, FichierBase,
    ::testing::Values(CasFichier{"sesam32.mdb", std::string(), "est vide (0 octet)"},
                      CasFichier{"orvomed.mdb", std::string(), "est vide (0 octet)"},
                      CasFichier{"detail.mdb", std::string("Standard Jet DB\n ceci n'est pas une base SQLite"),
                                 "n'est pas une base"},
                      CasFichier{"CCAM.mdb", std::nullopt, "est introuvable"}),
    [](const ::testing::TestParamInfo<CasFichier>& i) {
      std::string nom = std::string(i.param.base).substr(0, std::string(i.param.base).find('.'));
      return nom + (!i.param.contenu ? "_absente" : i.param.contenu->empty() ? "_vide" : "_etrangere");
    });

TEST(ErreurMoteur, EnFrancaisEnNommantLaBase) {
  velorand::testing::TempWorkspace ws;
  auto bases = BasesDonnees::ouvrir(test::parametresSQLite(ws.root()));
  try {
    bases->executer(QStringLiteral("select colonne_absente from patient.patient"));
    FAIL();
  } catch (const ErreurBase& e) {
    EXPECT_EQ(e.numero(), data::numeros::ErreurMoteur);
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("La base ") + QString::fromStdString(ws.path("bd/orvomed.mdb")) +
                                           QStringLiteral(" a refusé l'opération")))
        << e.description().toStdString();
  }
}

}  // namespace
