// The document merge: goldens from small models, byte for byte, and the
// document replaced only by a whole merge.
#include "records/documents/fusion_documents.h"
#include "records/documents/lecture_rtf.h"
#include "records/documents/modeles_documents.h"

#include "common/erreur.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <vector>

using namespace velorand;
using namespace velorand::documents;

namespace {

// Declared early because tests above its definition use it; the default argument can stand only
// here.
std::vector<std::vector<std::string>> Rangees(const QByteArray& rtf, int* solde = nullptr);

// Holds one invoice in memory and merges small models against it. `d` points at `saisie` and `f`,
// so tests that start again assign to these members in place and the pointers stay good.
class Fusion : public ::testing::Test {
 protected:
  void SetUp() override {
    // The default locale is shared by the whole process and decides the decimal comma of the
    // expected amounts, so TearDown puts the C locale back for later tests.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    d.valeurs.insert(N("NOMPS"), N("DUPONT"));
    // An accent and two braces, the characters that an RTF merge has to escape.
    d.valeurs.insert(N("NOM"), N("L'ÉTÉ {x}"));
    d.saisiefse = &saisie;
    d.facfse = &f;
    f.datfse = QDate(2026, 12, 16);
  }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
  std::string fusion(const QByteArray& modele, bool rtf = true) {
    return FusionnerModele(modele, d, rtf, N("m.rtf")).toStdString();
  }
  // Entry line `ligne` with its acts (code, paid, base, rate), slots from 1.
  void ligne(int ligne, const char* date, std::initializer_list<std::tuple<const char*, qint64, qint64, int>> actes) {
    sheet::lignesaisie& l = saisie[static_cast<std::size_t>(ligne)];
    l.datesaisie = N(date);
    int j = 0;
    for (const auto& [code, paye, base, taux] : actes) {
      // `slot` runs on across entry lines, so the acts of a second line do not overwrite those of
      // the first. A test that resets `saisie` must also set it back to 1.
      sheet::prestation_facturee& p = f.prest[static_cast<std::size_t>(slot)];
      p.presta = N(code);
      p.coefficient = Decimal::Entier(1);
      p.prixunitaire = Montant::DepuisCentimes(paye).valeur();
      p.montantpaye = Montant::DepuisCentimes(paye);
      p.baseremb = Montant::DepuisCentimes(base);
      p.tauxremb = static_cast<qint16>(taux);
      // The insurer's part is base times rate over 100: 26,50 at 70 gives 18,55, which leaves the
      // 7,95 seen in the expected rows.
      p.rembamo = Montant::ArrondiMontant((p.baseremb.valeur() * Decimal::Entier(taux)).diviseParPuissanceDix(2));
      l.prestasaisie = l.prestasaisie.isEmpty() ? N(code) : l.prestasaisie + u'+' + N(code);
      // The entry line keeps only the slot numbers of its acts; the amounts stay in `f.prest`.
      l.prestfac[static_cast<std::size_t>(j++)] = static_cast<qint16>(slot++);
    }
  }
  void VerifierModeles(const std::function<QByteArray(const char*)>& modele);
  std::array<sheet::lignesaisie, sheet::DerniereLigne + 1> saisie{};
  sheet::facture f;
  DonneesFusion d;
  int slot = 1;
};

// One table row of seven cells with the placeholder in the first; the `#` is replaced by the
// number of the row wanted.
const QByteArray kRangee = "\\trowd %ACTESFACTURE0#\\cell \\cell \\cell \\cell \\cell \\cell \\cell\\row\n";
QByteArray Rangee(char n) { QByteArray r = kRangee; r.replace('#', n); return r; }

// A lone line feed becomes CR LF, an existing CR LF is not doubled, and a last line without an
// ending receives one. A percent sign followed by a blank is no placeholder, and the model's own
// braces are not escaped.
TEST_F(Fusion, LesModelesBrutsGagnentCrLfPartout) {
  EXPECT_EQ(fusion("a\r\nb\nc"), std::string("a\r\nb\r\nc\r\n"));
  EXPECT_EQ(fusion("a\r\n"), std::string("a\r\n"));
  EXPECT_EQ(fusion("50% de {x}"), std::string("50% de {x}\r\n"));
}

// Names are found in either case, and the longest run of letters counts, so %NOMPS is not taken
// for %NOM. An unknown name stays in the text with its percent sign, but in capitals.
TEST_F(Fusion, TableDesEmplacements) {
  struct Cas { QByteArray modele; std::string attendu; } cas[] = {
      {"%nomps\\par %NOMPS}", "DUPONT\\par DUPONT}\r\n"},
      {"%XYZ %xyz.", "%XYZ %XYZ.\r\n"},
      {"%NOM\\par", "L'\\'c9T\\'c9 \\{x\\}\\par\r\n"},
      {"%ACTES ", "ACTES \r\n"},
      {"%ACTESFACTURE02\\cell", "ACTESFACTURE02\\cell\r\n"},
  };
  // Without entry lines the acts placeholders have no source: they lose their percent sign and the
  // name remains as text.
  d.saisiefse = nullptr;
  for (const Cas& c : cas) EXPECT_EQ(fusion(c.modele), c.attendu) << c.modele.constData();
}

// With `rtf` false the value goes in as plain Latin-1: É is the single byte C9 and the braces
// carry no backslash.
TEST_F(Fusion, LesFichiersFormulairePrennentLesValeursTellesQuelles) {
  EXPECT_EQ(fusion("%NOM,", false), std::string("L'\xc9T\xc9 {x},\r\n"));
}

// With no act, the first row is already the total, at zero.
TEST_F(Fusion, LigneDeTotalSansLigneSaisie) {
  EXPECT_EQ(fusion(Rangee('1')),
            std::string("\\trowd  Total\\cell \\cell \\cell \\cell \\cell 0,00\\cell 0,00\\cell\\row\r\n"));
}

// Rows are numbered over acts, sub-totals and total together: two acts take rows 1 and 2, the
// line's sub-total row 3 and the total row 4.
TEST_F(Fusion, UneLigneDeDeuxActesNumeroteQuatreLignes) {
  ligne(0, "16/12/2026", {{"C", 2650, 2650, 70}, {"MCS", 500, 500, 70}});
  f.tpamo = N("O");
  EXPECT_EQ(fusion(Rangee('1')),
            std::string("\\trowd  16/12/2026\\cell \\cell C\\cell 1,0\\cell 26,50\\cell 26,50\\cell 7,95\\cell\\row\r\n"));
  EXPECT_EQ(fusion(Rangee('2')),
            std::string("\\trowd  16/12/2026\\cell \\cell MCS\\cell 1,0\\cell 5,00\\cell 5,00\\cell 1,50\\cell\\row\r\n"));
  // The last cell adds the shares left to the patient: 26,50 - 18,55 = 7,95 and 5,00 - 3,50 =
  // 1,50, together 9,45.
  EXPECT_EQ(fusion(Rangee('3')),
            std::string("\\trowd  Sous-total :\\cell \\cell \\cell \\cell \\cell 31,50\\cell 9,45\\cell\\row\r\n"));
  EXPECT_EQ(fusion(Rangee('4')),
            std::string("\\trowd  Total\\cell \\cell \\cell \\cell \\cell 31,50\\cell 9,45\\cell\\row\r\n"));
  // No such row: nothing written and the model's cells stay.
  EXPECT_EQ(fusion(Rangee('5')), std::string("\\trowd \\cell \\cell \\cell \\cell \\cell \\cell \\cell\\row\r\n"));
  // The short form lists only the codes of the line. Its date is left out because it equals the
  // date of the sheet.
  EXPECT_EQ(fusion("%ACTES\\par"), std::string("C+MCS\\par\r\n"));
}

// Without tiers payant the act row's last cell is the fee paid in full; the
// sub-totals still add up the shares left once the AMO has paid.
TEST_F(Fusion, SansTiersPayantLaLigneDActeMontreLaPart) {
  ligne(0, "16/12/2026", {{"C", 2650, 2650, 70}});
  ligne(1, "15/12/2026", {{"C", 2650, 2650, 70}});
  f.tpamo = N("N");
  EXPECT_EQ(fusion(Rangee('1')),
            std::string("\\trowd  16/12/2026\\cell \\cell C\\cell 1,0\\cell 26,50\\cell 26,50\\cell 26,50\\cell\\row\r\n"));
  EXPECT_EQ(fusion(Rangee('2')),
            std::string("\\trowd  Sous-total :\\cell \\cell \\cell \\cell \\cell 26,50\\cell 7,95\\cell\\row\r\n"));
  // Each of the two lines takes an act row and a sub-total row, which puts the total on row 5: 2 x
  // 26,50 = 53,00 and 2 x 7,95 = 15,90.
  EXPECT_EQ(fusion(Rangee('5')),
            std::string("\\trowd  Total\\cell \\cell \\cell \\cell \\cell 53,00\\cell 15,90\\cell\\row\r\n"));
  // A line dated other than the sheet shows its date.
  EXPECT_EQ(fusion("%ACTES}"), std::string("C\\par 15/12/2026  C}\r\n"));
}

// The shipped receipt, one C of 30,00 (AMO 21,00, AMC 9,00): the patient's
// share by the tiers payant boxes; the complementary part comes off only when
// the complementary insurer also pays the practitioner. A fee above its base
// is shown as it is.
TEST_F(Fusion, LaPartDuRecuSuitLesTiersPayants) {
  QTemporaryDir dir;
  LivrerModeles(dir.path());
  QFile fichier(dir.filePath(N("modlrecu.rtf")));
  ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
  const QByteArray recu = fichier.readAll();
  using R = std::vector<std::string>;
  // An empty box counts as "N". In the last case the insurer pays 70 % of 25,00, that is 17,50, so
  // 12,50 of the 30,00 is left.
  struct Cas { const char* tpamo; const char* tpcomp; qint64 base; const char* ligne; const char* sousTotal; } cas[] = {
      {"N", "N", 3000, "30,00", "9,00"},
      {"", "", 3000, "30,00", "9,00"},
      {"O", "N", 3000, "9,00", "9,00"},
      {"O", "O", 3000, "0,00", "0,00"},
      {"O", "N", 2500, "12,50", "12,50"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.tpamo) + "/" + c.tpcomp + "/" + std::to_string(c.base));
    // The cases share the fixture, so entries, invoice and slot counter all start again; otherwise
    // the acts of the previous case would stay behind.
    saisie = {};
    f = {};
    f.datfse = QDate(2026, 12, 16);
    slot = 1;
    ligne(0, "16/12/2026", {{"C", 3000, c.base, 70}});
    // Slot 1 is the act just entered. The 9,00 is present in all cases, which shows that it is
    // deducted only when both boxes are "O".
    f.prest[1].rembcomp = Montant::DepuisCentimes(900);
    f.tpamo = N(c.tpamo);
    f.tpcomp = N(c.tpcomp);
    const auto rangees = Rangees(FusionnerModele(recu, d, true, N("modlrecu.rtf")));
    ASSERT_GE(rangees.size(), 4u);
    // Row 0 is the heading. The two 30,00 are the unit price and the amount paid; the base has no
    // cell of its own and shows only through the share.
    EXPECT_EQ(rangees[1], (R{"16/12/2026", "", "C", "1,0", "30,00", "30,00", c.ligne}));
    EXPECT_EQ(rangees[2], (R{"Sous-total :", "", "", "", "", "30,00", c.sousTotal}));
    EXPECT_EQ(rangees[3], (R{"Total", "", "", "", "", "30,00", c.sousTotal}));
  }
}

