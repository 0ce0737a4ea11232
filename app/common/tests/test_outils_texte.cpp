/*
 * Checks the text helpers used on database values, typed input and SQL conditions: null
 * replacement, quote removal, date and number forms, digits packed in bytes, and the Windows-1252
 * conversions. Most tests run a table of inputs through one function and print the failing input.
 * The rows also fix what malformed input gives, often the same text back or an empty string, so
 * changing an expected value changes what callers receive. The one piece of process state touched,
 * the numeric locale, is put back by the test that sets it.
 */
#include <gtest/gtest.h>

#include "common/erreur.h"
#include "common/outils_texte.h"
#include "common/texte_ansi.h"
#include "velorand/text1252.h"

#include <QDate>

#include <clocale>

using namespace velorand;

TEST(OutilsTexte, ValeursSuresFaceANull) {
  EXPECT_EQ(NZTexte(QVariant()).toString(), QString(""));
  // An untouched null would also read as an empty string, so only the type shows that it was
  // replaced.
  EXPECT_EQ(NZTexte(QVariant()).typeId(), QMetaType::QString);
  // A typed null, as a database field without content comes.
  EXPECT_EQ(NZTexte(QVariant(QMetaType::fromType<double>())).typeId(), QMetaType::QString);
  // A number stays a number.
  EXPECT_EQ(NZTexte(QVariant(0)).typeId(), QMetaType::Int);
  EXPECT_EQ(NZZero(QVariant()).toInt(), 0);
  EXPECT_NE(NZZero(QVariant()).typeId(), QMetaType::QString);
  // Text is not null, even when empty: it passes through as text, so the result is not always a
  // number.
  EXPECT_EQ(NZZero(QVariant(QStringLiteral(""))).typeId(), QMetaType::QString);
  EXPECT_EQ(NZZero(QVariant(QStringLiteral("abc"))).toString(), "abc");
}

TEST(OutilsTexte, AjouteCritereConstruitAutourDesEmplacements) {
  // The first call opens the parenthesis, later ones join with the operator, and a call without a
  // condition closes it. Values are appended in the order of their placeholders.
  TexteSQL c = AjouteCritere({}, "and", TexteSQL("a = ?", {1}));
  c = AjouteCritere(c, "and", TexteSQL("nom = ?", {QStringLiteral("d'Artois")}));
  c = AjouteCritere(c, "and", std::nullopt);
  EXPECT_EQ(c.texte, " (a = ? and nom = ?)");
  ASSERT_EQ(c.valeurs.size(), 2);
  EXPECT_EQ(c.valeurs[0].toInt(), 1);
  EXPECT_EQ(c.valeurs[1].toString(), "d'Artois");  // the value is bound as typed, never written into the text

  // The classic three calls with plain conditions.
  TexteSQL t = AjouteCritere(AjouteCritere(AjouteCritere({}, "and", "a=1"), "and", "b=2"), "and", std::nullopt);
  EXPECT_EQ(t.texte, " (a=1 and b=2)");
  // No condition at all adds nothing.
  EXPECT_EQ(AjouteCritere({}, "or", std::nullopt).texte, "");
  // Without a closing call the parenthesis stays open, so a chain must end with std::nullopt
  // before its text is used.
  EXPECT_EQ(AjouteCritere(TexteSQL(" (x=1"), "or", "y=2").texte, " (x=1 or y=2");
}

TEST(OutilsTexte, ApostrophesEtNul) {
  struct {
    QString entree, attendu;
  } cas[] = {{"d'Artois", "d Artois"}, {"", ""}, {"a\"b'c", "a b c"}, {"''", "  "}, {"sans", "sans"}};
  // Each quote of either kind becomes one blank, so the length is kept: two apostrophes give two
  // blanks.
  for (auto& c : cas) {
    QString variable = c.entree;
    EXPECT_EQ(EnleveQuotes(variable), c.attendu) << c.entree.toStdString();
    EXPECT_EQ(variable, c.attendu);  // the caller's variable receives the same text
  }
  // Here the double quotes are dropped, not turned into blanks.
  EXPECT_EQ(EnleveGuillemets(QStringLiteral("\"12\" rue \"x\"")), "12 rue x");
  // The NUL is added as a QChar because a plain literal would end at it.
  EXPECT_EQ(CoupeAuNul(QString("abc") + QChar(0) + "def"), "abc");
  EXPECT_EQ(CoupeAuNul("abc"), "abc");
  EXPECT_EQ(CoupeAuNul(QString(QChar(0))), "");
}

