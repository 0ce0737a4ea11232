/*
 * Sets up the rights area's entry for a sheet in degraded mode, moving the labels and the reading
 * function into it and adding a confirmation prompt of its own.
 */
#include "caresheet/formsoin/mode_degrade.h"

namespace velorand::caresheet {

namespace {
// The entry's own prompt stays empty: no "sans VITALE" mode.
constexpr int SansInvite = 2;
}  // namespace

ChoixModeDegrade::ChoixModeDegrade(Dialogues& dialogues, QList<cards::rights::EntreeExoneration> entrees,
                                   const QString& regime, const cards::rights::PatientDroits& patient,
                                   bool lignesEnUsage, cards::rights::LectureLibelle lecture, int reponseAvant)
    : saisie_(dialogues, SansInvite, std::move(entrees), regime, patient, lignesEnUsage, std::move(lecture)) {
  // Any other earlier answer, such as CouvertureAcceptee (6) or CouvertureRefusee (2), leaves
  // Label1 empty.
  if (reponseAvant == 0 || reponseAvant == 1)
    Label1 = QStringLiteral("Mode dégradé") + QChar(10) + QChar(13) +
             QStringLiteral("Confirmez-vous le libellé présent sur la carte VITALE ou l'attestation?");
}

}  // namespace velorand::caresheet
