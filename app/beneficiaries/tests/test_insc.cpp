// The INS-C by the public rule, and the birth-century correction, as tables.
#include "beneficiaries/insc.h"
#include "beneficiaries/siecle.h"

#include <gtest/gtest.h>

using namespace velorand::beneficiaires;

TEST(INSC, TableDeCas) {
  struct Cas {
    const char* prenom;
    const char* nir;
    const char* cle;
    const char* naissance;
    bool ok;
    const char* numero;
    const char* clefinale;
  };
  // Expected values: SHA-256 of first name (10) + yymmdd + NIR, first 16 hex
  // digits as a number, key 97 - n mod 97. The first case is the rule's
  // published example (Jean, 1 50 08 15 051 040 18, born in August 1950).
  const Cas cas[] = {
      {"Jean", "1500815051040", "18", "500801", true, "15411873874774855624", "88"},
      {"  jean ", "1500815051040", "18", "500801", true, "15411873874774855624", "88"},
      // A hyphen is a space; the name is cut at 10 characters; zeros lead.
      {"JEAN-PIERRE", "1780375123456", "93", "780315", true, "06902710965464005050", "58"},
      // Accents dropped.
      {"Hélène", "2011299350017", "45", "011231", true, "00920267730041315437", "34"},
      {"ALEXANDRINE", "2990175000001", "23", "990101", true, "08883827434469744638", "37"},
      // Corsica: 2A counts as 19 for the NIR key; the NIR itself is hashed as written.
      {"MARIE-CLAIRE", "185052A004012", "70", "850512", true, "09226100687317457937", "30"},
      // Refusals.
      {"Jean", "1500815051040", "17", "500801", false, "", ""},     // key disagrees
      {"Jean", "150081505104", "18", "500801", false, "", ""},      // NIR of 12
      {"Jean", "1500815051040", "8", "500801", false, "", ""},      // key of 1
      {"Jean", "1500815051040", "1A", "500801", false, "", ""},     // key not numeric
      {"Jean", "1500815051040", "18", "5008", false, "", ""},       // date of 4
      {"Jean", "1500815051040", "18", "50O801", false, "", ""},     // date not numeric
      {"Jean", "15008150510X0", "18", "500801", false, "", ""},     // NIR not numeric
  };
  for (const Cas& c : cas) {
    QString numero = QStringLiteral("x"), cle = QStringLiteral("y");
    EXPECT_EQ(CalculerINSC(QString::fromUtf8(c.prenom), c.nir, c.cle, c.naissance, numero, cle), c.ok) << c.prenom << " " << c.nir;
    EXPECT_EQ(numero, QString::fromLatin1(c.numero)) << c.prenom << " " << c.nir;
    EXPECT_EQ(cle, QString::fromLatin1(c.clefinale)) << c.prenom << " " << c.nir;
  }
}

TEST(INSC, PrenomNormalise) {
  EXPECT_EQ(PrenomINSC(QStringLiteral("Jean")), QStringLiteral("JEAN      "));
  EXPECT_EQ(PrenomINSC(QStringLiteral("d'Artagnan-Charles")), QStringLiteral("D ARTAGNAN"));
  EXPECT_EQ(PrenomINSC(QString::fromUtf8("Zoé")), QStringLiteral("ZOE       "));
  EXPECT_EQ(PrenomINSC(QString()), QStringLiteral("          "));
}

TEST(SiecleNaissance, TableDeCas) {
  struct Cas {
    const char* naissance;
    const char* reponse;
    const char* corrigee;
    const char* message;
  };
  const char* invalide = "Année de naissance invalide";
  const char* siecle = "Seul le siècle de l'année de naissance peut être modifié";
  const Cas cas[] = {
      {"20010315", "1901", "19010315", ""},
      {"20010315", "190112", "19010315", ""},  // judged on its first four
      {"20010315", "2001", "20010315", ""},
      {"19010315", "2001", "20010315", ""},
      {"20010315", "1902", "", siecle},
      {"20010315", "2101", "", invalide},      // after the current year
      {"20010315", "19a1", "", invalide},
      {"20010315", "", "", invalide},          // empty or cancelled
      {"20010315", "19", "", invalide},        // "19  " is not numeric
      {"20011332", "1901", "19011332", ""},    // a lunar date keeps its month and day
  };
  for (const Cas& c : cas) {
    const CorrectionSiecle r = CorrigerSiecleNaissance(c.naissance, c.reponse, 2026);
    EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.naissance << " " << c.reponse;
    EXPECT_EQ(r.acceptee() ? r.naissance : QString(), QString::fromLatin1(c.corrigee)) << c.naissance << " " << c.reponse;
  }
}
