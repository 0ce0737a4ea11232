#include "caresheet/appel_sts.h"

#include "common/contexte.h"

namespace velorand::caresheet {

int AppelerSTSFeuille(ContexteApplication& ctx, bool assistance, QString& motif, qint32& noprestation, bool afficher) {
  // A copy: the call may replace the service (a window closing) while it runs.
  const AppelSTS appel = ctx.services.feuille.appelSTS;
  return appel ? appel(assistance, motif, noprestation, afficher) : 0;
}

}  // namespace velorand::caresheet
