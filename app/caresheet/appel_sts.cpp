#include "caresheet/appel_sts.h"

namespace velorand {
namespace {
AppelSTS& Appel() {
  static AppelSTS appel;
  return appel;
}
}  // namespace

void DefinirAppelSTS(AppelSTS appel) { Appel() = std::move(appel); }
bool AppelSTSDefini() { return static_cast<bool>(Appel()); }

int AppelerSTSFeuille(bool assistance, QString& motif, qint32& noprestation, bool afficher) {
  // A copy: the call may replace the hook (a window closing) while it runs.
  const AppelSTS appel = Appel();
  return appel ? appel(assistance, motif, noprestation, afficher) : 0;
}

}  // namespace velorand
