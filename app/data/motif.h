#pragma once
// Accent-insensitive name patterns. A pattern is written in the classic
// desktop-database form ("*", "?", "#" and character classes in brackets);
// SQL LIKE has no classes, so a pattern becomes a wider LIKE pattern that
// both engines answer alike, and an exact filter applied to the rows found.

#include <QRegularExpression>
#include <QString>

namespace velorand::data {

// A typed name or number as a search pattern of the same length: letters A to
// Z in either case, digits, "é", "è", "*" and "?" stay, every other character
// becomes "?" (any one character), so that it still matches itself.
QString MotifRechercheTexte(const QString& texte);

// "e"/"E" become "[eéèêë]" and "c"/"C" "[cç]"; a text already holding "[" is
// returned unchanged.
QString MotifSansAccents(const QString& texte);

// A name as an accent-tolerant pattern of itself: "e" and "c" take their
// classes as above; every other character, the pattern characters included,
// stands for itself.
QString MotifNomLitteral(const QString& texte);

struct MotifLike {
  QString like;              // for "col LIKE ? ESCAPE '\'": classes and non-ASCII letters as "_"
  QRegularExpression exact;  // the pattern itself, case-insensitive, whole text
  QString prefixe;           // the ASCII text every match starts with (case aside), up to the first open character
  bool correspond(const QString& valeur) const { return exact.match(valeur).hasMatch(); }
  // Bounds [bas, haut) holding every text that starts with `prefixe` in the
  // SQLite bases' text order (case-folded, by code point), so that an index
  // on the column answers "col >= bas AND col < haut" before the LIKE filters.
  // False when there is no prefix to bound.
  bool bornes(QString& bas, QString& haut) const;
};

MotifLike TraduireMotif(const QString& motif);

// A user text as a prefix for "col LIKE ? ESCAPE '\\'": quotes blanked, the
// pattern characters of the engine escaped, so the text matches as typed.
QString PrefixeLike(QString texte);

}  // namespace velorand::data
