#pragma once
// What the care-sheet area holds for the run (ctx.feuille). The sheet's data
// (facfse, saisiefse, the act slots) join it when the area is built; for now
// the entry cursor the start-up loads.

#include <QChar>
#include <QtGlobal>

namespace velorand {

struct EtatFeuille {
  QChar curseursaisie = QLatin1Char('_');     // main INI [options] caracterecurseur
  qint32 couleurcurseursaisie = 0xC0C0C0;     // [options] couleurcurseur
};

}  // namespace velorand
