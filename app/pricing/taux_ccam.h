#pragma once
// The AMO rate and exoneration justification of a CCAM act: the road of the
// NGAP rate with the act's regroupement code in the tables, the prevention
// and act exoneration rules of the CCAM reference, and a shortcut for a
// line whose exoneration is forced.

#include "common/montant.h"
#include "pricing/calcul_taux.h"

#include <QDate>
#include <QString>

namespace velorand::caresheet {
class ReferentielCCAM;
}  // namespace velorand::caresheet

namespace velorand {
class Dialogues;
}  // namespace velorand

namespace velorand::pricing {

// The two exoneration rules of the CCAM reference a rate computation asks
// (CTRLCCAM_ExoPrevention, CTRLCCAM_ExoActe, the acts area's): true when the
// rule gives the rate and its justification. This class is what a
// computation without the CCAM rules (a tool, a test that gives none) asks:
// no rule gives a rate. ligne: the act's number in the rule; emplacement:
// it is an act slot of the sheet, which takes the exoneration indicator the
// rule answers (a work line of the detailed entry takes none).
class ReglesExonerationCCAM {
 public:
  virtual ~ReglesExonerationCCAM() = default;
  virtual bool ExoPrevention(const QDate& /*date*/, const QString& /*code*/, int& /*taux*/,
                             QString& /*justification*/) {
    return false;
  }
  virtual bool ExoActe(long /*ligne*/, bool /*emplacement*/, const QString& /*convention*/, const QDate& /*date*/, const QString& /*code*/,
                       bool /*ccam*/, Montant /*base*/, Montant /*baseHorsForfait*/, Montant /*baseTheorique*/,
                       int& /*taux*/, QString& /*justification*/) {
    return false;
  }
};

// rate + 70 for the special regroupement codes ADP, PFM, PFE, PDA and TOR.
int TauxCodeSpecial(int taux, const QString& code);
// rate - 70 for those codes when the rate is above 100.
int TauxCodeSpecialInverse(int taux, const QString& code);

// The inputs of TauxAMOActeCCAM; the fields marked in/out are written back.
struct ActeCCAM {
  int regime = 0;              // in/out
  QString categorie;
  QString specialite;          // numeric, not 0
  QString couverture;          // in/out
  QString ald;                 // in/out: empty becomes "N"
  QString accident;            // in/out: empty becomes "N"
  QString dateActe;            // dd/mm/yyyy
  QString datePrescription;
  QDate dateFeuille;
  QDate dateDernierActe;
  bool pasEnSerie = true;
  QString code;                // the CCAM act code
  bool ccam = true;            // prestaCCAM
  Montant base, baseHorsForfait, baseTheorique;
  QString codegestion;
  QString indicateur1 = QStringLiteral("N"), indicateur2 = QStringLiteral("N"), indicateur3 = QStringLiteral("N");
  int taux = 0;                // out
  int tauxComplementaire = 0;  // in/out
  QString justification = QStringLiteral("0");  // in/out: one character
  long ligne = 0;              // the act's number, handed to the act exoneration rule
  bool emplacement = true;     // ligne is the act's slot (else a work line)
  bool exonerationForcee = false;  // donneeforcee(0)
  QString regroupement;            // regroupementCCAM, four characters
  bool montantAMOForce = false;    // donneeforcee(4)
  QString convention;              // field 12 of the card situation
};

// What the computation asks besides the rate tables.
struct ServicesCCAM {
  caresheet::ReferentielCCAM& referentiel;
  ReglesExonerationCCAM& regles;
  Dialogues& dialogues;
};

// 1 rate and justification set (or the shortcut left the line alone), 0 the
// shortcut set the rate, negative: -2 category, -3 rights date, -4 regime,
// -6 speciality, -8 no theoretical rate (categories A and H), or a rule's.
int TauxAMOActeCCAM(ContexteTaux& ctx, ServicesCCAM& services, ActeCCAM& acte);

}  // namespace velorand::pricing
