/*
 * Picks the date at which an act's rights are looked up, from the practitioner's category, the
 * regime, the series flag and the dental mark. Both overloads feed one template and differ in how
 * the act's date is obtained, so a text date is parsed just on the branches that use it. A result
 * of 1 does not prove that dateDroits was written, so the caller must give it a usable value
 * beforehand.
 */
#include "cards/rights/date_droits.h"

#include "common/conversions.h"

namespace velorand::cards::rights {

namespace {

// `lireActe` gives the act's date, read only where the choice needs it.
template <class LireActe>
int choisir(const LireActe& lireActe, const QString& datePrescription, const QDate& dateFeuille,
            const QString& categorie, int specialite, bool pasEnSerie, const QDate& dateDernierActe,
            QDate& dateDroits, int regime, bool feuilledentaire) {
  if (categorie == QLatin1String("R") || categorie == QLatin1String("A")) {
    // On a dental sheet, specialties 19 and 36 skip this branch and take the last act's date
    // below.
    if (!feuilledentaire || (specialite != 19 && specialite != 36)) {
      const QDate acte = lireActe();
      if (!acte.isValid()) return -3;
      const QDate prescription = LireDateSaisie(datePrescription);
      // A missing prescription is refused only where it would be used. With an act on 10/03 and a
      // prescription on 02/03, regime 1 gives 02/03 when pasEnSerie is false and 10/03 when it is
      // true; regime 3 gives 10/03 either way.
      if (regime != 3 && !prescription.isValid() && !pasEnSerie) return -3;
      dateDroits = (pasEnSerie || regime == 3) ? acte : prescription;
      return 1;
    }
    if (!dateFeuille.isValid()) return -3;
    dateDroits = dateDernierActe;
    return 1;
  }
  if (categorie == QLatin1String("H")) {
    if (regime == 3) {
      dateDroits = lireActe();
      return 1;
    }
    const QDate prescription = LireDateSaisie(datePrescription);
    if (!prescription.isValid()) return -3;
    dateDroits = prescription;
    return 1;
  }
  return 1;
}

}  // namespace

int ChoisirDateDroits(const QString& dateActe, const QString& datePrescription, const QDate& dateFeuille,
                      const QString& categorie, int specialite, bool pasEnSerie, const QDate& dateDernierActe,
                      QDate& dateDroits, int regime, bool feuilledentaire) {
  return choisir([&dateActe] { return LireDateSaisie(dateActe); }, datePrescription, dateFeuille, categorie,
                 specialite, pasEnSerie, dateDernierActe, dateDroits, regime, feuilledentaire);
}

int ChoisirDateDroits(const QDate& dateActe, const QString& datePrescription, const QDate& dateFeuille,
                      const QString& categorie, int specialite, bool pasEnSerie, const QDate& dateDernierActe,
                      QDate& dateDroits, int regime, bool feuilledentaire) {
  return choisir([&dateActe] { return dateActe; }, datePrescription, dateFeuille, categorie, specialite, pasEnSerie,
                 dateDernierActe, dateDroits, regime, feuilledentaire);
}

}  // namespace velorand::cards::rights
