// Francs and euros: each conversion to the cent, both ways, and the two
// currencies of tariffs and payments.
#include "common/monnaie.h"

#include <gtest/gtest.h>

using namespace velorand;

namespace {

Montant M(const char* t) { return Montant::DepuisTexte(QString::fromLatin1(t)); }

TEST(Monnaie, ConversionsAuCentime) {
  struct Cas {
    const char* fonction;
    const char* montant;
    int tarif, recettes;
    const char* attendu;
  };
  const Cas cas[] = {
      {"FrancsVersEuros", "100", 0, 0, "15.24"},
      {"EurosVersFrancs", "15.24", 0, 0, "99.97"},
      {"EurosVersFrancs", "10", 0, 0, "65.60"},
      {"FrancsVersEuros", "65.60", 0, 0, "10.00"},
      {"FrancsVersEuros", "-100", 0, 0, "-15.24"},
      {"FrancsVersEuros", "0", 0, 0, "0.00"},
      // Tariffs in euros, payments in francs.
      {"VersAutreMonnaie", "10", 1, 0, "65.60"},
      {"VersMonnaieCourante", "65.60", 1, 0, "10.00"},
      // Tariffs in francs, payments in euros.
      {"VersAutreMonnaie", "100", 0, 1, "15.24"},
      {"VersMonnaieCourante", "15.24", 0, 1, "99.97"},
      // The same currency: unchanged.
      {"VersAutreMonnaie", "12.34", 1, 1, "12.34"},
      {"VersMonnaieCourante", "12.34", 0, 0, "12.34"},
  };
  for (const Cas& c : cas) {
    const QString f = QString::fromLatin1(c.fonction);
    Montant r;
    if (f == QLatin1String("FrancsVersEuros")) r = FrancsVersEuros(M(c.montant));
    else if (f == QLatin1String("EurosVersFrancs")) r = EurosVersFrancs(M(c.montant));
    else if (f == QLatin1String("VersAutreMonnaie")) r = VersAutreMonnaie(M(c.montant), c.tarif, c.recettes);
    else r = VersMonnaieCourante(M(c.montant), c.tarif, c.recettes);
    EXPECT_EQ(r.texte(), QString::fromLatin1(c.attendu)) << c.fonction << " " << c.montant;
  }
  EXPECT_EQ(EurosVersFrancsTexte(QStringLiteral("15,24")).texte(), QStringLiteral("99.97"));
}

}  // namespace
