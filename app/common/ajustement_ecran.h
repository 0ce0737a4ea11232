#pragma once
// Every window fits the screen it opens on: a window larger than the screen's
// free area is brought down to it, and when its content cannot shrink that
// far (a layout's minimum, controls placed at fixed places) the content goes
// into a scroll area, so that no button lies out of reach.

class QWidget;

namespace velorand {

// Fits one window, about to be shown, to its screen's available area.
void AjusterAEcran(QWidget* fenetre);

// Fits every top-level window of the application as it is shown (once per
// application; later calls do nothing).
void InstallerAjustementEcran();

}  // namespace velorand
