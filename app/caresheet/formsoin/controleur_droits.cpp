// The care-sheet form's invoice-mode and CMU reactions that open the rights
// dialogs of the card area.
#include "caresheet/formsoin/controleur_formsoin.h"

#include "cards/rights/choix_cmu.h"
#include "cards/rights/complementaire_manuel.h"
#include "rules/complementaires/contrats.h"
#include "cards/rights/droits_complementaires.h"
#include "cards/rights/forcages.h"
#include "cards/rights/sans_vitale.h"
#include "common/contexte.h"
#include "data/bases.h"
#include "velorand/utf8_qt.h"

#include <QSqlQuery>

namespace velorand::caresheet {

namespace {

// What the rights dialogs recompute goes through the form's hooks; they ask
// nothing else of the sheet.
class FeuilleDesCrochets : public cards::FeuilleSoinsCartes {
 public:
  // Only a reference is kept, so the hooks object must outlive this adapter. brancherDroits passes
  // the controller's own hooks.
  explicit FeuilleDesCrochets(CrochetsFormsoin& c) : c_(c) {}
  void ChargerParamFeuille() override {}
  void ConstruireFeuilleSoins() override {}
  void AfficherDroitsPatient() override {}
  void ChargeActesPersonnels() override {}
  void ChargerSaisieActes(int, int, int) override {}
  void ChargeListeBanques() override {}
  void RevenirAuxActes() override {}
  void CalculerRemboursements() override { c_.CalculerRemboursements(); }
  void CalculerTotauxFeuille() override { c_.CalculerTotauxFeuille(); }
  void AfficherMontantsRembourses() override { c_.AfficherMontantsRembourses(); }

