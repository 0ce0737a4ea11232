#include <gtest/gtest.h>

#include "velorand/ini.h"
#include "velorand_testing.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

using namespace velorand;
using velorand::testing::readFile;
using velorand::testing::TempWorkspace;
using velorand::testing::writeFile;

namespace {

const char* kSample =
    "; settings of the workstation\r\n"
    "[Options]\r\n"
    "repdll=/opt/sv\r\n"
    "Vide=\r\n"
    "Blancs =   avec blancs   \r\n"
    "Cite=\"  entre guillemets  \"\r\n"
    "Nombre=42abc\r\n"
    "Negatif=-7\r\n"
    "Texte=abc\r\n"
    "Double=premier\r\n"
    "Double=second\r\n"
    "; about the trace\r\n"
    "[Trace]\r\n"
    "Trace=1\r\n";

struct ReadCase {
  const char* section;
  const char* key;
  const char* def;
  std::size_t maxLen;
  const char* expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.section << '.' << c.key;
  if (c.maxLen) *os << ".max" << c.maxLen;
}

class IniLecture : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniLecture, LitCommeLesFonctionsProfile) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/t.ini");
  writeFile(f, kSample);
  const auto& c = GetParam();
  EXPECT_EQ(ini::readString(f, c.section, c.key, c.def, c.maxLen), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, IniLecture,
    ::testing::Values(ReadCase{"Options", "repdll", "x", 0, "/opt/sv"},
                      ReadCase{"OPTIONS", "REPDLL", "x", 0, "/opt/sv"},         // no case
                      ReadCase{"options", "absent", "défaut", 0, "défaut"},    // default when absent
                      ReadCase{"Absente", "repdll", "d", 0, "d"},              // missing section
                      ReadCase{"Options", "Vide", "d", 0, ""},                 // present but empty
                      ReadCase{"Options", "Blancs", "", 0, "avec blancs"},     // trimmed
                      ReadCase{"Options", "Cite", "", 0, "  entre guillemets  "},
                      ReadCase{"Options", "repdll", "", 4, "/opt"},            // cut at the length
                      ReadCase{"Options", "Double", "", 0, "premier"}));       // first one wins

struct IntCase {
  const char* key;
  long def;
  long expected;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << c.key; }

class IniInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniInt, PrendLeNombreDeTete) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/t.ini");
  writeFile(f, kSample);
  const auto& c = GetParam();
  EXPECT_EQ(ini::readInt(f, "options", c.key, c.def), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cas, IniInt,
                         ::testing::Values(IntCase{"Nombre", 5, 42}, IntCase{"Negatif", 5, -7},
                                           IntCase{"Texte", 5, 0}, IntCase{"Vide", 5, 5},
                                           IntCase{"Absent", 5, 5}));

TEST(Ini, UnFichierManquantDonneLesValeursParDefaut) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/none.ini");
  EXPECT_EQ(ini::readString(f, "a", "b", "dflt"), "dflt");
  EXPECT_EQ(ini::readInt(f, "a", "b", 9), 9);
  EXPECT_TRUE(ini::sections(f).empty());
}

TEST(Ini, EcrireGardeLesCommentairesEtLesAutresCles) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/t.ini");
  writeFile(f, kSample);
  ASSERT_TRUE(ini::writeString(f, "OPTIONS", "REPDLL", "/autre"));
  ASSERT_TRUE(ini::writeString(f, "Nouvelle", "cle", "valeur"));
  ASSERT_TRUE(ini::writeInt(f, "trace", "Trace", 3));
  const std::string text = readFile(f);
  EXPECT_NE(text.find("; settings of the workstation"), std::string::npos);
  EXPECT_NE(text.find("; about the trace"), std::string::npos);
  EXPECT_EQ(ini::readString(f, "Options", "repdll"), "/autre");
  EXPECT_EQ(ini::readString(f, "Options", "Texte"), "abc");
  EXPECT_EQ(ini::readString(f, "nouvelle", "CLE"), "valeur");
  EXPECT_EQ(ini::readInt(f, "Trace", "trace", 0), 3);
  // The key keeps its own spelling, and is not written twice.
  EXPECT_NE(text.find("repdll=/autre"), std::string::npos);
  EXPECT_EQ(text.find("REPDLL"), std::string::npos);
  EXPECT_EQ(ini::sections(f), (std::vector<std::string>{"Options", "Trace", "Nouvelle"}));
}

