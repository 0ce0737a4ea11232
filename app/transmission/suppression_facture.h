#pragma once
// The one command of the preparation window on the selected stored invoice
// (bDelete on the PdT tab, bTLA8 on the TLA tab): it deletes an unsigned
// invoice, cancels a signed one, restores a cancelled one, takes a refused
// one into manual processing and records its end, and offers to print an
// invoice processed by hand. An FSE and the DRE built with it move together.
//
// Every question is asked before the unit of work opens; the invoice, its
// associated FSE or DRE and their payment and act rows are then written in
// one unit, and the accounting exchange file is edited after the commit.

#include "transmission/services_transmission.h"

#include <QtGlobal>

#include <functional>
#include <optional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission {

struct ServicesSuppressionFacture {
  // The paper copy of a stored invoice (the print offer's Yes).
  std::function<void(qint32 code)> imprimerFacture;
  // SupprimerFSELb2035: the receipts of an invoice number out of the
  // accounting exchange file. Called only while [general] lienlb2035 is 1.
  std::function<void(qint32 numero)> supprimerFSELb2035;
};

enum class IssueSuppression {
  Inchangee,  // nothing written (a No, the print offer, a refusal)
  Modifiee,   // rows written: the list is to be reloaded
  Erreur      // a failure, reported, before anything was committed
};

// ProposerImpressionTraitementManuel: with an invoice number above 0 the
// print question for that invoice; with a lot number above 0 the lot's
// question, then the invoice question for each of its invoices. Printing
// goes through `imprimer`.
void ProposerImpressionTraitementManuel(ContexteApplication& ctx, qint32 numero, qint32 lot,
                                        const std::function<void(qint32 code)>& imprimer);

// SupprimerFSELb2035 of the accounting link (payments) is
// ctx.services.transmission.suppressionFSELb2035, the preparation window's
// default. Unset (tools, tests): nothing is removed.

// The command on the invoice `code` (nullopt: the list is empty). A failure
// writes "Erreur durant la suppression d'une facture : " and the number to
// the event log and says it in a box.
IssueSuppression SupprimerFacture(ContexteApplication& ctx, std::optional<qint32> code,
                                  const ServicesSuppressionFacture& services);

}  // namespace velorand::transmission