// Filling a row replaces everything from the placeholder to its seventh cell end, so a group of
// the model lying between them must go without leaving a stray brace.
TEST_F(Fusion, UneAccoladeDansLaLigneEstSautee) {
  ligne(0, "16/12/2026", {{"C", 2650, 2650, 70}});
  EXPECT_EQ(fusion("%ACTESFACTURE03\\cell {\\b x}\\cell \\cell \\cell \\cell \\cell \\cell\\row\n"),
            std::string(" Total\\cell \\cell \\cell \\cell \\cell 26,50\\cell 7,95\\cell\\row\r\n"));
  // Cell ends inside groups, as some word processors write them: a group left
  // open at the stop is opened again so that its closing brace still matches.
  EXPECT_EQ(fusion("{\\f1 %ACTESFACTURE03\\cell }{\\f1 \\cell }{\\f1 \\cell }{\\f1 \\cell }{\\f1 \\cell }"
                   "{\\f1 \\cell }{\\f1 \\cell }\\row\n"),
            std::string("{\\f1  Total\\cell \\cell \\cell \\cell \\cell 26,50\\cell 7,95}{\\cell }\\row\r\n"));
}

// The rows of a filled document as a reader sees them: the text of each cell,
// trimmed; the groups must balance.
std::vector<std::vector<std::string>> Rangees(const QByteArray& rtf, int* solde) {
  std::vector<std::vector<std::string>> rangees;
  std::vector<std::string> cellules;
  QString cellule;
  // The lowest depth is kept as well as the last one: a closing brace that comes too early, as in
  // "}{", ends at depth 0 and would otherwise pass for balanced.
  int profondeur = 0, minimum = 0;
  ParcourirRTF(rtf, [&](const UniteRTF& u) {
    if (u.genre == UniteRTF::Genre::Ouverture) ++profondeur;
    if (u.genre == UniteRTF::Genre::Fermeture) minimum = std::min(minimum, --profondeur);
    // Placed after the brace counting, so the groups of font tables and the like count towards the
    // balance while their text stays out of the cells.
    if (!u.destination.isEmpty()) return;
    if (u.genre == UniteRTF::Genre::Texte) {
      cellule += u.texte;
    } else if (u.genre == UniteRTF::Genre::Mot && u.mot == "cell") {
      cellules.push_back(cellule.trimmed().toStdString());
      cellule.clear();
    } else if (u.genre == UniteRTF::Genre::Mot && u.mot == "row") {
      // Text after the last cell end belongs to no cell and is dropped with the row.
      rangees.push_back(cellules);
      cellules.clear();
      cellule.clear();
    } else if (u.genre == UniteRTF::Genre::Mot && u.mot == "par" && cellules.empty()) {
      // A paragraph that ends before the row has any cell is ordinary text around the table;
      // without this it would run into the first cell of the next row.
      cellule.clear();
    }
  });
  // 0 means balanced, a positive number counts the groups left open, and -1 means that a group was
  // closed before it was opened.
  if (solde) *solde = minimum < 0 ? -1 : profondeur;
  return rangees;
}