TEST(Ini, EcrireCreeLeFichierEtOterSupprime) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/new.ini");
  ASSERT_TRUE(ini::writeString(f, "S", "k1", "v1"));
  ASSERT_TRUE(ini::writeString(f, "S", "k2", "v2"));
  EXPECT_EQ(ini::keys(f, "s"), (std::vector<std::string>{"k1", "k2"}));
  ASSERT_TRUE(ini::removeKey(f, "s", "K1"));
  EXPECT_FALSE(ini::find(f, "S", "k1"));
  ASSERT_TRUE(ini::removeSection(f, "S"));
  EXPECT_TRUE(ini::sections(f).empty());
}

TEST(Ini, LesOctetsWindows1252PassentInchanges) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/t.ini");
  const std::string latin = "H\xE9l\xE8ne \x80";  // Hélène € in Windows-1252
  ASSERT_TRUE(ini::writeString(f, "Patient", "Nom", latin));
  EXPECT_EQ(ini::readString(f, "patient", "nom"), latin);
}

TEST(Ini, UneEcritureEchoueeLaisseLeFichierIntact) {
  TempWorkspace ws;
  EXPECT_FALSE(ini::writeString(ws.path("no/such/folder/t.ini"), "S", "k", "v"));
  EXPECT_FALSE(std::filesystem::exists(ws.path("no/such/folder/t.ini")));
}

TEST(Ini, UneEcritureAtomiqueNeLaissePasDeFichierTemporaire) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/t.ini");
  ASSERT_TRUE(ini::writeString(f, "S", "k", "v"));
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(ws.path("etc"))) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

// Lines that are not "key=value" nor a whole section header: the keys around
// them stay readable where the Windows functions find them, and writes keep
// the lines and do not make the file grow.
struct BadLineCase {
  const char* name;
  const char* text;
  const char* section;
  const char* key;
  const char* expected;  // nullptr: absent
};

void PrintTo(const BadLineCase& c, std::ostream* os) { *os << c.name; }

class IniLigneInvalide : public ::testing::TestWithParam<BadLineCase> {};

TEST_P(IniLigneInvalide, LesAutresClesRestentLisiblesEtLesEcrituresNeGrossissentPas) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/t.ini");
  const auto& c = GetParam();
  writeFile(f, c.text);
  const auto v = ini::find(f, c.section, c.key);
  if (c.expected) {
    ASSERT_TRUE(v) << c.section << "." << c.key;
    EXPECT_EQ(*v, c.expected);
  } else {
    EXPECT_FALSE(v);
  }
  ASSERT_TRUE(ini::writeString(f, "Z", "w", "1"));
  const std::string once = readFile(f);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(ini::writeString(f, "Z", "w", "1"));
  ASSERT_TRUE(ini::writeString(f, "A", "k", "2"));
  ASSERT_TRUE(ini::writeString(f, "A", "k", "1"));
  EXPECT_EQ(readFile(f), once);
  // The bad line itself is still there.
  EXPECT_EQ(readFile(f).rfind(c.text, 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, IniLigneInvalide,
    ::testing::Values(
        BadLineCase{"headerWithoutBracket", "[A]\nk=1\n[B\nx=2\n[C]\ny=3\n", "A", "x", "2"},
        BadLineCase{"headerWithoutBracketHidesNothing", "[A]\nk=1\n[B\nx=2\n[C]\ny=3\n", "C", "y", "3"},
        BadLineCase{"brokenHeaderIsNoSection", "[A]\nk=1\n[B\nx=2\n", "B", "x", nullptr},
        BadLineCase{"strayWord", "[A]\nk=1\nmot\nx=2\n", "A", "x", "2"},
        BadLineCase{"emptyKey", "[A]\nk=1\n=sans cle\nx=2\n", "A", "x", "2"},
        BadLineCase{"lastLineWithoutEnd", "[A]\nk=1\nx=2", "A", "x", "2"},
        BadLineCase{"bracketInsideHeader", "[A]\nk=1\n[B]]\nx=2\n", "B]", "x", "2"},
        BadLineCase{"lastLineEndsInCarriageReturns", "[A]\nk=1\nx=2\r\r", "A", "x", "2"},
        BadLineCase{"mixedLineEnds", "[A]\r\nk=1\nx=2\r\n", "A", "x", "2"}));

TEST(Ini, LesNomsEntouresDeBlancsTrouventLeurCleSansGrossirLeFichier) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/t.ini");
  writeFile(f, "[A]\nC=1\n");
  EXPECT_EQ(ini::find(f, " A ", " C"), "1");
  ASSERT_TRUE(ini::writeString(f, " A", "C ", "2"));
  ASSERT_TRUE(ini::writeString(f, " B ", " D", "3"));
  const std::string once = readFile(f);
  EXPECT_EQ(once, "[A]\nC=2\n\n[B]\nD=3\n");
  ASSERT_TRUE(ini::writeString(f, " B ", " D", "3"));
  EXPECT_EQ(readFile(f), once);
  EXPECT_EQ(ini::find(f, "B", "D"), "3");
}

