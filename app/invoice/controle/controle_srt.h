#pragma once
// The SRT full control of the sheet in entry: every invoice of the sheet is
// built by the one series builder (the control's variant), handed to the SRT
// input zone closed by group 3500 with the practitioner's fund, and
// controlled. The AMO forcing codes answered (2000) go into the named act's
// forcageAMO; the CCAM errors (3520) are listed in the control window, and
// the errors the user ticks go into the named acts' forcageCCAM, each code
// once. Act numbers are read through the invoice's own corr_prest: an
// answer naming no act of the invoice is reported, never written elsewhere.

#include "invoice/groupes_fse.h"
#include "invoice/groups/sources_entete.h"

namespace velorand {

class BibliothequeSV;
struct ContexteApplication;

namespace invoice {

// The window that lists the errors of one invoice and lets the user tick
// those to force (sets their aforcer).
class FenetreErreursSRT {
 public:
  virtual ~FenetreErreursSRT() = default;
  virtual void Afficher(QList<ErreurSRT>& erreurs) = 0;
};

// Answers of the library that still mean "the control ran".
constexpr int SRTControleAvecErreurs = 53537;
constexpr int SRTControleErreursForcables = 53538;

// The series `serie` and the practitioner's fund `caisse` (group 3500) into
// the SRT input zone of `sv`; the caller runs the control next, with no
// other library call between.
void RemplirZoneSRT(BibliothequeSV& sv, const TableauGroupesFSE& serie, qint32 caisse);

// The save's full control of one series: the zone filled, the control run,
// and when it passed and `remplirApres`, the zone filled again (a free-care
// sheet); the library's code, its answers not read.
int ControlerSerieSRT(BibliothequeSV& sv, const TableauGroupesFSE& serie, qint32 caisse, bool remplirApres);

// 1 when every invoice passed; -1 when an invoice had CCAM errors (the
// others are still controlled), when one holds too many groups, when the
// library failed (the following invoices are not controlled) or when a
// value could not be formatted; another negative value is a builder's
// failure, returned as it came.
int ControleCompletSRT(ContexteApplication& ctx, const FormulaireFacture& form, const ReglagesFacture& reglages,
                       ServicesEntete& services, FenetreErreursSRT& fenetre, bool pourSTS);

}  // namespace invoice
}  // namespace velorand
