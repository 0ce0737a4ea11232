/*
 * Builds search patterns from typed names and translates them for SQL. The first three functions
 * produce or enrich patterns in the bracket form, which TraduireMotif scans once to build three
 * things in step: a LIKE text, a regular expression and a literal prefix. The LIKE text may let
 * too many rows through, so correspond must still be applied to what the query returns.
 * PrefixeLike stands apart and yields a finished LIKE text.
 */
#include "data/motif.h"

#include "common/outils_texte.h"

namespace velorand::data {

QString MotifRechercheTexte(const QString& texte) {
  QString motif;
  for (QChar c : texte) {
    const char16_t u = c.unicode();
    const bool garde = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                       u == u'é' || u == u'è' || u == u'*' || u == u'?';
    motif += garde ? c : QChar(u'?');
  }
  return motif;
}

QString MotifSansAccents(const QString& texte) {
  if (texte.contains(u'[')) return texte;
  QString r;
  r.reserve(texte.size() * 3);
  // One scan: the inserted classes are never replaced again.
  for (const QChar c : texte) {
    if (c == u'e' || c == u'E')
      r += QStringLiteral("[eéèêë]");
    else if (c == u'c' || c == u'C')
      r += QStringLiteral("[cç]");
    else
      r += c;
  }
  return r;
}

QString MotifNomLitteral(const QString& texte) {
  QString r;
  r.reserve(texte.size() * 3);
  for (const QChar c : texte) {
    // Going one character at a time keeps a bracket added here from making MotifSansAccents return
    // the rest unchanged: "c#1" gives "[cç][#]1".
    if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
      r += u'[' + QString(c) + u']';
    else
      r += MotifSansAccents(QString(c));
  }
  return r;
}

bool MotifLike::bornes(QString& bas, QString& haut) const {
  if (prefixe.isEmpty()) return false;
  const QString plie = prefixe.toLower();
  const char16_t dernier = plie.back().unicode();
  // Past "~" the next character is not ASCII, compared another way.
  if (dernier >= 0x7e) return false;
  bas = plie;
  // The prefix "Dub" gives the bounds "dub" and "duc", the upper one excluded.
  haut = plie.left(plie.size() - 1) + QChar(static_cast<char16_t>(dernier + 1));
  return true;
}

MotifLike TraduireMotif(const QString& motif) {
  QString like, rx, prefixe;
  bool litteral = true;
  for (int i = 0; i < motif.size(); ++i) {
    const QChar c = motif[i];
    // Only ASCII characters standing for themselves lengthen the prefix.
    if (litteral && (c == u'[' || c == u'*' || c == u'?' || c == u'#' || c.unicode() > 0x7f)) litteral = false;
    // Once an open character is met the prefix stays closed: "ab*cd" keeps "ab".
    if (litteral) prefixe += c;
    if (c == u'[') {
      const int fin = motif.indexOf(u']', i + 1);
      // A "[" without its "]" falls through and is matched as itself.
      if (fin > i) {
        QString classe = motif.mid(i + 1, fin - i - 1);
        QString rxClasse;
        int k = 0;
        if (classe.startsWith(u'!')) rxClasse += u'^', k = 1;
        for (; k < classe.size(); ++k) {
          const QChar x = classe[k];
          // A dash between two characters keeps its range, as in "[a-f]"; in "[a-]" it is escaped.
          rxClasse += (x == u'-' && k > 0 && k + 1 < classe.size()) ? QString(x) : QRegularExpression::escape(QString(x));
        }
        // LIKE takes any one character here; only the expression checks the class.
        like += u'_';
        rx += u'[' + rxClasse + u']';
        i = fin;
        continue;
      }
    }
    if (c == u'*') {
      like += u'%';
      rx += QStringLiteral(".*");
    } else if (c == u'?') {
      like += u'_';
      rx += u'.';
    } else if (c == u'#') {
      like += u'_';
      rx += QStringLiteral("[0-9]");
    } else {
      // SQLite folds ASCII letters only: any other letter stays open in SQL
      // and is decided by the exact filter.
      if (c.unicode() > 0x7f)
        like += u'_';
      else if (c == u'%' || c == u'_' || c == u'\\')
        like += u'\\' + QString(c);
      else
        like += c;
      rx += QRegularExpression::escape(QString(c));
    }
  }
  MotifLike m;
  m.like = like;
  m.prefixe = prefixe;
  m.exact = QRegularExpression(QRegularExpression::anchoredPattern(rx),
                               QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  return m;
}

QString PrefixeLike(QString texte) {
  EnleveQuotes(texte);
  QString motif;
  for (QChar c : texte) {
    // "a_b" becomes "a\_b%", so the underscore matches only itself.
    if (c == u'\\' || c == u'%' || c == u'_') motif += u'\\';
    motif += c;
  }
  return motif + u'%';
}

}  // namespace velorand::data
