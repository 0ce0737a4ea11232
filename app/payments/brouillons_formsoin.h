#pragma once
// The drafts on the care-sheet form: the patient row a draft is stored for,
// the store from the form's button and the main menu, the reload at the
// beneficiary choice's OK (the form draws, parses and binds the shown
// lines), and the deletion offer after a save.

#include "invoice/enregistrement/enregistrement_feuille.h"
#include "payments/brouillons.h"

namespace velorand::caresheet {
class ControleurFormsoin;
}  // namespace velorand::caresheet

namespace velorand::payments {

// The current patient row (idpatientcourant) as a draft reads it; not
// current when there is none or it is gone.
PatientBrouillon PatientCourant(ContexteApplication& ctx);

// StockerBrouillon for the sheet in entry: -1 stored, 0 refused or failed
// (its box shown). Without bases: 0 after saying so.
int StockerBrouillonFeuille(ContexteApplication& ctx);

// Draft `numero` reloaded into the form; false when its read failed. The
// status bar says which draft came back.
bool RechargerBrouillonFeuille(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin, qint32 numero);
// Draft `numero` reloaded as choosing its patient brings it back: a draft
// whose sheet was billed since is left where it is, and the status bar says
// so; true: reloaded.
bool RechargerBrouillonChoisi(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin, qint32 numero);
// The draft of patient `identifiant` reloaded when drafts are managed
// ([general] gestionbrouillon 1) and he has one not billed since; true: reloaded.
bool RechargerBrouillonPatientFeuille(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin,
                                      qint32 identifiant);

// The save's services once the invoices are stored, with the draft's
// deletion offer.
class ServicesApresEnregistrementBrouillons : public invoice::ServicesApresEnregistrementContexte {
 public:
  // formsoin: the form whose sheet the accounting link transfers (none: no transfer).
  explicit ServicesApresEnregistrementBrouillons(ContexteApplication& ctx,
                                                 caresheet::ControleurFormsoin* formsoin = nullptr)
      : invoice::ServicesApresEnregistrementContexte(ctx), ctx_(ctx), formsoin_(formsoin) {
    formsoinRecu_ = ModeleRecu(formsoin);
  }
  void ProposerSuppressionBrouillon(qint32 patient, qint32 numero, const QDate& date) override;
  // The sheet's acts to the patient's file of the practice program; a
  // failure is said and never fails the save.
  void ReporterActesDossierPatient(qint32 numero) override;
  // The sheet's receipts to the accounting program (mode 0); a failure is
  // said by the transfer and never fails the save.
  void TransfertFSELb2035() override;

 private:
  static const ModeleFormulaire* ModeleRecu(caresheet::ControleurFormsoin* formsoin);
  ContexteApplication& ctx_;
  caresheet::ControleurFormsoin* formsoin_;
};

}  // namespace velorand::payments
