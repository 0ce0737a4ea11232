// The one reader of imported text files: Windows-1252 lines of a regular
// file; every hostile file refused in French, naming the file and the line,
// a pipe refused without waiting on it.
#include <gtest/gtest.h>

#include "common/erreur.h"
#include "common/lecture_import.h"
#include "common/tests/fichiers_hostiles.h"
#include "common/texte_ansi.h"
#include "common/tests/texte_chemin.h"
#include "velorand_testing.h"

#include <filesystem>

using namespace velorand;
using velorand::testing::TempWorkspace;
using velorand::testing::writeFile;

TEST(LectureImport, LignesWindows1252DUnFichierOrdinaireOuDUnLienVersLui) {
  TempWorkspace ws;
  writeFile(ws.path("a.csv"), versAnsi(QStringLiteral("1;Sécurité\r\n2;€\n\r\n")).toStdString());
  std::filesystem::create_symlink(ws.path("a.csv"), ws.path("lien.csv"));
  const QStringList attendu{QStringLiteral("1;Sécurité"), QStringLiteral("2;€"), QString()};
  EXPECT_EQ(LireLignesImport(q(ws.path("a.csv"))), attendu);
  EXPECT_EQ(LireLignesImport(q(ws.path("lien.csv"))), attendu);
  writeFile(ws.path("vide.csv"), "");
  EXPECT_TRUE(LireLignesImport(q(ws.path("vide.csv"))).isEmpty());
  // The bound is on the bytes: at the bound the file is read, one more is refused.
  writeFile(ws.path("borne.csv"), "abc\r\n");
  EXPECT_EQ(LireLignesImport(q(ws.path("borne.csv")), 5), QStringList{QStringLiteral("abc")});
  EXPECT_THROW(LireLignesImport(q(ws.path("borne.csv")), 4), Erreur);
}

TEST(LectureImport, LesFichiersHostilesSontRefusesEnFrancaisEnNommantLeFichierSansAttendre) {
  TempWorkspace ws;
  const auto fichiers = test::EcrireFichiersHostiles(ws.path("h"), "1;2;CPAM DE PARIS;3");
  ASSERT_GE(fichiers.size(), 11u);
  for (const auto& f : fichiers) {
    SCOPED_TRACE(f.nom);
    test::SansBlocage(ws.path("h/tube.csv"), [&] {
      try {
        LireLignesImport(q(ws.path("h/" + f.nom)));
        ADD_FAILURE() << "lu sans refus";
      } catch (const Erreur& e) {
        EXPECT_TRUE(e.description().contains(q(f.nom))) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(f.attendu)) << e.description().toStdString();
      }
    });
  }
  try {
    LireLignesImport(q(ws.path("absent.csv")));
    ADD_FAILURE();
  } catch (const Erreur& e) {
    EXPECT_TRUE(e.description().contains(QStringLiteral("absent.csv"))) << e.description().toStdString();
  }
}
