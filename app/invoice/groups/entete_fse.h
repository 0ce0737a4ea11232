#pragma once
// The stored header of one invoice of the sheet: its values gathered from
// the sheet, the card data and the care-sheet form as they stand at the
// call, and the header row created in invoice storage.

#include "invoice/groups/feuille_a_facturer.h"
#include "invoice/groups/sources_entete.h"
#include "invoice/stockage.h"

#include <QString>

#include <array>

namespace velorand {
namespace invoice {

// The bordereau sort key: A, G, I, W (regimes "91" to "99") or Z, then the regime.
QString CodeTriBordereau(const QString& regime);
// "D" demonstration (01/999/9999), "T" test (centre 0349 or caisse 349), else "R".
QString TypeFlux(const QString& regime, const QString& caisse, const QString& centre);
// SDES_TYPE_FSE from the invoicing and signature modes.
QString LettreModeFSE(const FormulaireFacture& form);
// SDES_type_facture: "1" FSE, "2" DRE without FSE, "3" DRE.
QString TypeFacture(const FormulaireFacture& form, const ReglagesFacture& reglages);

// The header values of invoice `indexfse` of the sheet.
EnteteStockage DescripteurFacture(const FeuilleAFacturer& feuille, int indexfse);

// Creates the header row of invoice `indexfse` in base "stockage" (inside
// the caller's unit of work when one is open) and stores its number, 0 on
// failure, into nofse(indexfse), the sheet's numbers (facfse.ident.nofse).
// reserve: the number Stockage::ReserverNumero gave it; 0 takes the next.
qint32 CreerEnteteFSE(const FeuilleAFacturer& feuille, int indexfse, Stockage& stockage,
                      std::array<qint32, 11>& nofse, qint32 reserve = 0);

}  // namespace invoice
}  // namespace velorand
