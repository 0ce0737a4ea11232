#include "payments/branchement_feuille.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/montants_comp/mtcompmanuel.h"
#include "common/contexte.h"
#include "common/dialogues.h"
#include "invoice/groups/decoupage_fse.h"
#include "payments/brouillons_formsoin.h"
#include "payments/lb2035/transfert_fse.h"

namespace velorand {

BranchementFeuille::BranchementFeuille(ContexteApplication& ctx, ControleurFormsoin& formsoin, FormulaireCartes& cartes,
                                       LectureCartes& lecture)
    : ctx_(ctx), formsoin_(formsoin) {
  lectures_ = std::make_unique<facturation::LecturesEnregistrementCartes>(ctx, lecture);
  entete_ = std::make_unique<facturation::ServicesEnteteContexte>(ctx, cartes);
  reglement_ = std::make_unique<facturation::ReglementEnregistrementFormsoin>(ctx, formsoin);
  apres_ = std::make_unique<facturation::ServicesApresEnregistrementBrouillons>(ctx, &formsoin);
  enregistrement_ = std::make_unique<facturation::EnregistrementFeuille>(formsoin, cartes, *lectures_, *entete_,
                                                                         *reglement_, *apres_);
  formsoin.enregistrement = [e = enregistrement_.get()] { e->enregreg_Click(); };
  // "Enregistrer le règlement seul" with CheckLb2035: the payment to the accounting program first.
  formsoin.transfertLb2035Reglement = [&ctx, &formsoin] { return lb2035::TransfertFSELb2035(ctx, formsoin, 1) ? -1 : 0; };
  formsoin.stockerBrouillon = [&ctx] { return StockerBrouillonFeuille(ctx); };
  // The complementary tarification is not built: its commands say so rather
  // than doing nothing. (The sheet's printing is wired by the program:
  // printing::BrancherImpressionFeuille.)
  auto indisponible = [&ctx](const QString& quoi) {
    ctx.dialogues.message(QStringLiteral("Velorand"), quoi + QStringLiteral(" n'est pas encore disponible dans Velorand."),
                          Dialogues::Icone::Information);
  };
  formsoin.appelerSTS = [indisponible] {
    indisponible(QStringLiteral("L'assistance à la tarification de la part complémentaire"));
  };
  formsoin.montantsComplementairesManuels = [&ctx] { MontrerMtCompManuel(ctx); };
  formsoin.compterFSE = [&ctx, e = entete_.get()] {
    facturation::CompterFSE(ctx, *e, false);
    return static_cast<int>(ctx.factures.constructeurs.nbfse);
  };
}

// The form may be gone by now (the main window owns it): its hooks are left alone.
BranchementFeuille::~BranchementFeuille() = default;

void BranchementFeuille::RechargerBrouillon(qint32 numero) { RechargerBrouillonFeuille(ctx_, formsoin_, numero); }

}  // namespace velorand
