#pragma once
// The patient's declared treating doctor: the card holder named in the
// patient row (column Convention, "NAME/FIRST NAME" in unaccented capitals),
// or a colleague of table confrere linked by a "TRT" row of medtraitant.
// What the sheet's pathway panel shows when a beneficiary is chosen, and
// what a save records from it. Questions go through ctx.dialogues before a
// recording's unit of work opens; names reach SQL bound.

#include <QString>

#include <functional>

namespace velorand {
struct ContexteApplication;
struct DonneesCPS;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::rules {

namespace parcours {

// The pathway panel of the care sheet (Checkjemt, Checkdeclmt, nomoriente,
// prenomoriente), as each beneficiary choice window reaches it.
struct PanneauMedecinTraitant {
  std::function<void()> jesuismt;                                         // tick Checkjemt
  std::function<void(const QString& nom, const QString& prenom)> autremt;  // tick Checkdeclmt, the names
  std::function<void()> raz;                                               // RazParcoursFormsoin
};

// The card holder is the patient's declared treating doctor. False without a patient row.
bool AfficherMedecinTraitant(data::BasesDonnees& bases, qint32 idpatient, const DonneesCPS& cps);
// The names of the declared doctor: the patient row's, else the last "TRT"
// declaration read. False, the names untouched, when none.
bool ChargerMedecinTraitant(data::BasesDonnees& bases, qint32 idpatient, QString& nom, QString& prenom);
// The display sequence after a beneficiary is chosen (ctx.idpatientcourant):
// the holder of `cps` ticked, else the declared colleague, else the panel reset.
void AfficherPanneauMedecinTraitant(ContexteApplication& ctx, const DonneesCPS& cps,
                                    const PanneauMedecinTraitant& panneau);
// The same sequence on given lookups (a form's hooks).
void AfficherPanneauMedecinTraitant(const std::function<bool()>& afficher,
                                    const std::function<bool(QString& nom, QString& prenom)>& charger,
                                    const PanneauMedecinTraitant& panneau);

// "je suis le méd. traitant": the holder of `cps` recorded per [general] optionjemt.
void ProposerMedecinTraitant(ContexteApplication& ctx, const DonneesCPS& cps);
// "autre M.T.": the doctor typed (nom, prenom) recorded per [general] optionautmt.
void MajMedecinTraitant(ContexteApplication& ctx, const QString& nom, const QString& prenom);
// Finds or creates the colleague (names folded) and makes his declaration
// for the patient the "TRT" one. Runs inside the caller's unit of work.
void EnregistrerMedecinTraitant(data::BasesDonnees& bases, qint32 idpatient, const QString& nom,
                                const QString& prenom);

}  // namespace parcours
}  // namespace velorand::rules
