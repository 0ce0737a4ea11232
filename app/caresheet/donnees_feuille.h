#pragma once
// Operations on the sheet in entry (ctx.feuille): the reset of a new sheet,
// the NGAP forcing list of a slot, and the totals. (The reset of the
// complementary results a card leaves is the rights': cards::rights::RazDonneesFSE.)

#include "caresheet/noms_feuille.h"
#include "common/montant.h"

#include <QDate>
#include <QString>

namespace velorand {
struct ContexteApplication;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::caresheet {

// The working data of a new sheet, field by field, and the per-sheet state
// other areas keep beside it; the sheet date becomes `aujourdhui`. The NGAP
// forcing lists of slots 0 to 201 are emptied too: a code "5" left there
// would make a later act use a stale AMO part.
void ReinitialiserDonneesFeuille(ContexteApplication& ctx, const QDate& aujourdhui = QDate::currentDate());


// The slot holds the act `code` from now on. A slot that changes act (or is
// freed, with an empty code) loses its NGAP forcing list; a slot that keeps
// its act keeps it (a forced AMO part follows the act from line to line).
void ChangerActeEmplacement(facture& fac, int emplacement, const QString& code);
void LibererEmplacement(facture& fac, int emplacement);

// The NGAP forcing list of a slot: loaded from prestations.forcage (its first
// character) when an NGAP act is bound; the code "5" makes the totals and the
// pricing use the slot's AMO part as it stands.
void LireForcageActe(data::BasesDonnees& bases, facture& fac, int emplacement);
void AjouterForcage5(facture& fac, int emplacement);
void RetirerForcage5(facture& fac, int emplacement);
bool ContientForcage5(const facture& fac, int emplacement);

// The AMC forcing list of a slot: `valeur` is appended unless the list holds it
// ("1" marks a complementary amount set without the tarification service).
void AjouterValeurPrestation(facture& fac, int emplacement, const QString& valeur);

// Under the AME box every act of the sheet is billed with expense qualifier
// "N", whatever its personal act row says (QualifDepNTousActes).
void QualifDepNTousActes(facture& fac);

// What the totals read besides the sheet: the third-party boxes tpamo and
// tpcomp of the form, and the practitioner's option utilisationSTS.
struct EntreesTotaux {
  bool tpamo = false;
  bool tpcomp = false;
  bool utilisationSTS = false;
};

// What the payment panel shows: c(5), mtpaye, tierspay, Montantregle.
struct AffichageTotaux {
  Montant totalfeuille;
  Montant mtpaye;
  Montant tierspay;
  Montant montantregle;
  // Who pays what of the total, third-party payment or not.
  Montant partamo, partamc, partpatient;
};

// Sums the slots of the lines in use into mttotal and mtdu of facfse,
// totalamo and totalcomplementaire; returns what the payment panel shows.
AffichageTotaux CalculerTotauxFeuille(ContexteApplication& ctx, const EntreesTotaux& entrees);

}  // namespace velorand::caresheet
