#pragma once
// The windows that keep the card polling off while they are open give the
// focus back to their owner when they end, whatever way (a button, Escape,
// the close box, the window deleted): the main window's care sheet, whose
// focus lets both pollings work again; an owner that keeps the polling off
// itself, still open, keeps it off.

class QDialog;

namespace velorand {

struct ContexteApplication;

// To call once the window has stopped the polling (its own load does that).
void RendreLaFeuilleALaFin(ContexteApplication& ctx, QDialog* fenetre);

}  // namespace velorand
