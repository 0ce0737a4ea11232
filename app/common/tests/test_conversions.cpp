// Identifier keys (modulo 10 doubled by position) and the Null-safe
// conversions of database and form values.
#include "common/conversions.h"
#include "common/erreur.h"

#include <QDate>

#include <algorithm>

#include <gtest/gtest.h>

using namespace velorand;

namespace {
// A typed null: isNull() is true though the type is QString. It is distinct from
// QVariant(QString()), which holds an empty text, and from QVariant(), which has no type.
const QVariant Null = QVariant(QMetaType::fromType<QString>());
}

TEST(Conversions, ClesDesIdentifiants) {
  // Every second digit from the right is doubled, its digits added: 123456782 gives
  // 2+7+7+3+5+8+3+4+1 = 40, a multiple of 10, hence 0; ending in 3 it gives 41, hence -1. An
  // upper-case letter can pass, a lower-case one cannot.
  const struct { const char* id; int attendu; } identification[] = {
      {"123456782", 0}, {"12345678903", 0}, {"123456783", -1}, {"12345678", -1}, {"2B1234560", 0},
      {"2b1234560", -1}, {"12345678A", -1}, {"1234567890A", -1}, {"", -1}, {"ABCDEFGH0", -1},
  };
  for (const auto& c : identification) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ControleNumeroIdentification(QString::fromLatin1(c.id)), c.attendu);
  }
  // Nine digits only: 123456780 has the right length but sums to 38, and the ten-digit entry is
  // refused although it begins with a valid number.
  const struct { const char* numero; int attendu; } accident[] = {
      {"123456782", 0}, {"123456780", -1}, {"12345678", -1}, {"1234567X2", -1}, {"1234567820", -1},
  };
  for (const auto& c : accident) {
    SCOPED_TRACE(c.numero);
    EXPECT_EQ(ControleNumero9(QString::fromLatin1(c.numero)), c.attendu);
  }
  // Length and characters count here, not the key: 12345678901 passes although its doubled sum is
  // 48. Letters pass at nine characters when the second argument is 1, but not at eleven.
  EXPECT_EQ(ControleLongueurIdentifiant(QStringLiteral("ABCDEFGHI"), 1), 0);
  EXPECT_EQ(ControleLongueurIdentifiant(QStringLiteral("ABCDEFGHI"), 0), -1);
  EXPECT_EQ(ControleLongueurIdentifiant(QStringLiteral("1234567890A"), 1), -1);
  EXPECT_EQ(ControleLongueurIdentifiant(QStringLiteral("12345678901"), 1), 0);
  EXPECT_EQ(ControleLongueurIdentifiant(QStringLiteral("1234567890"), 1), -1);
}

TEST(Conversions, ValeursPouvantEtreNull) {
  EXPECT_EQ(NZChaine(Null), QString());
  EXPECT_EQ(NZChaine(QVariant()), QString());
  EXPECT_EQ(NZChaine(12), QStringLiteral("12"));
  // Numbers become text with a decimal comma, and dates as day/month/year.
  EXPECT_EQ(NZChaine(12.5), QStringLiteral("12,5"));
  EXPECT_EQ(NZChaine(QDate(2004, 3, 15)), QStringLiteral("15/03/2004"));

  EXPECT_TRUE(ChaineVersNull(QString()).isNull());
  EXPECT_TRUE(ChaineVersNull(Null).isNull());
  // Only an empty or null value turns into Null; a single blank is kept, and so is the number 0.
  EXPECT_EQ(ChaineVersNull(QStringLiteral(" ")), QStringLiteral(" "));
  EXPECT_EQ(ChaineVersNull(0), 0);

  // Halves round to the even neighbour, so 2.5 gives 2 while 3.5 gives 4 and "7,5" gives 8.
  // Unreadable text counts as 0, and true is -1, not 1.
  const struct { QVariant valeur; qint32 attendu; } entiers[] = {
      {Null, 0}, {QStringLiteral("abc"), 0}, {QString(), 0}, {2.5, 2}, {3.5, 4}, {QStringLiteral("7,5"), 8},
      {QStringLiteral(" -12 "), -12}, {QVariant(), 0}, {true, -1},
  };
  for (const auto& c : entiers) {
    SCOPED_TRACE(c.valeur.toString().toStdString());
    EXPECT_EQ(NZEntier(c.valeur), c.attendu);
  }
  // 3e10 is beyond the qint32 maximum of 2147483647: it must raise an error, not wrap round.
  EXPECT_THROW(NZEntier(3e10), Erreur);

  EXPECT_EQ(NZDouble(Null), 0);
  EXPECT_EQ(NZDouble(QStringLiteral("lettres")), 0);
  EXPECT_EQ(NZDouble(QStringLiteral("12,5")), 12.5);
  EXPECT_EQ(NZDouble(QStringLiteral("12.5")), 12.5);
  EXPECT_EQ(NZDouble(7), 7);

  EXPECT_EQ(NZDoubleVide(QString()), 0);
  EXPECT_EQ(NZDoubleVide(QStringLiteral("3,25")), 3.25);
  // Unlike NZDouble, this one takes only the empty text as 0; Null and unreadable text raise an
  // error.
  EXPECT_THROW(NZDoubleVide(Null), Erreur);
  EXPECT_THROW(NZDoubleVide(QStringLiteral("x")), Erreur);

  // Any of the nonzero values here gives 1, -1 included, so the result can be compared with 1.
  const struct { QVariant valeur; int attendu; } booleens[] = {{Null, 0}, {0, 0}, {-1, 1}, {1, 1}, {true, 1}, {false, 0}};
  for (const auto& c : booleens) EXPECT_EQ(NZBooleen(c.valeur), c.attendu) << c.valeur.toString().toStdString();
  EXPECT_THROW(NZBooleen(QStringLiteral("peut-être")), Erreur);

  EXPECT_TRUE(EstVrai1(1));
  EXPECT_TRUE(EstVrai1(QStringLiteral("1")));
  // Equality with 1 is tested, not truth: 2 is false, and both kinds of null are false without an
  // error.
  EXPECT_FALSE(EstVrai1(2));
  EXPECT_FALSE(EstVrai1(Null));
  EXPECT_FALSE(EstVrai1(QVariant()));
}

