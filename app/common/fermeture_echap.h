#pragma once
// Escape closes a window that is not a dialog (a list, a settings table, the
// help), as it closes the program's dialogs: whichever of its controls has
// the focus.

class QWidget;

namespace velorand {

// From now on Escape in `fenetre` (a top-level window) closes it.
void FermerSurEchap(QWidget* fenetre);

}  // namespace velorand
