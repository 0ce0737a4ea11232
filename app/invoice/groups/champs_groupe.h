#pragma once
// Field helpers shared by the builders of the invoice groups.

#include "common/interface_ssv.h"
#include "common/montant.h"
#include "common/pliage.h"
#include "invoice/groupes_fse.h"
#include "common/texte_ansi.h"

#include <QString>

namespace velorand::invoice {

// No NUL character reaches a group: a fixed text never assigned reads as blanks.
// A text of Windows-1252's Latin-1 part (nearly every field) is copied byte
// for byte in the same pass that blanks its NULs; any other goes the long way.
// A short text's field comes from the kept ones when it was written lately.
inline QByteArray ChampGroupe(const QString& valeur) {
  if (valeur.isNull()) return {};
  const qsizetype n = valeur.size();
  if (n > 0 && n <= ChampRetenuMaximum) return ChampGroupeCourt(valeur);
  const auto* s = reinterpret_cast<const char16_t*>(valeur.constData());
  QByteArray r(n, Qt::Uninitialized);
  char* d = r.data();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t u = s[i];
    if (u > 0xFF || (u >= 0x80 && u < 0xA0)) return ChampGroupeParCodePage(valeur);
    d[i] = u == 0 ? ' ' : static_cast<char>(u);
  }
  return r;
}

inline void Fixer(SSVbloc& g, int i, const QString& valeur) { g.champ[i] = ChampGroupe(valeur); }

// The field ChampGroupe(depuisAnsi(octets)) gives, from a card's bytes
// without the text in between: bytes outside 0x80-0x9F are the same
// characters both ways, so they stay as they are (shared when no NUL is
// blanked); an empty field or one with those bytes goes the text way.
inline QByteArray ChampGroupeAnsi(const QByteArray& octets) {
  const qsizetype n = octets.size();
  const char* s = octets.constData();
  bool nul = false;
  for (qsizetype i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x80 && b < 0xA0) return ChampGroupe(depuisAnsi(octets));
    nul = nul || b == 0;
  }
  if (n == 0) return ChampGroupe(depuisAnsi(octets));
  if (!nul) return octets;
  QByteArray r = octets;
  r.replace('\0', ' ');
  return r;
}

// ChampGroupe(MajusculeSansAccent(depuisAnsi(octets))) from a card's bytes
// without the texts in between: the code page gives a character a byte and
// back, the folding table gives ASCII digits, letters and blanks only, and a
// byte the code page would turn into another (0x80-0x9F) folds to a blank
// either way; a null or empty field gives the same empty field both ways.
inline QByteArray ChampPlieAnsi(const QByteArray& octets) { return MajusculeSansAccent(octets); }

// A whole number or an amount in cents with a display pattern, as
// Fixer(g, i, FormatMotif(...)) and Fixer(g, i, FormatCentimes(...)) write
// it, without the text in between.
inline void FixerNombre(SSVbloc& g, int i, qint64 valeur, const QString& motif) {
  g.champ[i] = FormatMotifOctets(valeur, motif);
}
inline void FixerCentimes(SSVbloc& g, int i, Montant montant, const QString& motif) {
  g.champ[i] = FormatMotifOctets(montant.centimes(), motif);
}
// Fixer(g, i, FormatDateGroupe(date)) without the text in between.
inline void FixerDate(SSVbloc& g, int i, const QString& date) { g.champ[i] = FormatDateGroupeOctets(date); }

inline QString Rogne(const QString& t) {
  if (!t.contains(QChar(u'\0'))) return t.trimmed();
  return QString(t).remove(QChar(u'\0')).trimmed();
}
// Fixer(g, i, Rogne(t)) without the trimmed copy when nothing is taken off:
// a text with no NUL and no blank (as trimmed() sees one) at either end.
inline void FixerRogne(SSVbloc& g, int i, const QString& t) {
  if (!t.isEmpty() && !t.front().isSpace() && !t.back().isSpace() && !t.contains(QChar(u'\0')))
    return Fixer(g, i, t);
  Fixer(g, i, Rogne(t));
}
// Rogne(t).isEmpty() without making the text: every character a NUL or a
// blank as trimmed() takes it (QChar::isSpace).
inline bool Blanc(const QString& t) {
  for (const QChar ch : t)
    if (ch.unicode() != 0 && !ch.isSpace()) return false;
  return true;
}
inline bool Oui(const QString& t) { return t == QLatin1String("O"); }

}  // namespace velorand::invoice
