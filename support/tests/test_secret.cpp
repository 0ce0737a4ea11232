// Sealed passwords: one key per Windows folder, opened only with it; an old
// clear value is read once and sealed in place.
#include <gtest/gtest.h>

#include "velorand/ini.h"
#include "velorand/secret.h"
#include "velorand_testing.h"

using namespace velorand;

TEST(Secret, ScelleAvecLaCleDuDossierEtRelitUneValeurEnClair) {
  velorand::testing::TempWorkspace ws;
  const std::string etc = ws.path("etc"), autre = ws.path("autre");
  const auto scelle = secret::Sceller("mot de passe é", etc);
  ASSERT_TRUE(scelle);
  EXPECT_TRUE(secret::EstScelle(*scelle));
  EXPECT_EQ(scelle->find("mot de passe"), std::string::npos);
  EXPECT_EQ(secret::Ouvrir(*scelle, etc), std::string("mot de passe é"));
  EXPECT_EQ(secret::Ouvrir(*scelle), std::string("mot de passe é"));  // the workspace's own folder
  EXPECT_FALSE(secret::Ouvrir(*scelle, autre));                        // another key
  EXPECT_FALSE(secret::Ouvrir("$vs1$====", etc));                      // damaged

  const std::string ini = ws.path("etc/compte.ini");
  ini::writeString(ini, "0123", "Pop3Password", "ancien");
  EXPECT_EQ(secret::LireMotDePasse(ini, "0123", "Pop3Password", etc), "ancien");
  EXPECT_TRUE(secret::EstScelle(ini::readString(ini, "0123", "Pop3Password")));
  EXPECT_EQ(secret::LireMotDePasse(ini, "0123", "Pop3Password", etc), "ancien");
  EXPECT_EQ(secret::LireMotDePasse(ini, "0123", "absent", etc), "");
}
