/*
 * Forces down the AMO amount of an act followed by a "PAV" act, and undoes the marks this leaves
 * on the slots. RetirerMarquesPAVSansActe clears stale marks across the sheet, then
 * ForcerMontantAMOPAV works on one slot, setting, keeping or removing its mark. forcagePAV is the
 * shared state that separates these marks from the others.
 */
#include "pricing/pav.h"

#include "caresheet/donnees_feuille.h"
#include "common/dialogues.h"
#include "common/erreur.h"

namespace velorand::pricing {

QString MessagePAV(const QString& acte, Montant amoMoinsMtm, Montant montantPAV, Montant force) {
  return QStringLiteral("PAV : Acte ") + acte +
         QStringLiteral(" forcage du montant remboursable par l'assurance maladie obligatoire à : ") + u'\n' +
         amoMoinsMtm.texteEcran() + QStringLiteral(" moins ") + montantPAV.texteEcran() + QStringLiteral(" égale ") +
         force.texteEcran();
}

namespace {

bool MarqueAMO(const sheet::prestation_facturee& acte) {
  return acte.prestaCCAM ? acte.donneeforcee[4] : acte.forcageacteNGAP.contient(QStringLiteral("5"));
}

}  // namespace

// Does no range check: the slot must lie between 1 and DernierEmplacement, as both callers here
// ensure.
void RetirerMarquePAV(sheet::facture& f, int emplacement) {
  sheet::prestation_facturee& acte = f.prest[static_cast<std::size_t>(emplacement)];
  if (!acte.forcagePAV) return;
  acte.forcagePAV = false;
  if (acte.prestaCCAM) acte.donneeforcee[4] = false;
  else caresheet::RetirerForcage5(f, emplacement);
}

void RetirerMarquesPAVSansActe(sheet::EtatFeuille& etat, int niveauPAV) {
  // Followed slots are gathered over all lines before any mark is removed. With niveauPAV below 3
  // the array stays false, so the sweep covers every slot.
  std::array<bool, sheet::DernierEmplacement + 1> suivi{};
  if (niveauPAV >= 3) {
    for (const sheet::lignesaisie& l : etat.saisiefse) {
      if (l.prestasaisie.isEmpty()) continue;
      // A slot number 0 ends the line's list: with {4, 5, 0} and "PAV" in slot 5, slot 4 is noted
      // as followed.
      for (std::size_t j = 1; j < l.prestfac.size() && l.prestfac[j] != 0 && l.prestfac[j - 1] != 0; ++j) {
        const int k = l.prestfac[j], precedent = l.prestfac[j - 1];
        if (k < 1 || k > sheet::DernierEmplacement || precedent < 1 || precedent > sheet::DernierEmplacement)
          break;
        if (etat.facfse.prest[static_cast<std::size_t>(k)].presta == QLatin1String("PAV"))
          suivi[static_cast<std::size_t>(precedent)] = true;
      }
    }
  }
  for (int k = 1; k <= sheet::DernierEmplacement; ++k)
    if (!suivi[static_cast<std::size_t>(k)]) RetirerMarquePAV(etat.facfse, k);
}

ResultatPAV ForcerMontantAMOPAV(sheet::facture& f, int emplacement, const ParametresPAV& p, Dialogues& dialogues) {
  if (emplacement < 1 || emplacement > sheet::DernierEmplacement) return ResultatPAV::Aucun;
  sheet::prestation_facturee& acte = f.prest[static_cast<std::size_t>(emplacement)];
  if (p.niveauPAV <= 2) return ResultatPAV::Aucun;
  // Base 30.00 at rate 70 gives 21.00; with mtm 0 and a contribution of 18.00 the forced amount is
  // 3.00.
  const Montant amo = Montant::ArrondiMontant(
      (Montant::ArrondiMontant(acte.baseremb.valeur()) * Decimal::Entier(acte.tauxremb)).diviseParPuissanceDix(2));
  const Montant mtm = acte.mtm;
  const Montant force = amo - mtm - p.montantPAV;

  const bool eligible = acte.prestaCCAM ? acte.codjustifCCAM == QLatin1String("C")
                                        : (acte.codjustif == 0 || acte.codjustif == 1 || acte.codjustif == 3);
  // Padding makes an empty code "0000", which does not block the forcing, while "5" becomes "0005"
  // and does.
  const QString situation = p.situation.rightJustified(4, u'0');
  const QChar dernier = situation.isEmpty() ? QChar() : situation.back();
  if (force < Montant() || !eligible || dernier == u'5' || dernier == u'6' || dernier == u'8') {
    if (!acte.forcagePAV) return ResultatPAV::Aucun;
    RetirerMarquePAV(f, emplacement);
    return ResultatPAV::Retire;
  }
  // A slot marked by other means keeps forcagePAV false, so RetirerMarquePAV will leave that mark
  // in place.
  if (!MarqueAMO(acte)) {
    if (acte.prestaCCAM) acte.donneeforcee[4] = true;
    else caresheet::AjouterForcage5(f, emplacement);
    acte.forcagePAV = true;
    if (p.niveauPAV == 3)
      dialogues.message(QString(), MessagePAV(acte.presta, amo - mtm, p.montantPAV, force));
  }
  acte.rembamo = force;
  // With a rate above 100 the result can exceed the fee: base 20.00 at 150 gives 30.00, less 18.00
  // is 12.00, cut to 10.00 if 10.00 was paid.
  if (acte.tauxremb > 100 && acte.rembamo > acte.montantpaye) acte.rembamo = acte.montantpaye;
  return ResultatPAV::Force;
}

}  // namespace velorand::pricing
