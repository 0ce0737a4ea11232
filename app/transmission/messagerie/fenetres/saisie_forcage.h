#pragma once
// The mail legs' options for the program's windows: the [FORCAGE_DEBUG]
// input boxes as Qt input dialogs.

#include "transmission/messagerie/transferts.h"

class QWidget;

namespace velorand::transmission::messagerie {

OptionsMessagerie OptionsMessagerieFenetres(QWidget* parent = nullptr);

// The leg of the runs started from the windows.
std::unique_ptr<JambeMessagerie> CreerJambeMessagerie(QWidget* parent = nullptr);

}  // namespace velorand::transmission::messagerie
