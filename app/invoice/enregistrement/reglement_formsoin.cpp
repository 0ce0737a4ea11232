#include "invoice/enregistrement/reglement_formsoin.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "common/conversions.h"
#include "common/contexte.h"
#include "invoice/groupes_fse.h"
#include "caresheet/reglements/lignes_paiements.h"

namespace velorand::invoice {
namespace {

// The payment mode "to be chosen later" (ident of table modereglement).
constexpr int ModeAChoisirPlusTard = 10;

}  // namespace

bool ReglementEnregistrementFormsoin::PreparerReglement() {
  marque_ = caresheet::MarquerReglements(ctx_);
  montantTape_ = formsoin_.facturation().lire().montantRegle;
  fse_.clear();
  return formsoin_.SaisirReglement() == 0;
}

void ReglementEnregistrementFormsoin::ChoisirModeApresVitale(const ReglagesFacture& reglages) {
  QList<caresheet::LigneReglement>& lignes = ctx_.reglements.lignesreglement;
  if (reglages.lienlb2035 != 1 || reglages.reglementapresvitale == 0 || lignes.isEmpty()) return;
  const caresheet::LectureFormsoin feuille = formsoin_.facturation().lire();
  const QList<QVariant>& donnees = feuille.donneesModesReglement;
  caresheet::LigneReglement& derniere = lignes.last();
  if (donnees.value(derniere.indexmode).toInt() != ModeAChoisirPlusTard || !formsoin_.choixModeReglement) return;
  const int choix = formsoin_.choixModeReglement(feuille.modesReglement, donnees);
  if (choix < 0 || choix >= donnees.size() || donnees.at(choix).toInt() == ModeAChoisirPlusTard) return;
  derniere.indexmode = choix;
  derniere.codemode = donnees.at(choix).toInt();
}

void ReglementEnregistrementFormsoin::AnnulerReglement() {
  caresheet::RevenirAuxReglements(ctx_, marque_);
  formsoin_.facturation().montantRegle(montantTape_);
  fse_.clear();
}

void ReglementEnregistrementFormsoin::FSEFormatee(int index, const ContexteConstructeurs& c) {
  if (index < 1) return;
  while (fse_.size() < index) fse_.append(FSEConstruite{});
  FSEConstruite& f = fse_[index - 1];
  f = FSEConstruite{};
  f.montantamo = c.montantamofse;
  f.montantamc = c.montantcompfse;
  // Every act the FSE carries gets its row, not only the numbered ones: the
  // statistics count each Z of a group and a leading travel allowance.
  for (const auto& acte : c.actesdelafse) f.actes.insert({acte.first, acte.second});
}

void ReglementEnregistrementFormsoin::EcrireLignes(const QList<qint32>& numeros) {
  for (int i = 0; i < numeros.size(); ++i) {
    caresheet::PaiementsFSE p = formsoin_.PaiementsDeLaFeuille(numeros[i]);
    p.factureNeuve = true;
    if (i < fse_.size()) {
      p.montantamo = fse_[i].montantamo;
      p.montantamc = fse_[i].montantamc;
      // Only this FSE's own acts: every act of a split sheet written under
      // each of its FSE would count twice in the act statistics.
      const QSet<QPair<int, int>> actes = fse_[i].actes;
      p.acteDeLaFSE = [actes](int ligne, int rang) { return actes.contains({ligne, rang}); };
    } else {
      // An invoice the builders did not report: no act of the sheet is its.
      p.acteDeLaFSE = [](int, int) { return false; };
    }
    // The payment lines once, under the sheet's first invoice.
    if (i > 0) p.lignes.clear();
    caresheet::EnregistrerPaiementsFSE(*ctx_.bases, ctx_.feuille, p);
  }
}

}  // namespace velorand::invoice
