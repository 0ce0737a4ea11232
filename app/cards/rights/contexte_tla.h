#pragma once
// The care sheet of a visit recorded on a portable terminal (TLA): the
// visit's context from the patient row, and the patient's coverage-code
// periods loaded into the chosen beneficiary's list of the card data.

#include <QSqlRecord>
#include <QString>
#include <QVariant>

namespace velorand {
struct ContexteApplication;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::cards {

namespace rights {

// What the visit's context ticks and fills on the care-sheet form; the form
// applies it as a user's entry. Nothing is unticked or emptied.
struct ContexteVisiteTLA {
  bool accident = false;         // Check1(0) "Accident"
  bool accidentTravail = false;  // Check1(1) "Accident Travail"
  bool maternite = false;        // mater "Maternité"
  QString dateacc, noacc, cleacc, datmat;
};

// One period at the end of the chosen beneficiary's list percc: Null dates
// become empty (open) bounds, others "yyyymmdd0000".
void AjoutePeriodeAMO(ContexteApplication& ctx, const QVariant& debut, const QVariant& fin, const QVariant& codeald,
                      const QVariant& codesitu);

// From the patient row `patient` (table patient): false without a chosen
// beneficiary or row, and, after the warning, when the row was modified
// since its unload; else `visite` gets the context and percc holds the
// patient's periods alone, by start date (a period without start first).
bool ChargeContexteTLA(ContexteApplication& ctx, data::BasesDonnees& base, const QSqlRecord& patient,
                       ContexteVisiteTLA& visite);

}  // namespace rights
}  // namespace velorand::cards