TEST(Ini, UneEcritureSansChangementNeTouchePasAuFichier) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/t.ini");
  writeFile(f, kSample);
  struct stat before {}, after {};
  ASSERT_EQ(::stat(f.c_str(), &before), 0);
  ASSERT_TRUE(ini::writeString(f, "options", "Texte", "abc"));
  ASSERT_EQ(::stat(f.c_str(), &after), 0);
  EXPECT_EQ(before.st_ino, after.st_ino);  // not replaced
  EXPECT_EQ(readFile(f), kSample);
}

TEST(Ini, LesFinsDeLigneGardentLaFormeDuFichier) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/t.ini");
  writeFile(f, kSample);
  ASSERT_TRUE(ini::writeString(f, "Trace", "Niveau", "2"));
  ASSERT_TRUE(ini::writeString(f, "Autre", "a", "b"));
  const std::string text = readFile(f);
  EXPECT_NE(text.find("[Trace]\r\nTrace=1\r\nNiveau=2\r\n"), std::string::npos);
  EXPECT_NE(text.find("[Autre]\r\na=b\r\n"), std::string::npos);
  EXPECT_EQ(text.find("\n\n"), std::string::npos);  // no bare line end
}

TEST(Ini, NomsEtValeursQuiCasseraientUneLigneRefuses) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/t.ini");
  writeFile(f, kSample);
  EXPECT_FALSE(ini::writeString(f, "Options", "Texte", "abc\r\n[Trace]\r\nTrace=9"));
  EXPECT_FALSE(ini::writeString(f, "Options\n[X", "k", "v"));
  EXPECT_FALSE(ini::writeString(f, "Options", "k=v", "w"));
  EXPECT_FALSE(ini::writeString(f, "Options", "", "w"));
  EXPECT_FALSE(ini::writeString(f, "Options", "[X]", "w"));
  EXPECT_EQ(readFile(f), kSample);
}

}  // namespace

