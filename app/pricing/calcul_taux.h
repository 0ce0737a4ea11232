#pragma once
// What every AMO rate rule shares: the rate request (eleven values, in and
// out), the candidate pairs, the care sheet and form state the rules read,
// and the working values of one act's rate computation.

#include <QDate>
#include <QString>
#include <QVariant>

namespace velorand::data {
class BasesDonnees;
}

namespace velorand::pricing {

// A rate (percent; -1: not reimbursed) and its exoneration justification.
struct PaireTaux {
  int taux = 0;
  int justification = 0;
  bool operator==(const PaireTaux&) const = default;
};

// The rate request every lookup and rule answers. Statuses are tested by
// sign only: >= 0 a rate was given; -7 coverage code not handled; -8 no
// rate; -10 the row taken has a Null rate or justification; -12 ALD flag
// missing for an ALD beneficiary.
struct DemandeTaux {
  int regime = 0;              // 99: any regime; the lookup may write 99
  QString categorie;           // "R", "A" or "H"
  QString couverture;          // ALD code (1) + situation code (4), as 00100
  QString ald;                 // the act's ALD flag "O"/"N" (may be empty)
  QString accident;            // accfse "O"/"N"
  QDate dateDroits;
  QString acte;
  int specialite = 0;
  int taux = 0;                // out
  int tauxComplementaire = 0;  // in/out: written by the regime-9 rules only
  int justification = 0;       // out
};

// The current patient record (rsPatient) as the base-rate stage sees it in
// degraded and without-card modes.
struct PatientCourant {
  bool bof = true;  // before the first row
  bool eof = true;  // after the last row (both: no patient)
  QVariant libellecartevitale;
};

// What the rate computation reads of the sheet (facfse), of the care-sheet
// form's boxes and of the start-up settings. The caller fills it from the
// sheet in entry.
struct SituationFeuille {
  QString fsevalid;                 // "O": electronic invoice
  bool fsesansvitale = false;       // electronic invoice without Vitale card
  bool modedegrade = false;         // Formsoin.mdfse "Dégradée"
  bool modetla = false;             // Formsoin.mdfse "TLA"
  QString acctfse, matfse, smgfse;  // "O": work accident, maternity, free care
  bool alsacemoselle = false;       // box "Alsace-Moselle" ticked
  bool medecinsncf100 = false;      // box "100% par Médecin SNCF" ticked (Check3)
  bool actserie = false;            // box "Série" ticked
  bool prescriptionsncf = false;    // box "Prescription par Médecin SNCF" ticked (Check5)
  bool prescripteurspecialiste = false;
  bool prescripteurouvreratp = false;
  int indexspeciaprescrip = -1;     // selected entry of the prescriber speciality list (0: the first, never counts)
  int speciaprescrip = 0;           // the speciality of that entry
  bool feuilledentaire = false;     // the sheet holds a dental act
  QDate dateAlignementAMPI = QDate(2001, 1, 1);
  bool vitalelue = false;           // the card data hold a chosen beneficiary
  PatientCourant patient;

  bool accidentOuMaternite() const {
    return acctfse == QLatin1String("O") || matfse == QLatin1String("O");
  }
};

// The working values of one act's rate computation, shared by its stages
// and rules.
struct ContexteTaux {
  ContexteTaux(data::BasesDonnees& b, const SituationFeuille& f) : bases(b), feuille(f) {}
  data::BasesDonnees& bases;
  const SituationFeuille& feuille;
  int regimetaux = 0;      // working regime; the regime-4 translations set it to 1
  QString couverturetaux;  // working coverage code; the regime-4 translations write it
};

}  // namespace velorand::pricing
