#pragma once
// The main window's commands over the sheet's money and drafts: "&Règlements
// feuille" (frmreg, modeless), "Rendu de monnaie" (FrmFrEu, modal),
// "Enregistrer le rè&glement seul", "Enregistrer dans le brouil&lon"; and the
// save entries greyed together with the form's save button.

#include "common/commande_menu.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace velorand::caresheet {
class ControleurFormsoin;
}  // namespace velorand::caresheet

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::payments {

// What the commands need of the main menu.
struct MenuFeuille {
  // Connects each row of the table to its entry.
  std::function<void(const QList<CommandeMenu>& table)> brancher;
  // Enables or greys an entry.
  std::function<void(const QString& nom, bool actif)> activer;
};

// Each command's failure is said in French and leaves the program usable.
void BrancherCommandesFeuille(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin,
                              const MenuFeuille& menu, QWidget* parent);

// The windows the commands open, for the commands and their tests.
void OuvrirReglementsFeuille(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin, QWidget* parent);
void OuvrirRenduMonnaie(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin, QWidget* parent);

}  // namespace velorand::payments
