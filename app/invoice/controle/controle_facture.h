#pragma once
// The full check of the care sheet before anything is built from it: run by
// the save and again by the formatting pipeline. Modal: it shows anomalies,
// may ask questions and may change the form and the invoice data.

#include <QString>

namespace velorand::caresheet {
class FormsoinFacture;
struct LectureFormsoin;
}  // namespace velorand::caresheet

namespace velorand {

struct ContexteApplication;
class Dialogues;

namespace invoice {

class ServicesControle;
struct ReglagesFacture;

// True when the sheet is in error or the user stopped the check; its
// anomalies, and whether it stopped before its end, are left in
// ctx.factures.controle. It reads
// and changes the sheet in ctx, reads the form in `feuille` (as the form
// built it), and makes its few changes on the form through `formsoin`, after
// which `feuille` is the form as it then stands. The settings are the
// caller's (the save reads them once for the check, the build and the rest).
bool ControlerFacture(ContexteApplication& ctx, caresheet::LectureFormsoin& feuille,
                      caresheet::FormsoinFacture& formsoin, const ReglagesFacture& reglages);
// The same with the neighbours' answers given (tests, the pipeline).
bool ControlerFacture(ContexteApplication& ctx, caresheet::LectureFormsoin& feuille,
                      caresheet::FormsoinFacture& formsoin, const ReglagesFacture& reglages,
                      ServicesControle& services);

// Buttons of the anomaly prompt.
constexpr int StyleOk = 0;
constexpr int StyleOkAnnuler = 1;
// One anomaly shown: style 0 with OK only, any other with OK and Cancel and
// the two lines that say what each does. 1 for OK, 2 for Cancel.
int AfficherAnomalies(Dialogues& dialogues, const QString& message, int style);
// An anomaly the check showed, on one line, kept in ctx.factures.controle
// for what the caller says once the check is over.
void NoterAnomalie(ContexteApplication& ctx, const QString& message);

}  // namespace invoice
}  // namespace velorand
