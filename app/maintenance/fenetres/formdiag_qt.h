#pragma once
// The window FormDiag ("Outil de diagnostic") over its controller: a row per
// test (indicator, then its button), the complete test, the support archive
// and "&Fermer". Reports open in the program's read-only viewer.

#include "common/formulaire/fenetres/liaison_qt.h"
#include "maintenance/diagnostic/formdiag.h"

#include <QDialog>

namespace velorand::maintenance {

class FormDiag : public QDialog {
 public:
  FormDiag(ContexteApplication& ctx, QWidget* parent = nullptr, diag::CrochetsFormDiag crochets = {});
  diag::ModeleFormDiag& modele() { return m_; }
  diag::ControleurFormDiag& controleur() { return c_; }
  QWidget* widget(const QString& nom) const { return liaison_.widget(nom); }

 private:
  diag::CrochetsFormDiag Crochets(diag::CrochetsFormDiag donnes);

  ContexteApplication& ctx_;
  diag::ModeleFormDiag m_;
  diag::ControleurFormDiag c_;
  LiaisonQt liaison_;
};

// Outils › "Outil de diagnostic": the window, modal.
void AfficherFormDiag(ContexteApplication& ctx, QWidget* parent);

}  // namespace velorand::maintenance
