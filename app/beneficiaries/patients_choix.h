#pragma once
// The patient rows matching a beneficiary of the card, as the beneficiary
// choice shows them: how many, and the first one's columns.

#include "data/carte_vitale.h"

#include <QSqlRecord>

namespace velorand {
namespace data {
class BasesDonnees;
}

namespace beneficiaries {

struct PatientsTrouves {
  int nombre = 0;
  QSqlRecord premier;  // every column of the first row by key; empty when none
};

// The rows the card reading would update for beneficiary b (data::RechercherPatient).
PatientsTrouves RechercherPatientsBeneficiaire(data::BasesDonnees& base, const CarteVitale& carte, int b);

// A column of a patient row, Null read as empty.
QString ColonnePatient(const QSqlRecord& r, const char* nom);
// A date column as the form writes it, dd/mm/yyyy; empty when Null or not a date.
QString ColonneDatePatient(const QSqlRecord& r, const char* nom);

}  // namespace beneficiaries
}  // namespace velorand