TEST(OutilsTexte, Dates) {
  EXPECT_EQ(FormateDateHeure("201003121405"), "12/03/2010 14:05");
  EXPECT_EQ(FormateDateHeure("20100312"), "12/03/2010 :");  // no check: missing parts are empty

  struct {
    QString entree, attendu;
  } aaaammjj[] = {{"20100312", "12/03/2010"},  {"201003121405", "12/03/2010"}, {"2010031214", ""},
                  {"2010-03-", ""},            {"", ""},                       {"2010031", ""}};
  // Unlike FormateDateHeure, this one refuses by returning an empty string: 8 or 12 digits pass,
  // while 7 or 10 characters, or dashes among 8, do not.
  for (auto& c : aaaammjj) EXPECT_EQ(FormateDateAAAAMMJJ(c.entree), c.attendu) << c.entree.toStdString();

  struct {
    QVariant entree;
    QString attendu;
  } saisie[] = {
      {"01022010", "01/02/2010"}, {"31022010", "31022010"},  // no 31 February
      {"010210", "01/02/2010"},   {"010120", "010120"},      // may begin 01/01/20xx
      {"010119", "010119"},       {"010199", "01/01/1999"},  {"311229", "31/12/2029"}, {"010130", "01/01/1930"},
      {"01/02/10", "01/02/10"},   {"1234567", "1234567"},    {"abcdefgh", "abcdefgh"}, {"", ""},
      {"290200", "29/02/2000"},   {"290201", "290201"},      {QVariant(1022010), "1022010"},
      {QVariant(10210), "10210"}, {"-1022010", "-1022010"},
  };
  // Input that is not taken as a date comes back unchanged. Two-digit years split between 29
  // (2029) and 30 (1930). A number that lost its leading zero, such as 1022010, has 7 digits and
  // is left alone.
  for (auto& c : saisie) EXPECT_EQ(FormateDateSaisie(c.entree), c.attendu) << c.entree.toString().toStdString();
}

TEST(OutilsTexte, NombresALaFrancaise) {
  struct {
    QString texte;
    bool numerique;
  } cas[] = {{"12,5", true},   {"12.5", false}, {" -3 ", true},     {"1 234,5", true}, {"1,234,5", false},
             {"", false},      {",", false},    {"1E3", true},      {"1,5e-2", true},  {"1e", false},
             {"abc", false},   {"12,", true},   {",5", true},       {"+7", true},      {"1  2", false},
             {"12 ", true},    {"- 1", false},  {"1\u00a0000", true}};
  // The comma is the decimal mark, and a single blank or no-break space may separate digits; two
  // blanks in a row, or one after the sign, are refused.
  for (auto& c : cas) EXPECT_EQ(EstNumerique(c.texte), c.numerique) << c.texte.toStdString();

  struct {
    QString entree, attendu;
  } separateur[] = {{"12.5", "12,5"}, {"12,5", "12,5"}, {"1.234,5", "1.234,5"}, {"abc.d", "abc.d"}, {"12", "12"},
                    {"1.2.3", "1.2.3"}};
  // The point is replaced only where that leaves a valid number: "1.234,5" would become "1,234,5",
  // which has two commas, so it stays.
  for (auto& c : separateur) EXPECT_EQ(ConvertitSeparateurDecimal(c.entree), c.attendu) << c.entree.toStdString();

  EXPECT_EQ(VirguleEnPoint("1,5,6"), "1.5.6");
  EXPECT_EQ(VideEnZero(""), "0");
  EXPECT_EQ(VideEnZero(" "), " ");
}

