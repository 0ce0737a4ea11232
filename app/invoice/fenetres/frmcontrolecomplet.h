#pragma once
// The CCAM control window (frmControleComplet): the errors of the SRT full
// control of one invoice, those the user may force in a list of check
// boxes, the others in a second list. Ticking an error marks it to force.
// It stands on the frame it shares with the detailed entry's frmForcage
// (size rule, no close box, its place in the main INI section [Forcage]).

#include "acts/detail/fenetres/cadre_erreurs_ccam_qt.h"
#include "invoice/controle/controle_srt.h"

namespace velorand::invoice {

class FrmControleComplet : public acts::CadreErreursCCAM {
  Q_OBJECT
 public:
  FrmControleComplet(QList<ErreurSRT>& erreurs, const QString& fichierIni, QWidget* parent = nullptr);
  QTreeWidget* ListeForcables = nullptr;
  QTreeWidget* ListeAutres = nullptr;
  QPushButton* CocherTout = nullptr;
  QPushButton* DecocherTout = nullptr;
  QPushButton* Fermer = nullptr;

 protected:
  void forcer(int index, bool force) override;

 private:
  QList<ErreurSRT>& erreurs_;
};

// The window shown modally over the errors.
class FenetreErreursSRTModale : public FenetreErreursSRT {
 public:
  FenetreErreursSRTModale(const QString& fichierIni, QWidget* parent) : fichierIni_(fichierIni), parent_(parent) {}
  void Afficher(QList<ErreurSRT>& erreurs) override;

 private:
  QString fichierIni_;
  QWidget* parent_;
};

}  // namespace velorand::invoice
