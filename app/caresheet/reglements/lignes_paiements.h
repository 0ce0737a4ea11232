#pragma once
// The payment and act rows of a saved care sheet (tables paiements and
// actes of the billing base), written inside the save's unit of work, one
// call per invoice (FSE) of the sheet. Keys come from the tables' counters,
// so that workstations saving at once never race for a "maximum plus one"
// key, and a save's rows commit or roll back together with its invoices.
//
// The sheet's payment lines are written once, under its first invoice (the
// save passes them with the first FSE only); each act row goes under the FSE
// that carries the act; each FSE's expected insurer rows ("CPAM", "COMP")
// carry that FSE's own totals and number.

#include "caresheet/noms_feuille.h"
#include "caresheet/reglements/etat_reglements.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace velorand {
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::caresheet {

struct PaiementsFSE {
  qint32 nofse = 0;           // the invoice the rows belong to (0: a payment saved alone)
  Montant montanttotal;       // the sheet's total (facfse.mttotal)
  // This FSE's insurer totals and whether each insurer pays the practice
  // (the AMO and "Comp./Mut." boxes).
  Montant montantamo, montantamc;
  bool tpamo = false, tpcomp = false;
  QString nom, prenom;        // t(2), t(3) of the form
  QDate datefds;              // the sheet's date
  qint32 idps = 0;            // idpscourant
  qint32 idpatient = 0;       // idpatientcourant
  int monnaietarif = 1;       // 1 euros, 0 francs
  // The payment lines to write under this invoice (the first FSE's call only).
  QList<LigneReglement> lignes;
  // The item data of Comboreglement, by position: a "Paiement patient"
  // line's mode is the code at its recorded position (its own codemode when
  // the list does not reach it).
  QList<int> codesmodes;
  // Whether the act at (entry line, position in its prestfac list) belongs
  // to this invoice; empty: every act of the sheet.
  std::function<bool(int ligne, int rang)> acteDeLaFSE;
  // The invoice was stored under a new number in the caller's unit of work
  // (the save): it has no act rows yet, none to look for.
  bool factureNeuve = false;
};

// EnregistrerActesFSE: one actes row per act of the sheet that belongs to
// the invoice, unless the invoice has act rows already (a payment saved
// alone, number 0, and a new invoice always write theirs). Raises on a
// database error.
void EnregistrerActesFSE(data::BasesDonnees& bases, const EtatFeuille& feuille, const PaiementsFSE& p);

// EnregistrerReglementsFSE: the payment lines, then the expected insurer
// rows. Raises on a database error.
void EnregistrerReglementsFSE(data::BasesDonnees& bases, const PaiementsFSE& p);

// EnregistrerPaiementsFSE: both, acts first. Inside the caller's unit of work
// when one is open (nothing committed here; a failure raises and the
// caller's unit rolls back whole); else in a unit of its own.
void EnregistrerPaiementsFSE(data::BasesDonnees& bases, const EtatFeuille& feuille, const PaiementsFSE& p);

// What a row of each payer kind receives: typetierspayant and modereglement
// (null QVariant: Null), and whether the bank text is kept.
struct GenrePaiement {
  QVariant typetierspayant;
  QVariant modereglement;
  bool banque = false;
};
GenrePaiement GenreDeLigne(const LigneReglement& ligne, int codemode);

}  // namespace velorand::caresheet
