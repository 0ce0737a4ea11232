/*
 * Does decimal arithmetic on a 64-bit mantissa and a scale (1250 at scale 2 is 12.50), and derives
 * amounts with 2 decimals and rates with 5 from it. Text enters through lire, binary numbers
 * through formeDecimale. Sums and products are computed in 128 bits and narrowed by construire,
 * which throws rather than lose digits. There are two roundings: arrondiDemiEloigne, the plain
 * one, and arrondiProgramme, built on it and used for amounts and rates.
 */
#include "common/montant.h"

#include "common/erreur.h"

#include <QLocale>
#include <QMetaType>

#include <cstdio>
#include <limits>

namespace velorand {

namespace {

using Large = __int128;

// 10^18 is the largest power of ten a qint64 can hold.
constexpr int EchelleMax = 18;

[[noreturn]] void depassement() { throw Erreur(6, QStringLiteral("Dépassement de capacité")); }

[[noreturn]] void nombreIncorrect(const QString& texte, const QString& quoi) {
  throw Erreur(13, quoi + QStringLiteral(" incorrect : « ") + texte + QStringLiteral(" »"));
}

// Gives 1 for zero and for a negative n, so callers must make sure the scale difference is not
// negative.
Large puissanceDix(int n) {
  Large p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

qint64 versInt64(Large v) {
  if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min()) depassement();
  return static_cast<qint64>(v);
}

// Builds a Decimal from a wide mantissa, dropping trailing zeros when it does not fit.
Decimal construire(Large mantisse, int echelle) {
  // Zeros are stripped only while the mantissa or the scale is out of range: 1230 at scale 19
  // becomes 123 at scale 18, but 1250 at scale 2 stays as it is.
  while (echelle > 0 && mantisse % 10 == 0 &&
         (mantisse > std::numeric_limits<qint64>::max() || mantisse < std::numeric_limits<qint64>::min() ||
          echelle > EchelleMax)) {
    mantisse /= 10;
    --echelle;
  }
  if (echelle > EchelleMax) depassement();
  return Decimal(versInt64(mantisse), echelle);
}

// Both mantissas at the larger scale.
void aligner(const Decimal& a, const Decimal& b, Large& ma, Large& mb, int& echelle) {
  // 1.5 and 0.25 become 150 and 25 at scale 2.
  echelle = std::max(a.echelle(), b.echelle());
  ma = static_cast<Large>(a.mantisse()) * puissanceDix(echelle - a.echelle());
  mb = static_cast<Large>(b.mantisse()) * puissanceDix(echelle - b.echelle());
}

// Parses sign, digits and one separator; false when the text is anything else.
bool lire(const QString& texte, Decimal& resultat) {
  const QString t = texte.trimmed();
  int i = 0;
  bool negatif = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negatif = t[i++] == u'-';
  Large mantisse = 0;
  int echelle = 0, chiffres = 0;
  bool separateur = false;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c == u'.' || c == u',') {
      if (separateur) return false;
      separateur = true;
    } else if (c >= u'0' && c <= u'9') {
      // Checked before multiplying, which keeps the mantissa close to the 64-bit range however
      // long the text is.
      if (mantisse > std::numeric_limits<qint64>::max() / 10) return false;
      mantisse = mantisse * 10 + (c.unicode() - u'0');
      ++chiffres;
      if (separateur) ++echelle;
    } else {
      return false;
    }
  }
  // At least one digit is required: ",5" reads as 0.5 and "12," as 12, but a lone separator or
  // sign is refused.
  if (chiffres == 0 || echelle > EchelleMax) return false;
  // The sign is applied while the value is still wide, so the lowest qint64 can be read too.
  resultat = Decimal(versInt64(negatif ? -mantisse : mantisse), echelle);
  return true;
}

