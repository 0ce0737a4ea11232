#pragma once
// The window pinternet over ControleurPinternet: its controls by their
// names, bound to the controller's fields both ways; no rule of its own.

#include "transmission/reglages/pinternet.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velorand::transmission {

class FenPinternet : public QDialog {
  Q_OBJECT
 public:
  FenPinternet(ContexteApplication& ctx, QWidget* parent = nullptr);
  // False when the protocol has no mail account: do not show the window.
  bool charge() const { return charge_; }
  ControleurPinternet& controleur() { return c_; }

  QListWidget* ListPrat = nullptr;
  QGroupBox* Framebal = nullptr;
  QCheckBox *iInactif = nullptr, *Checkauth = nullptr;
  QLabel *ilabel = nullptr, *Labelmdp = nullptr, *Label11 = nullptr, *Label12 = nullptr;
  QLabel *labelcat = nullptr, *labelstat = nullptr, *labelmodfix = nullptr, *labelnosiret = nullptr;
  QComboBox* typeps = nullptr;
  QLineEdit *cat = nullptr, *stat = nullptr, *modfix = nullptr, *nosiret = nullptr, *csmtp = nullptr, *smtpport = nullptr,
            *cpop = nullptr, *cid = nullptr, *cpwd = nullptr, *cma = nullptr, *sID = nullptr, *spwd = nullptr,
            *msg = nullptr;
  QPushButton *bCopierColler = nullptr, *btnmodif = nullptr, *btnok = nullptr, *btnannuler = nullptr,
              *Command1 = nullptr;

  void done(int r) override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void lire();
  void afficher();
  template <typename F>
  void gerer(F&& f);
  QWidget* champ(const QString& nom) const;

  ControleurPinternet c_;
  ContexteApplication& ctx_;
  bool charge_ = false, affichage_ = false, ferme_ = false;
};

}  // namespace velorand::transmission
