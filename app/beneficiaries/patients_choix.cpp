/*
 * Turns a beneficiary of the card into a match count and one patient row, whose columns are then
 * read out as display text.
 */
#include "beneficiaries/patients_choix.h"

#include "data/bases.h"
#include "data/patient.h"

#include <QSqlQuery>

namespace velorand::beneficiaries {

PatientsTrouves RechercherPatientsBeneficiaire(data::BasesDonnees& base, const CarteVitale& carte, int b) {
  PatientsTrouves r;
  const QList<qint32> cles = data::RechercherPatient(base, carte, b);
  r.nombre = static_cast<int>(cles.size());
  if (cles.isEmpty()) return r;
  // The count covers every key found, but only the first key's row is loaded; if that row is
  // absent, premier stays empty while nombre is not 0.
  QSqlQuery q = base.executer(QStringLiteral("select * from patient where identifiant = ?"), {cles.first()});
  if (q.next()) r.premier = q.record();
  return r;
}

QString ColonnePatient(const QSqlRecord& r, const char* nom) {
  const QVariant v = r.value(QLatin1String(nom));
  return v.isNull() ? QString() : v.toString();
}

QString ColonneDatePatient(const QSqlRecord& r, const char* nom) {
  const QDate d = data::BasesDonnees::lireDate(r.value(QLatin1String(nom)));
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

}  // namespace velorand::beneficiaries