// A file read again and again is parsed once while it stays the same; any
// change, in place or by a new file, shows at the next read, also one made
// right after a read, in the same tick of the file-system clock, with the
// same size.
TEST(Ini, UnChangementSeVoitALaLectureSuivante) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/lu.ini");
  writeFile(f, "[Options]\nAffichageBlocsSSV=0\n");
  EXPECT_EQ(ini::readInt(f, "Options", "AffichageBlocsSSV", 9), 0);
  writeFile(f, "[Options]\nAffichageBlocsSSV=1\n");  // in place, same size, at once
  EXPECT_EQ(ini::readInt(f, "Options", "AffichageBlocsSSV", 9), 1);

  // Settled (its times two seconds old): kept between reads, yet a change in
  // place of the same size is seen.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_EQ(ini::readInt(f, "Options", "AffichageBlocsSSV", 9), 1);
  EXPECT_EQ(ini::readInt(f, "Options", "AffichageBlocsSSV", 9), 1);
  writeFile(f, "[Options]\nAffichageBlocsSSV=2\n");
  EXPECT_EQ(ini::readInt(f, "Options", "AffichageBlocsSSV", 9), 2);
  ASSERT_TRUE(ini::writeString(f, "Options", "AffichageBlocsSSV", "3"));
  EXPECT_EQ(ini::readInt(f, "Options", "AffichageBlocsSSV", 9), 3);
  EXPECT_EQ(ini::keys(f, "Options"), std::vector<std::string>{"AffichageBlocsSSV"});
  std::remove(f.c_str());
  EXPECT_EQ(ini::readInt(f, "Options", "AffichageBlocsSSV", 9), 9);
}

namespace {

struct ChangeCase {
  const char* name;
  // Changes the file (its value becomes "2", or it goes: the default 9).
  std::function<void(const std::string&)> change;
  long expected;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class IniChange : public ::testing::TestWithParam<std::tuple<ChangeCase, bool>> {};

// Writes `abs` (AffichageBlocsSSV=1), settled: times two seconds old, so that
// the stat comparison keeps it too. The path to read it by: relative, from its
// folder made the current one.
std::string FichierSuivi(const std::string& abs, bool relative) {
  writeFile(abs, "[Options]\nAffichageBlocsSSV=1\n");
  const auto old = std::filesystem::last_write_time(abs) - std::chrono::seconds(10);
  std::filesystem::last_write_time(abs, old);
  if (!relative) return abs;
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  std::filesystem::current_path(std::filesystem::path(abs).parent_path());
  return std::filesystem::path(abs).filename().string();
}

}  // namespace

// A settled file kept between reads: a change made right before a read is
// taken by that read. An absolute path is watched through its folder; a
// relative one is compared by stat at every read.
TEST_P(IniChange, EstPriseParLaLectureSuivante) {
  const auto& [c, relative] = GetParam();
  TempWorkspace ws;
  const std::string abs = ws.path("etc/suivi.ini");
  const std::string cwd = std::filesystem::current_path();
  const std::string f = FichierSuivi(abs, relative);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ini::readInt(f, "Options", "AffichageBlocsSSV", 9), 1);
  c.change(abs);
  EXPECT_EQ(ini::readInt(f, "Options", "AffichageBlocsSSV", 9), c.expected);
  EXPECT_EQ(ini::readInt(f, "Options", "AffichageBlocsSSV", 9), c.expected);
  std::filesystem::current_path(cwd);
}

