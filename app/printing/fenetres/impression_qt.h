#pragma once
// The print output on screen and paper: the printer choice window
// frmchoiximprimante, the preview frmapercu (modeless, showing a finished
// job), the drawing of a finished job on a QPrinter in twips, and the runs
// that the list windows call: a job laid out, then printed, shown or written,
// its error said in French.

#include "printing/bordereaux.h"
#include "printing/grille.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QCheckBox;
class QListWidget;
class QPrinter;
class QRadioButton;
class QPushButton;
class QScrollBar;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::printing {

constexpr int TwipsParPixel = 15;

// "Choix imprimante et orientation".
class FrmChoixImprimante : public QDialog {
  Q_OBJECT
 public:
  FrmChoixImprimante(ContexteApplication& ctx, QWidget* parent = nullptr);
  QCheckBox* Check1 = nullptr;
  QRadioButton* Option1 = nullptr;
  QRadioButton* Option2 = nullptr;
  QListWidget* List1 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  // "Annuler" was pressed (the title bar's close is no cancellation).
  bool annulee() const { return annulee_; }

 protected:

 private:
  void Valider();
  bool annulee_ = false;
  // The row of List1 chosen, -1 when none is.
  int rangChoisi() const;
  ContexteApplication& ctx_;
};

// Shows the choice window modally: true when the job may go to the printer.
// The chosen printer and orientation stay in ctx.impression for the run.
bool ChoisirImprimante(ContexteApplication& ctx, QWidget* parent = nullptr);
// Hands `printer` the printer and orientation chosen: a PDF file chosen
// makes it a PDF printer; a PDF output set by the caller stays one.
void AppliquerChoix(const ContexteApplication& ctx, QPrinter& printer);
// The print font ([impressions] polimp) of the settings file of the last
// list printed; none yet, or none set: Lineprinter.
QString PoliceImpression(const ContexteApplication& ctx);

// The entry of the choice's list that prints into a PDF file, after the
// installed printers.
QString EntreePdf();
// Asks the name of the PDF file to write (a save dialog named
// "choixFichierPdf"), in the folder of the last one, else in the user's
// documents folder; ".pdf" added when it has no suffix. Empty when cancelled.
QString DemanderFichierPdf(const ContexteApplication& ctx, QWidget* parent = nullptr);
// What a print error names: "l'imprimante X", "le fichier PDF X" (`fichier`
// when the printer writes a temporary first), or that no printer is installed.
QString DesignationImprimante(const QPrinter& printer, const QString& fichier = {});
// "Impossible d'imprimer sur l'imprimante X." and its kin, by DesignationImprimante.
QString ImpressionImpossible(const QPrinter& printer, const QString& fichier = {});

// The preview: one page at a time, a click on the page turns to the next;
// after the last page the window closes.
class FrmApercu : public QWidget {
  Q_OBJECT
 public:
  FrmApercu(const TravailImpression& travail, QWidget* parent = nullptr);
  int page() const { return page_; }
  int nombrePages() const { return static_cast<int>(pages_.size()); }
  // The lines on screen, from the scroll bar's value.
  QStringList lignesVisibles() const;
  void PageSuivante();
  QWidget* Picapercu = nullptr;
  QScrollBar* VScroll1 = nullptr;

 private:
  friend class PageApercu;
  QList<PageImprimee> pages_;
  int marge_ = 0, lignesParPage_ = 50, page_ = 0;
};

// The printer font: the fixed-pitch names map to an installed fixed-pitch face.
QString FamillePolice(const QString& nom);
// A job's measures and choice over `printer`.
Imprimante ImprimanteSur(ContexteApplication& ctx, QPrinter& printer, QWidget* parent);
// Draws a finished printer job; an error names the printer and aborts its job.
void Dessiner(const TravailImpression& travail, QPrinter& printer);

// Where a run's output goes beyond its mode: `pdf` makes the printer a PDF
// file (after the choice window), `fichier` is the file of a file job.
struct OptionsSortie {
  QWidget* parent = nullptr;
  QString pdf;
  QString fichier;
  // Receives the preview window of a preview job (it deletes itself when closed).
  FrmApercu** apercu = nullptr;
};
// Lays a job out with `travail`, then prints it, shows it or (file mode) it
// is already written. Errors are said in a message box. True when the job
// was output (false: cancelled, or an error said).
bool Executer(ContexteApplication& ctx, ModeImpression mode, const QString& ini, const OptionsSortie& o,
                    const std::function<bool(TravailImpression&)>& travail);

// The list windows' grid printing and export.
bool ImprimerGrille(ContexteApplication& ctx, const GrilleImpression& g, const QString& titre, const QVariant& date,
                          const QString& ini, ModeImpression mode, const OptionsSortie& o = {});
bool ImprimerSelectionGrille(ContexteApplication& ctx, const GrilleImpression& g, const QString& titre,
                                   const QVariant& date, const QString& ini, ModeImpression mode,
                                   const std::vector<bool>& selection, const OptionsSortie& o = {});
// The bordereaux: lines per page from [impressions] nbligne1.
bool ImprimerBordereauLot(ContexteApplication& ctx, const GrilleImpression& g, const QString& titre, const QVariant& date,
                          ModeImpression mode, const std::vector<bool>& selection, const OptionsSortie& o = {});
bool ImprimerBordereauOrdonnances(ContexteApplication& ctx, const GrilleImpression& g, const QString& titre,
                                  const QVariant& date, ModeImpression mode, const std::vector<bool>& selection,
                                  const OptionsSortie& o = {});

}  // namespace velorand::printing
