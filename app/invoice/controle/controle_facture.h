#pragma once
// The full check of the care sheet before anything is built from it: run by
// the save and again by the formatting pipeline. Modal: it shows anomalies,
// may ask questions and may change the form and the invoice data.

namespace velorand {

class ControleurFormsoin;

namespace facturation {

// True when the sheet is in error or the user stopped the check.
bool ControlerFacture(ControleurFormsoin& formsoin);

}  // namespace facturation
}  // namespace velorand