// A caller that keeps what it drew from the file is told of the same change
// at its next call, and of none while the file stays as it was.
TEST_P(IniChange, EstSignaleeAUnSuiveurASonAppelSuivant) {
  const auto& [c, relative] = GetParam();
  TempWorkspace ws;
  const std::string dir = ws.path("etc");
  const std::string abs = dir + "/suivi.ini";
  writeFile(dir + "/voisin.ini", "[Options]\nCle=1\n");
  const std::string cwd = std::filesystem::current_path();
  const std::string f = FichierSuivi(abs, relative);
  ini::Follower suivi;
  EXPECT_EQ(suivi.readInt("Options", "AffichageBlocsSSV", 9), 9);  // nothing read yet
  EXPECT_TRUE(suivi.changed(f));
  EXPECT_EQ(suivi.readInt("Options", "AffichageBlocsSSV", 9), 1);
  EXPECT_EQ(suivi.readString("options", " AffichageBlocsSSV ", "x"), "1");
  EXPECT_EQ(suivi.readString("Options", "Absente", "x"), "x");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(suivi.changed(f));
  // Another file of the folder read and changed: nothing to tell.
  EXPECT_EQ(ini::readInt(dir + "/voisin.ini", "Options", "Cle", 9), 1);
  ASSERT_TRUE(ini::writeString(dir + "/voisin.ini", "Options", "Cle", "2"));
  EXPECT_EQ(ini::readInt(dir + "/voisin.ini", "Options", "Cle", 9), 2);
  EXPECT_FALSE(suivi.changed(f));
  EXPECT_TRUE(suivi.changed(dir + "/voisin.ini"));  // another file
  EXPECT_TRUE(suivi.changed(f));
  EXPECT_FALSE(suivi.changed(f));
  c.change(abs);
  EXPECT_TRUE(suivi.changed(f));
  EXPECT_EQ(suivi.readInt("Options", "AffichageBlocsSSV", 9), c.expected);
  std::filesystem::current_path(cwd);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, IniChange,
    ::testing::Combine(
        ::testing::Values(
            // Same size, same time stamp as before.
            ChangeCase{"EnPlace",
                       [](const std::string& f) {
                         const auto date = std::filesystem::last_write_time(f);
                         writeFile(f, "[Options]\nAffichageBlocsSSV=2\n");
                         std::filesystem::last_write_time(f, date);
                       },
                       2},
            ChangeCase{"RenommeeParDessus",
                       [](const std::string& f) {
                         writeFile(f + ".nouveau", "[Options]\nAffichageBlocsSSV=2\n");
                         std::filesystem::rename(f + ".nouveau", f);
                       },
                       2},
            ChangeCase{"Supprime", [](const std::string& f) { std::filesystem::remove(f); }, 9},
            ChangeCase{"Recree",
                       [](const std::string& f) {
                         std::filesystem::remove(f);
                         EXPECT_EQ(ini::readInt(f, "Options", "AffichageBlocsSSV", 9), 9);
                         writeFile(f, "[Options]\nAffichageBlocsSSV=2\n");
                       },
                       2}),
        ::testing::Bool()),
    [](const auto& infoCas) {
      return std::string(std::get<0>(infoCas.param).name) + (std::get<1>(infoCas.param) ? "Relatif" : "Absolu");
    });

// The folder goes and another is made at its path: the file read is the new one's.
TEST(Ini, UnDossierRemplaceSeVoitALaLectureSuivante) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/suivi.ini");
  writeFile(f, "[Options]\nCle=1\n");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ini::readInt(f, "Options", "Cle", 9), 1);
  std::filesystem::rename(ws.path("etc"), ws.path("etc.ancien"));
  writeFile(f, "[Options]\nCle=2\n");
  EXPECT_EQ(ini::readInt(f, "Options", "Cle", 9), 2);
}

// A file absent at the first read is kept as absent and seen once made.
TEST(Ini, UnFichierAbsentSeVoitQuandIlEstCree) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/absent.ini");
  std::filesystem::create_directories(ws.path("etc"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ini::readInt(f, "Options", "Cle", 9), 9);
  writeFile(f, "[Options]\nCle=4\n");
  EXPECT_EQ(ini::readInt(f, "Options", "Cle", 9), 4);
}

// A child process does not share the parent's watch queue: each sees the
// other's changes.
TEST(Ini, UnProcessusFilsVoitLesChangements) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/fils.ini");
  writeFile(f, "[Options]\nCle=1\n");
  EXPECT_EQ(ini::readInt(f, "Options", "Cle", 9), 1);
  ini::Follower suivi;
  EXPECT_TRUE(suivi.changed(f));
  EXPECT_FALSE(suivi.changed(f));
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    bool ok = ini::readInt(f, "Options", "Cle", 9) == 1;
    ok = ok && ini::writeString(f, "Options", "Cle", "2");
    ok = ok && ini::readInt(f, "Options", "Cle", 9) == 2;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(suivi.changed(f));
  EXPECT_EQ(ini::readInt(f, "Options", "Cle", 9), 2);
  ASSERT_TRUE(ini::writeString(f, "Options", "Cle", "3"));
  EXPECT_EQ(ini::readInt(f, "Options", "Cle", 9), 3);
}

