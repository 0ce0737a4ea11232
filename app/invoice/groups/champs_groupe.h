#pragma once
// Field helpers shared by the builders of the invoice groups.

#include "common/interface_ssv.h"
#include "common/texte_ansi.h"

#include <QString>

namespace velorand::invoice {

// No NUL character reaches a group: a fixed text never assigned reads as blanks.
inline void Fixer(SSVbloc& g, int i, const QString& valeur) {
  QString v = valeur;
  v.replace(QChar(u'\0'), QLatin1Char(' '));
  g.champ[i] = versAnsi(v);
}

inline QString Rogne(const QString& t) { return QString(t).remove(QChar(u'\0')).trimmed(); }
inline bool Oui(const QString& t) { return t == QLatin1String("O"); }

}  // namespace velorand::invoice
