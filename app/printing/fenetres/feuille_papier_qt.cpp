/*
 * Puts care-sheet jobs on paper, into a PDF file or in a preview window; the layout comes as texts
 * placed in twips, 1440 to the inch. Each print command builds a PosteQt on the stack, and the job
 * fetches its output from it when it needs one. Printer texts are held until their sheet ends, so
 * that the whole sheet can be measured and shrunk to fit before it is drawn. Preview texts gather
 * in memory and are shown when the PosteQt is destroyed. Measuring and drawing both go through
 * PoliceFeuille, which keeps widths and output in step.
 */
#include "printing/fenetres/feuille_papier_qt.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "invoice/fenetres/freedit.h"
#include "printing/fenetres/impression_qt.h"
#include "printing/fenetres/sortie_pdf.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <optional>

namespace velorand::printing {

namespace {

// A layout's font: " gras" at the end asks for bold; the size in points is
// 20 twips a point (the painter works in twips).
QFont PoliceFeuille(const QString& nom, double taille) {
  // Trimmed first, so that "Arial gras " is still seen to end in " gras"; losing its last five
  // characters leaves the family "Arial".
  QString n = nom.trimmed();
  const bool gras = n.endsWith(QStringLiteral(" gras"), Qt::CaseInsensitive);
  if (gras) n.chop(5);
  QFont f(FamillePolice(n));
  // 9 points give 180 units. The floor of 1 is there because Qt refuses a pixel size of zero or
  // less.
  f.setPixelSize(std::max(1, qRound(taille * 20)));
  f.setBold(gras);
  return f;
}

// The printer: each sheet its own document; into a PDF file every sheet is
// a page of the one file.
class SortieImprimante : public SortieFeuille {
 public:
  explicit SortieImprimante(QPrinter& p) : printer_(p) {}
  // Ends the painter only: texts still held are not drawn, and a PDF file is not put in place,
  // which terminer() alone does.
  ~SortieImprimante() override {
    if (painter_.isActive()) painter_.end();
  }
  // Only noted here; a page already open keeps its orientation, since ouvrir() applies the value
  // latched by the sheet's first text.
  void orientation(int o) override {
    orientation_ = o == 1 ? QPageLayout::Portrait : QPageLayout::Landscape;
  }
  void police(const QString& nom, double taille) override {
    police_ = PoliceFeuille(nom, taille);
    if (painter_.isActive()) painter_.setFont(police_);
  }
  // The font's pixel size is in twips, so the width comes out in twips too, whatever the printer's
  // resolution.
  double largeur(const QString& texte) override { return QFontMetricsF(police_).horizontalAdvance(texte); }
  // Kept until the sheet ends: a layout reaching beyond the page is then drawn smaller, whole.
  void texte(double x, double y, const QString& t) override {
    // Latched at the first text: a change of orientation later in the same sheet applies to the
    // next one.
    if (traces_.isEmpty()) orientationPage_ = orientation_;
    traces_.push_back({x, y, t, police_});
  }
  // On a printer, ending the painter closes the sheet's document. Into a PDF file the painter
  // stays open and the page is only marked full, so that the next sheet with text asks for a new
  // page and no blank one trails at the end.
  void finDocument() override {
    dessiner();
    if (!painter_.isActive()) return;
    if (pdf()) {
      pagePleine_ = true;
      return;
    }
    if (!painter_.end()) Echec();
  }
  void abandonner() override {
    // The held texts go first, then the print run is aborted while the painter is still active;
    // the PDF file is dropped without placer().
    traces_.clear();
    if (painter_.isActive()) {
      printer_.abort();
      painter_.end();
    }
    pdf_.reset();
  }
  // A PDF file's sheets are its pages: the file ends with the job, and only then is put in place.
  void terminer() override {
    // Draws a sheet that finDocument() did not close. The painter must end before placer(),
    // because the PDF is complete only then.
    dessiner();
    if (painter_.isActive() && !painter_.end()) Echec();
    if (pdf_) pdf_->placer();
    pdf_.reset();
  }
  bool pdf() const { return printer_.outputFormat() == QPrinter::PdfFormat; }

