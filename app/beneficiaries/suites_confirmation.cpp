/*
 * Looks up one draft's code by practitioner and patient.
 */
#include "beneficiaries/suites_confirmation.h"

#include "data/bases.h"

#include <QSqlQuery>
#include <QVariant>

namespace velorand::beneficiaries {

std::optional<qint32> BrouillonDuPatient(data::BasesDonnees& bases, qint32 idps, qint32 idpatient) {
  QSqlQuery q = bases.executer(
      QStringLiteral("select SDES_CODE from brouillon_DES where SDES_CODE_PRATICIEN = ? and SDES_NOPATIENT = ?"),
      {idps, idpatient});
  // No row gives nullopt, which stays distinct from 0, the value a Null code would read as.
  if (!q.next()) return std::nullopt;
  return q.value(0).toInt();
}

}  // namespace velorand::beneficiaries
