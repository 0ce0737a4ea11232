#pragma once
// The complementary tarification call (AppelerSTS) as the care sheet, the
// pricing, the complementary mode and the invoice check reach it. The
// invoice area builds it over the sheet's group series and the program gives
// it once (invoice::BrancherAppelSTS); until then no call is made.

#include <QString>
#include <QtGlobal>

#include <functional>

namespace velorand {

// assistance: the assistance mode, else the tarification; motif and
// noprestation in and out; afficher: the assistance window after each
// invoice's call instead of applying the results. AppelerSTS's result.
using AppelSTS = std::function<int(bool assistance, QString& motif, qint32& noprestation, bool afficher)>;

void DefinirAppelSTS(AppelSTS appel);
bool AppelSTSDefini();
// The call given; 0 and nothing done when none was given.
int AppelerSTSFeuille(bool assistance, QString& motif, qint32& noprestation, bool afficher);

}  // namespace velorand
