#pragma once
// What the invoice area asks of the areas above it (the transmission, the
// mailboxes, the printing, the maintenance) and of the program's windows.
// The program builds them once (shell/programme) and checks that none is
// missing; a test sets on its own context those it needs.

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::invoice {

class FenetreErreursSRT;
struct ServicesAppelSTS;

// The printer choice: true to print on `imprimante` (a QPrintDialog by default).
using ChoixImprimante = std::function<bool(QPrinter& imprimante)>;

using RegleTLA = std::function<int(ContexteApplication& ctx, qint32 idps)>;
using FenetreSTS = std::function<void(ContexteApplication&, ServicesAppelSTS&)>;
using SaisieSTS = std::function<std::optional<QString>(const QString& invite, const QString& valeur)>;
using ListeErreursFacture =
    std::function<void(ContexteApplication& ctx, QWidget* parent, const QString& facture, bool nonTraitees)>;
using ChoixImprimanteMessage = std::function<bool(ContexteApplication&, QPrinter&, QWidget*)>;
using ImpressionCopie =
    std::function<void(ContexteApplication& ctx, qint64 code, const ChoixImprimante& choix, QWidget* parent)>;
using VidageMemoire = std::function<void(ContexteApplication& ctx, bool nomDate)>;
using ImpressionRecu = std::function<void(ContexteApplication& ctx, const QString& document)>;
using FabriqueFenetreErreursSRT = std::function<std::unique_ptr<FenetreErreursSRT>(ContexteApplication&)>;

// The steps of the save of a sheet taken from a care-sheet XML file.
enum class EtapeEnregistrementXML { Avant, Faite, Abandonnee };
using ClassementFichierXML = std::function<void(ContexteApplication& ctx, EtapeEnregistrementXML etape)>;

struct ServicesFacturation {
  // The portable terminal's rule of the transmission (PraticienAutoriseTLA).
  // Unset: 0, no right.
  RegleTLA regleTLA;
  // The assistance window frmSTS, and the input box of its support prompts.
  // Unset: no window; the prompts count as cancelled.
  FenetreSTS fenetreSTS;
  SaisieSTS saisieSTS;
  // The mailboxes' processing-error list of an invoice, shown modally with its
  // box cFSE and "Non traitées uniquement". Unset: a message says it cannot open.
  ListeErreursFacture listeErreurs;
  // The invoice description's "Imprimer": the printer or a PDF file, chosen
  // first, then the run's printer handed over. Unset: the default printer.
  ChoixImprimanteMessage choixImprimanteMessage;
  // Its font: the print font of the run's printing settings (printing).
  // Unset or empty: Lineprinter.
  std::function<QString(const ContexteApplication&)> policeImpressionMessage;
  // The paper copy of a stored invoice, printed by the printing area. Unset:
  // the invoice is looked up and the copy said unavailable.
  ImpressionCopie impressionCopie;
  // The memory dump the save writes (maintenance's AnalyseMemoire, no viewer).
  // Unset: none.
  VidageMemoire vidageMemoire;
  // The print of a filled receipt. Unset: a receipt to print is said not printed.
  ImpressionRecu impressionRecu;
  // The CCAM control window that lists the SRT control's errors. Unset: none.
  FabriqueFenetreErreursSRT fenetreErreursSRT;
  // What the save says in passing, without a box (a sheet saved): the main
  // window's status bar. Unset: it goes nowhere.
  std::function<void(const QString&)> annonceEtat;
  // The sheet's care-sheet XML file, kept by the XML import until the sheet
  // is stored: marked before the store, filed once it is done, unmarked when
  // it is not; nothing when no file waits. Unset: no file to file.
  ClassementFichierXML classementFichierXML;
};

}  // namespace velorand::invoice
