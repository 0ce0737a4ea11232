// The layout settings of the care sheet: which speciality section applies
// (the situation's, a redirection, the main INI's default), the defaults, the
// numbers read (halves to even, text as 0), and the line count kept at 1 or more.
#include "caresheet/formsoin/parametres_feuille.h"
#include "common/profil.h"
#include "velorand_testing.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::caresheet;

namespace {

// Each test runs on its own workspace holding two INI files. Tests write keys through general() or
// local(), then call charger() and check the returned ParamFeuille. In these tests the "specia"
// sections go into the general file and the "defaut" section into the local one.
class ParametresFeuille : public ::testing::Test {
 protected:
  ParametresFeuille() {
    sources.iniLocal = QString::fromStdString(ws.path("etc/vlsoin.ini"));
    sources.iniGeneral = QString::fromStdString(ws.path("etc/velorand.ini"));
    velorand::testing::writeFile(ws.path("etc/vlsoin.ini"), "[general]\n");
    velorand::testing::writeFile(ws.path("etc/velorand.ini"), "; general parameters\n");
  }
  void general(const char* section, const char* cle, const QString& v) { EcrireTexte(sources.iniGeneral, section, cle, v); }
  void local(const char* section, const char* cle, const QString& v) { EcrireTexte(sources.iniLocal, section, cle, v); }
  // Both fields are set again on each call, so a speciality passed to an earlier charger() does
  // not carry over. Without arguments it loads as if no situation were current.
  ParamFeuille charger(const QString& specialite = {}, bool situation = false) {
    sources.specialiteSituation = specialite;
    sources.situationCourante = situation;
    return ChargerParamFeuille(sources);
  }

