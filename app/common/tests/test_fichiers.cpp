/*
 * Exercises the file helpers on real files in a temporary workspace: sizes, deletion with
 * wildcards, standard folders, path splitting, INI reading and copying, and a wait that keeps
 * events running. Most tests write their input files, call one helper and then check its return
 * value or what is left on disk. Each workspace belongs to one test, so the files of one do not
 * reach another.
 */
#include <gtest/gtest.h>

#include "common/fichiers.h"
#include "common/profil.h"
#include "common/tests/texte_chemin.h"
#include "velorand/ini.h"
#include "velorand_application.h"
#include "velorand_testing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <filesystem>

using namespace velorand;
using velorand::testing::readFile;
using velorand::testing::TempWorkspace;
using velorand::testing::writeFile;

TEST(Fichiers, TailleEtSuppressionSilencieuse) {
  TempWorkspace ws;
  writeFile(ws.path("vide.txt"), "");
  writeFile(ws.path("cinq.txt"), "12345");
  // An empty file gives 0 while a missing file or a folder gives -1, so callers can tell "empty"
  // from "not there".
  EXPECT_EQ(TailleFichier(q(ws.path("vide.txt"))), 0);
  EXPECT_EQ(TailleFichier(q(ws.path("cinq.txt"))), 5);
  EXPECT_EQ(TailleFichier(q(ws.path("absent.txt"))), -1);
  EXPECT_EQ(TailleFichier(q(ws.root())), -1);  // a folder is not a file

  // Deleting a file that does not exist must pass quietly; the test only has to get past this
  // line.
  SupprimeFichier(q(ws.path("absent.txt")));
  SupprimeFichier(q(ws.path("cinq.txt")));
  EXPECT_FALSE(std::filesystem::exists(ws.path("cinq.txt")));

  // Wildcards delete the matching files of that folder only.
  for (const char* n : {"lot1.tmp", "lot2.tmp", "lot10.tmp", "garde.txt", "sous/lot3.tmp"}) writeFile(ws.path(n), "x");
  // The question mark stands for exactly one character: lot1 and lot2 match, lot10 has one too
  // many and stays.
  SupprimeFichier(q(ws.path("lot?.tmp")));
  EXPECT_FALSE(std::filesystem::exists(ws.path("lot1.tmp")));
  EXPECT_FALSE(std::filesystem::exists(ws.path("lot2.tmp")));
  EXPECT_TRUE(std::filesystem::exists(ws.path("lot10.tmp")));
  // Even the widest pattern leaves subfolders and their contents alone, which sous/lot3.tmp and
  // etc show.
  SupprimeFichier(q(ws.path("*")));
  EXPECT_FALSE(std::filesystem::exists(ws.path("lot10.tmp")));
  EXPECT_FALSE(std::filesystem::exists(ws.path("garde.txt")));
  EXPECT_TRUE(std::filesystem::exists(ws.path("sous/lot3.tmp")));
  EXPECT_TRUE(std::filesystem::exists(ws.path("etc")));
}

TEST(Fichiers, Dossiers) {
  TempWorkspace ws;
  const velorand::EspaceTravail espace{q(ws.root())};
  // The trailing slash differs by helper: none here, exactly one for the temporary and log
  // folders. Code that appends a file name has to know which kind it holds.
  EXPECT_EQ(RepertoireWindows(espace), q(ws.path("etc")));
  EXPECT_FALSE(RepertoireWindows(espace).endsWith('/'));
  EXPECT_TRUE(RepertoireTemp().endsWith('/'));
  EXPECT_FALSE(RepertoireTemp().endsWith("//"));

  // The workspace comes with a log folder, so it is removed first to show that RepertoireLog
  // creates it when needed.
  std::filesystem::remove_all(ws.path("log"));
  EXPECT_EQ(RepertoireLog(espace), q(ws.path("log/")));
  EXPECT_TRUE(std::filesystem::is_directory(ws.path("log")));
  writeFile(ws.path("log/garde.log"), "x");
  EXPECT_EQ(RepertoireLog(espace), q(ws.path("log/")));  // a second call keeps the folder as it is
  EXPECT_EQ(readFile(ws.path("log/garde.log")), "x");
}

