#pragma once
// What the hand-over of the beneficiary's confirmation reads besides the
// card: the patient's treating doctor, the patient's draft sheet; and the
// draft reload it asks of the sheet's drafts.

#include <QString>

#include <functional>
#include <optional>

namespace velorand {
struct DonneesCPS;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::beneficiaires {

// AfficherMedecinTraitant: the patient's declared treating doctor (column
// Convention) is the card holder, written as his name or "name/first name"
// in unaccented capitals. False without a patient row (idpatient 0 or gone).
bool AfficherMedecinTraitant(data::BasesDonnees& bases, qint32 idpatient, const DonneesCPS& cps);

// ChargerMedecinTraitant: the treating doctor named in Convention (the text
// before the first "/" as name, the rest as first name), else the last "TRT"
// declaration of medtraitant with its colleague's trimmed names. False, the
// names untouched, without a patient row or a doctor.
bool ChargerMedecinTraitant(data::BasesDonnees& bases, qint32 idpatient, QString& nom, QString& prenom);

// The draft sheet (brouillon_DES.SDES_CODE) the practitioner left for the
// patient; none when he left none.
std::optional<qint32> BrouillonDuPatient(data::BasesDonnees& bases, qint32 idps, qint32 idpatient);

// The reload of a draft into the sheet (RecupererBrouillon then
// ChargerBrouillon), given by the drafts of the payments area.
using RechargerBrouillon = std::function<void(qint32 code)>;

}  // namespace velorand::beneficiaires
