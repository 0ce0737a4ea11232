/*
 * Gives the settings windows their refusal box, the write of a forcing flag, and two text forms
 * for rates and speciality codes.
 */
#include "rules/parcours/reglages_communs.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "data/parametres.h"

namespace velorand::rules::parcours {

void Refuser(ContexteApplication& ctx, const QString& texte) { ctx.dialogues.message(kTitreReglages, texte); }

void PoserForcage(data::BasesDonnees& base, const char* nom) {
  QString n = QString::fromLatin1(nom);
  QVariant v = QStringLiteral("1");
  if (!data::EcrireParametre(base, n, v))
    throw Erreur(numeros::ErreurInattendue, QStringLiteral("Le paramètre %1 n'a pas pu être enregistré.").arg(n));
}

QString FormeDeuxDecimales(const QVariant& valeur) {
  if (valeur.isNull() || !valeur.isValid()) return {};
  return QString::number(valeur.toDouble(), 'f', 2).replace(u'.', u',');
}

// Only a numeric code is reshaped: "1" and "001" both give "01". Text that is no number comes back
// unchanged.
QString CodeSpecialiteSituation(const DonneesCPS& cps) {
  const QString t = cps.champSituation(13);
  bool ok = false;
  const int n = t.toInt(&ok);
  return ok ? QString::number(n).rightJustified(2, u'0') : t;
}

}  // namespace velorand::rules::parcours
