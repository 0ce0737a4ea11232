#include "pricing/pav.h"

#include "common/dialogues.h"
#include "common/erreur.h"

namespace velorand::pricing {

Montant MontantPAV(const QString& texte) {
  try {
    return Montant::DepuisTexte(texte.trimmed());
  } catch (const Erreur&) {
    return Montant::DepuisCentimes(1800);
  }
}

QString MessagePAV(const QString& acte, Montant amoMoinsMtm, Montant montantPAV, Montant force) {
  return QStringLiteral("PAV : Acte ") + acte +
         QStringLiteral(" forcage du montant remboursable par l'assurance maladie obligatoire à : ") + u'\n' +
         amoMoinsMtm.texteEcran() + QStringLiteral(" moins ") + montantPAV.texteEcran() + QStringLiteral(" égale ") +
         force.texteEcran();
}

ResultatPAV ForcerMontantAMOPAV(prestation_facturee& acte, bool& marquePAV, const ParametresPAV& p,
                                Dialogues& dialogues) {
  if (p.niveauPAV <= 2) {
    marquePAV = false;
    return ResultatPAV::Aucun;
  }
  const Montant amo = Montant::ArrondiMontant(
      (Montant::ArrondiMontant(acte.baseremb.valeur()) * Decimal::Entier(acte.tauxremb)).diviseParPuissanceDix(2));
  const Montant mtm = acte.mtm;
  const Montant force = amo - mtm - p.montantPAV;

  const bool eligible = acte.prestaCCAM ? acte.codjustifCCAM == QLatin1String("C")
                                        : (acte.codjustif == 0 || acte.codjustif == 1 || acte.codjustif == 3);
  const QString situation = p.situation.rightJustified(4, u'0');
  const QChar dernier = situation.isEmpty() ? QChar() : situation.back();
  if (force < Montant() || !eligible || dernier == u'5' || dernier == u'6' || dernier == u'8') {
    marquePAV = false;
    return ResultatPAV::Aucun;
  }
  if (!marquePAV) {
    marquePAV = true;
    if (p.niveauPAV == 3)
      dialogues.message(QString(), MessagePAV(acte.presta, amo - mtm, p.montantPAV, force));
  }
  acte.rembamo = force;
  if (acte.tauxremb > 100 && acte.rembamo > acte.montantpaye) acte.rembamo = acte.montantpaye;
  return ResultatPAV::Force;
}

void RazMontantCompForce(EtatFeuille& etat, bool tpcomp, bool utilisationSTS, Dialogues& dialogues) {
  if (!tpcomp || !utilisationSTS) return;
  for (const lignesaisie& ligne : etat.saisiefse) {
    if (ligne.datesaisie.isEmpty() || ligne.prestasaisie.isEmpty()) continue;
    for (const qint16 emplacement : ligne.prestfac) {
      if (emplacement <= 0 || emplacement > DernierEmplacement) break;
      prestation_facturee& p = etat.facfse.prest[static_cast<std::size_t>(emplacement)];
      if (!p.rembcompforce) {
        p.rembcomp = Montant();
      } else if (dialogues.message(QString(),
                                   QStringLiteral("Réinitialisation montant complémentaire forcé ? ") +
                                       p.rembcomp.texteEcran(),
                                   Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) == Dialogues::Oui) {
        p.rembcomp = Montant();
      }
    }
  }
}

}  // namespace velorand::pricing
