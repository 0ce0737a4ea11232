#pragma once
// The AMO rate of an NGAP act: the rights date, the work-accident, maternity
// and free-care stage, the base rate from the rule of the category and
// regime, the special act codes, the exoneration stage and the arbitration
// between the base pair and the candidate pairs.

#include "cards/rights/date_droits.h"
#include "sheet/etat_feuille.h"
#include "pricing/calcul_taux.h"
#include "pricing/exonerations.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace velorand::pricing {

// The sheet's own part of the situation (facfse: electronic, without card,
// work accident, maternity, free care); the form's boxes are the caller's.
SituationFeuille SituationDepuisFeuille(const sheet::facture& facfse);

// The inputs of TauxAMOActeNGAP; the fields marked in/out are written back.
struct ActeNGAP {
  int regime = 0;              // in/out: the assured person's regime; degraded mode may rewrite it
  QString categorie;           // categoriepraticien
  QString specialite;          // must read as a number, 1 to 80
  QString couverture;          // in/out: the act's five-character coverage code
  QString ald;                 // in/out: the line's ALD indicator; empty becomes "N"
  QString accident;            // in/out: accfse; empty becomes "N"
  QString dateActe;            // dd/mm/yyyy
  QString dateNaissance;       // not read
  QString datePrescription;    // dd/mm/yyyy (datpres)
  QDate dateFeuille;           // datfse
  QDate dateDernierActe;
  bool pasEnSerie = true;      // the "Série" box is not ticked
  QString acte;                // the act code
  QVariant coefficient;        // coefficient / divisor
  QString codegestion;
  QString indicateur1 = QStringLiteral("N"), indicateur2 = QStringLiteral("N"), indicateur3 = QStringLiteral("N");
  int taux = 0;                // out
  int tauxComplementaire = 0;  // in/out (rate rules of regime 9)
  int justification = 0;       // in/out: read on entry (7 prevention, 999...)
};

// 1 when the rate and the justification were set; a negative status
// otherwise: -2 category, -3 rights date, -4 regime, -6 speciality, -8 no
// theoretical rate, -9 act unknown, -20 coefficient, or a rule's status.
int TauxAMOActeNGAP(ContexteTaux& ctx, ActeNGAP& acte);

// The first steps of the arbitration: the base pair, replaced by the
// accident pair when it is above (or equal for a work accident or
// maternity), then by the exoneration pair when it is above.
PaireTaux ArbitrageAccidentExoneration(PaireTaux base, const PairesCandidates& paires, bool accidentOuMaternite);

// The first stage: accident pair (100, 0) for work accident, maternity and
// free care. Status 1 when it gave 100, else 0.
int TauxAccidentMaterniteSMG(const ContexteTaux& ctx, PaireTaux& accident);

// The base-rate stage: the regime and coverage code may be rewritten in
// degraded and without-card modes. statutPrecedent: the status a paper
// invoice ends the stage with.
int TauxBaseCategorie(ContexteTaux& ctx, int& regime, const QString& categorie, QString& couverture,
                      const QString& ald, const QString& accident, const QDate& dateDroits, const QString& acte,
                      int specialite, PaireTaux& base, int& tauxComplementaire, int statutPrecedent = 0);

}  // namespace velorand::pricing
