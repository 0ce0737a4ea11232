/*
 * Routes the rights dialogs' ticks and questions to the form's boxes when the form is loaded and
 * holds them, and otherwise to the base class, which keeps them. The choice is made again at each
 * call, so a tick made before loading stays in the base class: nothing here copies it to the form.
 */
#include "caresheet/formsoin/formulaire_droits_formsoin.h"

#include "caresheet/formsoin/modele_formsoin.h"
#include "common/contexte.h"
#include "velorand/utf8_qt.h"

namespace velorand::caresheet {

bool FormulaireDroitsFormsoin::ouverte(const char* nom) const {
  return ctx_.feuille.formsoin.formsoincharge && modele_.existe(QString::fromLatin1(nom));
}

// Like cocher below, expects ouverte to have been checked for the same name.
bool FormulaireDroitsFormsoin::cochee(const char* nom) const {
  return modele_.c(QString::fromLatin1(nom)).valeur == 1;
}

void FormulaireDroitsFormsoin::cocher(const char* nom, bool coche) {
  modele_.definirValeur(QString::fromLatin1(nom), coche ? 1 : 0);
}

void FormulaireDroitsFormsoin::cocherALD(bool coche) {
  if (!ouverte(formsoin::kEnRapportALD)) {
    FormulaireDroitsSansFeuille::cocherALD(coche);
    return;
  }
  cocher(formsoin::kEnRapportALD, coche);
}

void FormulaireDroitsFormsoin::choisirPieceJustificative(int index) {
  // A list, so the index is set and not the value as for the boxes.
  if (ouverte(formsoin::kNaturePiece)) modele_.definirIndex(N(formsoin::kNaturePiece), index);
  else FormulaireDroitsSansFeuille::choisirPieceJustificative(index);
}

void FormulaireDroitsFormsoin::cocherAlsaceMoselle(bool coche) {
  if (ouverte(formsoin::kAlsaceMoselle)) cocher(formsoin::kAlsaceMoselle, coche);
  else FormulaireDroitsSansFeuille::cocherAlsaceMoselle(coche);
}

bool FormulaireDroitsFormsoin::tiersPayantAMO() const {
  return ouverte(formsoin::kTiersPayantAMO) ? cochee(formsoin::kTiersPayantAMO) : FormulaireDroitsSansFeuille::tiersPayantAMO();
}

void FormulaireDroitsFormsoin::cocherTiersPayantAMO() {
  // The sheet's flag follows the box, as the box's own click sets it.
  ctx_.feuille.facfse.tpamo = QStringLiteral("O");
  // The sheet's flag is already "O" when the box changes, so whatever the model runs on that
  // change reads the new state. It is set with the form closed too.
  if (ouverte(formsoin::kTiersPayantAMO)) cocher(formsoin::kTiersPayantAMO, true);
  else FormulaireDroitsSansFeuille::cocherTiersPayantAMO();
}

bool FormulaireDroitsFormsoin::forcerCMU() const {
  return ouverte(formsoin::kForcerCMU) ? cochee(formsoin::kForcerCMU) : FormulaireDroitsSansFeuille::forcerCMU();
}

bool FormulaireDroitsFormsoin::dreSansFse() const {
  return ouverte(formsoin::kDRESansFSE) ? cochee(formsoin::kDRESansFSE) : FormulaireDroitsSansFeuille::dreSansFse();
}

void FormulaireDroitsFormsoin::cocherDRE() {
  if (ouverte(formsoin::kDRE)) cocher(formsoin::kDRE, true);
  else FormulaireDroitsSansFeuille::cocherDRE();
}

}  // namespace velorand::caresheet
