#pragma once
// The Qt side of FenetresPraticien.

#include "data/fenetres_praticien.h"

class QWidget;

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::cards {

class FeuilleSoinsCartes;

class FenetresPraticienQt : public FenetresPraticien {
 public:
  explicit FenetresPraticienQt(QWidget* parent = nullptr) : parent_(parent) {}
  std::optional<QString> saisirMotDePasse(const QString& invite) override;
  // The care-pathway options window; without a context (no person to answer it) it is not shown.
  bool Formoptps1(const OptionsRowPraticien& row, PraticienCourant& praticien) override;
  void definirContexte(ContexteApplication* ctx) { ctx_ = ctx; }
  // The care sheet whose bank list a new practitioner refills; none: nothing.
  void ChargeListeBanques() override;
  void definirFeuille(FeuilleSoinsCartes* feuille) { feuille_ = feuille; }

 private:
  QWidget* parent_;
  ContexteApplication* ctx_ = nullptr;
  FeuilleSoinsCartes* feuille_ = nullptr;
};

}  // namespace velorand::cards
