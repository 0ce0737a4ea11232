#pragma once
// Paper care sheets on screen and paper: the printer output of the
// positioned engine (one printer document per sheet; into a PDF file, one
// page per sheet), the preview of the sheets (one page per sheet), and the
// commands the care sheet, the copy dialog and the transmission call.

#include "printing/feuille_papier.h"

#include <QWidget>

#include <functional>

class QPrinter;

namespace velorand::caresheet {
class ControleurFormsoin;
}  // namespace velorand::caresheet

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::printing {

// The preview of a care-sheet job: a click turns to the next sheet; after the
// last one the window closes.
class FrmApercuFeuille : public QWidget {
  Q_OBJECT
 public:
  FrmApercuFeuille(QList<DocumentFeuille> pages, QWidget* parent = nullptr);
  int page() const { return page_; }
  int nombrePages() const { return static_cast<int>(pages_.size()); }
  const QList<DocumentFeuille>& pages() const { return pages_; }
  void PageSuivante();

 protected:
  void mousePressEvent(QMouseEvent*) override { PageSuivante(); }
  void paintEvent(QPaintEvent*) override;

 private:
  QList<DocumentFeuille> pages_;
  int page_ = 0;
};

// Where a care-sheet job goes beyond the settings: `choix` replaces the
// printer choice (it may make the printer a PDF file; false cancels).
struct OptionsFeuille {
  QWidget* parent = nullptr;
  std::function<bool(QPrinter&)> choix;
  // Receives the preview window of a preview job (it deletes itself when closed).
  FrmApercuFeuille** apercu = nullptr;
};

void ImprimerFSE(ContexteApplication& ctx, caresheet::ControleurFormsoin* formsoin, const QString& nom,
                 const QString& prenom, const OptionsFeuille& o = {});
void ParametrerImpression(ContexteApplication& ctx, caresheet::ControleurFormsoin* formsoin,
                          const OptionsFeuille& o = {});
void ImprimerFeuilleSoinsAuto(ContexteApplication& ctx, caresheet::ControleurFormsoin* formsoin, const QString& nom,
                              const QString& prenom, const OptionsFeuille& o = {});
void ImprimerCopieFSE(ContexteApplication& ctx, caresheet::ControleurFormsoin* formsoin, qint64 code,
                      const OptionsFeuille& o = {});

// Wires the care sheet's print commands ("Imprimer feuille", "Imprimer
// actes") and the copy of stored sheets (the copy dialog, the transmission)
// to these jobs over `formsoin`; the program does it once.
void BrancherImpressionFeuille(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin,
                               QWidget* parent = nullptr);

}  // namespace velorand::printing
