#pragma once
// The sheet's payment as the save records it on the care-sheet form: the
// frame checked and its line added by the payment entry, taken back when the
// unit fails; inside the unit, per invoice its act rows and its expected
// insurer rows, the payment lines under the first invoice.

#include "invoice/enregistrement/mise_en_forme.h"
#include "caresheet/reglements/saisie_reglement.h"

#include <QList>
#include <QPair>
#include <QSet>

namespace velorand::caresheet {
class ControleurFormsoin;
}  // namespace velorand::caresheet

namespace velorand {

namespace invoice {

class ReglementEnregistrementFormsoin : public ServicesReglementEnregistrement {
 public:
  ReglementEnregistrementFormsoin(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin)
      : ctx_(ctx), formsoin_(formsoin) {}
  bool PreparerReglement() override;
  // With the accounting link ([general] lienlb2035 = 1) and [options]
  // reglementapresvitale on, a last payment whose mode is "to be chosen
  // later" (item data 10) takes the mode picked in choixmodereg.
  void ChoisirModeApresVitale(const ReglagesFacture& reglages) override;
  void AnnulerReglement() override;
  void FSEFormatee(int index, const ContexteConstructeurs& c) override;
  void EcrireLignes(const QList<qint32>& numeros) override;

 private:
  // What the builders gave for one invoice.
  struct FSEConstruite {
    Montant montantamo, montantamc;
    QSet<QPair<int, int>> actes;  // (entry line, position in its prestfac list)
  };
  ContexteApplication& ctx_;
  caresheet::ControleurFormsoin& formsoin_;
  caresheet::MarqueReglements marque_;
  QString montantTape_;
  QList<FSEConstruite> fse_;
};

}  // namespace invoice
}  // namespace velorand