 private:
  CrochetsFormsoin& c_;
};

}  // namespace

// feuilleDroits_ is made before the clicks are wired because their dialogs dereference it.
// crochets_ must already be set, which the constructor sees to.
void ControleurFormsoin::brancherDroits() {
  feuilleDroits_ = std::make_unique<FeuilleDesCrochets>(*crochets_);
  modele_.brancher(N(formsoin::kModeSansVitale), Evenement::Click, [this](const QString&) { mdfseSansVitale_Click(); });
  modele_.brancher(N(formsoin::kModeFSE), Evenement::Click, [this](const QString&) { fsevalid_Click(); });
  modele_.brancher(N(formsoin::kFseSansVitale), Evenement::Click, [this](const QString&) { fsessvitale_Click(); });
  modele_.brancher(N(formsoin::kForcerCMU), Evenement::Click, [this](const QString&) { CMU_Click(); });
  brancherOptions();
}

// Setting a value from code can run the box's own Click reaction, so callers put their state in
// order first or, as refuser does, raise a guard.
void ControleurFormsoin::cocher(const char* nom, bool coche) { modele_.definirValeur(N(nom), coche ? 1 : 0); }

// Stricter than beneficiaireAvecPin: the Vitale card must have been read as well. fsevalid_Click
// uses it to choose between revalidating the secured mode and the no-card route.
bool ControleurFormsoin::carteprete() const {
  const cards::EtatCartes& c = ctx_.cartes;
  return c.benec > 0 && c.codeporteurvalide && c.vitalelue;
}

bool ControleurFormsoin::beneficiaireAvecPin() const { return ctx_.cartes.codeporteurvalide && ctx_.cartes.benec != 0; }

// Touches neither fsesansvitale nor the boxes. Callers that also drop the no-card state do that
// themselves.
void ControleurFormsoin::desecuriser() {
  ctx_.feuille.facfse.ident.fsevalid = QStringLiteral("N");
  if (menuMiseEnForme) menuMiseEnForme(false);
}

// With no window provider the answer is false, which callers treat like a refused dialog. The
// controller's own card form stands in when no other is attached.
bool ControleurFormsoin::dialogueSansVitale() {
  if (!fenetresDroits) return false;
  cards::rights::FeuilleDroits feuille{formulaireCartes ? *formulaireCartes : cartesPropres_, casesDroits_,
                                       *feuilleDroits_, ctx_.feuille};
  return cards::rights::ChoisirDroitsSansVitale(ctx_, *fenetresDroits, feuille) == cards::rights::DroitsAcceptes;
}

// fsesansvitale is set before the box is ticked. fsessvitale_Click returns at once on a ticked
// box, so the tick cannot undo the flag.
void ControleurFormsoin::sansVitaleAcceptee() {
  ctx_.feuille.facfse.ident.fsevalid = QStringLiteral("N");
  ctx_.feuille.facfse.fsesansvitale = true;
  if (menuMiseEnForme) menuMiseEnForme(false);
  modele_.montrer(N(formsoin::kFseSansVitale), true);
  ramenerDevant(N(formsoin::kFseSansVitale));
  cocher(formsoin::kFseSansVitale, true);
}

// Both flags are lowered first, so every early exit leaves the sheet without a no-card state. Only
// sansVitaleAcceptee raises fsesansvitale again.
void ControleurFormsoin::mdfseSansVitale_Click() {
  facture& f = ctx_.feuille.facfse;
  f.fsesansvitale = false;
  f.pourletla = false;
  if (!beneficiaireAvecPin()) {
    desecuriser();
    cocher(formsoin::kModeFSE, false);
    return;
  }
  // An XML import that gives a numeric no-card situation needs no dialog.
  const QString& situationXML = options.situationssvitaleXML;
  // An empty situation is not numeric: "3" skips the dialog during an import, while "" or "3a"
  // opens it.
  bool numerique = !situationXML.isEmpty();
  for (QChar c : situationXML) numerique = numerique && c.isDigit();
  const bool importe = ctx_.scrutation.importxmlencours && numerique;
  if (!importe && !dialogueSansVitale()) {
    desecuriser();
    cocher(formsoin::kModeFSE, false);
    return;
  }
  sansVitaleAcceptee();
  // Must follow sansVitaleAcceptee. Unticking can run fsevalid_Click, which clears fsesansvitale
  // unless the no-card box is already ticked.
  cocher(formsoin::kModeFSE, false);
}

// Unticked, the sheet becomes unsecured. Ticked with the card ready, the secured choice is
// revalidated; ticked without it, the no-card dialog decides and the box ends unticked either way.
void ControleurFormsoin::fsevalid_Click() {
  if (modele_.c(N(formsoin::kModeFSE)).valeur != 1) {
    desecuriser();
    if (modele_.c(N(formsoin::kFseSansVitale)).valeur != 1) ctx_.feuille.facfse.fsesansvitale = false;
    return;
  }
  if (carteprete()) {
    // Card data have arrived: a secured choice waiting for them stands now.
    RevaliderModeSecurise();
    return;
  }
  if (beneficiaireAvecPin() && dialogueSansVitale()) sansVitaleAcceptee();
  else desecuriser();
  cocher(formsoin::kModeFSE, false);
}

// Reacts to unticking only: the no-card box gives its place back to the secured-mode box and the
// flag falls.
void ControleurFormsoin::fsessvitale_Click() {
  if (modele_.c(N(formsoin::kFseSansVitale)).valeur == 1) return;
  modele_.montrer(N(formsoin::kFseSansVitale), false);
  ramenerDevant(N(formsoin::kModeFSE));
  ctx_.feuille.facfse.fsesansvitale = false;
}

// A ticked box needs a patient, known contracts and a choice, from the import or the dialog. An
// unticked one clears the CMU data. Both end in finCMU, but a refusal returns before it.
void ControleurFormsoin::CMU_Click() {
  rules::EtatComplementaires& cp = ctx_.complementaires;
  facture& f = ctx_.feuille.facfse;
  if (refusCMU_) return;
  if (modele_.c(N(formsoin::kForcerCMU)).valeur == 1) {
    // A refused or cancelled forcing leaves the sheet as it was: the box is
    // unticked without the unticked reaction's effects.
    const QString complementaireAvant = cp.contratcourant.numero;
    auto refuser = [&] {
      refusCMU_ = true;
      cocher(formsoin::kForcerCMU, false);
      refusCMU_ = false;
      cp.contratcourant.numero = complementaireAvant;
    };
    // Emptied before the checks and the dialog. refuser puts the saved number back, and an
    // accepted choice writes its own further down.
    cp.contratcourant.numero.clear();
    if (ctx_.cartes.benec == 0) {
      ctx_.dialogues.message(QStringLiteral("Velorand"),
                             QStringLiteral("CMU : Choisissez déjà un patient ou bien lisez la carte VITALE"));
      refuser();
      return;
    }
    // Both contract numbers must be known, and the first unknown one refuses the forcing. Imports
    // go through this test too.
    for (const QString& contrat : {cp.numcontratcmu, cp.numcontratcmubis}) {
      const bool connu = rules::complementaires::ContratConnu(ctx_, contrat);
      if (!connu) {
        ctx_.dialogues.message(QStringLiteral("Velorand"),
                               QStringLiteral("CMU : Le numéro de contrat CMU n'est pas connu : ") + contrat);
        refuser();
        return;
      }
    }
    const bool importe = ctx_.scrutation.importxmlencours;
    bool choisi = false;
    if (importe) {
      // The imported contract stands for the one the dialog's third choice
      // would type; the kind of CMU last chosen in the dialog applies.
      cp.cmu.contratcmusaisi = options.complementaireXML.contrat.left(10);
      choisi = true;
    } else if (fenetresDroits) {
      cards::rights::FeuilleDroits feuille{formulaireCartes ? *formulaireCartes : cartesPropres_, casesDroits_,
                                    *feuilleDroits_, ctx_.feuille};
      choisi = cards::rights::ForcerCMU(ctx_, *fenetresDroits, feuille);
    }
    // Reached on a cancelled dialog, and also when there is neither an import nor a window
    // provider.
    if (!choisi) {
      numerocontratCMU.clear();
      refuser();
      return;
    }
    cards::rights::AjouteForcageAMO(ctx_.feuille.facfse, QStringLiteral("N"));
    if (importe) {
      const ComplementaireXML& x = options.complementaireXML;
      complemebtairemutuelle& cc = f.cc;
      cc.domaine = Fixe(x.domaine.toUpper(), 20);
      cc.noadherent = Fixe(x.adherent.toUpper(), 8);
      cc.Routage = Fixe(x.routage.toUpper(), 2);
      cc.identifiantassureAMC = Fixe(x.assure.toUpper(), 15);
      cc.piecejustif = QStringLiteral("2");
      // The fields the import does not supply are blanked, so nothing of an earlier organisation
      // stays in them.
      cc.contratEDI = Blancs(19);
      cc.service = Blancs(10);
      cc.typeservice = Blancs(10);
      cc.operateurreglement = Blancs(10);
    } else {
      // Only a CMU chosen in the dialog marks the sheet: an imported one keeps
      // the import's own flag.
      if (cp.cmu.cmusortant) f.cc.typecontrat = QStringLiteral("01");
      else f.topcmu = true;
    }
    // Read from cp.cmu, which the import branch or the dialog must have filled by now.
    numerocontratCMU = cards::rights::SansBlancsFinaux(cards::rights::ContratDuChoixCMU(cp.cmu));
    cp.contratcourant.numero = numerocontratCMU;
  } else {
    f.cc.contrat = Blancs(10);
    f.cc.modegestion = 0;
    f.topcmu = false;
    numerocontratCMU.clear();
    cp.contratcourant.numero.clear();
    // tpcomp, and tpamo below, are written after their boxes are unticked, so "N" stands whatever
    // the box's reaction did.
    cocher(formsoin::kTiersPayantAMC, false);
    f.tpcomp = QStringLiteral("N");
    cocher(formsoin::kTiersPayantAMO, false);
    f.tpamo = QStringLiteral("N");
    // The card's complementary organisation goes with the CMU it stood for.
    cards::EtatCartes& c = ctx_.cartes;
    // benec counts from 1: with two beneficiaries, 1 and 2 pass while 0 and 3 are skipped.
    if (c.benec > 0 && c.benec <= c.vitale.benef.size()) {
      BeneficiaireVitale& ben = c.vitale.beneficiaire(c.benec);
      ben.mutuelle.clear();
      // The organisation is held twice, in mutuelle and in the raw field at posmutuelle. Both are
      // emptied so they agree, and a position outside the list is ignored.
      const int p = c.positions.posmutuelle;
      if (p >= 0 && p < ben.champs.size()) ben.champs[p].clear();
    }
  }
  finCMU();
}

// The complementary choice runs first, then the third-party boxes are ticked where they are not
// yet, so a ticked box does not run its reaction again.
void ControleurFormsoin::finCMU() {
  facture& f = ctx_.feuille.facfse;
  crochets_->ChoixModeComplementaire();
  if (modele_.c(N(formsoin::kForcerCMU)).valeur == 1) {
    if (modele_.c(N(formsoin::kTiersPayantAMO)).valeur != 1) casesDroits_.cocherTiersPayantAMO();
    // Ticking the box runs the complementary choice again.
    if (modele_.c(N(formsoin::kTiersPayantAMC)).valeur != 1) cocher(formsoin::kTiersPayantAMC, true);
    // Read back from the box rather than assumed, because the choice its tick started may have
    // changed it.
    f.tpcomp = modele_.estCoche(N(formsoin::kTiersPayantAMC)) ? QStringLiteral("O") : QStringLiteral("N");
  }
  // Index 1 is the list's second entry. A secured invoice, marked "O", keeps the document already
  // selected.
  if (f.ident.fsevalid != QLatin1String("O")) modele_.definirIndex(N(formsoin::kNaturePiece), 1);
}

}  // namespace velorand::caresheet