// The decimal form of a binary number with `chiffres` significant digits.
Decimal formeDecimale(double valeur, int chiffres) {
  if (valeur != valeur || valeur == std::numeric_limits<double>::infinity() ||
      valeur == -std::numeric_limits<double>::infinity())
    depassement();
  char tampon[64];
  // One digit stands before the point, hence chiffres - 1 decimals. A C locale that prints a comma
  // does no harm, as lire takes both separators.
  std::snprintf(tampon, sizeof tampon, "%.*e", chiffres - 1, valeur);
  // d.ddddde[+-]xx
  const QString texte = QString::fromLatin1(tampon);
  const int e = static_cast<int>(texte.indexOf(u'e'));
  Decimal m;
  if (!lire(texte.left(e), m)) depassement();
  const int exposant = texte.mid(e + 1).toInt();
  // The exponent shifts the scale: 0.3 at 15 digits prints as 3.00000000000000e-01, read at scale
  // 14, so 14 + 1 = 15, which reduit brings down to 3 at scale 1.
  const int echelle = m.echelle() - exposant;
  if (echelle >= 0) return construire(m.mantisse(), echelle).reduit();
  if (-echelle > 30) depassement();
  return construire(static_cast<Large>(m.mantisse()) * puissanceDix(-echelle), 0);
}

// The program's rounding one place short of `decimales`: the form one place
// further ending in 5 moves the value up by one unit of that place first.
Decimal arrondiProgramme(const Decimal& valeur, int decimales) {
  const Decimal plusFin = valeur.arrondiDemiEloigne(decimales + 1);
  // arrondiDemiEloigne does not pad shorter values, so the mantissa is brought to the finer scale
  // before its last digit is tested.
  Large dernier = static_cast<Large>(plusFin.mantisse()) * puissanceDix(decimales + 1 - plusFin.echelle());
  if (dernier < 0) dernier = -dernier;
  // With 2 decimals, 2.3446 is 2.345 one place further, so 0.001 is added and 2.3456 gives 2.35,
  // where plain rounding gives 2.34. The step is positive for negative values too: -2.345 becomes
  // -2.344, then -2.34.
  if (dernier % 10 == 5) return (valeur + Decimal(1, decimales + 1)).arrondiDemiEloigne(decimales);
  return valeur.arrondiDemiEloigne(decimales);
}

// The scale of d must not exceed echelle; callers reduce or round first.
qint64 aEchelle(const Decimal& d, int echelle) {
  return versInt64(static_cast<Large>(d.mantisse()) * puissanceDix(echelle - d.echelle()));
}

}  // namespace

Decimal Decimal::DepuisTexte(const QString& texte) {
  Decimal d;
  if (!lire(texte, d)) nombreIncorrect(texte, QStringLiteral("Nombre"));
  return d;
}

Decimal Decimal::DepuisDouble(double valeur) { return formeDecimale(valeur, 15); }
// A float widened to double shows its binary error well before 15 digits (0.1f is
// 0.10000000149...), so only 7 are kept.
Decimal Decimal::DepuisFloat(float valeur) { return formeDecimale(static_cast<double>(valeur), 7); }

Decimal Decimal::operator+(const Decimal& autre) const {
  Large a, b;
  int e;
  aligner(*this, autre, a, b, e);
  return construire(a + b, e);
}

Decimal Decimal::operator-(const Decimal& autre) const { return *this + (-autre); }

Decimal Decimal::operator-() const {
  // The lowest qint64 has no positive counterpart. Subtraction negates its right operand, so it
  // meets this limit too.
  if (mantisse_ == std::numeric_limits<qint64>::min()) depassement();
  return Decimal(-mantisse_, echelle_);
}

Decimal Decimal::operator*(const Decimal& autre) const {
  // Scales add up, and the product of two 64-bit mantissas fits in 128 bits.
  return construire(static_cast<Large>(mantisse_) * autre.mantisse_, echelle_ + autre.echelle_);
}

// Only the scale moves, so the division is exact.
Decimal Decimal::diviseParPuissanceDix(int n) const { return construire(mantisse_, echelle_ + n); }

Decimal Decimal::arrondiDemiEloigne(int decimales) const {
  if (echelle_ <= decimales) return *this;
  const Large diviseur = puissanceDix(echelle_ - decimales);
  Large q = mantisse_ / diviseur;
  const Large r = mantisse_ % diviseur;
  // Division truncates toward zero and the remainder keeps the sign: -1245 from scale 3 to 2 gives
  // q = -124 and r = -5, and 10 >= 10 takes q to -125. The sign comes from the mantissa because q
  // may be 0.
  if (2 * (r < 0 ? -r : r) >= diviseur) q += mantisse_ < 0 ? -1 : 1;
  return construire(q, decimales);
}

