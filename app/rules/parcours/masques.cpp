#include "rules/parcours/masques.h"

#include <algorithm>

namespace velorand::rules::parcours {

bool MasqueCorrespond(const QString& texte, const QString& masque) {
  if (texte.size() != masque.size()) return false;
  for (qsizetype i = 0; i < texte.size(); ++i)
    if (masque[i] != u'?' && masque[i] != texte[i]) return false;
  return true;
}

bool MasqueCorrespond(const QString& texte, const QVariant& masque) {
  if (masque.isNull()) return true;
  return MasqueCorrespond(texte, masque.toString());
}

bool MasqueCorrespondAligne(const QString& texte, const QString& masque) {
  const qsizetype n = std::max(texte.size(), masque.size());
  return MasqueCorrespond(texte.leftJustified(n, u'?'), masque.leftJustified(n, u'?'));
}

bool CorrespondAMC(const QString& regime, const QString& caisse, const QString& centre, const QVariant& critere) {
  if (critere.isNull()) return false;
  const QString c = critere.toString();
  if (c.isEmpty()) return true;
  if (c.size() < 9) return false;
  // A caisse of regime 02 ending in 5 is known by its "1" sibling.
  QString caissecomparee = caisse;
  if (regime == QLatin1String("02") && caisse.endsWith(u'5')) caissecomparee = caisse.left(2) + u'1';
  // The regime is the mask here: a "?" of the criterion stands for no regime digit.
  return MasqueCorrespond(c.left(2), regime) && MasqueCorrespond(caissecomparee, c.mid(2, 3)) &&
         MasqueCorrespond(centre, c.mid(5, 4));
}

}  // namespace velorand::rules::parcours
