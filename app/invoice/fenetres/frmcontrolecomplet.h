#pragma once
// The CCAM control window (frmControleComplet): the errors of the SRT full
// control of one invoice, those the user may force in a list of check
// boxes, the others in a second list. Ticking an error marks it to force.
// Its place and size are kept in the main INI section [Forcage], in twips.

#include "invoice/controle/controle_srt.h"

#include <QDialog>

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace velorand::facturation {

class FrmControleComplet : public QDialog {
  Q_OBJECT
 public:
  FrmControleComplet(QList<ErreurSRT>& erreurs, const QString& fichierIni, QWidget* parent = nullptr);
  QListWidget* ListeForcables = nullptr;
  QListWidget* ListeAutres = nullptr;
  QPushButton* CocherTout = nullptr;
  QPushButton* DecocherTout = nullptr;
  QPushButton* Fermer = nullptr;

 protected:
  void done(int r) override;

 private:
  void cocherTout(bool coche);
  void changement(QListWidgetItem* item);

  QList<ErreurSRT>& erreurs_;
  QString fichierIni_;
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

}  // namespace velorand::facturation
