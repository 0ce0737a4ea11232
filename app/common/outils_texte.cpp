/*
 * Small conversions between raw texts and the forms used in SQL, on screens and in exchanged data,
 * with no state kept between calls. Two number readers stand apart: EstNumerique judges a whole
 * text by French rules, with a comma as decimal separator, while NombreEnTete takes what it can
 * from the start of a text, with a point. The date and separator helpers rely on the first, the
 * cents and BCD readers on the second. The date formatters and ConvertitSeparateurDecimal do not
 * throw on bad input, but a number too large for NombreEnTete or ChaineEnHexa raises Erreur.
 */
#include "common/outils_texte.h"

#include "common/erreur.h"

#include <QDate>

#include <charconv>
#include <cmath>
#include <string>

namespace velorand {
namespace {

constexpr int kDepassementCapacite = 6;

// ASCII digits only. QChar::isDigit would also accept the digits of other scripts.
bool estChiffre(QChar c) { return c >= u'0' && c <= u'9'; }

// An empty text is refused, so callers need no separate test for it.
bool queDesChiffres(const QString& t) {
  for (QChar c : t)
    if (!estChiffre(c)) return false;
  return !t.isEmpty();
}

bool estBlanc(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x00A0) || c == QChar(0x202F); }

// Blanks that group the digits of a French number.
bool estSeparateurMilliers(QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F); }

// A valid date of the years the program handles (100 to 9999).
bool dateValide(int jour, int mois, int annee) { return annee >= 100 && annee <= 9999 && QDate(annee, mois, jour).isValid(); }

}  // namespace

QVariant NZTexte(const QVariant& valeur) { return valeur.isNull() ? QVariant(QStringLiteral("")) : valeur; }

QVariant NZZero(const QVariant& valeur) { return valeur.isNull() ? QVariant(0) : valeur; }

// The opening parenthesis comes with the first condition and the closing one only from a last call
// without a condition; until then the text is unbalanced. "A = ?", then "B = ?" with OR, then no
// condition give " (A = ? OR B = ?)". The operator is ignored on the first and last of these
// calls.
TexteSQL AjouteCritere(const TexteSQL& clause, const QString& operateur, const std::optional<TexteSQL>& condition) {
  if (!condition) {
    if (clause.texte.isEmpty()) return {};
    return {clause.texte + u')', clause.valeurs};
  }
  if (clause.texte.isEmpty()) return {QStringLiteral(" (") + condition->texte, condition->valeurs};
  return {clause.texte + u' ' + operateur + u' ' + condition->texte, clause.valeurs + condition->valeurs};
}

QString EnleveQuotes(QString& texte) {
  for (QChar& c : texte)
    if (c == u'\'' || c == u'"') c = u' ';
  return texte;
}

QString EnleveGuillemets(const QVariant& valeur) { return valeur.toString().remove(u'"'); }

QString CoupeAuNul(const QString& texte) {
  const qsizetype nul = texte.indexOf(QChar(0));
  return nul < 0 ? texte : texte.left(nul);
}

// Offsets count from 0: "202403051430" gives "05/03/2024 14:30", and an empty text still gives the
// bare separators "// :".
QString FormateDateHeure(const QString& t) {
  return t.mid(6, 2) + u'/' + t.mid(4, 2) + u'/' + t.mid(0, 4) + u' ' + t.mid(8, 2) + u':' + t.mid(10, 2);
}

QString FormateDateAAAAMMJJ(const QString& t) {
  // Only length and digits are tested, not the calendar: "20241399" gives "99/13/2024".
  if ((t.size() != 8 && t.size() != 12) || !queDesChiffres(t)) return {};
  return t.mid(6, 2) + u'/' + t.mid(4, 2) + u'/' + t.mid(0, 4);
}

QString FormateDateSaisie(const QVariant& saisie) {
  const QString t = saisie.toString();
  // EstNumerique alone would let through signs, commas and grouping blanks, which would shift the
  // fixed positions cut out below.
  if (t.contains(u'/') || !EstNumerique(t) || !queDesChiffres(t)) return t;
  const int jour = t.mid(0, 2).toInt();
  const int mois = t.mid(2, 2).toInt();
  if (t.size() == 8) {
    if (dateValide(jour, mois, t.mid(4, 4).toInt())) return t.mid(0, 2) + u'/' + t.mid(2, 2) + u'/' + t.mid(4, 4);
  } else if (t.size() == 6 && !t.endsWith(u"19") && !t.endsWith(u"20")) {
    // A six-digit entry ending in 19 or 20 may be the start of ddmmyyyy: left alone.
    const int aa = t.mid(4, 2).toInt();
    // Two-digit years turn at 30: 30 to 99 give 1930 to 1999, and 00 to 29 give 2000 to 2029. So
    // "050324" becomes "05/03/2024".
    const int annee = aa >= 30 ? 1900 + aa : 2000 + aa;
    if (dateValide(jour, mois, annee))
      return QDate(annee, mois, jour).toString(QStringLiteral("dd/MM/yyyy"));
  }
  return t;
}