// A write starts from the kept copy only while the file is the same: a change
// made by another writer right before it is kept.
TEST(Ini, UneEcritureGardeUnChangementFaitJusteAvant) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/ecrit.ini");
  writeFile(f, "[Options]\nA=1\n");
  EXPECT_EQ(ini::readInt(f, "Options", "A", 9), 1);
  writeFile(f, "[Options]\nA=1\nB=2\n");  // in place
  ASSERT_TRUE(ini::writeString(f, "Options", "C", "3"));
  writeFile(f + ".nouveau", readFile(f) + "D=4\n");
  std::filesystem::rename(f + ".nouveau", f);  // replaced
  ASSERT_TRUE(ini::writeString(f, "Options", "A", "5"));
  EXPECT_EQ(readFile(f), "[Options]\nA=5\nB=2\nC=3\nD=4\n");
}

// Reads go through the reading's index of keys: each case below is one a
// bucket that mixed up names, sections or file order would get wrong. The
// same file is read many times over, as the settings are.
TEST(Ini, LaRechercheIndexeeTrouveLaCleQuUnParcoursTrouverait) {
  TempWorkspace ws;
  const std::string f = ws.path("etc/index.ini");
  writeFile(f,
            "Avant=hors section\n"
            "[A]\n"
            "aXcd=x\n"
            "aYcd=y\n"
            "[B]\n"
            "cle=de B\n"
            "[ a ]\n"
            "aXcd=second x\n"
            "tard=dans la seconde [A]\n"
            "[Vide]\n"
            "[Cas]\n"
            "Nom=majuscule\n"
            "nom=minuscule\n"
            "  espace  =  trouvée  \n"
            "pi=i\n"
            "p\xC9=e accent\n"
            "[]\n"
            "anonyme=sans nom\n"
            "[sXat]\n"
            "k=de sXat\n"
            "[sYat]\n"
            "k=de sYat\n");
  struct Cas {
    const char* section;
    const char* cle;
    const char* attendu;
  };
  const Cas cas[] = {
      {"A", "aXcd", "x"},                          // same length, ends and middle as aYcd
      {"A", "aYcd", "y"},
      {"A", "AXCD", "x"},                          // the first one in file order, without case
      {"A", "tard", "dans la seconde [A]"},       // a later occurrence of the section
      {"B", "aXcd", "absente"},                    // another section's key
      {"A", "cle", "absente"},
      {"A", "Avant", "absente"},                   // a key before any header is in no section
      {"", "Avant", "absente"},
      {"Avant", "Avant", "absente"},
      {"", "anonyme", "sans nom"},                 // the section with an empty name
      {"Vide", "aXcd", "absente"},
      {"cas", "NOM", "majuscule"},
      {" Cas ", " espace\t", "trouvée"},           // names compared trimmed
      {"Cas", "pI", "i"},                          // 'i' and high bytes share a bucket
      {"Cas", "p\xC9", "e accent"},
      {"Cas", "px", "absente"},
      {"sYat", "k", "de sYat"},                    // sections alike in length, ends and middle
      {"SXAT", "k", "de sXat"},
  };
  for (int tour = 0; tour < 2; ++tour) {
    for (const Cas& c : cas) {
      SCOPED_TRACE(std::string(c.section) + "." + c.cle);
      EXPECT_EQ(ini::readString(f, c.section, c.cle, "absente"), c.attendu);
    }
  }
  // A write makes another reading, with its own index.
  ASSERT_TRUE(ini::writeString(f, "A", "aYcd", "changée"));
  ASSERT_TRUE(ini::writeString(f, "Vide", "nouvelle", "7"));
  EXPECT_EQ(ini::readString(f, "a", "aycd", ""), "changée");
  EXPECT_EQ(ini::readInt(f, "vide", "NOUVELLE", 0), 7);
  EXPECT_EQ(ini::readString(f, "A", "aXcd", ""), "x");
}

