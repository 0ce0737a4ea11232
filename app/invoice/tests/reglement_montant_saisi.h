#pragma once
// The sheet's payments as the save tests need them: the amount typed in the
// payment box counts as one more payment line of the sheet
// (montantdejaregle), taken back on a failed unit; a text that is not an
// amount is refused; no payment-mode form; no row written.
#include "common/contexte.h"
#include "common/erreur.h"
#include "common/montant.h"
#include "invoice/enregistrement/mise_en_forme.h"

#include <functional>
#include <optional>

namespace velorand::invoice::test {

class ReglementMontantSaisi : public ServicesReglementEnregistrement {
 public:
  // montant: the text typed in the payment box.
  ReglementMontantSaisi(ContexteApplication& ctx, std::function<QString()> montant)
      : ctx_(ctx), montant_(std::move(montant)) {}
  bool PreparerReglement() override {
    avant_ = ctx_.feuille.montantdejaregle;
    lignesAvant_ = lignes_;
    const QString texte = montant_ ? montant_().trimmed() : QString();
    if (texte.isEmpty()) return true;
    // A comma or a point as the decimal separator.
    std::optional<Montant> lu;
    try {
      lu = Montant::ArrondiMontant(Decimal::DepuisTexte(texte));
    } catch (const Erreur&) {
      // not an amount: refused just below
    }
    if (!lu) {
      ctx_.dialogues.message(QStringLiteral("Velorand"),
                             QStringLiteral("Le montant réglé « ") + texte +
                                 QStringLiteral(" » n'est pas un montant : corrigez-le puis enregistrez à nouveau."));
      return false;
    }
    if (lu->centimes() == 0) return true;
    ctx_.feuille.montantdejaregle += *lu;
    ++lignes_;
    return true;
  }
  void ChoisirModeApresVitale(const ReglagesFacture&) override {}
  void AnnulerReglement() override {
    ctx_.feuille.montantdejaregle = avant_;
    lignes_ = lignesAvant_;
  }
  void EcrireLignes(const QList<qint32>&) override {}
  int lignes() const { return lignes_; }

 private:
  ContexteApplication& ctx_;
  std::function<QString()> montant_;
  Montant avant_;
  int lignes_ = 0, lignesAvant_ = 0;
};

}  // namespace velorand::invoice::test
