#pragma once
// The main window's commands for the GIE CSV imports, the forced
// re-processing of returns, the special support commands, help, the event
// log and the outside tools: each connected to its menu entry.

#include "common/contexte.h"
#include "shell/commandes/tables_reference.h"

#include <functional>

class QWidget;

namespace velorand::shell {

class MenuPrincipal;

// finImmediate ends the program at once, without the closing steps (the
// maintenance tool and the installation assistant).
void BrancherCommandesOutils(MenuPrincipal& menu, ContexteApplication& ctx, QWidget* fenetre,
                             commandes::FenetresTables& tables, std::function<void()> finImmediate);

// The reference-table commands, opening their windows through `fenetres`.
void BrancherCommandesTables(MenuPrincipal& menu, ContexteApplication& ctx, commandes::FenetresTables& fenetres);

// The commands themselves, for the tests and the toolbar.
void importorgadest_Click(ContexteApplication& ctx, QWidget* fenetre, const QString& fichier);
void impcorrespgie_Click(ContexteApplication& ctx, QWidget* fenetre, const QString& fichier);
// critere: the answer of the input box (empty on Cancel).
void ForcerRetours(ContexteApplication& ctx, bool rsp, const std::function<QString()>& critere);
void mdecalage_Click(ContexteApplication& ctx, const QString& reponse);

}  // namespace velorand::shell