 private:
  // Each text keeps its own copy of the font, as police() may change it before the sheet is drawn.
  struct Trace {
    double x, y;
    QString texte;
    QFont police;
  };
  // The sheet's texts on its page; scaled down from the top-left corner when
  // they reach beyond the printable page (a layout made for another paper).
  void dessiner() {
    // A sheet without text opens no page and no printer document.
    if (traces_.isEmpty()) return;
    ouvrir();
    // Device pixels to the twip: at 600 dots an inch, 600 / 1440 is about 0.417, and a printable
    // width of 4800 pixels is 11520 twips.
    const double echelle = printer_.resolution() / 1440.0;
    const QSizeF page = printer_.pageLayout().paintRectPixels(printer_.resolution()).size().toSizeF() / echelle;
    double droite = 0, bas = 0;
    for (const Trace& t : traces_) {
      const QFontMetricsF m(t.police);
      droite = std::max(droite, t.x + m.horizontalAdvance(t.texte));
      bas = std::max(bas, t.y + m.height());
    }
    // Never above 1, so a small layout is not enlarged. A text reaching 14400 twips on a page
    // 11520 wide gives 0.8, applied to both directions to keep the proportions.
    const double reduction = std::min({1.0, droite > 0 ? page.width() / droite : 1.0, bas > 0 ? page.height() / bas : 1.0});
    painter_.save();
    painter_.scale(reduction, reduction);
    for (const Trace& t : traces_) {
      painter_.setFont(t.police);
      // A layout's y is the top of the text while drawText takes the baseline, hence the ascent
      // added.
      painter_.drawText(QPointF(t.x, t.y + QFontMetricsF(t.police).ascent()), t.texte);
    }
    painter_.restore();
    traces_.clear();
  }
  void ouvrir() {
    // The current page still has room for its sheet: nothing to open.
    if (painter_.isActive() && !pagePleine_) return;
    // Qt takes a new orientation just before a document begins or a page is added, so this must
    // precede both begin() and newPage().
    printer_.setPageOrientation(orientationPage_);
    if (painter_.isActive()) {
      if (!printer_.newPage()) Echec();
    } else {
      // A PDF file has no unprintable border: its page is the printable page.
      if (pdf()) {
        printer_.setFullPage(true);
        pdf_.emplace(printer_);
      }
      if (!painter_.begin(&printer_)) Echec();
    }
    pagePleine_ = false;
    const double echelle = printer_.resolution() / 1440.0;
    // The painter keeps its transform from one page to the next; without the reset the scale would
    // multiply at each sheet of a PDF file.
    painter_.resetTransform();
    painter_.scale(echelle, echelle);
    painter_.setFont(police_);
  }
  [[noreturn]] void Echec() {
    throw Erreur(numeros::AccesFichier, ImpressionImpossible(printer_, pdf_ ? pdf_->cible() : QString()));
  }
  QPrinter& printer_;
  std::optional<FichierPdf> pdf_;  // before the painter: the painter ends first
  QPainter painter_;
  QFont police_ = PoliceFeuille(QStringLiteral("Courier New"), 9);
  QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
  QPageLayout::Orientation orientationPage_ = QPageLayout::Portrait;
  QList<Trace> traces_;
  // Set when a PDF sheet is finished, cleared when a page is opened for the next.
  bool pagePleine_ = false;
};

// One job's outputs, made when the job asks for them; the preview is shown
// when the job ends.
class PosteQt {
 public:
  // The functions placed in `poste` capture this object, so it must stay where it was built until
  // the job is over.
  PosteQt(ContexteApplication& ctx, const OptionsFeuille& o) : ctx_(ctx), o_(o), printer_(QPrinter::HighResolution) {
    memoire_.mesure = [](const QString& police, double taille, const QString& t) {
      return QFontMetricsF(PoliceFeuille(police, taille)).horizontalAdvance(t);
    };
    // A caller's `choix` replaces the dialog and the settings altogether; otherwise the settings
    // are applied to the printer once the dialog is accepted.
    poste.choisirImprimante = [this] {
      if (o_.choix) return o_.choix(printer_);
      if (!ChoisirImprimante(ctx_, o_.parent)) return false;
      AppliquerChoix(ctx_, printer_);
      return true;
    };
    poste.dialogueImprimante = [this] {
      if (o_.choix) {
        o_.choix(printer_);
        return;
      }
      QPrintDialog(&printer_, o_.parent).exec();
    };
    // Made on first demand and kept, so that a job asking only for the preview starts no printer
    // output.
    poste.imprimante = [this]() -> SortieFeuille* {
      if (!imprimante_) imprimante_ = std::make_unique<SortieImprimante>(printer_);
      return imprimante_.get();
    };
    poste.apercu = [this]() -> SortieFeuille* { return &memoire_; };
  }
  // Leaving the command's scope is what shows the preview.
  ~PosteQt() { terminer(); }
  // The printer's last document closed; the preview shown.
  void terminer() {
    // Its destructor ends a document still open.
    imprimante_.reset();
    if (!memoire_.documents.isEmpty()) {
      auto* f = new FrmApercuFeuille(memoire_.documents, o_.parent);
      // Emptied so that a second call does not open the same preview again.
      memoire_.documents.clear();
      f->show();
      if (o_.apercu) *o_.apercu = f;
    }
  }
  PosteFeuille poste;

