#pragma once
// The value table of the document merge, gathered from the sheet in
// progress: the practitioner card, the Vitale card and the chosen
// beneficiary, the current patient row, the form's controls, the invoice
// last formatted and the amount paid so far.

#include "common/montant.h"
#include "records/documents/fusion_documents.h"

#include <QDate>
#include <QSqlRecord>

#include <optional>

namespace velorand {
struct ContexteApplication;
class ModeleFormulaire;
}  // namespace velorand

namespace velorand::documents {

// The invoice last formatted for storage (entetefacture, totauxfacture) and
// the amount paid so far on the sheet (totalregle).
struct FactureDocument {
  QDate datefacture;  // null: no invoice formatted since start
  Montant total, amo, assure, amc, regle;
};

// The table. `patient`: the current patient row (rsPatient), none when the
// patient record stands on no row; `formsoin`: the care sheet's controls,
// none read when null. `aujourdhui` is today (tests fix it). The coverage
// code is computed here, at the sheet's latest act date, and may raise Erreur
// on a card whose rights cannot be read.
DonneesFusion ValeursDocument(ContexteApplication& ctx, const FactureDocument& facture,
                              const std::optional<QSqlRecord>& patient, const ModeleFormulaire* formsoin,
                              const QDate& aujourdhui);

}  // namespace velorand::documents
