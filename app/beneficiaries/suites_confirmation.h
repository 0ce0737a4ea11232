#pragma once
// What the hand-over of the beneficiary's confirmation reads besides the
// card: the patient's draft sheet; and the draft reload it asks of the
// sheet's drafts (the treating doctor is the care-pathway rules').

#include <QString>

#include <functional>
#include <optional>

namespace velorand {
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::beneficiaries {

// The draft sheet (brouillon_DES.SDES_CODE) the practitioner left for the
// patient; none when he left none.
std::optional<qint32> BrouillonDuPatient(data::BasesDonnees& bases, qint32 idps, qint32 idpatient);

// The reload of a draft into the sheet (RecupererBrouillon then
// ChargerBrouillon), given by the drafts of the payments area.
using RechargerBrouillon = std::function<void(qint32 code)>;

}  // namespace velorand::beneficiaries
