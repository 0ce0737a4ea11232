// The NIR key, the birth-date shape and the INS-C, as tables.
#include "records/identite/identite.h"
#include "records/identite/insc.h"

#include <gtest/gtest.h>

using namespace velorand::records;

// Each NIR goes through CleNIRTexte for the bare key, then through CleNIR twice: once with a wrong
// key and, when it can be read, once with the right one.
TEST(CleNIR, Table) {
  struct Cas {
    const char* nir;
    int cle;  // -1: cannot be read
  };
  // Worked by hand: 1000000000000 leaves 50 when divided by 97, so its key is 97 - 50 = 47.
  // Putting 19 in place of 2A adds 19000000, which leaves 28, so the remainder is 78 and the key
  // 19.
  const Cas cas[] = {
      {"1000000000000", 47},
      {"100002A000000", 19},   // read as 1000019000000
      {"100002B000000", 46},   // read as 1000018000000
      {"9700000000000", 97},   // a multiple of 97 has key 97, not 0
      {"100000000000", -1},    // 12 characters
      {"100002a000000", -1},   // lower case
      {"1000002A00000", -1},   // 2A at position 7
      {"1234567890123", 11},
      {"185052A004012", 70},
      {"1234567890123456789", -1},  // 19 digits: cannot be read, no overflow
      {"", -1},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(CleNIRTexte(QString::fromLatin1(c.nir)), c.cle) << c.nir;
    // No row has 55 as its key, so each readable NIR takes the correcting path and an unreadable
    // one shows whether the key was touched.
    int k = 55;
    const int r = CleNIR(QString::fromLatin1(c.nir), k);
    if (c.cle < 0) {
      EXPECT_EQ(r, -1) << c.nir;
      EXPECT_EQ(k, 55) << c.nir << ": an unreadable NIR leaves the key alone";
    } else {
      EXPECT_EQ(r, c.cle == 55 ? 0 : -1) << c.nir;
      EXPECT_EQ(k, c.cle) << c.nir << ": the wrong key is corrected";
      // Starting from the right key, the call must accept it and leave it unchanged.
      int juste = c.cle;
      EXPECT_EQ(CleNIR(QString::fromLatin1(c.nir), juste), 0) << c.nir;
      EXPECT_EQ(juste, c.cle);
    }
  }
}

// The shape test accepts impossible days such as 31/02, because only digits and slashes at fixed
// positions count. The conversion then moves characters without looking at them.
TEST(DatesIdentite, Table) {
  EXPECT_TRUE(EstDateJJMMAAAA(QStringLiteral("00/00/1950")));
  EXPECT_TRUE(EstDateJJMMAAAA(QStringLiteral("31/02/1980")));
  EXPECT_TRUE(EstDateJJMMAAAA(QStringLiteral("01/02/1980 et la suite")));
  // Refused for its length alone: 8 characters, where 10 are needed before any position is read.
  EXPECT_FALSE(EstDateJJMMAAAA(QStringLiteral("1/2/1980")));
  EXPECT_FALSE(EstDateJJMMAAAA(QStringLiteral("01-02-1980")));
  EXPECT_FALSE(EstDateJJMMAAAA(QStringLiteral("0a/02/1980")));
  EXPECT_FALSE(EstDateJJMMAAAA(QString()));
  EXPECT_EQ(DateVersAAAAMMJJ(QStringLiteral("00/00/1950")), QStringLiteral("19500000"));
  EXPECT_EQ(DateVersAAAAMMJJ(QStringLiteral("01/02/1980")), QStringLiteral("19800201"));
  // A two-digit year passes through: the slice for the year finds only "19", so the result has six
  // characters instead of eight.
  EXPECT_EQ(DateVersAAAAMMJJ(QStringLiteral("01/02/19")), QStringLiteral("190201"));
  EXPECT_EQ(DateVersAAAAMMJJ(QString()), QString());
  EXPECT_EQ(SupprimerEspaces(QStringLiteral("1 85 05")), QStringLiteral("18505"));
  EXPECT_EQ(SupprimerEspaces(QString()), QString());
}

