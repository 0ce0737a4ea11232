#pragma once
// The reconciliation of returned payments: the return lines of an FSE added
// up and compared with the payments expected from the insurers when the
// sheet was saved; on a match the expected rows become paid and the lines
// treated, both in one unit of work. Only an invoice transmitted from this
// base, in a lot of the emitter the line is addressed to, can match.

#include "common/montant.h"
#include "common/dialogues.h"
#include "data/bases.h"
#include "payments/suivi/selection_retours.h"

#include <vector>

namespace velorand::payments::suivi {

// What the insurers returned for one FSE (sums over its untreated lines).
struct MontantsRetournes {
  Montant acte;      // montantact + mtalsace
  Montant sup;       // montantsup
  Montant depense;   // depense
  Montant comp;      // mtcomp
};

// The test alone, on the expected sums: A ("CPAM" rows due), C ("COMP" rows
// due), P (paid amount of every other row). Euros: R = A + C and D = A + C +
// P to the cent; francs: |A + C - R x 6.55957| < 0.05 and |A + C + P - D x
// 6.55957| < 0.05.
bool MontantsConcordent(Montant a, Montant c, Montant p, const MontantsRetournes& r);

// traitementretour: matches FSE `fse` of the emitter `emetteur` (the last
// nine characters of the lines' destinataire) against the returned amounts;
// on a match every expected row of the FSE is marked paid. Runs inside the
// caller's unit of work. False (nothing written) when the FSE has no
// payment row, is no invoice transmitted from this base under that emitter
// (its lot may have been deleted or purged since), or the amounts differ.
bool TraitementRetour(data::BasesDonnees& bd, qint32 fse, const QString& emetteur, const MontantsRetournes& montants);

// Injected by the tests between the payment rows and the lines of one FSE.
using PointArret = std::function<void()>;

// "&Traiter les retours auto" over the marked rows (marques[i] for
// lignes[i]). An empty list or no row marked is said before the
// confirmation is asked; after a run, what it did: the lines treated, the
// invoices matched and the amount the insurers paid for them, the marked
// invoices that found no match. `recharger`: the list must be loaded again
// (false when nothing was treated).
struct BilanTraitement {
  bool recharger = false;
  int traites = 0;          // the lines without FSE and the matched FSE, as the run counts them
  int rapprochees = 0;      // FSE matched with their expected payments
  int sansFacture = 0;      // lines without FSE marked treated
  int nonConcordantes = 0;  // marked FSE (of one emitter) left untreated, each once
  int aVerifier = 0;        // of those, FSE whose lines the reception marked to be checked
  Montant montant;          // what the insurers returned for the matched FSE
};
BilanTraitement TraiterRetoursAuto(data::BasesDonnees& bd, Dialogues& dialogues, const std::vector<LigneRetour>& lignes,
                                   const std::vector<bool>& marques, const PointArret& pointArret = {});

// "&MarquerTraité": the marked lines treated by hand, no payment touched.
BilanTraitement MarquerRetoursTraites(data::BasesDonnees& bd, Dialogues& dialogues,
                                      const std::vector<LigneRetour>& lignes, const std::vector<bool>& marques);

}  // namespace velorand::payments::suivi
