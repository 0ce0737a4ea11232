#pragma once
// The card coverage of the chosen beneficiary at each act's dates, as the
// pricing asks for it: the ALD and situation codes of the rights periods
// (or, in the oldest layout, the card fields after their re-read), read as
// for an act of a series or not.

#include "cards/rights/couverture_carte.h"
#include "cards/rights/droits_amo.h"

namespace velorand {
class Dialogues;
}  // namespace velorand

namespace velorand::cards::rights {

class CouvertureDateeCarte {
 public:
  explicit CouvertureDateeCarte(SourceDroits source) : source_(source) {}

  // The coverage at (reference date, act date); nullopt when no beneficiary
  // is chosen or the card data cannot be read (the first fault is kept).
  std::optional<CouvertureCarte> operator()(const QDate& reference, const QDate& date, bool serie,
                                                     CodesCouverture quoi = CodesCouverture::LesDeux);
  // The pricing's hook over this object, which must outlive the run.
  CouvertureDatee fonction();
  // Tells the fault met during the run, once, then forgets it.
  void signalerErreur(Dialogues& dialogues);

 private:
  SourceDroits source_;
  QString erreur_;
};

}  // namespace velorand::cards::rights
