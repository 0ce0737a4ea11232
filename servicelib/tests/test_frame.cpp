// The frame's exports through the loaded library: versions, the output list
// seen from outside, diagnostic boxes, and SESAM-Vitale libraries that are
// missing or incomplete.

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

#include "velorand_dossiers.h"
#include "orvosv_chargement.h"
#include "espace_orvosv.h"


using CadreOrvosv = EspaceOrvosv;

TEST_F(CadreOrvosv, Versions) {
  EXPECT_EQ(ORVOSV(ORVOSV_VersionNumber)(), 33350);
  char buffer[32];
  // The filler shows that the terminating NUL read by EXPECT_STREQ was written by the call and was
  // not in the buffer already.
  std::memset(buffer, 'Z', sizeof buffer);
  // The text has 20 characters, so a size of 21 just holds it with its NUL and the call returns
  // 20. One byte less gives -2, and a size of 0 has its own code, -1.
  EXPECT_EQ(ORVOSV(ORVOSV_VersionString)(buffer, 21), 20);
  EXPECT_STREQ(buffer, "Version 3.50/32 bits");
  EXPECT_EQ(ORVOSV(ORVOSV_VersionString)(buffer, 20), -2);
  EXPECT_EQ(ORVOSV(ORVOSV_VersionString)(buffer, 0), -1);
}

TEST_F(CadreOrvosv, ListeDeSortieVideVueDeLExterieur) {
  Options("AffichageMessages=0\n");
  char buffer[100];
  EXPECT_EQ(ORVOSV(ORVOSV_RecupStruct)(0, buffer, 100), -4);
  EXPECT_EQ(ORVOSV(ORVOSV_RecupStruct)(-1, buffer, 100), -4);
  // Index 0 is as absent here as two lines above, yet the answer is -1: a size of 0 is reported
  // ahead of a missing index.
  EXPECT_EQ(ORVOSV(ORVOSV_RecupStruct)(0, buffer, 0), -1);
  EXPECT_EQ(Boites(), "");
}

TEST_F(CadreOrvosv, BoitesDeDiagnosticSeulementSurDemande) {
  char buffer[100];
  Options("AffichageMessages=1\n");
  EXPECT_EQ(ORVOSV(ORVOSV_RecupStruct)(0, buffer, 100), -4);
  EXPECT_EQ(ORVOSV(ORVOSV_VersionString)(buffer, 5), -2);
  EXPECT_EQ(Boites(),
            "Biblioth\xE8que SESAM-Vitale - [ORVOSV32.DLL]\tERREUR INTERNE  (-4)\n"
            "Biblioth\xE8que SESAM-Vitale - [ORVOSV32.DLL]\tERREUR INTERNE  (-2)\n");
  // Boites() keeps what was shown so far; without this the two boxes above would still be in it
  // and the last check could not expect an empty text.
  OublierBoites();
  Options("AffichageMessages=0\n");
  EXPECT_EQ(ORVOSV(ORVOSV_RecupStruct)(0, buffer, 100), -4);
  EXPECT_EQ(Boites(), "");
}

TEST_F(CadreOrvosv, BibliothequeSesamVitaleManquanteDonneSonCode) {
  std::filesystem::create_directories(ws_.path("sv"));
  Options("repdll=" + ws_.path("sv") + "\nAffichageMessages=0\n");
  EXPECT_EQ(ORVOSV(ORVOSV_InitLIB)(), ORVOSV_ERR_BIBLIOTHEQUE_SV_ABSENTE);
  // The failed InitLIB does not change the answer: TermLIB meets the same empty folder and returns
  // the same code.
  EXPECT_EQ(ORVOSV(ORVOSV_TermLIB)(), ORVOSV_ERR_BIBLIOTHEQUE_SV_ABSENTE);
}

TEST_F(CadreOrvosv, BibliothequeSansLaFonctionDonneSonCode) {
  // Any shared library that lacks the SSV functions stands for an incomplete one.
  void* z = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(z, nullptr);
  Dl_info info{};
  // dladdr gives the path of the file the loader really chose for zlib, which differs from one
  // system to another.
  ASSERT_NE(dladdr(dlsym(z, "zlibVersion"), &info), 0);
  std::filesystem::create_directories(ws_.path("sv"));
  std::filesystem::copy_file(info.dli_fname, ws_.path("sv/libssvw32.so"));
  // info.dli_fname points to memory the loader holds for zlib, so the handle is closed after the
  // copy that reads the path.
  dlclose(z);
  // The folder written the Windows way, with a trailing separator.
  Options("repdll=" + ws_.path("sv") + "/\nAffichageMessages=0\n");
  EXPECT_EQ(ORVOSV(ORVOSV_InitLIB)(), ORVOSV_ERR_FONCTION_SV_ABSENTE);
  EXPECT_EQ(ORVOSV(ORVOSV_TermLIB)(), ORVOSV_ERR_FONCTION_SV_ABSENTE);
}

TEST_F(CadreOrvosv, LaBibliothequeDoublureEstLieeParSonNom) {
  if (!std::filesystem::exists(velorand::testing::dossierSesam() + "/libssvw32.so")) GTEST_SKIP() << "no SSV stand-in built";
  Options(std::string("repdll=") + velorand::testing::dossierSesam() + "\nSesamini=c:\\windows\\sesam.ini\n");
  EXPECT_EQ(ORVOSV(ORVOSV_InitLIB)(), 0);
  EXPECT_EQ(ORVOSV(ORVOSV_TermLIB)(), 0);
}