// One pass from left to right, each part moving i forward; the text is a number only if i ends on
// the last non-blank character. A point is never accepted, so "12.5" fails where "12,5" passes.
bool EstNumerique(const QString& texte) {
  qsizetype debut = 0, fin = texte.size();
  while (debut < fin && estBlanc(texte[debut])) ++debut;
  while (fin > debut && estBlanc(texte[fin - 1])) --fin;
  qsizetype i = debut;
  if (i < fin && (texte[i] == u'+' || texte[i] == u'-')) ++i;
  int chiffres = 0;
  // Integer part: digits, a grouping blank only between two digits.
  while (i < fin) {
    if (estChiffre(texte[i])) {
      ++chiffres, ++i;
    } else if (estSeparateurMilliers(texte[i]) && chiffres > 0 && i + 1 < fin && estChiffre(texte[i + 1])) {
      // Only the blank is skipped here; the digit after it is counted on the next turn. Two blanks
      // in a row therefore end the integer part, and "1  000" is refused.
      ++i;
    } else {
      break;
    }
  }
  if (i < fin && texte[i] == u',') {
    ++i;
    while (i < fin && estChiffre(texte[i])) ++chiffres, ++i;
  }
  // Digits on either side of the comma are enough: ",5" and "5," pass, "," alone does not.
  if (chiffres == 0) return false;
  if (i < fin && (texte[i] == u'E' || texte[i] == u'e' || texte[i] == u'D' || texte[i] == u'd')) {
    ++i;
    if (i < fin && (texte[i] == u'+' || texte[i] == u'-')) ++i;
    const qsizetype debutExposant = i;
    while (i < fin && estChiffre(texte[i])) ++i;
    if (i == debutExposant) return false;
  }
  return i == fin;
}

QString ConvertitSeparateurDecimal(const QString& t) {
  if (t.contains(u'.')) {
    // Every point is replaced, so "1.2.3" becomes "1,2,3", which is not a number, and the text
    // comes back as typed.
    const QString u = QString(t).replace(u'.', u',');
    return EstNumerique(u) ? u : t;
  }
  if (t.contains(u',')) {
    const QString u = QString(t).replace(u',', u'.');
    return EstNumerique(u) && !EstNumerique(t) ? u : t;
  }
  return t;
}

QString VirguleEnPoint(const QString& texte) { return QString(texte).replace(u',', u'.'); }

QString VideEnZero(const QString& texte) { return texte.isEmpty() ? QStringLiteral("0") : texte; }

double NombreEnTete(const QString& texte) {
  std::string t;
  // Blanks go before any parsing, so "1 234" reads as 1234. A character outside ASCII becomes a
  // byte that no later step accepts, which stops the reading there.
  for (QChar c : texte)
    if (c != u' ' && c != u'\t' && c != u'\n') t += c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\x01';
  // Normalised copy for strtod: sign, digits, ".", digits, "e", sign, digits.
  std::string n;
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) n += t[i++];
  bool chiffres = false;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') n += t[i++], chiffres = true;
  // A comma is not a decimal point here: "12,5" gives 12 unless VirguleEnPoint has been applied
  // first.
  if (i < t.size() && t[i] == '.') {
    n += t[i++];
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') n += t[i++], chiffres = true;
  }
  if (!chiffres) return 0.0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    std::string exposant = "e";
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) exposant += t[j++];
    const std::size_t debut = j;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') exposant += t[j++];
    // An exponent mark without digits is dropped, and the number before it still counts: "12E"
    // gives 12, "12D2" gives 1200.
    if (j > debut) n += exposant;
  }
  // from_chars reads the C form whatever the locale; it takes no "+".
  const char* premier = n.data() + (n[0] == '+' ? 1 : 0);
  double v = 0.0;
  const auto [fin, ec] = std::from_chars(premier, n.data() + n.size(), v);
  (void)fin;
  if (ec == std::errc::result_out_of_range) {
    // Out of range either way: a negative exponent means a value too small, read as 0.
    const std::size_t e = n.find('e');
    if (e != std::string::npos && e + 1 < n.size() && n[e + 1] == '-') return 0.0;
  }
  if (ec != std::errc() || !std::isfinite(v)) throw Erreur(kDepassementCapacite, QStringLiteral("Dépassement de capacité"));
  return v;
}

double CentimesEnUnites(const QString& texte) { return NombreEnTete(texte) / 100.0; }

qint32 ChaineEnHexa(const QByteArray& octets) {
  const QString chiffres = QString::fromLatin1(octets.toHex().toUpper());
  const double v = std::nearbyint(NombreEnTete(chiffres));  // rounds half to even, as the conversion to a long does
  // The range is tested while the value is still a double, because converting an out-of-range
  // double to an integer is undefined behaviour.
  if (v < -2147483648.0 || v > 2147483647.0) throw Erreur(kDepassementCapacite, QStringLiteral("Dépassement de capacité"));
  return static_cast<qint32>(v);
}

}  // namespace velorand
