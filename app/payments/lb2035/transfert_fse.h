#pragma once
// TransfertFSELb2035: the receipts of the care sheet on the form appended to
// the receipts file lb2035.lb: one summary line, or the detailed form (act
// lines, payment lines, tiers-payant lines) built whole and written at once.

#include <QString>
#include <QtGlobal>

namespace velorand::caresheet {
class ControleurFormsoin;
}  // namespace velorand::caresheet

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::payments::lb2035 {

struct AjoutLb2035;

// What decides the form.
struct CompteursFeuille {
  int nblignes = 0;   // the acts the last invoice check counted for the accounting program
  int nbpayeurs = 0;  // payments (a last one for the next patient left out) and tiers payants
};
CompteursFeuille CompterFeuille(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin);

// mode 1: a payment saved alone (piece "FSMT", refused with a tiers payant
// ticked); any other value: the sheet being saved. True when the lines are
// on disk. Its messages are its own (a failure: the message and an
// event-log line, the file as it was).
// `ajout`, when given, receives what was appended.
bool TransfertFSELb2035(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin, int mode,
                        AjoutLb2035* ajout = nullptr);

// Takes back what a transfer appended (the payment it carried was not saved
// after all): empty when done, else the text telling the user, in French,
// which lines to delete in Lb2035. Each outcome in the event log.
QString AnnulerTransfertFSELb2035(ContexteApplication& ctx, const AjoutLb2035& ajout);

}  // namespace velorand::payments::lb2035