// A receipt's acts table as LibreOffice Writer saves it: every cell end on a
// line of its own after the cell's paragraph settings, the text of a row in a
// group opened by \hich.
const QByteArray kRecuLibreOffice = R"({\rtf1\ansi\deff3\adeflang1025
{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f3\fswiss\fprq2\fcharset0 Arial;}}
{\stylesheet{\s0\snext0\dbch\af5\langfe2052\dbch\af6\afs24\alang1081\loch\f3\fs24\lang1036 Normal;}
{\s20\sbasedon0\snext20\loch\f3\fs18 Contenu de tableau;}}
\formshade\paperh16838\paperw11906\margl1134\margr1134\margt1134\margb1134\sectd\sbknxt\pgndec
\pard\plain \s0\rtlch\af6\afs20 \ltrch\hich\af3\loch\f3\fs20{\hich\af3\loch\f3\fs20 Re\'e7u n\'b0 %NUMERO}
\par \trowd\trql\trleft0\ltrrow\trpaddft3\trpaddt0\trpaddfl3\trpaddl0\trpaddfb3\trpaddb0\trpaddfr3\trpaddr0\cellx1650\cellx2350\cellx3750\cellx4550\cellx6350\cellx7950\cellx9638\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18{\hich\af3\loch\f3\fs18 %ACTESFACTURE01}
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\qr\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\row\pard\trowd\trql\trleft0\ltrrow\cellx1650\cellx2350\cellx3750\cellx4550\cellx6350\cellx7950\cellx9638\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18{\hich\af3\loch\f3\fs18 %ACTESFACTURE02}
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\qr\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\row\pard\trowd\trql\trleft0\ltrrow\cellx1650\cellx2350\cellx3750\cellx4550\cellx6350\cellx7950\cellx9638\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18{\hich\af3\loch\f3\fs18 %ACTESFACTURE03}
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\qr\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\row\pard\trowd\trql\trleft0\ltrrow\cellx1650\cellx2350\cellx3750\cellx4550\cellx6350\cellx7950\cellx9638\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18{\hich\af3\loch\f3\fs18 %ACTESFACTURE04}
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\qr\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\row\pard\trowd\trql\trleft0\ltrrow\cellx1650\cellx2350\cellx3750\cellx4550\cellx6350\cellx7950\cellx9638\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18{\hich\af3\loch\f3\fs18 %ACTESFACTURE05}
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\pard\plain \s20\intbl\qr\rtlch\af6\afs18 \ltrch\hich\af3\loch\f3\fs18
\cell\row\pard\pard\plain \s0\rtlch\af6\afs20 \ltrch\hich\af3\loch\f3\fs20{\hich\af3\loch\f3\fs20 Total : %TOTALFAC}
\par })";

