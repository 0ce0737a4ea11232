// Start and end of the SRT and STS libraries when they cannot be loaded.

#include "orvosv_chargement.h"
#include "espace_orvosv.h"

using SrtStsInit = EspaceOrvosv;

TEST_F(SrtStsInit, LesBibliothequesManquantesDonnentLeurCodeSansBoite) {
  std::filesystem::create_directories(ws_.path("vide"));
  Options("repdll=" + ws_.path("vide") + "\nAffichageMessages=1\n");
  for (int32_t mode : {0, 1, 2}) EXPECT_EQ(ORVOSV(ORVOSV_SRT_InitLIB)(mode), ORVOSV_ERR_BIBLIOTHEQUE_SV_ABSENTE);
  EXPECT_EQ(ORVOSV(ORVOSV_SRT_TermLIB)(), ORVOSV_ERR_BIBLIOTHEQUE_SV_ABSENTE);
  EXPECT_EQ(ORVOSV(ORVOSV_STS_InitLIB)(), ORVOSV_ERR_BIBLIOTHEQUE_SV_ABSENTE);
  EXPECT_EQ(ORVOSV(ORVOSV_STS_TermLIB)(), ORVOSV_ERR_BIBLIOTHEQUE_SV_ABSENTE);
  EXPECT_EQ(Boites(), "");
}