TEST(Conversions, TextesEtDates) {
  // Nulls are removed wherever they stand; the text is not cut at the first one, so the B
  // survives.
  EXPECT_EQ(SupprimerNuls(QStringLiteral("A") + QChar(0) + u'B' + QChar(0) + QChar(0)), QStringLiteral("AB"));
  EXPECT_EQ(SupprimerNuls(QString()), QString());
  EXPECT_TRUE(DateJJMMAAAA(QString()).isNull());
  EXPECT_TRUE(DateJJMMAAAA(QStringLiteral("   ")).isNull());
  // Twelve zeros mean no date, yet eight zeros are still laid out as a date on the next line.
  EXPECT_TRUE(DateJJMMAAAA(QStringLiteral("000000000000")).isNull());
  EXPECT_EQ(DateJJMMAAAA(QStringLiteral("00000000")), QStringLiteral("00/00/0000"));
  EXPECT_EQ(DateJJMMAAAA(QStringLiteral("20040315")), QStringLiteral("15/03/2004"));
  EXPECT_EQ(DateJJMMAAAA(QStringLiteral("200403151230")), QStringLiteral("15/03/2004"));
  // The pieces are cut by position without a length check: four characters fill the year and leave
  // day and month empty.
  EXPECT_EQ(DateJJMMAAAA(QStringLiteral("2004")), QStringLiteral("//2004"));
}

TEST(Conversions, DatesSaisies) {
  // Each text read as Qt's parser reads it with the two entry formats.
  const char* textes[] = {"15/04/2026", " 15/04/2026 ", "01/01/0001", "29/02/2024", "29/02/2026", "31/04/2026",
                          "00/01/2026", "15/13/2026", "1/4/2026", "15/4/2026", "01/4/2026", "15-04-2026",
                          "15/04/26", "15/04/20261", "1a/04/2026", "15/04/-026", "", "   ", "00/00/0000",
                          "31/12/9999", "15/04/2026x"};
  for (const char* texte : textes) {
    SCOPED_TRACE(texte);
    const QString t = QString::fromLatin1(texte);
    // Stays invalid when neither format matches, so LireDateSaisie must then return an invalid
    // date too.
    QDate attendue;
    for (const char* format : {"dd/MM/yyyy", "d/M/yyyy"}) {
      attendue = QDate::fromString(t.trimmed(), QString::fromLatin1(format));
      if (attendue.isValid()) break;
    }
    EXPECT_EQ(LireDateSaisie(t), attendue);
  }
  // Literal dates fix the result without relying on QDate::fromString for the expected value.
  EXPECT_EQ(LireDateSaisie(QStringLiteral("15/04/2026")), QDate(2026, 4, 15));
  EXPECT_EQ(LireDateSaisie(QStringLiteral("5/4/2026")), QDate(2026, 4, 5));
  EXPECT_FALSE(LireDateSaisie(QStringLiteral("31/02/2026")).isValid());
  // Digits of another script are left to Qt's parser.
  EXPECT_EQ(LireDateSaisie(QString::fromUtf8("١٥/04/2026")),
            QDate::fromString(QString::fromUtf8("١٥/04/2026"), QStringLiteral("dd/MM/yyyy")));
}

TEST(Conversions, DatesAuxPlacesCommeLeParseurDeQt) {
  // The card's yyyyMMdd and the database's yyyy-MM-dd: the same date as Qt's
  // parser gives, or none where it gives none.
  const char* cartes[] = {"20260415", "20240229", "20260229", "20261301", "20260400", "00000101", "2026041",
                          "2026041x", "+2026041", "-0010415", "99991231"};
  for (const char* texte : cartes) {
    SCOPED_TRACE(texte);
    const QString t = QString::fromLatin1(texte);
    // Only eight ASCII digits are compared with Qt's parser. Signed or short texts such as
    // "+2026041" must give no date, whatever Qt would make of them.
    const bool chiffres =
        t.size() == 8 && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // The numbers are the offsets of year, month and day: 0, 4 and 6 in 20260415.
    if (chiffres) EXPECT_EQ(DateAuxPlaces(t, 0, 4, 6), QDate::fromString(t, QStringLiteral("yyyyMMdd")));
    else EXPECT_FALSE(DateAuxPlaces(t, 0, 4, 6).isValid());
  }
  // With dashes, month and day start at 5 and 8; a one-digit day leaves the last place missing and
  // gives no date.
  EXPECT_EQ(DateAuxPlaces(QStringLiteral("2026-04-15"), 0, 5, 8), QDate(2026, 4, 15));
  EXPECT_FALSE(DateAuxPlaces(QStringLiteral("2026-04-1"), 0, 5, 8).isValid());
  EXPECT_FALSE(DateAuxPlaces(QStringLiteral("2026-02-30"), 0, 5, 8).isValid());
}