// The folder keeps its final separator, either slash or backslash, and the extension starts after
// the last dot of the name alone. So 000123.tar.gz gives 000123.tar and gz, the dot in v1.2 is
// ignored, and .profile is an extension with no name.
TEST(Fichiers, DecoupageDesChemins) {
  struct {
    QString chemin, dossier, nom, extension;
  } cas[] = {{"C:\\dir\\file.txt", "C:\\dir\\", "file", "txt"},
             {"C:\\dir.old\\file", "C:\\dir.old\\", "file", ""},
             {"file.txt", "", "file", "txt"},
             {"C:\\dir\\", "C:\\dir\\", "", ""},
             {"/srv/lots/000123.tar.gz", "/srv/lots/", "000123.tar", "gz"},
             {"/srv/v1.2/lot", "/srv/v1.2/", "lot", ""},
             {".profile", "", "", "profile"},
             {"", "", "", ""}};
  for (auto& c : cas) {
    // The outputs start as "x" so that a part left unwritten is noticed; an empty part must
    // overwrite what was there.
    QString d = "x", n = "x", e = "x";
    DecoupeChemin(c.chemin, d, n, e);
    EXPECT_EQ(d, c.dossier) << c.chemin.toStdString();
    EXPECT_EQ(n, c.nom) << c.chemin.toStdString();
    EXPECT_EQ(e, c.extension) << c.chemin.toStdString();
  }
}

TEST(Fichiers, CopieDeClesIni) {
  TempWorkspace ws;
  const std::string source = ws.path("etc/source.ini"), cible = ws.path("etc/cible.ini");
  writeFile(source, "[Options]\r\nrepdll=/opt/sesam\r\nvide=\r\nmarque=#NULL#\r\nlong=" + std::string(1500, 'a') +
                        "\r\n");
  writeFile(cible, "; garder ce commentaire\r\n[Options]\r\nabsente=1\r\nvide=ancienne\r\nmarque=2\r\nautre=3\r\n");
  const QString s = q(source), c = q(cible);
  // Section and key are matched without regard to case, hence the mixed spelling here.
  CopierCleIni("options", "REPDLL", s, c);
  CopierCleIni("Options", "vide", s, c);
  CopierCleIni("Options", "absente", s, c);
  CopierCleIni("Options", "marque", s, c);
  CopierCleIni("Options", "long", s, c);
  EXPECT_EQ(ini::readString(cible, "Options", "repdll"), "/opt/sesam");
  // An empty source value is copied as an empty value, whereas a key missing from the source, or
  // holding #NULL#, is removed from the target.
  EXPECT_EQ(ini::find(cible, "Options", "vide"), std::optional<std::string>(""));
  EXPECT_FALSE(ini::find(cible, "Options", "absente"));
  EXPECT_FALSE(ini::find(cible, "Options", "marque"));
  // The copy keeps at most 1023 characters of a value, here out of 1500.
  EXPECT_EQ(ini::readString(cible, "Options", "long"), std::string(1023, 'a'));
  EXPECT_EQ(ini::readString(cible, "Options", "autre"), "3");
  EXPECT_NE(readFile(cible).find("; garder ce commentaire"), std::string::npos);
}

// Reads that go from one settings file to another, paths that differ only by
// an accented letter among them, each read their own file.
TEST(Fichiers, ChaqueLectureIniLitSonPropreFichier) {
  TempWorkspace ws;
  const std::string a = ws.path("etc/poste.ini"), b = ws.path("etc/posté.ini"), c = ws.path("etc/posté2.ini");
  writeFile(a, "[options]\r\nopctou=1\r\nnom=un\r\n");
  writeFile(b, "[options]\r\nopctou=2\r\nnom=deux\r\n");
  writeFile(c, "[options]\r\nopctou=3\r\n");
  const QString qa = QString::fromUtf8(a.c_str()), qb = QString::fromUtf8(b.c_str()), qc = QString::fromUtf8(c.c_str());
  // The second round repeats the reads after the other files have been visited, so a value
  // remembered from the wrong file would show. The empty path gives the default, and the read
  // after it must still find its own file.
  for (int tour = 0; tour < 2; ++tour) {
    EXPECT_EQ(LireEntier(qa, "options", "opctou", 0), 1);
    EXPECT_EQ(LireEntier(qa, "options", "opctou", 0), 1);
    EXPECT_EQ(LireEntier(qb, "options", "opctou", 0), 2);
    EXPECT_EQ(LireTexte(qa, "options", "nom", QString(), 255), QStringLiteral("un"));
    EXPECT_EQ(LireTexte(qb, "options", "nom", QString(), 255), QStringLiteral("deux"));
    EXPECT_EQ(LireEntier(qc, "options", "opctou", 0), 3);
    EXPECT_EQ(LireEntier(QString(), "options", "opctou", -1), -1);
    EXPECT_EQ(LireEntier(qb, "options", "opctou", 0), 2);
  }
}

TEST(Fichiers, LAttenteGardeLaBoucleDEvenementsVivante) {
  velorand::testing::ApplicationTests();
  bool appele = false;
  // A zero timer fires as soon as events are processed, so the flag tells whether Attendre ran the
  // event loop.
  QTimer::singleShot(0, [&] { appele = true; });
  Attendre(0);  // returns without yielding
  EXPECT_FALSE(appele);
  Attendre(1);
  EXPECT_TRUE(appele);
}