Decimal Decimal::reduit() const {
  qint64 m = mantisse_;
  int e = echelle_;
  while (e > 0 && m % 10 == 0) {
    m /= 10;
    --e;
  }
  return Decimal(m, e);
}

std::strong_ordering Decimal::operator<=>(const Decimal& autre) const {
  Large a, b;
  int e;
  // Aligning first makes 1.5 and 1.50 compare equal.
  aligner(*this, autre, a, b, e);
  return a <=> b;
}

QString Decimal::texte() const {
  const bool negatif = mantisse_ < 0;
  Large m = mantisse_;
  if (negatif) m = -m;
  QString chiffres;
  do {
    chiffres.prepend(QChar(u'0' + static_cast<int>(m % 10)));
    m /= 10;
  } while (m > 0);
  while (chiffres.size() <= echelle_) chiffres.prepend(u'0');
  // The zeros added above guarantee a digit before the point: 5 at scale 2 becomes "005", then
  // "0.05".
  if (echelle_ > 0) chiffres.insert(chiffres.size() - echelle_, u'.');
  return negatif ? u'-' + chiffres : chiffres;
}

// One IEEE division of two exact doubles is correctly rounded, as reading
// the decimal text is: the same double without the text.
double Decimal::versDouble() const {
  static constexpr double puissances[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // Below 2^53 an integer converts to double exactly, as do the powers of ten up to 1e22; other
  // values go through the text.
  constexpr qint64 exact = qint64{1} << 53;
  if (echelle_ >= 0 && echelle_ <= 22 && mantisse_ > -exact && mantisse_ < exact)
    return static_cast<double>(mantisse_) / puissances[echelle_];
  return texte().toDouble();
}

Taux Taux::DepuisTexte(const QString& texte) {
  Decimal d;
  // Trailing zeros are dropped before the test: "6.5595700" passes, while a sixth significant
  // decimal is refused, not rounded.
  if (!lire(texte, d) || d.reduit().echelle() > 5) nombreIncorrect(texte, QStringLiteral("Taux"));
  return Taux(aEchelle(d.reduit(), 5));
}

Taux Taux::Arrondi(const Decimal& valeur) { return Taux(aEchelle(arrondiProgramme(valeur, 5), 5)); }

Montant Montant::DepuisTexte(const QString& texte) {
  Decimal d;
  // Typed amounts are not rounded either: "12,500" gives 1250 cents and "12,505" throws.
  if (!lire(texte, d) || d.reduit().echelle() > 2) nombreIncorrect(texte, QStringLiteral("Montant"));
  return Montant(aEchelle(d.reduit(), 2));
}

Montant Montant::ArrondiMontant(const Decimal& valeur) { return Montant(aEchelle(arrondiProgramme(valeur, 2), 2)); }

QString Montant::texte() const { return valeur().texte(); }

QString Montant::texteEcran() const { return texte().replace(u'.', u','); }

Montant ArrondiMontant(double montant) { return Montant::ArrondiMontant(Decimal::DepuisDouble(montant)); }
Montant ArrondiMontant(float montant) { return Montant::ArrondiMontant(Decimal::DepuisFloat(montant)); }

QVariant ArrondiTaux(const QVariant& valeur) {
  if (valeur.isNull()) return {};
  Decimal d;
  if (valeur.typeId() == QMetaType::QString) {
    // Text is read digit by digit, without a detour through double; float and double each go
    // through their own digit count.
    if (!lire(valeur.toString(), d)) nombreIncorrect(valeur.toString(), QStringLiteral("Nombre"));
  } else if (valeur.typeId() == QMetaType::Float) {
    d = Decimal::DepuisFloat(valeur.toFloat());
  } else {
    bool ok = false;
    const double v = valeur.toDouble(&ok);
    if (!ok) nombreIncorrect(valeur.toString(), QStringLiteral("Nombre"));
    d = Decimal::DepuisDouble(v);
  }
  return Taux::Arrondi(d).valeur().versDouble();
}

}  // namespace velorand
