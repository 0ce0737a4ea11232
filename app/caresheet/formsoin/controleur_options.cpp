// The care-sheet form's option reactions: invoice mode and signature,
// third-party payment, AME and free care, accident and work accident,
// maternity and the sheet's other options. Each change of a box runs the
// reactions of the boxes it ticks or unticks (the model raises them), then
// recomputes what the change alters.
#include "common/conversions.h"
#include "caresheet/parcours_actes.h"
#include "caresheet/donnees_feuille.h"
#include "caresheet/formsoin/accident_travail.h"
#include "cards/rights/droits_amo.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/titre_formsoin.h"
#include "caresheet/formsoin/montant_local.h"
#include "caresheet/tarification_feuille.h"
#include "caresheet/utilitaires_feuille.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "common/outils_texte.h"
#include "data/bases.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>
#include <QScopedValueRollback>

namespace velorand::caresheet {

namespace {

// A choice made for the whole sheet, offered to the lines already typed
// when one of them differs.
template <typename T>
void reporterSurLignes(ContexteApplication& ctx, T lignesaisie::*champ, const T& valeur, const QString& question) {
  // The template works for one field of lignesaisie, passed as a pointer to member, so the same
  // walk serves different sheet-wide choices. It changes lines only; the caller has already stored
  // the value on the sheet.
  auto& lignes = ctx.feuille.saisiefse;
  // ParcourirLignes gives back false when the callback stops it, so the negation reads "at least
  // one line holds another value". With the value 1 and lines holding 1, 1, 0, the walk stops on
  // the third and differe is true.
  const bool differe = !ParcourirLignes(lignes, [&](int l) { return lignes[static_cast<std::size_t>(l)].*champ == valeur; });
  // The test on differe comes first so that the user is not asked when the lines already agree.
  // Only an explicit Oui overwrites them; any other answer leaves the lines as typed.
  if (differe && ctx.dialogues.message(Titre, question, Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) ==
                     Dialogues::Oui)
    ParcourirLignes(lignes, [&](int l) {
      lignes[static_cast<std::size_t>(l)].*champ = valeur;
      // Returning true keeps the walk going to the next line; false would stop it after the first
      // one rewritten.
      return true;
    });
}

}  // namespace

// Ties the boxes to their reactions. The handlers capture this, so the controller must outlive the
// bindings held by the model. A reaction can tick or untick other boxes and so start further
// reactions before it ends; handlers that exclude each other rely on their unticked path being
// passive.
void ControleurFormsoin::brancherOptions() {
  ModeleFormsoin& m = modele_;
  // Index 1 gets no handler here, and mdfse_Click would fall through to its default for it. The
  // index is captured by value, since the loop variable is gone when the click comes.
  for (int i : {0, 2, 3, 4, 5})
    m.brancher(Indice(formsoin::kModesFacture, i), Evenement::Click, [this, i](const QString&) { mdfse_Click(i); });
  m.brancher(N(formsoin::kModesSignature), Evenement::Click, [this](const QString&) { signature140_Click(); });
  m.brancher(N(formsoin::kDRE), Evenement::Click, [this](const QString&) { DRE_Click(); });
  m.brancher(N(formsoin::kDRESansFSE), Evenement::Click, [this](const QString&) { dressfse_Click(); });
  m.brancher(N(formsoin::kActesEnSerie), Evenement::Click, [this](const QString&) {
    crochets_->CalculerRemboursements();
    crochets_->CalculerTotauxFeuille();
  });
  // ---- third-party payment, AME, free care
  m.brancher(N(formsoin::kTiersPayantAMO), Evenement::Click, [this](const QString&) { tpamo_Click(); });
  m.brancher(N(formsoin::kTiersPayantAMC), Evenement::Click, [this](const QString&) { crochets_->ChoixModeComplementaire(); });
  m.brancher(N(formsoin::kTopMutualiste), Evenement::Click,
             [this](const QString&) { ctx_.dialogues.message(Titre, N("TOPM impossible en 1.40")); });
  m.brancher(N(formsoin::kTitreMedecin), Evenement::Click, [this](const QString&) { Check7_Click(); });
  m.brancher(N(formsoin::kAideMedicaleEtat), Evenement::Click, [this](const QString&) { CASAME_Click(); });
  m.brancher(N(formsoin::kSoinsMedicauxGratuits), Evenement::Click, [this](const QString&) { CheckSMG_Click(); });
  // Handled when the box loses focus, not at each keystroke: the reaction parses the amount, may
  // open a message and prices the sheet again, which a half-typed number must not set off.
  m.brancher(N(formsoin::kMontantPriseEnChargeSMG), Evenement::LostFocus, [this](const QString&) { SMGMT_LostFocus(); });
  m.brancher(N(formsoin::kNumeroAdherent), Evenement::LostFocus, [this](const QString&) { crochets_->ChoixModeComplementaire(); });
  // ---- accident
  m.brancher(N(formsoin::kCasesAccident), Evenement::Click,
             [this](const QString& nom) { Check1_Click(ModeleFormsoin::Tableau(nom).second); });
  // Typing moves on by itself: two digits here send the focus to the caisse box, and three digits
  // there send it to the centre box. While remplirAccidentTravail writes these boxes,
  // options.remplissageAT holds the focus still.
  m.brancher(N(formsoin::kRegimeAccident), Evenement::Change, [this](const QString& nom) {
    const QString t = modele_.c(nom).texte;
    if (!options.remplissageAT && t.size() == 2 && EstNumerique(t)) modele_.donnerFocus(N(formsoin::kCaisseAccident));
  });
  m.brancher(N(formsoin::kCaisseAccident), Evenement::Change, [this](const QString& nom) {
    const QString t = modele_.c(nom).texte;
    if (!options.remplissageAT && t.size() == 3 && EstNumerique(t)) modele_.donnerFocus(N(formsoin::kCentreAccident));
  });
  m.brancher(N(formsoin::kNumeroAccident), Evenement::Change, [this](const QString& nom) {
    ctx_.feuille.facfse.noacc = modele_.c(nom).texte;
    cleacc_Change();
  });
  m.brancher(N(formsoin::kCleAccident), Evenement::Change, [this](const QString& nom) {
    // The key must reach the sheet before cleacc_Change runs, because that method takes the number
    // from its box but the key from facfse.cleacct. The other way round, it would check the
    // previous key.
    ctx_.feuille.facfse.cleacct = modele_.c(nom).texte;
    cleacc_Change();
  });
  m.brancher(N(formsoin::kDateAccident), Evenement::Change, [this](const QString&) { dateacc_Change(); });
  m.brancher(N(formsoin::kPremiersSoins), Evenement::Click, [this](const QString& nom) {
    if (modele_.c(nom).valeur == 1) modele_.definirTexte(N(formsoin::kDateAccident), dateDuJour());
  });
  m.brancher(N(formsoin::kCaisseATDeLaCarte), Evenement::Click, [this](const QString&) { Command3_Click(); });
  // ---- maternity and sheet options
  m.brancher(N(formsoin::kMaternite), Evenement::Click, [this](const QString&) { mater_Click(); });
  m.brancher(N(formsoin::kDateMaternite), Evenement::Change, [this](const QString&) { datmat_Change(); });
  m.brancher(N(formsoin::kActeNouveauNe), Evenement::Click, [this](const QString&) { Check4_Click(); });
  m.brancher(N(formsoin::kActeExonerant), Evenement::Click, [this](const QString&) { checkActeExonerant_Click(); });
  m.brancher(N(formsoin::kPrevention), Evenement::Click, [this](const QString&) { checkPrevention_Click(); });
  m.brancher(N(formsoin::kEnRapportALD), Evenement::Click, [this](const QString&) { Check2_Click(); });
  m.brancher(N(formsoin::kCarnetMedical), Evenement::Click, [this](const QString& nom) {
    ctx_.feuille.facfse.carnetm = modele_.c(nom).valeur != 0 ? N("O") : N("N");
  });
  m.brancher(N(formsoin::kPrescriptionMedecinSNCF), Evenement::Click, [this](const QString&) { Check5_Click(); });
  m.brancher(N(formsoin::kCentPourCentMedecinSNCF), Evenement::Click, [this](const QString& nom) {
    options.medecinSNCF100 = modele_.c(nom).valeur == 1;
    recalculer();
  });
  m.brancher(N(formsoin::kAlsaceMoselle), Evenement::Click, [this](const QString& nom) {
    ctx_.cartes.regimealsacemoselle = modele_.c(nom).valeur == 1 ? N("O") : N("N");
    recalculer();
  });
  m.brancher(N(formsoin::kLieuCabinet), Evenement::Click, [this](const QString&) { lieuexec_Click(); });
  m.brancher(N(formsoin::kLieuDeplacement), Evenement::Click, [this](const QString&) { lieuexec_Click(); });
  m.brancher(N(formsoin::kDatePiece), Evenement::Change, [this](const QString& nom) {
    modele_.definirTexte(nom, FormateDateSaisie(modele_.c(nom).texte));
  });
  m.brancher(N(formsoin::kOriginePiece), Evenement::Change, [this](const QString&) { origpj_Change(); });
  brancherParcours();
}

// A box that is not in the model counts as not chosen, and existe is tested first so that c is not
// asked for an unknown name. Only the value 1 counts as chosen.
bool ControleurFormsoin::optionChoisie(const char* tableau, int index) const {
  const QString nom = Indice(tableau, index);
  return modele_.existe(nom) && modele_.c(nom).valeur == 1;
}

int ControleurFormsoin::lignesUtilisees() const {
  int n = 0;
  // The callback both counts and continues: ++n > 0 is true from the first line on, so the walk is
  // not cut short and n ends as the number of lines visited, 0 for an empty sheet.
  ParcourirLignes(ctx_.feuille.saisiefse, [&n](int) { return ++n > 0; });
  return n;
}

void ControleurFormsoin::queueParcours() {
  {
    // The flag is up only while the list is filled. The inner block ends before ControlerParcours,
    // so the check runs with the flag back at its former value; the rollback also restores it if
    // the filling throws.
    const QScopedValueRollback<bool> remplissage(remplissageParcours_, true);
    crochets_->RemplirListeParcours(false);
  }
  crochets_->ControlerParcours();
}

void ControleurFormsoin::recalculerTout() {
  // This call comes before the pricing so that recalculer works from the complementary amounts it
  // leaves. It is given the current state of the AMC box, so callers must have finished ticking
  // and unticking before they come here.
  RazMontantCompForce(ctx_.feuille, modele_.estCoche(N(formsoin::kTiersPayantAMC)), ctx_.cartes.praticien.utilisationSTS,
                               ctx_.dialogues);
  recalculer();
}

// ---------------------------------------------------------------- invoice mode

bool ControleurFormsoin::secureSansAttente() const {
  // Either condition is enough: a ready card, or the signature choice of index 2, which lets the
  // secured mode stand without a card.
  return carteprete() || optionChoisie(formsoin::kModesSignature, 2);
}

// Brings fsevalid back in line with the card and signature when the secured mode is the one
// chosen. Unlike mdfse_Click it shows no message and moves no box; with another mode chosen it
// does nothing.
void ControleurFormsoin::RevaliderModeSecurise() {
  if (!optionChoisie(formsoin::kModesFacture, 0)) return;
  ctx_.feuille.facfse.ident.fsevalid = secureSansAttente() ? N("O") : N("N");
}

void ControleurFormsoin::mdfse_Click(int index) {
  facture& f = ctx_.feuille.facfse;
  // Each mode handled below sets pourletla, which is true after case 4 alone, so moving from that
  // mode to another cannot leave it behind.
  switch (index) {
    case 0: {
      f.pourletla = false;
      // Shared by the two ways into the secured mode: conditions met at once, or a card that
      // arrived while the message was open.
      const auto securiser = [&] {
        f.ident.fsevalid = N("O");
        f.fsesansvitale = false;
        cocher(formsoin::kFseSansVitale, false);
      };
      if (secureSansAttente()) return securiser();
      if (beneficiaireAvecPin()) {
        ctx_.dialogues.message(Titre, N("Mode sécurisé impossible sans lecture de carte VITALE"));
        // The card polling runs while the box is open: a card read meanwhile
        // gave the sheet its card, whose mode is this one.
        if (carteprete() && optionChoisie(formsoin::kModesFacture, 0)) return securiser();
        // No card came, so the choice is taken back: the secured option is cleared and the
        // non-secured one set in its place. Without a PIN beneficiary, the path further down
        // clears the secured option but sets no other.
        desecuriser();
        cocher(formsoin::kModeFSE, false);
        modele_.definirValeur(N(formsoin::kModeSecurise), 0);
        modele_.definirValeur(N(formsoin::kModeNonSecurise), 1);
        cocher(formsoin::kFseSansVitale, false);
        f.fsesansvitale = false;
        return;
      }
      desecuriser();
      modele_.definirValeur(N(formsoin::kModeSecurise), 0);
      cocher(formsoin::kModeFSE, false);
      return;
    }
    case 2: {
      desecuriser();
      f.fsesansvitale = false;
      f.pourletla = false;
      cocher(formsoin::kFseSansVitale, false);
      if (carteprete()) modele_.definirIndex(N(formsoin::kNaturePiece), 3);
      // The degraded mode is offered only for a chosen beneficiary whose card was not read. With a
      // card read, or benec below 1, the mode is already settled by the lines above.
      if (ctx_.cartes.vitalelue || ctx_.cartes.benec < 1) return;
      // Only CouvertureAcceptee leaves the sheet marked "N" in fsevalid with the no-card box
      // hidden. Any other outcome goes back through desecuriser. The FSE mode box is unticked in
      // both cases.
      if (ChoisirModeDegrade() == CouvertureAcceptee) {
        f.ident.fsevalid = N("N");
        f.fsesansvitale = false;
        // The menu callback is optional and is called only when the host has set one.
        if (menuMiseEnForme) menuMiseEnForme(false);
        modele_.montrer(N(formsoin::kFseSansVitale), false);
        cocher(formsoin::kFseSansVitale, false);
      } else {
        desecuriser();
      }
      cocher(formsoin::kModeFSE, false);
      return;
    }
    case 3:
    case 5:
      desecuriser();
      f.pourletla = false;
      f.fsesansvitale = false;
      cocher(formsoin::kFseSansVitale, false);
      return;
    case 4:
      desecuriser();
      f.pourletla = true;
      f.fsesansvitale = false;
      cocher(formsoin::kFseSansVitale, false);
      // The context is loaded only when a beneficiary is chosen; the mode itself is accepted
      // without one.
      if (ctx_.cartes.benec > 0) crochets_->ChargeContexteTLA();
      return;
    default:
      return;
  }
}

void ControleurFormsoin::signature140_Click() {
  ModeleFormsoin& m = modele_;
  // With signature index 1 the user picks the mode freely, the TLA mode only if the settings
  // enable it. Any other signature forces the secured mode and greys the choices, so that it
  // cannot be left by hand. Index 5 is in neither list, so its state is not touched here.
  if (optionChoisie(formsoin::kModesSignature, 1)) {
    m.activer(N(formsoin::kModeTLA), ctx_.parametres.tlaactif);
    for (int i : {3, 0, 1, 2}) m.activer(Indice(formsoin::kModesFacture, i), true);
    return;
  }
  m.definirValeur(N(formsoin::kModeSecurise), 1);
  m.activer(N(formsoin::kModeTLA), false);
  for (int i : {3, 0, 1, 2}) m.activer(Indice(formsoin::kModesFacture, i), false);
}

void ControleurFormsoin::DRE_Click() {
  // Leaves at once when the box is being unticked. This also ends the exchange with
  // dressfse_Click: each handler unticks the other's box, and the reaction that raises stops on
  // its own first line.
  if (modele_.c(N(formsoin::kDRE)).valeur != 1) return;
  cocher(formsoin::kDRESansFSE, false);
  bool garder = false;
  // The tick survives only if there is a beneficiary and ChoixModeComplementaire returns something
  // other than 0. With benec at 0 the choice is not even opened and the box is unticked.
  if (ctx_.cartes.benec != 0) garder = crochets_->ChoixModeComplementaire() != 0;
  if (!garder) cocher(formsoin::kDRE, false);
}

void ControleurFormsoin::dressfse_Click() {
  if (modele_.c(N(formsoin::kDRESansFSE)).valeur != 1) return;
  cocher(formsoin::kDRE, false);
  // A beneficiary is required here too, but the complementary choice is opened only when AMC is
  // not yet ticked, and its result does not untick the box, unlike in DRE_Click.
  if (ctx_.cartes.benec == 0) cocher(formsoin::kDRESansFSE, false);
  else if (!modele_.estCoche(N(formsoin::kTiersPayantAMC))) crochets_->ChoixModeComplementaire();
}

// ---------------------------------------------------------------- third-party payment

void ControleurFormsoin::tpamo_Click() {
  // The sheet's answer is written before the pathway check and the pricing, so that neither runs
  // against the former one.
  ctx_.feuille.facfse.tpamo = modele_.estCoche(N(formsoin::kTiersPayantAMO)) ? N("O") : N("N");
  crochets_->ControlerParcours();
  recalculer();
}

void ControleurFormsoin::Check7_Click() {
  // Ticking this box brings AMO third-party payment with it; unticking it leaves AMO as it is. The
  // test avoids ticking AMO again and repeating its reaction.
  if (modele_.estCoche(N(formsoin::kTitreMedecin)) && !modele_.estCoche(N(formsoin::kTiersPayantAMO))) cocher(formsoin::kTiersPayantAMO, true);
  crochets_->CalculerRemboursements();
  crochets_->CalculerTotauxFeuille();
}

void ControleurFormsoin::CASAME_Click() {
  // Unticking has no work to do, so the refusals below can simply untick the box: the reaction
  // this raises ends here. The refusals (CMU already set, no confirmation, unknown contract) all
  // come before the first write to the sheet, so a refused AME changes none of its fields.
  if (!modele_.estCoche(N(formsoin::kAideMedicaleEtat))) return;
  facture& f = ctx_.feuille.facfse;
  rules::EtatComplementaires& cp = ctx_.complementaires;
  if (f.topcmu) {
    ctx_.dialogues.message(Titre, N("Patient entrant déjà dans le cadre CMU : vous devez choisir soit CMU soit AME !"));
    cocher(formsoin::kAideMedicaleEtat, false);
    return;
  }
  const QString question =
      N("Confirmez-vous que le patient entre dans le cadre de l'aide médicale d'état de base ?\r\nATTENTION !!\r\n"
        "Pour les bénéficiaires de la seule AME complémentaire, indiquez simplement Tiers Payant complémentaire "
        "avec contrat 75500017");
  if (ctx_.dialogues.message(N("Gestion AME"), question, Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) !=
      Dialogues::Oui) {
    cocher(formsoin::kAideMedicaleEtat, false);
    return;
  }
  const QString contrat = cp.numcontratame;
  bool trouve = false;
  qint32 numero = 0;
  // Without a database trouve stays false, and the AME is refused just as for a contract that the
  // table does not hold.
  if (ctx_.bases) {
    QSqlQuery q = ctx_.bases->executer(
        N("select numero from mutuelles4 where numcontrat = ? and presta is null"), {contrat});
    trouve = q.next();
    if (trouve) numero = static_cast<qint32>(NZEntier(q.value(0)));
  }
  if (!trouve) {
    ctx_.dialogues.message(Titre, N("AME : Le numéro de contrat AME n'est pas connu : ") + contrat);
    cocher(formsoin::kAideMedicaleEtat, false);
    return;
  }
  ctx_.cartes.praticien.utilisationSTS = false;
  // Every field listed here is overwritten, the ones without a value by blanks of a set width, so
  // that nothing of a complementary chosen earlier remains in them.
  complemebtairemutuelle& cc = f.cc;
  cc.contrat = Fixe(contrat, 10);
  cc.aiguillage = Blancs(1);
  cc.indictrt = N("01");
  cc.piecejustif = N("2");
  cc.modegestion = 1;
  cc.typecontrat = N("00");
  cc.desactivationSTS = false;
  cc.contratEDI = Blancs(19);
  cc.domaine = Blancs(20);
  cc.hote = Blancs(3);
  cc.noadherent = Blancs(8);
  cc.Routage = Blancs(2);
  cc.service = Blancs(10);
  cc.typeservice = Blancs(10);
  cc.identifiantassureAMC = Blancs(15);
  // The current contract keeps the text as configured, not the ten-character form put in cc, and
  // the convention takes the numero of the row found above.
  cp.contratcourant.numero = contrat;
  cp.numeroconvention = numero;
  // The indicators go to the card form when one is attached, otherwise to the controller's own
  // copy, so the call has a target in both cases.
  cards::rights::AfficheIndicateursComplementaire(f, formulaireCartes ? *formulaireCartes : cartesPropres_);
  queueParcours();
  // Once accepted, the box is greyed: unticking it would undo none of the fields written above.
  modele_.activer(N(formsoin::kAideMedicaleEtat), false);
  modele_.definirIndex(N(formsoin::kNaturePiece), 1);
  // AMC is ticked only now that cc and the current contract are filled, because its click reaction
  // is ChoixModeComplementaire, which must find the AME contract in place.
  cocher(formsoin::kTiersPayantAMC, true);
  if (!modele_.estCoche(N(formsoin::kTiersPayantAMO))) cocher(formsoin::kTiersPayantAMO, true);
  QualifDepNTousActes(f);
  recalculer();
}

void ControleurFormsoin::CheckSMG_Click() {
  facture& f = ctx_.feuille.facfse;
  if (modele_.estCoche(N(formsoin::kSoinsMedicauxGratuits))) {
    if (ctx_.cartes.benec == 0) {
      // Unticking raises this same handler, whose else branch hides the amount, writes "N" and
      // prices the sheet again. The outer call can therefore just return.
      cocher(formsoin::kSoinsMedicauxGratuits, false);
      return;
    }
    modele_.montrer(N(formsoin::kLegendeMontantSMG), true);
    modele_.montrer(N(formsoin::kMontantPriseEnChargeSMG), true);
    const AssureVitale& a = ctx_.cartes.vitale.assure;
    // All three codes must match for the confirmation to be skipped: 08, 835 and 0300 pass without
    // a question, whereas 08, 835 and 0301 still get it. Card fields are trimmed first so that
    // padding does not break the comparison.
    const bool mines = a.regime.trimmed() == QLatin1String("08") && a.caisse.trimmed() == QLatin1String("835") &&
                       a.centre.trimmed() == QLatin1String("0300");
    if (!mines) {
      const QString question =
          N("Confirmez-vous que le patient entre dans le cadre des soins médicaux gratuits ?\r\nATTENTION !!\r\n"
            "Pour un acte gratuit, indiquez simplement QD=G\r\nATTENTION !!\r\n"
            "N'oubliez pas la mention Soins Médicaux Gratuits sur l'ordonnance");
      if (ctx_.dialogues.message(N("Gestion SMG"), question, Dialogues::Icone::Aucune,
                                 Dialogues::Boutons::OuiNon) != Dialogues::Oui) {
        // The amount box was shown before the question. The reaction to this unticking hides it
        // again and sets smgfse to "N", so a refusal needs no cleaning up here.
        cocher(formsoin::kSoinsMedicauxGratuits, false);
        return;
      }
    }
    f.smgfse = N("O");
    cocher(formsoin::kTiersPayantAMO, true);
    // Free care excludes accident, work accident and maternity. Their handlers untick this box in
    // turn when they are ticked, but their unticked branches do not touch it, so the exchange
    // stops after one step.
    for (const char* nom : {formsoin::kAccident, formsoin::kAccidentTravail, formsoin::kMaternite}) cocher(nom, false);
    if (modele_.c(N(formsoin::kMontantPriseEnChargeSMG)).visible && modele_.c(N(formsoin::kMontantPriseEnChargeSMG)).actif) modele_.donnerFocus(N(formsoin::kMontantPriseEnChargeSMG));
  } else {
    modele_.montrer(N(formsoin::kLegendeMontantSMG), false);
    modele_.montrer(N(formsoin::kMontantPriseEnChargeSMG), false);
    f.smgfse = N("N");
    crochets_->RazSMG();
  }
  queueParcours();
  recalculerTout();
}

void ControleurFormsoin::SMGMT_LostFocus() {
  const QString nom = N(formsoin::kMontantPriseEnChargeSMG);
  // The separator is converted in the box itself and the text read back afterwards, so the user
  // sees exactly what is parsed.
  modele_.definirTexte(nom, ConvertitSeparateurDecimal(modele_.c(nom).texte));
  // The optional keeps "no amount" apart from an amount of zero. A typed 0 is stored as an amount;
  // an empty box stores a zero amount and also calls RazSMG, without a message.
  std::optional<Montant> montant;
  const QString t = modele_.c(nom).texte.trimmed();
  if (!t.isEmpty()) {
    try {
      montant = Montant::DepuisTexte(t);
    } catch (const Erreur&) {
      // Not an amount: the amount taken in charge falls to 0, and the user is told why.
      ctx_.dialogues.message(Titre,
                             N("Montant pris en charge (SMG) : « %1 » n'est pas un montant, il est ramené à 0.").arg(t));
    }
  }
  if (montant) {
    ctx_.feuille.facfse.montantsmg = *montant;
  } else {
    ctx_.feuille.facfse.montantsmg = Montant();
    crochets_->RazSMG();
  }
  queueParcours();
  recalculerTout();
}

// ---------------------------------------------------------------- accident

void ControleurFormsoin::Check1_Click(int index) {
  ModeleFormsoin& m = modele_;
  facture& f = ctx_.feuille.facfse;
  const bool coche = m.c(Indice(formsoin::kCasesAccident, index)).valeur == 1;
  // Index 0 is the plain accident and any other index the work accident. Both use the same date
  // box, so the branch that unticks one must look at the other before hiding it.
  if (index == 0) {
    if (coche) {
      f.accfse = N("O");
      m.montrer(N(formsoin::kDateAccident), true);
      m.montrer(N(formsoin::kLegendeDateAccident), true);
      cocher(formsoin::kMaternite, false);
      cocher(formsoin::kSoinsMedicauxGratuits, false);
      m.definirValeur(N(formsoin::kAccidentOui), 1);
      m.definirValeur(N(formsoin::kAccidentNon), 0);
      m.definirTexte(N(formsoin::kDateAccidentRecto), m.c(N(formsoin::kDateAccident)).texte);
      // This raises the handler for the work accident, which hides the number, key and
      // organisation boxes. It keeps the date box, because the plain accident is already ticked at
      // that point.
      cocher(formsoin::kAccidentTravail, false);
      if (m.c(N(formsoin::kDateAccident)).visible && m.c(N(formsoin::kDateAccident)).actif) m.donnerFocus(N(formsoin::kDateAccident));
    } else {
      f.accfse = N("N");
      m.definirValeur(N(formsoin::kAccidentOui), 0);
      m.definirValeur(N(formsoin::kAccidentNon), 1);
      m.definirTexte(N(formsoin::kDateAccidentRecto), QString());
      // When this unticking comes from accidentTravailCoche, the work accident is ticked and still
      // needs the date box, which therefore stays on screen.
      if (!m.estCoche(N(formsoin::kAccidentTravail))) {
        m.montrer(N(formsoin::kDateAccident), false);
        m.montrer(N(formsoin::kLegendeDateAccident), false);
      }
    }
  } else if (coche) {
    accidentTravailCoche();
  } else {
    m.definirLegende(N(formsoin::kAccidentTravail), N("Accident Travail"));
    f.acctfse = N("N");
    for (const char* nom : {formsoin::kCleAccident, formsoin::kLegendeCleAccident, formsoin::kNumeroAccident, formsoin::kLegendeNumeroAccident, formsoin::kPremiersSoins, formsoin::kCaisseATDeLaCarte, formsoin::kLegendeCaisseAT, formsoin::kRegimeAccident,
                            formsoin::kCaisseAccident, formsoin::kCentreAccident})
      m.montrer(N(nom), false);
    if (!m.estCoche(N(formsoin::kAccident))) {
      m.montrer(N(formsoin::kDateAccident), false);
      m.montrer(N(formsoin::kLegendeDateAccident), false);
    }
  }
  // Reached from each branch, even when the work accident was cancelled and has unticked itself.
  // The forced amounts are dealt with before the reimbursements and totals, and the final pricing
  // follows the pathway refresh.
  RazMontantCompForce(ctx_.feuille, m.estCoche(N(formsoin::kTiersPayantAMC)), ctx_.cartes.praticien.utilisationSTS,
                               ctx_.dialogues);
  crochets_->CalculerRemboursements();
  crochets_->CalculerTotauxFeuille();
  queueParcours();
  recalculer();
}

void ControleurFormsoin::accidentTravailCoche() {
  ModeleFormsoin& m = modele_;
  facture& f = ctx_.feuille.facfse;
  const QString at = N(formsoin::kAccidentTravail);
  // The answer decides only the caption and the reminder. The work accident is recorded with or
  // without the form.
  if (ctx_.dialogues.message(Titre, N("Accident du travail : le patient présente-t-il le feuillet AT ?"),
                             Dialogues::Icone::Aucune, Dialogues::Boutons::OuiNon) == Dialogues::Oui) {
    m.definirLegende(at, N("Accident Travail avec feuillet AT"));
  } else {
    m.definirLegende(at, N("Accident Travail sans feuillet AT"));
    ctx_.dialogues.message(Titre, N("Nous vous rappelons que la règlementation exige la présence du feuillet AT pour "
                                    "réaliser une facture en nature d'assurance AT"));
  }
  f.acctfse = N("O");
  // The date box is in this first group, not the next, because it receives the focus right after
  // and has to be visible by then.
  for (const char* nom : {formsoin::kLegendeCaisseAT, formsoin::kRegimeAccident, formsoin::kCaisseAccident, formsoin::kCentreAccident, formsoin::kDateAccident}) m.montrer(N(nom), true);
  m.donnerFocus(N(formsoin::kDateAccident));
  for (const char* nom : {formsoin::kLegendeDateAccident, formsoin::kNumeroAccident, formsoin::kLegendeNumeroAccident, formsoin::kCleAccident, formsoin::kLegendeCleAccident}) m.montrer(N(nom), true);
  cocher(formsoin::kMaternite, false);
  cocher(formsoin::kSoinsMedicauxGratuits, false);
  cocher(formsoin::kAccident, false);
  m.definirLegende(N(formsoin::kLegendeCaisseAT), N("Caisse feuillet AT"));
  m.montrer(N(formsoin::kPremiersSoins), false);
  m.montrer(N(formsoin::kCaisseATDeLaCarte), true);
  const QStringList& accidents = ctx_.cartes.vitale.accidenttravail;
  if (accidents.isEmpty()) {
    // With no accident on the card, invoice mode 4 gets neither the prefill nor the message nor
    // the focus.
    if (!optionChoisie(formsoin::kModesFacture, 4)) {
      if (m.c(N(formsoin::kRegime)).texte == QLatin1String("01")) {
        // The two arrays go in pairs by position. Only empty accident boxes are filled from the
        // patient's own organisation: with regime "01" and a caisse already typed, the regime is
        // copied and the typed caisse stays.
        const char* boites[] = {formsoin::kRegimeAccident, formsoin::kCaisseAccident, formsoin::kCentreAccident};
        const char* sources[] = {formsoin::kRegime, formsoin::kCaisse, formsoin::kCentre};
        for (int i = 0; i < 3; ++i)
          if (m.c(N(boites[i])).texte.isEmpty()) m.definirTexte(N(boites[i]), m.c(N(sources[i])).texte);
      } else {
        ctx_.dialogues.message(Titre, N("Aucun accident du Travail n'est présent en carte VITALE. Saisissez les "
                                        "informations du feuillet AT"));
      }
      if (m.c(N(formsoin::kDateAccident)).visible && m.c(N(formsoin::kDateAccident)).actif) m.donnerFocus(N(formsoin::kDateAccident));
    }
  } else {
    // When no chooser is attached the result is 0, which is handled like a cancelled choice.
    const int choix = choixAccidentTravail ? choixAccidentTravail(accidents) : 0;
    if (choix == 0) {
      // Annuler or the close box unticks the work accident; AMO is ticked all the same.
      cocher(formsoin::kAccidentTravail, false);
      cocher(formsoin::kTiersPayantAMO, true);
      // The unticking above has already run the work-accident branch of Check1_Click, so acctfse
      // is "N" and the boxes are hidden. The outer Check1_Click still finishes its recalculation.
      return;
    }
    remplirAccidentTravail(choix);
  }
  if (m.c(at).valeur == 1) cocher(formsoin::kTiersPayantAMO, true);
}

namespace {

// Gives the text back unchanged when it reads as a date, and an empty string otherwise.
QString dateValide(const QString& texte) { return LireDateSaisie(texte).isValid() ? texte : QString(); }

}  // namespace

// What the work-accident choice's OK writes into the accident boxes.
void ControleurFormsoin::remplirAccidentTravail(int choix) {
  ModeleFormsoin& m = modele_;
  const QStringList& a = ctx_.cartes.vitale.accidenttravail;
  options.remplissageAT = true;
  // The destructor lowers the flag on every way out, exceptions included. It writes false and not
  // the earlier value, and runs after the final recalculer.
  struct Fin {
    bool& drapeau;
    ~Fin() { drapeau = false; }
  } fin{options.remplissageAT};
  // Number, key and date are emptied first because no choice is sure to fill all three: outside
  // regime 1 only the date is written. A choice of 3 leaves them empty and keeps the organisation
  // boxes as they were.
  for (const char* nom : {formsoin::kNumeroAccident, formsoin::kCleAccident, formsoin::kDateAccident}) m.definirTexte(N(nom), QString());
  if (choix == 1 || choix == 2) {
    // Choice 1 takes the organisation from entry 3 and the identifier from entry 5; choice 2 takes
    // entries 6 and 8. QStringList::value gives an empty string for an index past the end, so a
    // short list does not fail.
    const int base = choix == 1 ? 3 : 6;
    const OrganismeAT o = OrganismeAccident(a.value(base));
    m.definirTexte(N(formsoin::kRegimeAccident), o.regime);
    m.definirTexte(N(formsoin::kCaisseAccident), o.caisse);
    m.definirTexte(N(formsoin::kCentreAccident), o.centre);
    const QString ident = a.value(base + 2);
    // The regime is read back from its box, and "01" converts to 1. For regime 1 the identifier
    // yields number, key and date; for the others, and for text that is not a number, it is read
    // as a date only.
    if (m.c(N(formsoin::kRegimeAccident)).texte.toInt() == 1) {
      const NumeroAT n = LectureNumero(ident, aujourdhui());
      m.definirTexte(N(formsoin::kNumeroAccident), n.numero);
      m.definirTexte(N(formsoin::kCleAccident), n.cle);
      m.definirTexte(N(formsoin::kDateAccident), n.date);
    } else {
      const QString date = LectureDate(ident);
      m.definirTexte(N(formsoin::kDateAccident), choix == 1 ? dateValide(date) : date);
    }
  } else if (choix == 4) {
    cocher(formsoin::kPremiersSoins, false);
    // The entry is padded on the left to nine characters, so "", "0" and nine zeros are all
    // treated as no organisation, and the three boxes are emptied.
    const bool zero = a.value(0).trimmed().rightJustified(9, u'0') == QLatin1String("000000000");
    const OrganismeAT o = OrganismeAccident(a.value(0));
    m.definirTexte(N(formsoin::kRegimeAccident), zero ? QString() : o.regime);
    m.definirTexte(N(formsoin::kCaisseAccident), zero ? QString() : o.caisse);
    m.definirTexte(N(formsoin::kCentreAccident), zero ? QString() : o.centre);
  }
  recalculer();
}

void ControleurFormsoin::dateacc_Change() {
  const QString nom = N(formsoin::kDateAccident);
  // dateSaisie works on the box, so the text is read only after it. A date still being typed
  // empties both the copy on the front and facfse.dateaccmat.
  dateSaisie(nom);
  const QString t = modele_.c(nom).texte;
  const bool valide = LireDateSaisie(t).isValid();
  modele_.definirTexte(N(formsoin::kDateAccidentRecto), valide ? t : QString());
  // This field is shared with the maternity date: datmat_Change and mater_Click write it too, and
  // the last one to run decides its content.
  ctx_.feuille.facfse.dateaccmat = valide ? t : QString();
}

void ControleurFormsoin::cleacc_Change() {
  // Number and key are checked as one string, and a result other than 0 turns the key box red. It
  // is a visual mark only; the values stay stored.
  const QString numero = modele_.c(N(formsoin::kNumeroAccident)).texte + ctx_.feuille.facfse.cleacct;
  modele_.definirRouge(N(formsoin::kCleAccident), ControleNumero9(numero) != 0);
}

void ControleurFormsoin::Command3_Click() {
  ModeleFormsoin& m = modele_;
  // Overwrites whatever the accident boxes hold, unlike the prefill in accidentTravailCoche, which
  // spares what was typed. remplissageAT is not raised here, so the focus moves of these boxes
  // remain active.
  m.definirTexte(N(formsoin::kCentreAccident), m.c(N(formsoin::kCentre)).texte);
  m.definirTexte(N(formsoin::kCaisseAccident), m.c(N(formsoin::kCaisse)).texte);
  m.definirTexte(N(formsoin::kRegimeAccident), m.c(N(formsoin::kRegime)).texte);
  m.definirLegende(N(formsoin::kLegendeCaisseAT), N("Caisse en carte"));
}

// ---------------------------------------------------------------- maternity and options

void ControleurFormsoin::mater_Click() {
  ModeleFormsoin& m = modele_;
  facture& f = ctx_.feuille.facfse;
  if (m.estCoche(N(formsoin::kMaternite))) {
    f.matfse = N("O");
    m.montrer(N(formsoin::kDateMaternite), true);
    m.montrer(N(formsoin::kLegendeDateMaternite), true);
    // These boxes are unticked before dateaccmat is written below, so the maternity date is what
    // the field holds once their reactions are over.
    for (const char* nom : {formsoin::kAccident, formsoin::kAccidentTravail, formsoin::kSoinsMedicauxGratuits}) cocher(nom, false);
    if (m.c(N(formsoin::kDateMaternite)).visible && m.c(N(formsoin::kDateMaternite)).actif) m.donnerFocus(N(formsoin::kDateMaternite));
    // The accident's date does not stand for the maternity's.
    const QString t = m.c(N(formsoin::kDateMaternite)).texte;
    f.dateaccmat = LireDateSaisie(t).isValid() ? t : QString();
  } else {
    f.matfse = N("N");
    m.montrer(N(formsoin::kDateMaternite), false);
    m.montrer(N(formsoin::kLegendeDateMaternite), false);
  }
  queueParcours();
  recalculerTout();
}

void ControleurFormsoin::datmat_Change() {
  const QString nom = N(formsoin::kDateMaternite);
  // As for the accident, the box is processed first and its text read afterwards.
  dateSaisie(nom);
  const QString t = modele_.c(nom).texte;
  // A date that is not valid leaves no earlier accident date behind.
  ctx_.feuille.facfse.dateaccmat = LireDateSaisie(t).isValid() ? t : QString();
}

void ControleurFormsoin::Check4_Click() {
  facture& f = ctx_.feuille.facfse;
  const bool coche = modele_.c(N(formsoin::kActeNouveauNe)).valeur != 0;
  if (!coche) {
    // Unticking takes back justification code 3 from the services of the typed lines and leaves
    // other codes alone. It is done before the reimbursements are computed, so that they do not
    // use the withdrawn code.
    ParcourirLignes(ctx_.feuille.saisiefse, [&](int l) {
      const lignesaisie& ligne = ctx_.feuille.saisiefse[static_cast<std::size_t>(l)];
      for (int k = 0; k < DerniereLigne; ++k) {
        const qint16 slot = ligne.prestfac[static_cast<std::size_t>(k)];
        prestation_facturee& p = f.prest[static_cast<std::size_t>(slot)];
        if (p.codjustif == 3) p.codjustif = 0;
      }
      return l < DerniereLigne - 1;
    });
  }
  f.actenouveaune = coche;
  if (coche) {
    // Newborn act, prevention and exempting act exclude one another: ticking one unticks the other
    // two. The unticked paths of the three handlers change no box, so this cannot go round in
    // circles.
    cocher(formsoin::kPrevention, false);
    cocher(formsoin::kActeExonerant, false);
  }
  crochets_->CalculerRemboursements();
  crochets_->CalculerTotauxFeuille();
}

void ControleurFormsoin::checkActeExonerant_Click() {
  const bool coche = modele_.c(N(formsoin::kActeExonerant)).valeur != 0;
  ctx_.feuille.facfse.acteexoneranthorsfact = coche;
  if (coche) {
    cocher(formsoin::kActeNouveauNe, false);
    cocher(formsoin::kPrevention, false);
  }
  crochets_->CalculerRemboursements();
  crochets_->CalculerTotauxFeuille();
}

void ControleurFormsoin::checkPrevention_Click() {
  const bool coche = modele_.c(N(formsoin::kPrevention)).valeur != 0;
  ctx_.feuille.facfse.actionprevention = coche;
  if (coche) {
    cocher(formsoin::kActeNouveauNe, false);
    cocher(formsoin::kActeExonerant, false);
  }
  crochets_->CalculerRemboursements();
  crochets_->CalculerTotauxFeuille();
  // Prevention goes further than the other two exclusive boxes: it also refreshes the pathway list
  // and prices the acts again.
  queueParcours();
  recalculer();
}

void ControleurFormsoin::Check2_Click() {
  // A plain flag: the lines already typed keep their own ALD answer (only the
  // rights dialogs offer to carry it over) and nothing is priced again.
  ctx_.feuille.facfse.aldfse = modele_.c(N(formsoin::kEnRapportALD)).valeur != 0 ? N("O") : N("N");
}

void ControleurFormsoin::Check5_Click() {
  options.prescriptionSNCF = modele_.c(N(formsoin::kPrescriptionMedecinSNCF)).valeur == 1;
  // More than a flag: the AMO rate of an auxiliary's act for a regime-4
  // patient in situation 0401 reads it, so the acts already typed are priced
  // again; else they would keep the rate and amounts of the other answer.
  if (lignesUtilisees() > 0) recalculer();
}

void ControleurFormsoin::lieuexec_Click() {
  facture& f = ctx_.feuille.facfse;
  // Both location boxes lead here, but only the travel box is read: 1 when it is set, 0 otherwise.
  // If it is set while three typed lines hold 0, the question appears, and Oui puts 1 on all
  // three.
  f.lieuexecfse = modele_.c(N(formsoin::kLieuDeplacement)).valeur == 1 ? 1 : 0;
  reporterSurLignes(ctx_, &lignesaisie::lieuexec, f.lieuexecfse,
                    N("Voulez-vous reporter le choix lieu d'execution sur toutes les lignes d'actes déjà saisies ?"));
}

void ControleurFormsoin::origpj_Change() {
  const QString t = modele_.c(N(formsoin::kOriginePiece)).texte;
  // An empty origin is no wrong value.
  bool chiffres = t.size() <= 3;
  // Up to three digits are accepted: "12" stays plain, "1234" turns red for its length and "1A"
  // for its letter. The loop does not run on an empty text, which leaves it accepted.
  for (QChar c : t) chiffres = chiffres && c.isDigit();
  modele_.definirRouge(N(formsoin::kOriginePiece), !chiffres);
}

}  // namespace velorand::caresheet