TEST(OutilsTexte, LesNombresDeTeteIgnorentLaLocale) {
  // The program may run under a French locale: "." stays the decimal point here.
  const char* ancienne = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because the next setlocale call may overwrite the string the pointer refers to.
  const std::string garde = ancienne ? ancienne : "C";
  // If this locale is not installed the call changes nothing, and the rows then run under the
  // current one.
  std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  struct {
    QString texte;
    double unites;
  } cas[] = {{"1234", 12.34}, {"", 0.0},     {"12,5", 0.12},     {" 1 2 3 4 ", 12.34}, {"-250", -2.5},
             {"12.5", 0.125}, {"1E2", 1.0},  {"1D2", 1.0},       {"abc", 0.0},        {"7x9", 0.07},
             {"1e", 0.01},    {"\t\n5", 0.05}, {"1e-400", 0.0}, {"+100", 1.0}};
  // The leading number is read, then divided by 100: "12,5" stops at the comma and gives 0.12,
  // "12.5" gives 0.125. Blanks between digits are skipped, and D works as an exponent mark like E.
  for (auto& c : cas) EXPECT_DOUBLE_EQ(CentimesEnUnites(c.texte), c.unites) << c.texte.toStdString();
  std::setlocale(LC_NUMERIC, garde.c_str());
}

TEST(OutilsTexte, OctetsBcd) {
  struct {
    QByteArray octets;
    qint32 valeur;
  } cas[] = {{QByteArray(1, '\0'), 0},
             {QByteArray("\x01\x23", 2), 123},
             {QByteArray("\x12\x34\x56\x78", 4), 12345678},
             {QByteArray("\x12\xAB", 2), 12},        // stops at the first letter
             {QByteArray("\x1E\x02", 2), 100},       // "1E02": an exponent
             {QByteArray("\x0D\x05", 2), 0},         // "0D05": 0 times 10^5
             {QByteArray(), 0},
             {QByteArray("\x21\x47\x48\x36\x47", 5), 2147483647}};
  // The bytes are read as their hexadecimal text, whose leading number is the value: 12 AB reads
  // as "12AB" and gives 12. The last row is the largest qint32.
  for (auto& c : cas) EXPECT_EQ(ChaineEnHexa(c.octets), c.valeur) << c.octets.toHex().toStdString();

  // One past that largest value, then a far larger one: both must raise error 6 rather than wrap.
  for (const QByteArray& trop : {QByteArray("\x21\x47\x48\x36\x48", 5), QByteArray("\x99\x99\x99\x99\x99", 5)}) {
    try {
      ChaineEnHexa(trop);
      ADD_FAILURE() << "no overflow for " << trop.toHex().toStdString();
    } catch (const Erreur& e) {
      EXPECT_EQ(e.numero(), 6);
    }
  }
}

// Latin-1 texts take the byte-for-byte path; the others the full conversion.
TEST(VersAnsi, LesDeuxCheminsDonnentLesOctetsWindows1252) {
  struct Cas {
    QString texte;
    QByteArray octets;
  };
  // A character without a Windows-1252 code becomes "?", while U+0081 keeps its own value as a
  // byte.
  for (const Cas& c : {Cas{QStringLiteral("abc"), "abc"}, Cas{QStringLiteral("Élodie ±"), "\xc9lodie \xb1"},
                       Cas{QStringLiteral("10 €"), "10 \x80"}, Cas{QString(QChar(0x81)), "\x81"},
                       Cas{QStringLiteral("é日"), "\xe9?"}, Cas{QString(), ""}})
    EXPECT_EQ(versAnsi(c.texte), c.octets) << c.texte.toStdString();
}

TEST(OutilsTexte, ChaqueOctetAnsiLuCommeParLaConversionComplete) {
  // Bytes outside 0x80-0x9F are read one for one; the others go through the
  // full conversion. Each byte alone, then among plain letters.
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const QByteArray seul(1, static_cast<char>(b));
    // The expected text comes from the separate full conversion, and the explicit length of 1
    // keeps byte 0 from reading as an empty string.
    const std::string utf8 = text1252::toUtf8(std::string_view(seul.constData(), 1));
    const QString attendu = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    EXPECT_EQ(depuisAnsi(seul), attendu);
    EXPECT_EQ(depuisAnsi(QByteArray("AB") + seul + "C"), QStringLiteral("AB") + attendu + u'C');
    EXPECT_EQ(depuisAnsi(std::string("AB") + static_cast<char>(b)), QStringLiteral("AB") + attendu);
    // The way back must hold for all 256 values, including codes such as 0x81 that Windows-1252
    // leaves without a character.
    EXPECT_EQ(versAnsi(depuisAnsi(seul)), seul);
  }
}
