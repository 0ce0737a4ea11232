#pragma once
// Every window fits the screen it opens on: a window larger than the screen's
// free area is brought down to it, and when its content cannot shrink that
// far (a layout's minimum, controls placed at fixed places) the content goes
// into a scroll area, so that no button lies out of reach.

#include <QPoint>

class QWidget;

namespace velorand {

// Fits one window, about to be shown, to its screen's available area.
void AjusterAEcran(QWidget* fenetre);

// A window's saved place, in pixels, with each coordinate beyond the primary
// screen (a screen changed since it was saved) brought back to 0.
QPoint PlaceSurEcran(int gauche, int haut);

// Fits every top-level window of the application as it is shown (once per
// application; later calls do nothing).
void InstallerAjustementEcran();

}  // namespace velorand
