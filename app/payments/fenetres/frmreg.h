#pragma once
// "Règlement feuille de soins" (frmreg): the payments recorded so far for the
// care sheet in entry, filled once when the window opens. Modeless.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace velorand::payments {

class FrmReg : public QDialog {
  Q_OBJECT
 public:
  // items: ListeReglements of the sheet; fichierIni: the main INI (section reglements).
  FrmReg(const QStringList& items, const QString& fichierIni, QWidget* parent = nullptr);

  QListWidget* List1 = nullptr;
  QPushButton* Command1 = nullptr;  // "&OK"
  QPushButton* Command2 = nullptr;  // "&Supprimer", never enabled

 protected:
  void closeEvent(QCloseEvent* e) override;
  void done(int r) override;

 private:
  void enregistrerPlace();
  QString fichierIni_;
};

}  // namespace velorand::payments
