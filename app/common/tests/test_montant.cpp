// Money: the amount rounding on the values that binary floating point gets
// wrong, exact products, explicit construction from text and cents.
#include "common/montant.h"
#include "common/erreur.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace velorand;

TEST(Montant, ArrondiMontantDesDecimales) {
  const struct { const char* valeur; qint64 centimes; } cas[] = {
      {"1.005", 101},   {"2.675", 268},     {"10.125", 1013}, {"10.1245", 1013}, {"10.1244", 1012},
      {"10.124", 1012}, {"-10.125", -1012}, {"-10.1245", -1012}, {"-10.126", -1013}, {"0.005", 1},
      {"-0.005", 0},    {"0", 0},           {"-2.675", -267}, {"7.499999", 750},  {"1234567.894", 123456789},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.valeur);
    EXPECT_EQ(Montant::ArrondiMontant(Decimal::DepuisTexte(QString::fromLatin1(c.valeur))).centimes(), c.centimes);
  }
}

TEST(Montant, ArrondiMontantDesNombresBinaires) {
  const struct { double valeur; qint64 centimes; } cas[] = {
      {1.005, 101}, {2.675, 268}, {10.1245, 1013}, {-10.125, -1012}, {-0.005, 0}, {0.1 + 0.2, 30},
      {1.0 / 3.0, 33}, {1e12 + 0.005, 100000000000001},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.valeur);
    EXPECT_EQ(ArrondiMontant(c.valeur).centimes(), c.centimes);
  }
  // A single-precision 1.005 (1.00499999...) reads as 1.005 from its 7 digits.
  EXPECT_EQ(ArrondiMontant(1.005f).centimes(), 101);
}

TEST(Montant, ArrondiTaux) {
  EXPECT_TRUE(ArrondiTaux(QVariant()).isNull());
  EXPECT_DOUBLE_EQ(ArrondiTaux(1.234565).toDouble(), 1.23457);
  EXPECT_DOUBLE_EQ(ArrondiTaux(-1.234565).toDouble(), -1.23456);
  EXPECT_DOUBLE_EQ(ArrondiTaux(100.0 / 6.55957).toDouble(), 15.2449);
  // The six-decimal form 0.700005 ends in 5: the value moves up first (the double rounding).
  EXPECT_EQ(Taux::Arrondi(Decimal::DepuisTexte(QStringLiteral("0,7000049"))).centMilliemes(), 70001);
  EXPECT_EQ(Taux::Arrondi(Decimal::DepuisTexte(QStringLiteral("0,7000044"))).centMilliemes(), 70000);
  EXPECT_EQ(Taux::DepuisTexte(QStringLiteral("6,55957")).centMilliemes(), 655957);
  EXPECT_THROW(Taux::DepuisTexte(QStringLiteral("6,559571")), Erreur);
}

TEST(Montant, ConstructionExplicite) {
  EXPECT_EQ(Montant::DepuisTexte(QStringLiteral("12,50")).centimes(), 1250);
  EXPECT_EQ(Montant::DepuisTexte(QStringLiteral(" -3 ")).centimes(), -300);
  EXPECT_EQ(Montant::DepuisTexte(QStringLiteral("0.5")).centimes(), 50);
  EXPECT_EQ(Montant::DepuisTexte(QStringLiteral("1,200")).centimes(), 120);  // trailing zero: still exact cents
  for (const char* faux : {"", "abc", "1,005", "1,2,3", "12 €", "--1", ","}) {
    SCOPED_TRACE(faux);
    try {
      Montant::DepuisTexte(QString::fromUtf8(faux));
      ADD_FAILURE() << "accepted";
    } catch (const Erreur& e) {
      EXPECT_EQ(e.numero(), 13);
      EXPECT_TRUE(e.description().contains(QString::fromUtf8(faux)));
    }
  }
  EXPECT_EQ(Montant::DepuisCentimes(-5).texte(), QStringLiteral("-0.05"));
  EXPECT_EQ(Montant::DepuisCentimes(123456).texteEcran(), QStringLiteral("1234,56"));
}

TEST(Montant, ProduitsExactsAvantArrondi) {
  // 23.00 at 70 %: 16.10 exactly; a base of 0.15 at 70 %: 0.105 -> 0.11.
  const auto part = [](qint64 centimes, int taux) {
    return Montant::ArrondiMontant((Montant::DepuisCentimes(centimes) * Decimal::Entier(taux)).diviseParPuissanceDix(2));
  };
  EXPECT_EQ(part(2300, 70).centimes(), 1610);
  EXPECT_EQ(part(15, 70).centimes(), 11);
  EXPECT_EQ(part(-15, 70).centimes(), -10);
  // A franc tariff over the conversion rate keeps five decimals, then a coefficient.
  const Taux prix = Taux::Arrondi(Decimal::DepuisDouble(115.0 / 6.55957));
  EXPECT_EQ(prix.centMilliemes(), 1753164);
  EXPECT_EQ(Montant::ArrondiMontant(prix.valeur() * Decimal::DepuisTexte(QStringLiteral("1,5"))).centimes(), 2630);
  EXPECT_THROW(Decimal(INT64_MAX / 2, 0) * Decimal(4, 0), Erreur);
  EXPECT_LT(Montant::DepuisCentimes(-1), Montant());
  EXPECT_EQ(Decimal(150, 2), Decimal(15, 1));
}

// The double of a decimal is the one its text reads as, without the text,
// bit for bit (a zero's sign too); out of the exact range it goes by the text.
TEST(Montant, LeDoubleDUnDecimalEstCeluiDeSonTexte) {
  std::vector<Decimal> cas = {Decimal(0, 0),          Decimal(0, 2),          Decimal(1, 1),
                              Decimal(115, 2),        Decimal(2675, 3),       Decimal(-1, 2),
                              Decimal(3, 0),          Decimal(1, 22),         Decimal(9007199254740991, 2),
                              Decimal(-9007199254740991, 15), Decimal(9007199254740993, 2), Decimal(-9007199254740993, 4),
                              Decimal(123456789, 23), Decimal(5, -3),         Decimal(123456789012345678, 18),
                              Decimal(9007199254740992, 3), Decimal(33333, 5),     Decimal(29, 2),
                              Decimal(std::numeric_limits<qint64>::max(), 4)};
  std::mt19937_64 alea(20261218);
  for (int i = 0; i < 20000; ++i) {
    const int bits = static_cast<int>(alea() % 63) + 1;
    qint64 m = static_cast<qint64>(alea() & ((quint64{1} << bits) - 1));
    if (alea() % 2) m = -m;
    cas.push_back(Decimal(m, static_cast<int>(alea() % 26) - 1));
  }
  for (const Decimal& d : cas) {
    const double attendu = d.texte().toDouble(), obtenu = d.versDouble();
    ASSERT_EQ(std::memcmp(&attendu, &obtenu, sizeof attendu), 0) << d.mantisse() << "e-" << d.echelle();
  }
  // A mantissa past 2^53 is not an exact double: it goes through the text.
  EXPECT_EQ(Decimal(9007199254740993LL, 0).versDouble(), 9007199254740992.0);
}
