#pragma once
// The Qt side of FenetresPraticien.

#include "data/fenetres_praticien.h"

class QWidget;

namespace velorand {

struct ContexteApplication;

class FenetresPraticienQt : public FenetresPraticien {
 public:
  explicit FenetresPraticienQt(QWidget* parent = nullptr) : parent_(parent) {}
  std::optional<QString> saisirMotDePasse(const QString& invite) override;
  // The care-pathway options window; without a context (no person to answer it) it is not shown.
  bool Formoptps1(const OptionsRowPraticien& row, PraticienCourant& praticien) override;
  void definirContexte(ContexteApplication* ctx) { ctx_ = ctx; }

 private:
  QWidget* parent_;
  ContexteApplication* ctx_ = nullptr;
};

}  // namespace velorand
