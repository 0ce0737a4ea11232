#pragma once
// The detailed biology list of an act ("1104+1207"): each number a row of
// the national biology table tnb, no two of them declared incompatible.

#include <QList>
#include <QString>

namespace velorand {

namespace data {
class BasesDonnees;
}

namespace actes {

// True for an empty text or when the speciality (of the current situation) is not 37;
// otherwise only a number or numbers joined by "+", each in tnb, none
// incompatible with another. The numbers read go to `codes`.
bool DET_DecouperListePlus(data::BasesDonnees& bases, int specialite, const QString& texte,
                           QList<int>* codes = nullptr);

}  // namespace actes
}  // namespace velorand