// The model offers five numbered rows. One act uses three and two acts use four; the remaining
// rows stay in the table with their placeholders removed.
TEST_F(Fusion, LaTableDesActesDUnModeleEnregistreParLibreOffice) {
  using R = std::vector<std::string>;
  d.valeurs.insert(N("NUMERO"), N("12"));
  // A fixed value given to the merge, not a sum of the acts, so it reads 31,50 for the first
  // document too.
  d.valeurs.insert(N("TOTALFAC"), N("31,50"));
  const R vide(7);
  // One act, then one line of two acts.
  ligne(0, "16/12/2026", {{"C", 2650, 2650, 70}});
  int solde = 0;
  // `tpamo` is still empty here, so the act row shows the full 26,50 while the sub-total shows
  // 7,95. The second merge sets "O" and both show the share.
  EXPECT_EQ(Rangees(FusionnerModele(kRecuLibreOffice, d, true, N("m.rtf")), &solde),
            (std::vector<R>{{"16/12/2026", "", "C", "1,0", "26,50", "26,50", "26,50"},
                            {"Sous-total :", "", "", "", "", "26,50", "7,95"},
                            {"Total", "", "", "", "", "26,50", "7,95"},
                            vide,
                            vide}));
  EXPECT_EQ(solde, 0);
  saisie = {};
  slot = 1;
  ligne(0, "16/12/2026", {{"C", 2650, 2650, 70}, {"MCS", 500, 500, 70}});
  f.tpamo = N("O");
  const QByteArray sortie = FusionnerModele(kRecuLibreOffice, d, true, N("m.rtf"));
  EXPECT_EQ(Rangees(sortie, &solde),
            (std::vector<R>{{"16/12/2026", "", "C", "1,0", "26,50", "26,50", "7,95"},
                            {"16/12/2026", "", "MCS", "1,0", "5,00", "5,00", "1,50"},
                            {"Sous-total :", "", "", "", "", "31,50", "9,45"},
                            {"Total", "", "", "", "", "31,50", "9,45"},
                            vide}));
  EXPECT_EQ(solde, 0);
  // Read as plain text, the parts before and after the table must have survived the filling of the
  // rows.
  const QString texte = TexteDepuisRTF(sortie);
  EXPECT_TRUE(texte.startsWith(N("Reçu n° 12\n"))) << texte.toStdString();
  EXPECT_TRUE(texte.endsWith(N("Total : 31,50\n"))) << texte.toStdString();
}

