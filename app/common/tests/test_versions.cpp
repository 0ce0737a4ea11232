/*
 * Checks the version numbers read from shared library file names, their display, and the versions
 * of the program and its service library. Small files in a temporary workspace stand for the
 * libraries, as only their names matter. An all-zero version is the answer for anything that
 * carries none.
 */
#include <gtest/gtest.h>

#include "velorand_dossiers.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/versions.h"
#include "common/tests/texte_chemin.h"
#include "velorand_testing.h"

#include <filesystem>

using namespace velorand;
using velorand::testing::TempWorkspace;
using velorand::testing::writeFile;
namespace fs = std::filesystem;

TEST(Versions, VersionsDeFichier) {
  TempWorkspace ws;
  // The literal is split because 'E' is a hexadecimal digit and would otherwise be read as part of
  // the \x escape.
  writeFile(ws.path("sesam/libsrtw32.so.1.2.3.4"), "\x7f" "ELF");
  fs::create_symlink("libsrtw32.so.1.2.3.4", ws.path("sesam/libsrtw32.so"));
  writeFile(ws.path("sesam/libcpsw32.so.5.40"), "\x7f" "ELF");
  writeFile(ws.path("sesam/libsscasw32.so"), "\x7f" "ELF");
  writeFile(ws.path("sesam/notes.txt"), "texte");
  writeFile(ws.path("sesam/libx.so.70000.1"), "\x7f" "ELF");

  // The component path ends at the symbolic link; the numbers come from the name of its target.
  const VersionFichier v = LireVersionFichier(CheminComposantSesam(q(ws.path("sesam")), "SRTW32.DLL"));
  EXPECT_EQ(v, (VersionFichier{1, 2, 3, 4}));
  EXPECT_EQ(FormaterVersion(v), "1.2.3");
  EXPECT_EQ(FormaterVersion(LireVersionFichier(q(ws.path("sesam/libcpsw32.so.5.40")))), "5.40.0");
  EXPECT_EQ(FormaterVersion({3, 50, 0, 12}), "3.50.0");
  EXPECT_EQ(FormaterVersion({65535, 0, 1, 0}), "65535.0.1");
  // The last name fails because 70000 does not fit in 16 bits, which voids the whole version.
  for (const char* sans : {"sesam/libsscasw32.so", "sesam/notes.txt", "sesam/absent.so", "sesam", "sesam/libx.so.70000.1"})
    EXPECT_EQ(LireVersionFichier(q(ws.path(sans))), VersionFichier{}) << sans;
  EXPECT_EQ(CheminComposantSesam("/opt/sesam", "cptabw32.dll"), "/opt/sesam/libcptabw32.so");
}

TEST(Versions, ProgrammeEtBibliothequeDeServices) {
  const VersionFichier p = VersionProgramme();
  EXPECT_NE(p, VersionFichier{});
  EXPECT_EQ(p.revision, 0);

  velorand::testing::ContexteEssai essai{{.dossierBibliotheque = velorand::testing::dossierLib()}};
  ContexteApplication& ctx = essai.ctx;
  const QString texte = VersionBibliothequeSV(ctx);
  EXPECT_TRUE(texte.startsWith("Version ")) << texte.toStdString();
  EXPECT_FALSE(texte.endsWith(' '));
}