 private:
  ContexteApplication& ctx_;
  OptionsFeuille o_;
  QPrinter printer_;
  std::unique_ptr<SortieImprimante> imprimante_;
  SortieMemoire memoire_;
};

}  // namespace

FrmApercuFeuille::FrmApercuFeuille(QList<DocumentFeuille> pages, QWidget* parent)
    : QWidget(parent, Qt::Window), pages_(std::move(pages)) {
  setObjectName(QStringLiteral("frmapercu"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Aperçu avant impression"));
  resize(11445 / TwipsParPixel, 10485 / TwipsParPixel);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);
  move(0, 0);
}

// Closing deletes the window, so a caller must not use it after turning past the last page.
void FrmApercuFeuille::PageSuivante() {
  if (++page_ >= pages_.size()) {
    close();
    return;
  }
  update();
}

void FrmApercuFeuille::paintEvent(QPaintEvent*) {
  // Guards a window built with no sheets, and a repaint after the last page.
  if (page_ >= pages_.size()) return;
  QPainter p(this);
  // Lets the sheets be drawn at the same twip positions as on the printer.
  p.scale(1.0 / TwipsParPixel, 1.0 / TwipsParPixel);
  for (const TraceFeuille& t : pages_[page_].traces) {
    const QFont f = PoliceFeuille(t.police, t.taille);
    p.setFont(f);
    p.drawText(QPointF(t.x, t.y + QFontMetricsF(f).ascent()), t.texte);
  }
}

void ImprimerFSE(ContexteApplication& ctx, caresheet::ControleurFormsoin* formsoin, const QString& nom,
                 const QString& prenom, const OptionsFeuille& o) {
  PosteQt p(ctx, o);
  printing::ImprimerFSE(ctx, p.poste, formsoin, nom, prenom);
}

void ParametrerImpression(ContexteApplication& ctx, caresheet::ControleurFormsoin* formsoin, const OptionsFeuille& o) {
  PosteQt p(ctx, o);
  printing::ParametrerImpression(ctx, p.poste, formsoin);
}

void ImprimerFeuilleSoinsAuto(ContexteApplication& ctx, caresheet::ControleurFormsoin* formsoin, const QString& nom,
                              const QString& prenom, const OptionsFeuille& o) {
  PosteQt p(ctx, o);
  printing::ImprimerFeuilleSoinsAuto(ctx, p.poste, formsoin, nom, prenom);
}

void ImprimerCopieFSE(ContexteApplication& ctx, caresheet::ControleurFormsoin* formsoin, qint64 code,
                      const OptionsFeuille& o) {
  PosteQt p(ctx, o);
  printing::ImprimerCopieFSE(ctx, p.poste, formsoin, code);
}

void BrancherImpressionFeuille(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin, QWidget* parent) {
  // The context and the care sheet are held by reference and must outlive these commands. The
  // empty choice leaves the printer to the settings.
  formsoin.imprimerFeuilleSoins = [&ctx, &formsoin, parent](const QString& nom, const QString& prenom) {
    ImprimerFeuilleSoinsAuto(ctx, &formsoin, nom, prenom, {parent, {}, nullptr});
  };
  formsoin.imprimerActes = [&ctx, &formsoin, parent](const QString& nom, const QString& prenom) {
    ImprimerFSE(ctx, &formsoin, nom, prenom, {parent, {}, nullptr});
  };
  // Here the caller brings its own printer choice and window, which replace the dialog and the
  // parent given above.
  ctx.services.facturation.impressionCopie = [&formsoin](ContexteApplication& c, qint64 code,
                                                         const invoice::ChoixImprimante& choix, QWidget* w) {
    ImprimerCopieFSE(c, &formsoin, code, {w, choix, nullptr});
  };
}

}  // namespace velorand::printing
