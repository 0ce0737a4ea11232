#pragma once
// The patient of an imported care sheet: the PATIENT values checked and
// written to the patient table, and the billed beneficiary (BENEF) looked up
// there when the sheet is made without reading the card.

namespace velorand::cards {
class FormulaireCartes;
}  // namespace velorand::cards

namespace velorand {

struct ContexteApplication;

namespace xmlimport {

// 0 when the PATIENT values can make a patient row, -1 when not (the reason
// goes to the event log). A régime 3 centre of 3 characters gets its "0".
int ControlerPatientXML(ContexteApplication& ctx);

// The patient of the file: a new row (the engine's key) in one unit of work,
// whether or not the person has one already. ctx.idpatientcourant is that
// row afterwards.
void CreerPatientXML(ContexteApplication& ctx);

// The billed beneficiary looked up; when one row is accepted the sheet's
// identity boxes and the card data (layout 0, beneficiary 1) come from it and
// ctx.cartes.benec is 1, else 0.
void RechercherPatientXML(ContexteApplication& ctx, cards::FormulaireCartes& formulaire);

}  // namespace xmlimport
}  // namespace velorand
