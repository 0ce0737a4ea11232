#pragma once
// What the care sheet's payment entry holds for the run (ctx.reglements):
// the payment lines recorded for the sheet in entry, until its save writes
// them.
// Plain data: the operations are in saisie_reglement.h.

#include "common/montant.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace velorand::caresheet {

// Payer codes of the care sheet's list Combotiers.
namespace payeurs {
constexpr int Patient = 0;
constexpr int Avance = 1;
constexpr int TiersAMO = 2;
constexpr int TiersMutuelle = 3;
constexpr int AMG = 4;
constexpr int Differe = 5;
constexpr int PatientSuivant = 99;
}  // namespace payeurs

// One payment of the sheet (lignereglement).
struct LigneReglement {
  qint32 codepayeur = payeurs::Patient;
  qint32 indexmode = -1;   // position chosen in Comboreglement
  qint32 codemode = 0;     // that item's payment-mode code when recorded
  QString banquepayeur;
  Montant montant;         // in the payment's own currency
  QString nompayeur;       // at most 50 characters when taken from the beneficiary
  QString devise;          // "E" or "F"
  bool hp = false;
  QString dateencaissement;  // empty unless the cashing date was shown and valid
};

// At most this many payments per sheet.
constexpr int NombreReglementsMaximum = 9;

struct EtatReglements {
  // The sheet's payments in the order recorded (nblignesreglement is their count).
  QList<LigneReglement> lignesreglement;
  // Currency letter of the last payment for the next patient (its amount is
  // carried by the care sheet's montantreporte).
  QString devisepatientsuivant;
};

}  // namespace velorand::caresheet
