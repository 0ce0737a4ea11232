#pragma once
// The marks of a follow-up list: one flag per data row and the running total
// of the marked rows. The total changes by one row's amount at a time, in
// cents, and every addition and subtraction takes the row's amount through
// the same rule (the list's own: a franc row counted in euros), so a row
// marked then unmarked always brings the total back. The table grows with
// the list.

#include "common/montant.h"

#include <functional>
#include <vector>

namespace velorand::payments::suivi {

class MarquesListe {
 public:
  // The amount a row adds to the total (data rows from 1); none: no total.
  using MontantLigne = std::function<Montant(int ligne)>;
  // Called after each row whose mark changed (to redraw its picture).
  using Changement = std::function<void(int ligne, bool marquee)>;

  explicit MarquesListe(MontantLigne montant = {}) : montant_(std::move(montant)) {}

  void definirMontant(MontantLigne montant) { montant_ = std::move(montant); }
  void surChangement(Changement c) { changement_ = std::move(c); }

  // A new fill of `lignes` data rows: every mark cleared, total 0.
  void reinitialiser(int lignes);
  // A smaller list (an invalid date emptied it): the marks and total go.
  void vider() { reinitialiser(0); }

  int lignes() const { return static_cast<int>(marques_.size()) - 1; }
  bool marquee(int ligne) const { return ligne >= 1 && ligne <= lignes() && marques_[ligne]; }
  Montant total() const { return total_; }
  bool aucune() const;
  // The flags of the data rows, row 1 first.
  std::vector<bool> drapeaux() const { return {marques_.begin() + 1, marques_.end()}; }

  // Toggles one row (a click in its first column, "Sélectionner"); nothing for row 0 or past the list.
  void basculer(int ligne);
  void marquer(int ligne);
  void demarquer(int ligne);
  void toutSelectionner();
  void toutDeselectionner();
  void inverser();
  // Marks every unmarked row that passes the test ("proches").
  void selectionnerSi(const std::function<bool(int)>& test);

 private:
  Montant montant(int ligne) const { return montant_ ? montant_(ligne) : Montant(); }
  void signaler(int ligne, bool m) { if (changement_) changement_(ligne, m); }

  std::vector<bool> marques_{false};  // entry 0 unused
  Montant total_;
  MontantLigne montant_;
  Changement changement_;
};

}  // namespace velorand::payments::suivi
