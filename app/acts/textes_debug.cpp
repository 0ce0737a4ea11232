/*
 * Writes a group, or an index range of a list, as one line of text. Both array functions go
 * through one template and differ in the way an element is written. They replace a dernier of 0 in
 * the caller's variable, which must be set to 0 again before another list is asked for whole.
 */
#include "acts/textes_debug.h"

#include "common/texte_ansi.h"

#include <QStringList>

namespace velorand::acts {

namespace {

const QString kNull = QStringLiteral("null");

template <typename T, typename F>
QString tableauEnTexte(const QList<T>& tableau, qint32 premier, qint32& dernier, F texte) {
  // An array never dimensioned has no upper bound.
  if (tableau.isEmpty()) return kNull;
  const qint32 borne = static_cast<qint32>(tableau.size()) - 1;
  if (dernier == 0) dernier = borne;
  // Tested before the bounds, so a reversed range gives an empty pair of brackets. As 0 was
  // replaced above, 0 to 0 on four elements gives all four.
  if (premier > dernier) return QStringLiteral("[]");
  if (premier < 0 || dernier > borne) return kNull;
  QStringList elements;
  for (qint32 i = premier; i <= dernier; ++i) elements << texte(tableau[i]);
  return u'[' + elements.join(u',') + u']';
}

}  // namespace

QString FormaterGroupeTexte(const SSVbloc& groupe) {
  if (groupe.nbchamps < 0 || groupe.nbchamps > groupe.champ.size()) return kNull;
  const QString marque = QStringLiteral("<#F>");
  QString texte = QString::number(groupe.typegroupe) + marque;
  for (qint32 i = 0; i < groupe.nbchamps; ++i) {
    if (i > 0) texte += marque;
    texte += depuisAnsi(groupe.champ[i]);
  }
  return texte + marque;
}

QString TableauBooleensEnTexte(const QList<bool>& tableau, qint32 premier, qint32& dernier) {
  return tableauEnTexte(tableau, premier, dernier,
                        [](bool b) { return b ? QStringLiteral("Vrai") : QStringLiteral("Faux"); });
}

QString TableauEntiersEnTexte(const QList<qint32>& tableau, qint32 premier, qint32& dernier) {
  return tableauEnTexte(tableau, premier, dernier, [](qint32 n) { return QString::number(n); });
}

}  // namespace velorand::acts
