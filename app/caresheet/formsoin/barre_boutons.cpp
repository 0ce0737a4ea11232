// The care sheet's button bar besides the save: "&Brouillon", "Imprimer
// feuille", "Part complémentaire", "Règlement partiel"; the payment frame as
// the payment entry reads it; the payment saved alone; a reloaded draft's
// lines on the form.
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/titre_formsoin.h"

#include "common/conversions.h"
#include "caresheet/formsoin/controles_formsoin.h"
#include "caresheet/formsoin/montant_local.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "common/profil.h"
#include "data/bases.h"
#include "caresheet/reglements/lignes_paiements.h"
#include "caresheet/reglements/liste_reglements.h"
#include "caresheet/monnaie_feuille.h"
#include "common/monnaie.h"
#include "velorand/utf8_qt.h"

namespace velorand::caresheet {

// Takes a copy of the payment frame, so the payment entry works on plain values and not on the
// controls. A combo index outside its list leaves the matching code at the default of
// CadreReglement.
CadreReglement ControleurFormsoin::LireCadreReglement() const {
  const ModeleFormsoin& m = modele_;
  CadreReglement c;
  c.montantregle = m.c(N(formsoin::kMontantRegle)).texte;
  const EtatControle& modes = m.c(N(formsoin::kModeReglement));
  c.indexmode = modes.index;
  if (c.indexmode >= 0 && c.indexmode < modes.donnees.size()) c.codemode = modes.donnees.at(c.indexmode).toInt();
  const EtatControle& tiers = m.c(N(formsoin::kPayeur));
  c.indexpayeur = tiers.index;
  // The payer has no data attached to its entries: the position in the combo is looked up in
  // CodesPayeurs(), so both lists must keep the same order.
  if (c.indexpayeur >= 0 && c.indexpayeur < CodesPayeurs().size()) c.codepayeur = CodesPayeurs().at(c.indexpayeur);
  const EtatControle& banque = m.c(N(formsoin::kBanqueEmettrice));
  c.indexbanque = banque.index;
  // A bank picked from the list gives its entry; with no valid selection, whatever was typed in
  // the box is taken instead.
  c.textebanque = banque.index >= 0 && banque.index < banque.elements.size() ? banque.elements.at(banque.index)
                                                                              : banque.texte;
  c.lb2035 = m.estCoche(N(formsoin::kComptabiliserLb2035));
  // The codes of the whole bank list are passed on, not just the selected one; indexbanque points
  // into them.
  for (const QVariant& code : banque.donnees) c.codesbanqueslb2035 << code.toString();
  c.payepar = m.c(N(formsoin::kPayePar)).texte;
  c.hp = m.estCoche(N(formsoin::kHorsPlace));
  c.datencvisible = m.c(N(formsoin::kDateEncaissement)).visible;
  c.datenc = m.c(N(formsoin::kDateEncaissement)).texte;
  // The balance is normally the caption of a label; its text is read only when that caption is
  // empty.
  c.mtpaye = m.c(N(formsoin::kSoldeAPayer)).legende.isEmpty() ? m.c(N(formsoin::kSoldeAPayer)).texte : m.c(N(formsoin::kSoldeAPayer)).legende;
  c.nom = m.c(N(formsoin::kNomBeneficiaire)).texte;
  c.prenom = m.c(N(formsoin::kPrenomBeneficiaire)).texte;
  return c;
}

int ControleurFormsoin::SaisirReglement() {
  // The qualified name is required: inside this member, a plain SaisirReglement would find the
  // member itself and not the free function.
  const ResultatSaisieReglement r =
      velorand::caresheet::SaisirReglement(ctx_, LireCadreReglement(), SeparateurDecimalUtilisateur());
  if (r.patientsuivant) options.montantreporte = VersMonnaieCourante(ctx_, *r.patientsuivant);
  // Once a payment is recorded the amount box shows what is still owed, so a caller that may have
  // to undo it must save the typed text beforehand, as EnregistrerReglementSeul does.
  if (r.enregistre) modele_.definirTexte(N(formsoin::kMontantRegle), r.montantrestant);
  return r.resultat;
}

void ControleurFormsoin::regpar_Click() { SaisirReglement(); }

void ControleurFormsoin::Command5_Click() {
  if (ctx_.cartes.benec == 0) {
    ctx_.dialogues.message(Titre, N("Il faut au moins choisir un patient\r\nOu bien lire une carte VITALE"));
    return;
  }
  // Vitale polling is off while the draft is stored and the sheet reset; the refused draft and the
  // normal end each switch it back on.
  ctx_.scrutation.scrutationvitale = false;
  // The draft counts as stored only on -1. With no callback set, the click ends as a refusal does
  // and the sheet is kept.
  if (!stockerBrouillon || stockerBrouillon() != -1) {
    // The draft refused or abandoned: the sheet stays, with the focus.
    ctx_.scrutation.scrutationvitale = true;
    return;
  }
  InitialiserFeuilleSoins();
  AfficherMalade();
  AfficherPrescripteur();
  modele_.definirTexte(N(formsoin::kMontantRegle), QString());
  modele_.definirLegende(N(formsoin::kSoldeAPayer), QString());
  modele_.definirTexte(N(formsoin::kTotalFeuille), MontantLocal(Montant()));
  if (modele_.existe(N(formsoin::kPartsFeuille))) modele_.definirLegende(N(formsoin::kPartsFeuille), QString());
  if (modele_.existe(Indice(formsoin::kCodesActes, 0))) modele_.donnerFocus(Indice(formsoin::kCodesActes, 0));
  ctx_.scrutation.scrutationvitale = true;
  etat().nouveauprescripteur = false;
}

void ControleurFormsoin::Command1_Click() {
  if (ctx_.cartes.benec == 0) {
    ctx_.dialogues.message(Titre, N("Pas de patient en cours pour l'édition de la feuille de soins : Choisissez un "
                                    "patient ou bien lisez une carte VITALE"));
    return;
  }
  const IdentitePatient id = crochets_->identitePatient();
  if (imprimerFeuilleSoins) imprimerFeuilleSoins(id.nom, id.prenom);
}

void ControleurFormsoin::Command2_Click() {
  if (ctx_.cartes.benec == 0) {
    ctx_.dialogues.message(Titre, N("Pas de patient en cours pour l'édition des actes : Choisissez un patient ou bien "
                                    "lisez une carte VITALE"));
    return;
  }
  const IdentitePatient id = crochets_->identitePatient();
  if (imprimerActes) imprimerActes(id.nom, id.prenom);
}

// A practitioner who uses STS goes straight to it and meets none of the checks below. Otherwise
// the manual route needs complementary third-party payment, at least one act and a patient, tested
// in that order, so the first one lacking gives the message.
void ControleurFormsoin::BtnSTS_Click() {
  if (ctx_.cartes.praticien.utilisationSTS) {
    if (appelerSTS) appelerSTS();
    return;
  }
  if (ctx_.feuille.facfse.tpcomp != QLatin1String("O")) {
    ctx_.dialogues.message(Titre, N("La facture est hors tiers payant AMC : aucune tarification complémentaire n'est "
                                    "effectuée."),
                           Dialogues::Icone::Exclamation);
    return;
  }
  if (!compterFSE || compterFSE() == 0) {
    ctx_.dialogues.message(Titre, N("Vous devez saisir au moins un acte avant d'appeler l'assistance à la tarification "
                                    "de la part complémentaire."),
                           Dialogues::Icone::Exclamation);
    return;
  }
  if (ctx_.cartes.benec == 0) {
    ctx_.dialogues.message(Titre, N("Vous devez lire une carte Vitale ou choisir un patient avant d'appeler "
                                    "l'assistance à la tarification de la part complémentaire."),
                           Dialogues::Icone::Exclamation);
    return;
  }
  const QString crlf = N("\r\n");
  const QString question = N("Définition manuelle des montants complémentaires ") + crlf + crlf +
                           N("Sauf calcul spécifique le montant est défini par défaut pour un contrat 'responsable', "
                             "c'est à dire :") + crlf +
                           N("100% du tarif de responsabilité dans le parcours de soins") + crlf +
                           N("Hors parcours, la majoration du ticket modérateur reste à la charge du patient") + crlf;
  if (ctx_.dialogues.message(Titre, question, Dialogues::Icone::Question, Dialogues::Boutons::OuiNon) != Dialogues::Oui)
    return;
  if (montantsComplementairesManuels) montantsComplementairesManuels();
  crochets_->CalculerTotauxFeuille();
}

// Puts line `ligne` of the sheet into grid row `rangee`; a line out of range or a row the form
// does not have is ignored. The text is shown and the date filled in before the line is parsed,
// and its acts are bound last.
void ControleurFormsoin::AfficherLigneBrouillon(int ligne, int rangee) {
  if (ligne < 0 || ligne > DerniereLigne || !modele_.existe(Indice(formsoin::kCodesActes, rangee))) return;
  crochets_->AfficherSaisiePresta(rangee, ligne, true);
  modele_.definirTexte(Indice(formsoin::kDatesActes, rangee), ctx_.feuille.saisiefse[ligne].datesaisie);
  crochets_->AnalyserSaisiePresta(rangee, ligne);
  crochets_->AffecterLignePrestations(ligne);
}

void ControleurFormsoin::EnregistrerReglementSeul() {
  if (ctx_.cartes.benec == 0) {
    ctx_.dialogues.message(Titre, N("Il faut au moins choisir un patient\r\nOu bien lire une carte VITALE"));
    return;
  }
  if (modele_.estCoche(N(formsoin::kTiersPayantAMC)) || modele_.estCoche(N(formsoin::kTiersPayantAMO))) {
    ctx_.dialogues.message(Titre, N("Pas de feuille de soins en mode tiers payant pour ce mode"));
    return;
  }
  // What the frame records is taken back unless its rows are written, so a
  // second attempt records the payment once.
  const MarqueReglements marque = MarquerReglements(ctx_);
  // Kept because SaisirReglement replaces the typed amount with the remainder; a stopped save puts
  // it back so the user can try again.
  const QString montantTape = modele_.c(N(formsoin::kMontantRegle)).texte;
  // Stopped: the sheet stays on screen, its Vitale polling on as at the end.
  auto revenir = [&] {
    RevenirAuxReglements(ctx_, marque);
    modele_.definirTexte(N(formsoin::kMontantRegle), montantTape);
    ctx_.scrutation.scrutationvitale = true;
  };
  // A negative result ends the save before polling is stopped and before any row is written.
  if (SaisirReglement() < 0) return;
  ctx_.scrutation.scrutationvitale = false;
  ctx_.scrutation.scrutationcps = false;
  // No invoice: no insurer payment is expected.
  PaiementsFSE p = PaiementsDeLaFeuille(0);
  p.tpamo = p.tpcomp = false;
  // Without a transfer callback the payment is still recorded, just not passed to the accounts,
  // even with the box ticked.
  const bool transferer = modele_.estCoche(N(formsoin::kComptabiliserLb2035)) && transfertLb2035Reglement;
  // The payment and its accounting transfer in one unit: a payment recorded
  // without its transfer would be corrupted data. The rows are committed only
  // once the accounting program has the payment; a commit refused after it
  // takes the payment back out of the accounts.
  bool transfere = false;
  auto reprendre = [&](const Erreur& e) {
    // The transfer is undone only if it had gone through. A text returned by the undo is added to
    // the first error's message under the same number; when it is empty, reprendre returns and the
    // caller's `throw;` passes on the original exception.
    const QString reste =
        transfere && annulerTransfertLb2035Reglement ? annulerTransfertLb2035Reglement() : QString();
    if (!reste.isEmpty()) throw Erreur(e.numero(), e.description() + N("\r\n") + reste);
  };
  try {
    // Thrown inside the try block, so that a closed database takes the same way back as a failed
    // write.
    if (!ctx_.bases) throw Erreur(numeros::ErreurInattendue,
                   N("La base de facturation n'est pas ouverte : le règlement n'est pas enregistré."));
    data::UniteDeTravail unite(*ctx_.bases, {N("facturation")});
    EnregistrerPaiementsFSE(*ctx_.bases, ctx_.feuille, p);
    if (transferer) {
      if (transfertLb2035Reglement() != -1) {  // refused: the unit rolls back
        revenir();
        return;
      }
      transfere = true;
    }
    unite.valider();
  } catch (const Erreur& e) {
    // The frame and the payments in memory are restored before reprendre, which may throw and
    // would skip anything placed after it.
    revenir();
    reprendre(e);
    throw;
  } catch (const std::exception& e) {
    revenir();
    reprendre(Erreur(numeros::ErreurInattendue, QString::fromLocal8Bit(e.what())));
    throw;
  }
  // With noupatient = 1 in [options] the patient is dropped before the sheet is reset; otherwise
  // the same patient stays chosen for the next entry.
  if (LireEntier(ctx_.fichierinilocal, "options", "noupatient", 0) == 1) ctx_.cartes.benec = 0;
  InitialiserFeuilleSoins();
  BasculerPanneauActes();
  AfficherPrescripteur();
  ViderPartieReglement();
  ctx_.scrutation.scrutationvitale = true;
  ctx_.feuille.prescripteurmodifie = false;
}

// Gathers what the payment rows need from the sheet, the form and the context. The third-party
// flags are true only for "O"; EnregistrerReglementSeul passes invoice number 0 and then clears
// both flags itself.
PaiementsFSE ControleurFormsoin::PaiementsDeLaFeuille(qint32 nofse) const {
  PaiementsFSE p;
  p.nofse = nofse;
  p.montanttotal = ctx_.feuille.facfse.mttotal;
  p.tpamo = ctx_.feuille.facfse.tpamo == QLatin1String("O");
  p.tpcomp = ctx_.feuille.facfse.tpcomp == QLatin1String("O");
  p.nom = modele_.c(N(formsoin::kNomBeneficiaire)).texte;
  p.prenom = modele_.c(N(formsoin::kPrenomBeneficiaire)).texte;
  p.datefds = LireDateSaisie(modele_.c(N(formsoin::kDateFeuille)).texte);
  p.idps = ctx_.cartes.praticien.idpscourant;
  p.idpatient = ctx_.idpatientcourant;
  p.monnaietarif = ctx_.parametres.devisetarifs;
  p.lignes = ctx_.reglements.lignesreglement;
  // The codes of all the payment modes are listed in combo order, so that a mode's index can be
  // turned into its code.
  for (const QVariant& v : modele_.c(N(formsoin::kModeReglement)).donnees) p.codesmodes << v.toInt();
  return p;
}

// Clears the recorded payments and the amount already paid together with the boxes that display
// them, so that the next sheet does not start with the previous one's figures.
void ControleurFormsoin::ViderPartieReglement() {
  ViderReglements(ctx_);
  ctx_.feuille.montantdejaregle = Montant();
  modele_.definirTexte(N(formsoin::kMontantRegle), QString());
  modele_.definirLegende(N(formsoin::kSoldeAPayer), QString());
  modele_.definirLegende(N(formsoin::kTotalTiersPayant), QString());
  modele_.definirTexte(N(formsoin::kTotalFeuille), MontantLocal(Montant()));
  // The shares under the total went with it.
  if (modele_.existe(N(formsoin::kPartsFeuille))) modele_.definirLegende(N(formsoin::kPartsFeuille), QString());
}

}  // namespace velorand::caresheet