// The three shipped models filled: every row of the receipt's acts table, one
// and two acts, the groups balanced; the examination and prior-agreement
// requests with their names. `modele` gives a model's bytes by name.
void Fusion::VerifierModeles(const std::function<QByteArray(const char*)>& modele) {
  // Replaces the name with braces that SetUp entered, since the requests are checked for readable
  // names.
  d.valeurs.insert(N("NOM"), N("MARTIN"));
  d.valeurs.insert(N("PRENOM"), N("Emma"));
  d.valeurs.insert(N("NOMASSURE"), N("MARTIN"));
  d.valeurs.insert(N("PRENOMASSURE"), N("Paul"));
  d.valeurs.insert(N("TOTALFAC"), N("31,50"));
  f.tpamo = N("O");
  using R = std::vector<std::string>;
  const QByteArray recu = modele("modlrecu.rtf");
  // A fatal assertion leaves only this helper, not the test that called it, so the tests call it
  // as their last step.
  ASSERT_FALSE(recu.isEmpty());
  const R vide(7);
  // The order matters: the pass with two acts comes last and leaves its entries in place for the
  // C+MCS expected in the prior-agreement request.
  for (int actes : {1, 2}) {
    SCOPED_TRACE(actes);
    saisie = {};
    slot = 1;
    std::vector<R> attendu;
    if (actes == 1) {
      ligne(0, "16/12/2026", {{"C", 2650, 2650, 70}});
      attendu = {{"16/12/2026", "", "C", "1,0", "26,50", "26,50", "7,95"},
                 {"Sous-total :", "", "", "", "", "26,50", "7,95"},
                 {"Total", "", "", "", "", "26,50", "7,95"}};
    } else {
      ligne(0, "16/12/2026", {{"C", 2650, 2650, 70}, {"MCS", 500, 500, 70}});
      attendu = {{"16/12/2026", "", "C", "1,0", "26,50", "26,50", "7,95"},
                 {"16/12/2026", "", "MCS", "1,0", "5,00", "5,00", "1,50"},
                 {"Sous-total :", "", "", "", "", "31,50", "9,45"},
                 {"Total", "", "", "", "", "31,50", "9,45"}};
    }
    int solde = 0;
    const auto rangees = Rangees(FusionnerModele(recu, d, true, N("modlrecu.rtf")), &solde);
    EXPECT_EQ(solde, 0);
    // The heading row, the twelve rows of the acts table, the five total rows.
    ASSERT_EQ(rangees.size(), 18u);
    // Rows beyond the expected ones must be blank: rows 4 to 12 with one act, 5 to 12 with two.
    for (std::size_t i = 0; i < 12; ++i)
      EXPECT_EQ(rangees[i + 1], i < attendu.size() ? attendu[i] : vide) << i + 1;
    // First of the total rows; the amount comes from TOTALFAC, so it is the same in both passes.
    // The escapes are the euro sign in UTF-8.
    EXPECT_EQ(rangees[13], (R{"Total des honoraires", "31,50 \xe2\x82\xac"}));
  }
  const QString be = TexteDepuisRTF(FusionnerModele(modele("modlbe.rtf"), d, true, N("modlbe.rtf")));
  EXPECT_TRUE(be.contains(N("Nom : MARTIN"))) << be.toStdString();
  EXPECT_TRUE(be.contains(N("Prénom : Emma"))) << be.toStdString();
  const QString ep = TexteDepuisRTF(FusionnerModele(modele("modlep.rtf"), d, true, N("modlep.rtf")));
  EXPECT_TRUE(ep.contains(N("Assuré(e) : Paul MARTIN"))) << ep.toStdString();
  EXPECT_TRUE(ep.contains(N("C+MCS"))) << ep.toStdString();
}

