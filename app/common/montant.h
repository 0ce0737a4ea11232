#pragma once
// Money and exact decimals. Every amount of the care sheet, pricing, invoices
// and payments is a Montant: whole cents, made explicitly from cents or from a
// text, or by the program's one amount rounding (ArrondiMontant) from an exact
// decimal. Products of amounts, rates, coefficients and prices are Decimal
// values, exact until the rounding to cents; rates are Taux, exact at five
// decimals. No binary floating point sits between a tariff and a cent.

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <compare>

namespace velorand {

// mantisse x 10^-echelle, exact. Arithmetic that would leave 64 bits raises
// Erreur (6, "Dépassement de capacité").
class Decimal {
 public:
  constexpr Decimal() = default;
  constexpr Decimal(qint64 mantisse, int echelle) : mantisse_(mantisse), echelle_(echelle) {}
  static constexpr Decimal Entier(qint64 n) { return Decimal(n, 0); }
  // "12,345", "-0.5", " 7 ": an optional sign, digits, one decimal point or
  // comma; blanks around. Anything else raises Erreur (13) naming the text.
  static Decimal DepuisTexte(const QString& texte);
  // The decimal form of a binary number: 15 significant digits for a double,
  // 7 for a float, as the program's roundings read them.
  static Decimal DepuisDouble(double valeur);
  static Decimal DepuisFloat(float valeur);

  qint64 mantisse() const { return mantisse_; }
  int echelle() const { return echelle_; }
  bool estNul() const { return mantisse_ == 0; }
  bool estNegatif() const { return mantisse_ < 0; }

  Decimal operator+(const Decimal& autre) const;
  Decimal operator-(const Decimal& autre) const;
  Decimal operator-() const;
  Decimal operator*(const Decimal& autre) const;
  // Exact division by 10^n (a percentage: n = 2).
  Decimal diviseParPuissanceDix(int n) const;
  // Rounded to `decimales` places, halves away from zero.
  Decimal arrondiDemiEloigne(int decimales) const;
  // The same value without trailing zeros after the point.
  Decimal reduit() const;

  std::strong_ordering operator<=>(const Decimal& autre) const;
  bool operator==(const Decimal& autre) const { return (*this <=> autre) == std::strong_ordering::equal; }

  // "-12.345": a point, no exponent, every decimal of the scale.
  QString texte() const;
  // For display and for the few places that must hand a binary number on.
  double versDouble() const;

 private:
  qint64 mantisse_ = 0;
  int echelle_ = 0;
};

// A rate or converted tariff value kept exactly at five decimals.
class Taux {
 public:
  constexpr Taux() = default;
  static constexpr Taux DepuisCentMilliemes(qint64 n) { return Taux(n); }
  // A text with at most five decimals; more, or not a number: Erreur (13).
  static Taux DepuisTexte(const QString& texte);
  // ArrondiTaux: six-decimal form ending in 5 moves one millionth up, then
  // halves away from zero at five decimals.
  static Taux Arrondi(const Decimal& valeur);

  qint64 centMilliemes() const { return n_; }
  Decimal valeur() const { return Decimal(n_, 5); }
  auto operator<=>(const Taux&) const = default;

 private:
  constexpr explicit Taux(qint64 n) : n_(n) {}
  qint64 n_ = 0;
};

class Montant {
 public:
  constexpr Montant() = default;  // zero
  static constexpr Montant DepuisCentimes(qint64 centimes) { return Montant(centimes); }
  // A text in euros with at most two decimals, point or comma ("12,50",
  // "-3", "0.5"); anything else raises Erreur (13) naming the text.
  static Montant DepuisTexte(const QString& texte);
  // The amount rounding (ArrondiMontant): the value is taken to three
  // decimals (halves away from zero); when that form ends in 5 the value
  // moves 0.001 up first, so positive halves go up and negative ones toward
  // zero; then it is taken to two decimals, halves away from zero.
  static Montant ArrondiMontant(const Decimal& valeur);

  qint64 centimes() const { return centimes_; }
  Decimal valeur() const { return Decimal(centimes_, 2); }
  bool estNul() const { return centimes_ == 0; }
  // "1234.50": the fixed form of files and SQL values.
  QString texte() const;
  // "1234,50": the screen form (decimal comma, no grouping).
  QString texteEcran() const;
  double versDouble() const { return static_cast<double>(centimes_) / 100.0; }

  Montant operator+(Montant autre) const { return Montant(centimes_ + autre.centimes_); }
  Montant operator-(Montant autre) const { return Montant(centimes_ - autre.centimes_); }
  Montant operator-() const { return Montant(-centimes_); }
  Montant& operator+=(Montant autre) { centimes_ += autre.centimes_; return *this; }
  Montant& operator-=(Montant autre) { centimes_ -= autre.centimes_; return *this; }
  // Exact products, for a later rounding.
  Decimal operator*(const Decimal& facteur) const { return valeur() * facteur; }
  auto operator<=>(const Montant&) const = default;

 private:
  constexpr explicit Montant(qint64 centimes) : centimes_(centimes) {}
  qint64 centimes_ = 0;
};

// The program's roundings of binary numbers (database doubles, a float of the
// single-precision fields): taken from their decimal form first.
Montant ArrondiMontant(double montant);
Montant ArrondiMontant(float montant);
// Null stays Null; else the five-decimal rounding, as a double.
QVariant ArrondiTaux(const QVariant& valeur);

}  // namespace velorand
