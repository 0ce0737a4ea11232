#pragma once
// The Qt windows of the rights dialogs: frmchoixssvitale "FSE sans VITALE",
// frmcmu "Choix CMU" and frmcompmanuel "Tiers payant part complémentaire".
// Each shows its logic's boxes and hands every action to it; the close box
// is the logic's cancel.

#include "cards/rights/choix_cmu.h"
#include "cards/rights/complementaire_manuel.h"
#include "cards/rights/fenetres_droits.h"
#include "cards/rights/sans_vitale.h"
#include "cards/rights/services_amo.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace velorand {
class Dialogues;
struct ContexteApplication;
}  // namespace velorand

namespace velorand::cards::rights {

class FenetreSansVitale : public QDialog {
 public:
  explicit FenetreSansVitale(ChoixDroitsSansVitale& logique, QWidget* parent = nullptr);
  QLabel* Label1 = nullptr;
  QRadioButton *Option1 = nullptr, *Option2 = nullptr, *Option3 = nullptr, *Option4 = nullptr, *Option5 = nullptr;
  QComboBox* Combo1 = nullptr;
  QLineEdit *Text1 = nullptr, *Text2 = nullptr;
  QGroupBox* Frame2 = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr;  // &Annuler, &OUI, &NON

 protected:
  void reject() override;

 private:
  void afficher();
  ChoixDroitsSansVitale& logique_;
};

class FenetreCMU : public QDialog {
 public:
  explicit FenetreCMU(DialogueCMU& logique, QWidget* parent = nullptr);
  QRadioButton *Option1 = nullptr, *Option2 = nullptr, *Option3 = nullptr, *Option4 = nullptr;
  QCheckBox *Check1 = nullptr, *Check5 = nullptr;
  QLineEdit *Text1 = nullptr, *Text2 = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr;  // &OK, &Annuler

 protected:
  void reject() override;

 private:
  void afficher();
  DialogueCMU& logique_;
};

class FenetreCompManuel : public QDialog {
 public:
  explicit FenetreCompManuel(SaisieComplementaireManuelle& logique, QWidget* parent = nullptr);
  QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr,
            *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr, *Text9 = nullptr, *Text10 = nullptr,
            *Text11 = nullptr, *Text12 = nullptr, *Text13 = nullptr;
  QCheckBox *Check2 = nullptr, *Check3 = nullptr, *Check4 = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command4 = nullptr;  // Ok, Annuler, Données Fiche
  QTabBar* TabStrip1 = nullptr;
  // The boxes shown again from the logic, and the logic given the boxes.
  void afficher();
  void relire();

 protected:
  void reject() override;

 private:
  SaisieComplementaireManuelle& logique_;
  QList<QPair<QLineEdit*, QLabel*>> paires_;
};

class FenetreServicesAMO : public QDialog {
 public:
  explicit FenetreServicesAMO(ServicesAMO& logique, QWidget* parent = nullptr);
  QLineEdit *Text1 = nullptr, *datdeb = nullptr, *datfin = nullptr, *Text2 = nullptr, *datdebf = nullptr,
            *datfinf = nullptr;
  QGroupBox *Frame1 = nullptr, *Frame2 = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr;  // Ok, Annuler

 protected:
  void reject() override;

 private:
  void relire();
  ServicesAMO& logique_;
};

// The rights windows as the program shows them.
class FenetresDroitsQt : public FenetresDroits {
 public:
  explicit FenetresDroitsQt(ContexteApplication& ctx, QWidget* parent = nullptr);
  void choixSansVitale(ChoixDroitsSansVitale& dialogue) override;
  void choixCMU(DialogueCMU& dialogue) override;
  void compManuel(SaisieComplementaireManuelle& saisie) override;
  std::optional<QString> saisie(const QString& invite) override;
  // The conventions editor fmajcomp, its search on the contract.
  void editeurConventions(const QString& contrat) override;

 private:
  ContexteApplication& ctx_;
  QWidget* parent_;
};

}  // namespace velorand::cards::rights