// A model that cannot be opened comes back as empty bytes, which the helper refuses for the
// receipt before it reads any row.
TEST_F(Fusion, ModelesLivresRemplis) {
  QTemporaryDir dir;
  LivrerModeles(dir.path());
  VerifierModeles([&](const char* nom) {
    QFile fichier(dir.filePath(QString::fromLatin1(nom)));
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
  });
}

// The same models opened and saved again by LibreOffice Writer itself, with
// no change, then filled.
TEST_F(Fusion, ModelesLivresReenregistresParLibreOffice) {
  const QString soffice = QStandardPaths::findExecutable(N("soffice"));
  // The test depends on a program outside the build, so a machine without it reports a skip and
  // not a failure.
  if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed on this machine";
  QTemporaryDir dir;
  LivrerModeles(dir.path());
  auto convertir = [&](const QString& fichier, const char* format, const QString& dossier) {
    QProcess p;
    // A profile inside the temporary folder keeps the run apart from the settings of a LibreOffice
    // the user may have open, and it goes away with the folder.
    p.start(soffice, {N("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath(N("profil"))).toString(),
                      N("--headless"), N("--convert-to"), QString::fromLatin1(format), N("--outdir"), dossier,
                      fichier});
    // Waits up to five minutes for each conversion. A crash and a non-zero exit code both count as
    // failure.
    return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  };
  VerifierModeles([&](const char* nom) {
    const QString modele = dir.filePath(QString::fromLatin1(nom));
    // Separate output folders, because the final file bears the same name as the shipped model and
    // would otherwise replace its own source.
    const QString fodt = dir.filePath(N("fodt")), rtf = dir.filePath(N("rtf"));
    EXPECT_TRUE(convertir(modele, "fodt", fodt)) << nom;
    // Going through the flat ODT format makes Writer rebuild the RTF from its own document:
    // modlrecu.rtf becomes modlrecu.fodt, then a new modlrecu.rtf.
    EXPECT_TRUE(convertir(QDir(fodt).filePath(QFileInfo(modele).completeBaseName() + N(".fodt")), "rtf", rtf))
        << nom;
    QFile fichier(QDir(rtf).filePath(QString::fromLatin1(nom)));
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
  });
}

// Makes a good document first, then merges again with a broken model and checks that the first
// result is still there.
TEST_F(Fusion, LeDocumentNEstRemplaceQueParUneFusionEntiere) {
  QTemporaryDir dir;
  const QString modele = dir.filePath(N("modlrecu.rtf")), document = dir.filePath(N("recu.rtf"));
  // A fatal assertion is allowed here only because the lambda returns nothing; `lire` returns
  // bytes, so it reports a failed opening as an empty result.
  auto ecrire = [](const QString& chemin, const QByteArray& o) {
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(o);
  };
  auto lire = [](const QString& chemin) {
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
  };
  ecrire(modele, "{\\rtf1 %NOMPS\\par}\n");
  RemplirModeleRTF(modele, document, d);
  EXPECT_EQ(lire(document).toStdString(), std::string("{\\rtf1 DUPONT\\par}\r\n"));
  // The fault comes after a valid first line, so a merge that wrote as it went would already have
  // put "autre" into the document. The placeholder fails because the file ends before anything
  // marks the end of its name.
  ecrire(modele, "{\\rtf1 autre\\par}\n%NOMPS");
  try {
    RemplirModeleRTF(modele, document, d);
    // Reached only when no exception came. EXPECT_THROW would not give access to the message,
    // which must name the model.
    ADD_FAILURE() << "a cut placeholder must fail";
  } catch (const Erreur& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(N("modlrecu.rtf"))) << e.what();
  }
  EXPECT_EQ(lire(document).toStdString(), std::string("{\\rtf1 DUPONT\\par}\r\n"));
  // Only the model and the document remain: the failed merge leaves no partial file beside them.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
  // A missing model is reported by the same exception type as a faulty one.
  EXPECT_THROW(RemplirModeleRTF(dir.filePath(N("absent.rtf")), document, d), Erreur);
}

}  // namespace

// Checks the reader that the merge tests above rely on. Font and colour tables give no text, \par
// and \line give a line feed, and \tab gives a tab.
TEST(TexteRTF, CeQuUnLecteurVoitDUneQuittanceRemplie) {
  const struct {
    const char* rtf;
    const char* texte;
  } cas[] = {
      {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}\\f0\\fs20 Re\\'e7u\\par Total\\tab 25,00\\par}",
       "Reçu\nTotal\t25,00\n"},
      // Escaped characters of a merged value, a line break, an ignored destination.
      {"{\\rtf1 A\\\\B \\{x\\}\\line {\\*\\generator Orvopad;}fin}", "A\\B {x}\nfin"},
      // A Unicode character with its one-character stand-in; the delimiter space is the word's.
      {"{\\rtf1 \\u8364?10\\par \\b gras\\b0 }", "€10\ngras"},
      // Line breaks of the file itself are not the text's.
      {"{\\rtf1 un\r\ndeux}", "undeux"},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.rtf);
    EXPECT_EQ(TexteDepuisRTF(QByteArray(k.rtf)), QString::fromUtf8(k.texte));
  }
}
