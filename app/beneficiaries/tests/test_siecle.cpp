// The birth-century correction, as a table (the INS-C is tested with the records).
#include "beneficiaries/siecle.h"

#include <gtest/gtest.h>

using namespace velorand::beneficiaries;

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
