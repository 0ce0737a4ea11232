#pragma once
// The workstation configuration report of the about box (ConfigurationPoste):
// one fact per line, tag in brackets, label, value; the program and its
// folders, the transmission modes, the debug keys of the approval-test mode,
// the settings files, the bases, the mailboxes, the SESAM-Vitale components,
// the reference-table versions and the forcing parameters.

#include <QString>
#include <QStringList>

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::settings {

// The approval number of the program.
inline constexpr char kNumeroAgrement[] = "VLRX7K315608";

// Builds the report line by line into `ajouter`; `ceder` runs once, before the
// card reader is queried, so that the lines so far can be painted. Each step
// that fails leaves only its own line out. Stores [RSS] test into the
// transmission's test flag.
void ConfigurationPoste(ContexteApplication& ctx, const std::function<void(const QString&)>& ajouter,
                        const std::function<void()>& ceder = {});
QStringList ConfigurationPoste(ContexteApplication& ctx);

// The 23 keys that the test-mode switch writes, in their order: the file (the
// main INI, or orvosv32.ini of the Windows folder), section, key, and the
// values entering development mode and returning to user mode.
struct CleModeTest {
  bool orvosv32;
  const char* section;
  const char* cle;
  const char* developpement;
  const char* utilisateur;
};
const QList<CleModeTest>& ClesModeTest();

}  // namespace velorand::settings
