#pragma once
// Small pure helpers on texts and values: Null-safe reading, SQL pieces built
// around placeholders, the date and number forms the user types, the service
// library exchanges and the screens show (fixed French forms, never the
// machine's locale), and BCD bytes.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace velorand {

// A value is Null when QVariant::isNull() says so (an invalid variant, or a
// database field without content).
QVariant NZTexte(const QVariant& valeur);  // Null gives the empty text, else the value unchanged
QVariant NZZero(const QVariant& valeur);   // Null gives the integer 0, else the value unchanged

// A piece of SQL text: conditions written with "?" placeholders and the values
// to bind to them, in order. Values never enter the text.
struct TexteSQL {
  QString texte;
  QVariantList valeurs;
  TexteSQL() = default;
  TexteSQL(const QString& t, const QVariantList& v = {}) : texte(t), valeurs(v) {}  // NOLINT: a condition without values
  TexteSQL(const char* t) : texte(QString::fromUtf8(t)) {}                           // NOLINT
};

// Builds a parenthesised list of conditions, one call per condition:
//  - a condition and an empty clause: " (" + condition;
//  - a condition and a clause: clause + " " + operateur + " " + condition;
//  - no condition: "" for an empty clause, else clause + ")".
// The values of each condition follow those of the clause.
TexteSQL AjouteCritere(const TexteSQL& clause, const QString& operateur, const std::optional<TexteSQL>& condition);

// Apostrophes and double quotes become blanks (the length is kept); the
// caller's variable receives the same text. Values still go to SQL bound.
QString EnleveQuotes(QString& texte);
// Every double quote removed.
QString EnleveGuillemets(const QVariant& valeur);
// The text up to its first NUL character.
QString CoupeAuNul(const QString& texte);

// yyyymmddhhnn to "dd/mm/yyyy hh:nn", without any check (missing characters give empty parts).
QString FormateDateHeure(const QString& texte);
// yyyymmdd or yyyymmddhhnn (all digits) to "dd/mm/yyyy"; anything else gives "".
QString FormateDateAAAAMMJJ(const QString& texte);
// A short form typed in a date field (ddmmyyyy, or ddmmyy not ending in 19 or
// 20) to "dd/mm/yyyy" when it is a valid date; otherwise the entry as typed.
QString FormateDateSaisie(const QVariant& saisie);

// Whether the text reads as a number the French way: blanks around, a sign,
// digits grouped by blanks, "," as the decimal separator, an exponent.
bool EstNumerique(const QString& texte);
// 12.5 gives 12,5 (when that reads as a number); other texts stay as typed.
QString ConvertitSeparateurDecimal(const QString& texte);
QString VirguleEnPoint(const QString& texte);
QString VideEnZero(const QString& texte);

// The leading number of a text: blanks, tabs and line feeds skipped anywhere,
// a sign, digits, "." as the decimal point, an exponent written E or D; reading
// stops at the first other character; no number gives 0.
double NombreEnTete(const QString& texte);
// The leading number of the text divided by 100: "1234" gives 12.34.
double CentimesEnUnites(const QString& texte);
// Bytes written as upper-case hexadecimal digits, then read as a leading
// number: BCD bytes 12h 34h give 1234. Beyond the 32-bit range: Erreur 6.
qint32 ChaineEnHexa(const QByteArray& octets);

}  // namespace velorand
