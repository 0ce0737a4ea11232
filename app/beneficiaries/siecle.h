#pragma once
// The birth-century correction of a beneficiary: only the century of the
// card's birth year may change, never to a year after the current one.

#include <QString>

namespace velorand::beneficiaries {

struct CorrectionSiecle {
  QString naissance;  // the corrected card date (yyyymmdd...), when accepted
  QString message;    // the refusal, empty when accepted
  bool acceptee() const { return message.isEmpty(); }
};

// `reponse` as typed (a cancelled box: empty), brought to four characters.
CorrectionSiecle CorrigerSiecleNaissance(const QString& naissance, const QString& reponse, int anneeCourante);

}  // namespace velorand::beneficiaries
