#pragma once
// The Qt side of FenetresPraticien.

#include "data/fenetres_praticien.h"

class QWidget;

namespace velorand {

class FenetresPraticienQt : public FenetresPraticien {
 public:
  explicit FenetresPraticienQt(QWidget* parent = nullptr) : parent_(parent) {}
  std::optional<QString> saisirMotDePasse(const QString& invite) override;
  // Until the care-pathway options window exists: closed without OK.
  void Formoptps1(const OptionsRowPraticien& row, PraticienCourant& praticien) override;

 private:
  QWidget* parent_;
};

}  // namespace velorand
