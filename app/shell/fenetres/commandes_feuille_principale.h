#pragma once
// The main window's commands over the care-sheet form: the two new sheets,
// the copy of a stored sheet (freedit), the first and last act, the line
// copies (F5, F6, 99 times), the personal act list (F7), and the care
// sheet's share of "Lire CPS" and "Lire carte Vitale".

#include "shell/commandes_cartes.h"

#include <QDate>

#include <functional>

class QTimer;
class QWidget;

namespace velorand::cards {
class LectureCartes;
}  // namespace velorand::cards

namespace velorand::caresheet {
class ControleurFormsoin;
class FeuilleSoins;
class FormulaireNouvelleFeuille;
}  // namespace velorand::caresheet

namespace velorand {

struct ContexteApplication;

namespace shell {

class MenuPrincipal;

class CommandesFeuillePrincipale {
 public:
  // Connects the entries of `menu`; each command's failure is said in French.
  // feuille: the care sheet with its form's controller and new-sheet steps.
  CommandesFeuillePrincipale(ContexteApplication& ctx, MenuPrincipal& menu, caresheet::FeuilleSoins& feuille,
                             caresheet::ControleurFormsoin& controleur,
                             caresheet::FormulaireNouvelleFeuille& formulaire, cards::LectureCartes& cartes,
                             QTimer& timervitale, QWidget* fenetre);

  // "Lire CPS" once the card is read: the SNCF box for the specialities that
  // have it, then a new empty sheet on its "Divers" tab after the question
  // about a sheet holding acts.
  void ApresLectureCPS();
  // "Lire carte Vitale" (F2, toolbar "vital").
  void LireCarteVitale();
  // "&Copie Feuille de soin" (Ctrl+W).
  void CopieFeuille();
  // "&Liste des actes personnels" (F7).
  void ListeActesPersonnels();
  // F5 and F6: neither runs while a copy is running.
  void Recopier(bool lendemain);
  void Recopier99();

  // The virtual card's input box (a QInputDialog by default).
  SaisieTexte saisie;
  // Today, as the commands see it (tests fix it).
  std::function<QDate()> aujourdhui = [] { return QDate::currentDate(); };

 private:
  ContexteApplication& ctx_;
  MenuPrincipal& menu_;
  caresheet::FeuilleSoins& feuille_;
  caresheet::ControleurFormsoin& controleur_;
  caresheet::FormulaireNouvelleFeuille& formulaire_;
  cards::LectureCartes& cartes_;
  QTimer& timervitale_;
  QWidget* fenetre_;
  bool copieEnCours_ = false;
};

}  // namespace shell
}  // namespace velorand
