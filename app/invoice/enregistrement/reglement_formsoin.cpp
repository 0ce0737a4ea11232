#include "invoice/enregistrement/reglement_formsoin.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/conversions.h"
#include "common/contexte.h"
#include "invoice/groupes_fse.h"
#include "payments/lignes_paiements.h"

namespace velorand::facturation {

bool ReglementEnregistrementFormsoin::PreparerReglement() {
  marque_ = MarquerReglements(ctx_);
  montantTape_ = formsoin_.modele().c(QStringLiteral("Montantregle")).texte;
  fse_.clear();
  return formsoin_.SaisirReglement() == 0;
}

void ReglementEnregistrementFormsoin::AnnulerReglement() {
  RevenirAuxReglements(ctx_, marque_);
  formsoin_.modele().definirTexte(QStringLiteral("Montantregle"), montantTape_);
  fse_.clear();
}

void ReglementEnregistrementFormsoin::FSEFormatee(int index, const ContexteConstructeurs& c) {
  if (index < 1) return;
  while (fse_.size() < index) fse_.append(FSEConstruite{});
  FSEConstruite& f = fse_[index - 1];
  f = FSEConstruite{};
  f.montantamo = c.montantamofse;
  f.montantamc = c.montantcompfse;
  for (int i = 1; i <= c.nbactesfse && i < static_cast<int>(c.corr_prest.size()); ++i) {
    const auto& acte = c.corr_prest[static_cast<std::size_t>(i)];
    f.actes.insert({acte[0], acte[1]});
  }
}

void ReglementEnregistrementFormsoin::EcrireLignes(const QList<qint32>& numeros) {
  for (int i = 0; i < numeros.size(); ++i) {
    PaiementsFSE p = formsoin_.PaiementsDeLaFeuille(numeros[i]);
    if (i < fse_.size()) {
      p.montantamo = fse_[i].montantamo;
      p.montantamc = fse_[i].montantamc;
      const QSet<QPair<int, int>> actes = fse_[i].actes;
      p.acteDeLaFSE = [actes](int ligne, int rang) { return actes.contains({ligne, rang}); };
    } else {
      // An invoice the builders did not report: no act of the sheet is its.
      p.acteDeLaFSE = [](int, int) { return false; };
    }
    // The payment lines once, under the sheet's first invoice.
    if (i > 0) p.lignes.clear();
    EnregistrerPaiementsFSE(*ctx_.bases, ctx_.feuille, p);
  }
}

}  // namespace velorand::facturation
