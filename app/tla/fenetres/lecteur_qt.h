#pragma once
// The reader settings form `lecteur` ("Paramétrage du lecteur SESAM-Vitale"):
// tab 0 the reader (configuration list, report, clock, software), tab 1 the
// portable terminals, shown only while the terminal is in use.

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QDateTime;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::tla {

struct LigneTLA;

class FenLecteur : public QDialog {
 public:
  explicit FenLecteur(ContexteApplication& ctx, QWidget* parent = nullptr);
  ~FenLecteur() override;

  void LireConfig();
  void ChargerListeTLA();
  void EnregistrerConfiguration(const QString& chemin);
  void MiseAJourDateLecteur(const QDateTime& moment);

  QTabWidget* SSTab1;
  QListWidget* List1;
  QPushButton *Command5, *Command6, *Command4, *Command3, *Command2, *Command1;
  QLineEdit *Text1, *Text2;
  QTableWidget* grille;
  QLabel* Label3;
  QPushButton *nouveau, *bdel, *Inf, *majplage;
  QPushButton* effdata[3];

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void activerboutons(bool actif);
  void command6();
  void command4();
  void command2();
  ContexteApplication& ctx_;
  int versionbibliotheque_ = 0;
  QString constructeurlecteur_;
  QString saisiecode_;
  QList<qint32> codesTLA_;
  QWidget* ongletTLA_ = nullptr;
};

// loadlect: the form, modal.
void AfficherLecteur(ContexteApplication& ctx, QWidget* parent);

}  // namespace velorand::tla
