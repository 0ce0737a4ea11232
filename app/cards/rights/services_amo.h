#pragma once
// frmservicesamo "Forçage Services AMO": the AMO service code and its dates
// of a beneficiary, and those of the family, replaced by hand in the card
// data. Nothing is written until "Ok" accepts every box; "Ok" then adds the
// forcing code "S".

#include "sheet/etat_feuille.h"

#include <QString>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::cards::rights {

class ServicesAMO {
 public:
  // The load from the card data of beneficiary `b` (1-based); `f` is the
  // sheet's invoice that takes the forcing.
  ServicesAMO(ContexteApplication& ctx, sheet::facture& f, int b);

  // Frame1 "Services AMO bénéficiaire" and Frame2 "Services AMO famille".
  QString Text1, datdeb, datfin, Text2, datdebf, datfinf;
  bool Frame2Visible = true;  // the card has family services

  // A date box's text after a change: typed digits as dd/mm/yyyy; `rouge`
  // when it holds no date.
  static QString DateChangee(const QString& texte, bool& rouge);

  // "Ok": true when written and closed; false with the refusal shown, open.
  bool ok();
  void annuler();
  bool ferme() const { return ferme_; }
  // Closed by "Ok": the card data hold the typed services.
  bool accepte() const { return accepte_; }

 private:
  bool refuser(const QString& message);
  ContexteApplication& ctx_;
  sheet::facture& facture_;
  int b_;
  bool ferme_ = false;
  bool accepte_ = false;
};

}  // namespace velorand::cards::rights
