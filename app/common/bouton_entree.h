#pragma once
// Enter on a focused command button presses that button, as on the desktops
// a practice knows; elsewhere in the window Enter keeps its own meaning (the
// default button of a dialog).

class QWidget;

namespace velorand {

// From now on, in `fenetre` (a top-level window), Enter or the keypad's
// Enter on a focused enabled push button clicks it.
void EntreePresseLeBoutonFocalise(QWidget* fenetre);

}  // namespace velorand
