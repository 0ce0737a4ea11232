// The rules the invoice check runs before all its other tests: free medical
// care, replacement, the care-pathway panel and entry, the card's signing
// right, the AMO rights at the reference date, the supporting document in
// degraded mode.
#include "cards/rights/droits_amo.h"
#include "cards/rights/forcages.h"
#include "caresheet/lecture_formsoin.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/saut_ligne.h"
#include "common/texte_ansi.h"
#include "invoice/controle/execution_controle.h"
#include "velorand/utf8_qt.h"

namespace velorand::invoice {
namespace {

// The supporting document chosen is the Vitale card (item data 4): the list
// holds four design positions (0 to 3) and the card entry is added after them.
bool PieceCarteVitale(const caresheet::LectureFormsoin& l) { return l.donneeNaturePiece == 4; }

}  // namespace

// Returns true when the sheet is in error or the check must stop, and abandon tells the two apart:
// true means stop now, false with a true result means the error is noted and the other tests may
// still run.
bool ControlerPrealables(ExecutionControle& x, bool& abandon) {
  ContexteApplication& ctx = x.ctx;
  sheet::facture& f = ctx.feuille.facfse;
  sheet::ReponsesControleFacture& reponses = ctx.feuille.reponsescontrolefacture;
  // 1.
  abandon = false;
  // The state of an earlier check is cleared here, so this must run before any section that
  // records an error.
  x.resultat = false;
  x.termine = false;
  // Ends the check from any step: sets abandon and gives the true that the function returns.
  const auto fin = [&] {
    abandon = true;
    return true;
  };
  const bool desynchronise = x.feuille.signatureDesynchronisee();

  // 2. Free medical care.
  const AssureVitale& a = ctx.cartes.vitale.assure;
  // All three codes must match for the patient to be under free care. The sheet and the form must
  // then both say so; either one missing raises the anomaly.
  if (a.regime == QLatin1String("08") && a.caisse == QLatin1String("835") && a.centre == QLatin1String("0300") &&
      !(f.smgfse == QLatin1String("O") && x.feuille.soinsMedicauxGratuits) &&
      !x.anomalie(N("Le patient entre dans le cadre des soins médicaux gratuits") + SautLigne() +
                  N("Vous ne pouvez le désactiver dans la facture")))
    return fin();
  // 3.
  if (x.feuille.soinsMedicauxGratuits) {
    if (x.feuille.tiersPayantAMC && !x.anomalie(N("Pas de tiers payant complémentaire pour des soins médicaux gratuits")))
      return fin();
    // Free care goes with document 1, which is set without asking. The form is touched only when
    // another one is chosen.
    if (x.feuille.indexNaturePiece != 1) x.choisirNaturePiece(1);
    // Compared in exact cents: a single-precision rounding could hide a cent.
    if (f.montantsmg > Montant() && x.services.TotalPECAMOSMG() > f.montantsmg &&
        !x.anomalie(N("Montant PEC SMG invalide (inférieure à la prise en charge AMO)")))
      return fin();
  }
  // 4. Replacement.
  if (ctx.cartes.praticien.moderemplacement == 1 && desynchronise &&
      !x.anomalie(N("Mode désynchronisé impossible en situation de remplacement")))
    return fin();
  // 5. The care-pathway panel.
  const bool panneau = x.feuille.panneauParcoursVisible;
  // The panel and the speciality must agree; the two tests are opposites, so at most one can fire.
  if (ctx.cartes.praticien.specialiteparcours && !panneau &&
      !x.anomalie(N("Votre Spécialité doit gérer le parcours coordonné de soins") + SautLigne() +
                  N("Activez son affichage dans Velorand.ini")))
    return fin();
  if (!ctx.cartes.praticien.specialiteparcours && panneau &&
      !x.anomalie(N("Votre Spécialité ne doit pas gérer le parcours coordonné de soins") + SautLigne() +
                  N("Désactivez son affichage dans Velorand.ini")))
    return fin();
  // 6. The care-pathway entry.
  const int parcours = x.services.VerifierSaisieParcours();
  // Checking the entry may have changed the form, so it is read again before the steps below use
  // x.feuille.
  x.relire();
  // -1 stops at once. -2 is an error without a stop and waits for the signing test.
  if (parcours == -1) return fin();
  // 7. The card's signing right.
  if (ctx.cartes.cps.champSituation(19) != QLatin1String("1") && ctx.cartes.codeporteurvalide && !desynchronise) {
    if (!x.anomalie(N("Carte CPS ne permettant pas la signature de facture.") + SautLigne() +
                    N("Vous ne pouvez enregistrer sauf en mode désynchronisé")))
      return fin();
  } else if (parcours == -2) {
    x.resultat = true;
  }
  // 8. AMO rights at the reference date.
  if (f.smgfse != QLatin1String("O") && x.feuille.tiersPayantAMO && x.reglages.cartevirtuelle == 0) {
    QString libelle;
    const sheet::lignesaisie& l0 = ctx.feuille.saisiefse[0];
    const QDate reference =
        cards::rights::DateReferenceDroits(ctx.cartes.praticien.categoriepraticien, ctx.cartes.cps.champSituation(13),
                                    x.services.DateDernierActe(), f.datpres, l0.datesaisie, l0.prestasaisie, libelle);
    // A reference, so the reply stays with the sheet: 0 not asked, 1 yes, 2 no. A yes is not asked
    // again; a no is, if the box has been ticked once more.
    int& reponse = reponses.tiersdroitsechus;
    if (cards::rights::DroitsAMOExpires(ctx, reference) && (reponse == 0 || reponse == 2)) {
      const QString question = N("Voulez-vous quand même pratiquer le tiers payant sur la part Assurance Maladie "
                                 "Obligatoire ?");
      const QString texte =
          f.datpres.trimmed().isEmpty()
              ? N("La date de fin des droits de la Carte Vitale est dépassée, la carte doit être mise à jour") +
                    SautLigne() + SautLigne() + question
              : N("La date de fin des droits de la Carte Vitale est dépassée") + SautLigne() +
                    N("ou la date de prescription est antérieure à la date de début des droits de la Carte Vitale") +
                    SautLigne() + N("la carte doit être mise à jour") + SautLigne() + question;
      const Dialogues::Reponse r = x.dialogues.message(QStringLiteral("Velorand"), texte, Dialogues::Icone::Aucune,
                                                       Dialogues::Boutons::OuiNonAnnuler);
      if (r == Dialogues::Oui) {
        reponse = 1;
        // The yes is also recorded on the sheet as a forced AMO right, code "Y".
        cards::rights::AjouteForcageAMO(ctx.feuille.facfse, QStringLiteral("Y"));
      } else if (r == Dialogues::Non) {
        reponse = 2;
        // No unticks the box and puts the sheet in error, since the form no longer matches what
        // was being checked; the remaining steps still run.
        x.cocher(caresheet::CaseFacture::TiersPayantAMO, false);
        x.resultat = true;
      } else {
        return fin();
      }
    }
  }
  // 9. A card without coverage periods.
  const int benec = ctx.cartes.benec;
  // The position is tested first, as beneficiaire() counts from 1 to the size. A card that was not
  // read, or a desynchronised sheet, is not concerned.
  if (benec >= 1 && benec <= ctx.cartes.vitale.benef.size() &&
      ctx.cartes.vitale.beneficiaire(benec).percc.isEmpty() && ctx.cartes.positions.dispositionvitale == 2 &&
      ctx.cartes.vitalelue && !desynchronise &&
      !x.anomalie(N("Carte VITALE invalide pour une feuille de soins (aucune période de droits).") + LfCr() +
                  N("Relisez la carte VITALE")))
    return fin();
  // 10. Degraded mode with the Vitale card as supporting document.
  if (x.feuille.modeDegrade() && PieceCarteVitale(x.feuille)) {
    // Returns true whichever button is chosen, so the sheet is in error either way; only a stop
    // sets abandon.
    if (!x.anomalie(N("Pièce justificative Carte VITALE invalide en mode dégradé. Indiquez attestation ou autre ou "
                      "changez de mode de sécurisation")))
      abandon = true;
    return true;
  }
  // Still true here if an earlier step noted an error without stopping, such as a care-pathway
  // answer of -2 or third-party payment refused in step 8.
  return x.resultat;
}

}  // namespace velorand::invoice