// The accepted rows fix the number and key for each kind of first name; the refused rows check
// which outputs a failure may touch.
TEST(INSC, Table) {
  struct Cas {
    const char* prenom;
    const char* nir;
    const char* cle;
    const char* naissance;
    bool ok;
    const char* numero;  // "x": untouched
    const char* clefinale;
  };
  // In the æœßÿéàç row, œ has no folding and is dropped, so ABYEAC is hashed with four blanks. The
  // row with 2A hashes the NIR as typed: the 19 serves only to check the key.
  const Cas cas[] = {
      // The worked example: ZOEANAIS, two blanks, 750312, the NIR.
      {"Zoé-Anaïs", "1234567890123", "11", "750312", true, "03436500634664567802", "55"},
      {"Jean-Noël", "1234567890123", "11", "750312", true, "07999393913082168629", "25"},
      {"Marie-Christine", "1234567890123", "11", "750312", true, "11539203165243532115", "02"},  // MARIECHRIS
      {"-'.", "1234567890123", "11", "750312", true, "14441726359744324183", "31"},  // ten blanks
      {"Jean2", "1234567890123", "11", "750312", true, "15894710928737160999", "30"},
      {"æœßÿéàç", "1234567890123", "11", "750312", true, "12823152053267306707", "01"},
      {"  jean ", "1500815051040", "18", "500801", true, "15411873874774855624", "88"},
      {"MARIE-CLAIRE", "185052A004012", "70", "850512", true, "12475015872743858705", "78"},
      // Lengths: outputs untouched.
      {"Jean", "150081505104", "18", "500801", false, "x", "y"},
      {"Jean", "15008150510400", "18", "500801", false, "x", "y"},
      {"Jean", "1500815051040", "8", "500801", false, "x", "y"},
      {"Jean", "1500815051040", "18", "19500801", false, "x", "y"},
      {"Jean", "1500815051040", "1A", "500801", false, "x", "y"},
      {"Jean", "1500815051040", "18", "50O801", false, "x", "y"},
      // A wrong key or an unreadable NIR empties the number only.
      {"Jean", "1500815051040", "17", "500801", false, "", "y"},
      {"Jean", "15008150510X0", "18", "500801", false, "", "y"},
  };
  for (const Cas& c : cas) {
    // Neither "x" nor "y" can come out of a calculation, so they tell an untouched output from an
    // emptied or computed one.
    QString numero = QStringLiteral("x"), cle = QStringLiteral("y");
    EXPECT_EQ(CalculerINSC(QString::fromUtf8(c.prenom), QString::fromLatin1(c.nir), QString::fromLatin1(c.cle),
                           QString::fromLatin1(c.naissance), numero, cle),
              c.ok)
        << c.prenom << " " << c.nir;
    EXPECT_EQ(numero, QString::fromLatin1(c.numero)) << c.prenom << " " << c.nir;
    EXPECT_EQ(cle, QString::fromLatin1(c.clefinale)) << c.prenom << " " << c.nir;
  }
}

// Checks the folding alone, so that a wrong letter shows as text and not only as a different
// digest.
TEST(INSC, PrenomNormalise) {
  EXPECT_EQ(NormaliserPrenomINSC(QString::fromUtf8("Zoé-Anaïs")), QStringLiteral("ZOEANAIS"));
  EXPECT_EQ(NormaliserPrenomINSC(QString::fromUtf8("Jean-Noël")), QStringLiteral("JEANNOEL"));
  EXPECT_EQ(NormaliserPrenomINSC(QString::fromUtf8("æœßÿ")), QStringLiteral("ABY"));
  EXPECT_EQ(NormaliserPrenomINSC(QStringLiteral("d'Artagnan 2")), QStringLiteral("DARTAGNAN2"));
  EXPECT_EQ(NormaliserPrenomINSC(QString()), QString());
  // The same 29 characters as the first row of the table above; these sixteen digits read as
  // hexadecimal give its number, 03436500634664567802.
  EXPECT_EQ(CalculerSHA256(QStringLiteral("ZOEANAIS  7503121234567890123")).left(16), QStringLiteral("2fb0e71eaf9603fa"));
}
