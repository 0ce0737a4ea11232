#include "payments/branchement_feuille.h"

#include "caresheet/appel_sts.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/montants_comp/mtcompmanuel.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "invoice/groups/feuille_en_saisie.h"
#include "invoice/sts/appel_sts.h"
#include "payments/brouillons_formsoin.h"
#include "payments/lb2035/ecriture_lb2035.h"
#include "payments/lb2035/transfert_fse.h"

namespace velorand::payments {

BranchementFeuille::BranchementFeuille(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin,
                                       cards::FormulaireCartes& cartes, cards::LectureCartes& lecture)
    : ctx_(ctx), formsoin_(formsoin) {
  lectures_ = std::make_unique<invoice::LecturesEnregistrementCartes>(ctx, lecture);
  entete_ = std::make_unique<invoice::ServicesEnteteContexte>(ctx, cartes);
  reglement_ = std::make_unique<invoice::ReglementEnregistrementFormsoin>(ctx, formsoin);
  apres_ = std::make_unique<ServicesApresEnregistrementBrouillons>(ctx, &formsoin);
  enregistrement_ = std::make_unique<invoice::EnregistrementFeuille>(formsoin, cartes, *lectures_, *entete_,
                                                                         *reglement_, *apres_);
  formsoin.enregistrement = [e = enregistrement_.get()] { e->enregreg_Click(); };
  // "Enregistrer le règlement seul" with CheckLb2035: the payment to the
  // accounting program inside the rows' unit, taken back when the unit fails.
  auto ajout = std::make_shared<lb2035::AjoutLb2035>();
  formsoin.transfertLb2035Reglement = [&ctx, &formsoin, ajout] {
    *ajout = {};
    return lb2035::TransfertFSELb2035(ctx, formsoin, 1, ajout.get()) ? -1 : 0;
  };
  formsoin.annulerTransfertLb2035Reglement = [&ctx, ajout] {
    const QString reste = lb2035::AnnulerTransfertFSELb2035(ctx, *ajout);
    *ajout = {};
    return reste;
  };
  formsoin.stockerBrouillon = [&ctx] { return StockerBrouillonFeuille(ctx); };
  formsoin.rechargerBrouillonPatient = [&ctx, &formsoin](qint32 identifiant) {
    return RechargerBrouillonPatientFeuille(ctx, formsoin, identifiant);
  };
  // The complementary tarification over this form's series: the pricing, the
  // check and the complementary mode reach it through AppelerSTSFeuille; the
  // button "Part complémentaire" opens the assistance on the whole invoice.
  invoice::ServicesAppelSTS sts;
  sts.formulaire = [&formsoin] { return invoice::LireFormulaireFacture(formsoin.facturation().lire()); };
  sts.entete = entete_.get();
  sts.calculerRemboursements = [&formsoin] { formsoin.crochets().CalculerRemboursements(); };
  sts.calculerTotauxFeuille = [&formsoin] { formsoin.crochets().CalculerTotauxFeuille(); };
  invoice::BrancherAppelSTS(ctx, std::move(sts));
  formsoin.appelerSTS = [&ctx] {
    qint32 acte = 0;
    caresheet::AppelerSTSFeuille(ctx, true, ctx.complementaires.motifappelSTS, acte, true);
  };
  // (The sheet's printing is wired by the program: printing::BrancherImpressionFeuille.)
  formsoin.montantsComplementairesManuels = [&ctx] { caresheet::MontrerMtCompManuel(ctx); };
  formsoin.compterFSE = [&ctx, e = entete_.get()] {
    invoice::CompterFSEEnSaisie(ctx, *e, false);
    return static_cast<int>(ctx.factures.constructeurs.nbfse);
  };
}

// The form may be gone by now (the main window owns it): its hooks are left
// alone. The STS call held this object's services: it goes with them.
BranchementFeuille::~BranchementFeuille() { ctx_.services.feuille.appelSTS = {}; }

void BranchementFeuille::RechargerBrouillon(qint32 numero) { RechargerBrouillonChoisi(ctx_, formsoin_, numero); }

}  // namespace velorand::payments
