#pragma once
// The options dialog's backup tab: the four modes of the backup the outside
// tool makes at exit (what each proposes when chosen), the choice not to be
// offered a backup, the specific utility; loaded from the main INI and
// written back after the user confirms a changed mode.

#include <QString>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::settings {

class ModeleOptions;

// The four mode buttons, in the order of the tab.
inline constexpr const char* kModesSauvegarde[] = {"pascompress", "pascompressfc", "compressbak", "compresszip"};

// The tab's handlers (mode buttons, Passauver, the change mark of the three boxes, Command12).
void BrancherSauvegardes(ModeleOptions& m);
// Passauver ticked: the modes, the labels and the boxes out of reach; cleared: all back.
void ActiverSauvegardes(ModeleOptions& m);
// The backup keys into the tab, no handler raising a change.
void ChargerSauvegardes(ContexteApplication& ctx, ModeleOptions& m);
// The keys of the selected mode; outside the copy mode only after the
// confirmation of a changed tab (No writes nothing and asks again next time).
void EnregistrerSauvegardes(ContexteApplication& ctx, const ModeleOptions& m);
// The confirmation's text for the mode selected.
QString TexteConfirmationSauvegarde(const ModeleOptions& m);

}  // namespace velorand::settings
