#pragma once
// The money windows built on the follow-up list frame: the follow-up of the
// payments expected from the insurers (ftiers), the bank remittance
// (selreb), the receipts statement (FETATRECETTES) and the act statistics
// (fstatactes); and the main menu's commands that open them.

#include "payments/fenetres_argent/listes_argent.h"
#include "payments/suivi/fenetres/liste_suivi.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QAction;

namespace velorand::payments::argent {

// "Suivi des tiers payants".
class Ftiers : public suivi::ListeSuivi {
  Q_OBJECT
 public:
  Ftiers(ContexteApplication& ctx, suivi::ServicesListe& services, QWidget* parent = nullptr);

  QCheckBox *Check1[2] = {}, *Check3 = nullptr, *Check4 = nullptr;
  QLineEdit *Text1 = nullptr, *Text4 = nullptr, *datdeb = nullptr, *datfin = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
              *Command5 = nullptr, *Command6 = nullptr, *Command7 = nullptr;

  void ouvrir();        // shows the window and runs the first fill
  void selection();     // the fill
  void ftiersvalret();  // "&Valider manuellement le retour pour :"
  void fttoutm() { toutSelectionner(); }
  void ftil();
  void ftis();
  void ftexplis();
  void doubleClic(int ligne);
  // identligne: the payment shown on each data row.
  qint32 identligne(int ligne) const;

 protected:
  bool eventFilter(QObject* objet, QEvent* evenement) override;  // the top-row keys of "N° FSE" give digits

 private:
  Liste liste_;
};

// "Remise en banque".
class Selreb : public suivi::ListeSuivi {
  Q_OBJECT
 public:
  Selreb(ContexteApplication& ctx, suivi::ServicesListe& services, QWidget* parent = nullptr);

  QLineEdit *datdeb = nullptr, *datfin = nullptr, *Text1 = nullptr, *datrem = nullptr;
  QCheckBox *Check1[4] = {}, *SPHP[2] = {}, *Check2 = nullptr;
  QRadioButton* Option1[2] = {};
  QLabel* Label7 = nullptr;
  QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
              *Command5 = nullptr, *Command6 = nullptr;

  // Load: false when no bank account is set (the message was shown).
  bool charger();
  void selection();
  void Valider();
  void compte(int pas);  // "<" -1, ">" +1
  qint32 identligne(int ligne) const;

 private:
  Liste liste_;
  QStringList comptes_;
  int compte_ = 0;
  bool chargementencours_ = false;
};

// A list of one day's rows under the day box and its buttons "<", ">",
// "<<" (the first of January) and ">>" (today): a date of the accepted years
// typed or reached refills the list.
class ListeDuJour : public suivi::ListeSuivi {
  Q_OBJECT
 public:
  QLineEdit* Text1 = nullptr;
  QPushButton *Command1[4] = {}, *Command2 = nullptr, *Command3 = nullptr;

  void ouvrir();  // shows the window on today's list
  void jour(int index);

 protected:
  using Lecture = std::function<Liste(const QDate&)>;
  ListeDuJour(ContexteApplication& ctx, suivi::ServicesListe& services, const Geometrie& geometrie,
              const QStringList& entetes, const QList<int>& largeurs, const QString& fermer, Lecture lire,
              QWidget* parent);
  void remplirJour();  // the fill for the date in the box

  Liste liste_;

 private:
  Lecture lire_;
  bool chargementencours_ = false;
};

// "Etat des recettes": the total in francs.
class FEtatRecettes : public ListeDuJour {
  Q_OBJECT
 public:
  FEtatRecettes(ContexteApplication& ctx, suivi::ServicesListe& services, QWidget* parent = nullptr);
  void selrecettes() { remplirJour(); }

 protected:
  void closeEvent(QCloseEvent* e) override;  // the placement is never saved
};

// "Statistiques actes".
class FStatActes : public ListeDuJour {
  Q_OBJECT
 public:
  FStatActes(ContexteApplication& ctx, suivi::ServicesListe& services, QWidget* parent = nullptr);
  void selactes() { remplirJour(); }
  void implis();
  void impsel();
  void exporlist();

};

// The main menu's entries. A window already open is brought to the front.
// The remittance opens only when a bank account is set, otherwise it says so.
void OuvrirTiersARecevoir(ContexteApplication& ctx);
void OuvrirRemiseEnBanque(ContexteApplication& ctx);
void OuvrirEtatRecettes(ContexteApplication& ctx);
void OuvrirStatistiquesActes(ContexteApplication& ctx);

}  // namespace velorand::payments::argent