  velorand::testing::TempWorkspace ws;
  SourcesParamFeuille sources;
};

// Exact halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14 and -3.5 gives -4. A leading
// number survives the text after it ("42px" gives 42), surrounding spaces are ignored, and text
// without a number gives 0.
TEST(NombresParametres, NombreDeTeteArrondiAuPair) {
  const struct {
    const char* texte;
    qint64 attendu;
  } cas[] = {{"12.5", 12}, {"13.5", 14}, {"abc", 0}, {"", 0}, {"  250 ", 250}, {"-3.5", -4},
             {"42px", 42},  {".", 0},     {"+7", 7},  {"0.49", 0}};
  for (const auto& c : cas) EXPECT_EQ(EntierParametre(QString::fromLatin1(c.texte)), c.attendu) << c.texte;
}

TEST_F(ParametresFeuille, DefautsSansAucunFichier) {
  // Both paths are moved to names that were not created, because the constructor has already
  // written the usual two files.
  sources.iniLocal = QString::fromStdString(ws.path("etc/absent.ini"));
  sources.iniGeneral = QString::fromStdString(ws.path("etc/absent2.ini"));
  const ParamFeuille p = charger();
  EXPECT_EQ(p.largeurfeuille, 10000);
  EXPECT_EQ(p.hauteurfeuille, 10000);
  EXPECT_EQ(p.specialitefeuille, QStringLiteral("01"));
  EXPECT_EQ(p.sectionrecto, QStringLiteral("recto01"));
  EXPECT_EQ(p.sectionverso, QStringLiteral("verso01"));
  EXPECT_TRUE(p.sectionfse.isEmpty());
  EXPECT_EQ(p.couleurzs, 12648447);
  EXPECT_EQ(p.couleurpl, p.couleurpp);
  EXPECT_TRUE(p.titregeneral.isEmpty());
  // No "nbligs1": one line still.
  EXPECT_EQ(p.nblignesfeuille, 1);
  EXPECT_FALSE(p.elements[5].montre());
  EXPECT_EQ(p.elements[5].pan, QStringLiteral("0"));
}

// The speciality "1" is padded to two digits, so it reads section specia01 and gets 8 lines, while
// "24" reads specia24 and gets 12. Section specia24 has no "fse" key, and with a situation current
// the name falls back to "fse01"; the defaults test, without one, gets an empty name.
TEST_F(ParametresFeuille, LaSpecialiteDeLaSituationChoisitSaSection) {
  general("specia01", "nbligs1", QStringLiteral("8"));
  general("specia24", "nbligs1", QStringLiteral("12"));
  general("specia24", "recto", QStringLiteral("recto24"));
  EXPECT_EQ(charger(QStringLiteral("1"), true).nblignesfeuille, 8);
  const ParamFeuille p = charger(QStringLiteral("24"), true);
  EXPECT_EQ(p.specialitefeuille, QStringLiteral("24"));
  EXPECT_EQ(p.nblignesfeuille, 12);
  EXPECT_EQ(p.sectionrecto, QStringLiteral("recto24"));
  EXPECT_EQ(p.sectionfse, QStringLiteral("fse01"));
}

// The layout names are read from specia01 before the redirection is followed, so rectoA and fseA
// stay. The rest comes from specia24: its 12 lines win over the 3 written in specia01.
TEST_F(ParametresFeuille, LaRedirectionPrendToutApresLesTroisNomsDeDisposition) {
  general("specia01", "recto", QStringLiteral("rectoA"));
  general("specia01", "fse", QStringLiteral("fseA"));
  general("specia01", "specia", QStringLiteral("specia24"));
  general("specia01", "nbligs1", QStringLiteral("3"));
  general("specia24", "nbligs1", QStringLiteral("12"));
  general("specia24", "couleurpp", QStringLiteral("12648447"));
  // The title is trimmed when read, hence "Actes" below.
  general("specia24", "tit5", QStringLiteral("  Actes  "));
  general("specia24", "pan5", QStringLiteral("x"));
  const ParamFeuille p = charger(QStringLiteral("01"), true);
  EXPECT_EQ(p.sectionrecto, QStringLiteral("rectoA"));
  EXPECT_EQ(p.sectionfse, QStringLiteral("fseA"));
  EXPECT_EQ(p.specialitefeuille, QStringLiteral("24"));
  EXPECT_EQ(p.nblignesfeuille, 12);
  EXPECT_EQ(p.couleurpp, 12648447);
  // No section sets couleurpl here, so it takes the value of couleurpp.
  EXPECT_EQ(p.couleurpl, 12648447);
  EXPECT_EQ(p.elements[5].tit, QStringLiteral("Actes"));
  EXPECT_TRUE(p.elements[5].montre());

  // A value not beginning with "specia" is ignored.
  general("specia01", "specia", QStringLiteral("spec24"));
  // With the redirection ignored, specia01 remains the section in force and its own 3 lines count
  // again.
  EXPECT_EQ(charger(QStringLiteral("01"), true).nblignesfeuille, 3);
}

// The section name comes from key "specia" of "defaut" in the local file, and the section itself
// is then read from the general file. An unusable name such as "xyz" leads to speciality 36, whose
// section gives 36 lines.
TEST_F(ParametresFeuille, SansSituationLeDefautDeLIniPrincipalSApplique) {
  general("specia07", "nbligs1", QStringLiteral("7"));
  general("specia36", "nbligs1", QStringLiteral("36"));
  local("defaut", "specia", QStringLiteral("specia07"));
  EXPECT_EQ(charger().nblignesfeuille, 7);
  local("defaut", "specia", QStringLiteral("xyz"));
  const ParamFeuille p = charger();
  EXPECT_EQ(p.specialitefeuille, QStringLiteral("36"));
  EXPECT_EQ(p.nblignesfeuille, 36);
  // The fse layout keeps its previous value.
  ParamFeuille avant;
  avant.sectionfse = QStringLiteral("fse24");
  // This calls the loader directly to pass the earlier settings as second argument; sources still
  // says that no situation is current, from the last charger().
  EXPECT_EQ(ChargerParamFeuille(sources, avant).sectionfse, QStringLiteral("fse24"));
}

// Element sizes follow the same rounding (12.5 gives 12, 13.5 gives 14, "abc" gives 0) and stop at
// 32767, so 99999 is cut down. A couleurpl of 0 counts as not set and takes couleurpp, here 255.
TEST_F(ParametresFeuille, NombresEtBornesDesElements) {
  general("specia01", "gau51", QStringLiteral("12.5"));
  general("specia01", "lar51", QStringLiteral("13.5"));
  general("specia01", "top51", QStringLiteral("abc"));
  general("specia01", "hau51", QStringLiteral("99999"));
  general("specia01", "couleurpl", QStringLiteral("0"));
  general("specia01", "couleurpp", QStringLiteral("255"));
  const ParamFeuille p = charger(QStringLiteral("1"), true);
  EXPECT_EQ(p.elements[51].gau, 12);
  EXPECT_EQ(p.elements[51].lar, 14);
  EXPECT_EQ(p.elements[51].top, 0);
  EXPECT_EQ(p.elements[51].hau, 32767);
  EXPECT_EQ(p.couleurpl, 255);

  // A line count of 0, negative or beyond the reachable lines is clamped.
  for (const auto& [texte, attendu] : {std::pair{"0", 1}, {"-4", 1}, {"500", MaxLignesFeuille}, {"12", 12}}) {
    // Each round overwrites the same key and loads again, so the result depends on the current
    // value alone.
    general("specia01", "nbligs1", QString::fromLatin1(texte));
    EXPECT_EQ(charger(QStringLiteral("1"), true).nblignesfeuille, attendu) << texte;
  }
}

TEST_F(ParametresFeuille, UneValeurLongueEstCoupeeA249Caracteres) {
  general("specia01", "titregeneral", QString(260, u'a'));
  EXPECT_EQ(charger(QStringLiteral("1"), true).titregeneral.size(), 249);
}

}  // namespace
