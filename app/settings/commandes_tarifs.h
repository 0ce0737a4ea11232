#pragma once
// The main window's tariff commands: the regulated tariffs (after the double
// warning of the reference tables, only with a current situation) and the
// personal tariffs (then a new sheet).

#include <functional>

namespace velorand {
struct ContexteApplication;
class Dialogues;
}  // namespace velorand

namespace velorand::settings {

// The two warnings before a reference table is edited by hand; false unless
// both are answered Yes. avecPoints: the first box's two sentences end with a point.
bool DoubleAvertissementTables(Dialogues& dialogues, bool avecPoints = false);

// "Mise à jour des Tarifs &S.S.": nothing without a current situation; after
// the warnings, the editor in mode 0.
void CommandeTarifsSS(ContexteApplication& ctx, const std::function<void(int mode)>& ouvrir);
// "Mise à jour des Tarifs perso&nnels": the editor in mode 1, then a new sheet.
void CommandeTarifsPersonnels(ContexteApplication& ctx, const std::function<void(int mode)>& ouvrir,
                              const std::function<void()>& nouvelleFeuille);

}  // namespace velorand::settings
