#pragma once
// The windows' keyboard conventions (conventions_fenetres.h) applied to every
// window of the application as it is shown, whoever made it: its default
// button and no other, Escape pressing its cancel button (or closing it, or
// doing nothing), Enter on a focused button pressing that button, its combos
// that take typing made editable, its boxes selected on entry whatever gave
// them the focus. A form inside another window (the care sheet in the main
// window) is a window of its own here. The binding is in place from the
// moment the application exists: every program that links the windows'
// library installs it.

#include "common/conventions_fenetres.h"

#include <QStringList>

#include <functional>

class QAbstractItemView;
class QWidget;

namespace velorand {

// Installs the binding (once; the application start-up does it).
void InstallerConventionsFenetres();

// The form whose row applies to a widget: its nearest ancestor, itself
// included, that is a window or a document of a window and has a row; null
// when there is none.
QWidget* FormeConventions(QWidget* w);

// The windows shown since the start that have no row, by object name (the
// class name for an unnamed one), each once. A window a test makes for
// itself is named "essai..." and needs none.
QStringList FenetresSansConventions();

// For a list or grid whose click chooses the row its commands act on: `f`
// gets the row (from 0) that a key makes current, so that the keyboard
// chooses as the mouse does. Rows the window itself makes current are not told.
void SuivreLigneAuClavier(QAbstractItemView* vue, std::function<void(int)> f);

}  // namespace velorand
