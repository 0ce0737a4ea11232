#pragma once
// The complementary tarification call (AppelerSTS) as the care sheet, the
// pricing, the complementary mode and the invoice check reach it. The
// invoice area builds it over the form's group series and gives it with the
// form's save (ctx.services.feuille.appelSTS, invoice::BrancherAppelSTS);
// until then no call is made.

#include "caresheet/services_feuille.h"

namespace velorand::caresheet {

// The call given; 0 and nothing done when none was given.
int AppelerSTSFeuille(ContexteApplication& ctx, bool assistance, QString& motif, qint32& noprestation, bool afficher);

}  // namespace velorand::caresheet
