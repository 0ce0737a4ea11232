/*
 * Runs list and slip printing, from the choice of a printer or PDF file to the finished pages.
 * Executer prepares the printer and a TravailImpression, lets the job fill its pages, and only
 * then draws them or opens the preview. The choice is kept in ctx.impression, and AppliquerChoix
 * carries it over to the QPrinter. Texts and lines are measured and drawn in twips, with one font
 * for the whole job. A failure to print is thrown as an Erreur, which Executer turns into a
 * message and a false result.
 */
#include "printing/fenetres/impression_qt.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "common/profil.h"
#include "printing/fenetres/sortie_pdf.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>

#include <algorithm>

namespace velorand::printing {

namespace {
// Whole pixels, the remainder dropped.
int Px(int twips) { return twips / TwipsParPixel; }
}  // namespace

// An empty name and the fixed-pitch names below become the system's own fixed-pitch family, so
// that columns aligned by characters stay aligned; other names pass through trimmed.
QString FamillePolice(const QString& nom) {
  const QString n = nom.trimmed();
  if (n.isEmpty() || n.compare(QStringLiteral("Lineprinter"), Qt::CaseInsensitive) == 0 ||
      n.compare(QStringLiteral("Fixedsys"), Qt::CaseInsensitive) == 0 ||
      n.compare(QStringLiteral("Courier New"), Qt::CaseInsensitive) == 0)
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  return n;
}

// ------------------------------------------------------------ printer choice

FrmChoixImprimante::FrmChoixImprimante(ContexteApplication& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("frmchoiximprimante"));
  setWindowTitle(QStringLiteral("Choix imprimante et orientation"));
  setFixedSize(Px(6435), Px(2985));
  Check1 = new QCheckBox(QStringLiteral("Utiliser l'imprimante par défaut"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->setGeometry(Px(120), Px(120), Px(3200), Px(300));
  auto* cadre = new QGroupBox(QStringLiteral("Orientation"), this);
  cadre->setGeometry(Px(4200), Px(120), Px(2000), Px(1100));
  Option1 = new QRadioButton(QStringLiteral("Portrait"), cadre);
  Option1->setGeometry(Px(120), Px(300), Px(1700), Px(300));
  Option2 = new QRadioButton(QStringLiteral("Paysage"), cadre);
  Option2->setGeometry(Px(120), Px(650), Px(1700), Px(300));
  Option1->setChecked(true);
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setGeometry(Px(120), Px(500), Px(3900), Px(1700));
  // The printers fill the list in this order and the PDF entry comes after them, so a position in
  // `noms` is also a row of the list.
  const QStringList noms = QPrinterInfo::availablePrinterNames();
  List1->addItems(noms);
  // The PDF file beside the printers, told apart by its data, not its text.
  auto* pdf = new QListWidgetItem(EntreePdf(), List1);
  pdf->setData(Qt::UserRole, true);
  const QString courante = ctx.impression.imprimante.isEmpty() ? QPrinterInfo::defaultPrinterName() : ctx.impression.imprimante;
  // Gives -1 when the remembered printer is no longer installed; the code then selects no row
  // itself.
  const qsizetype i = noms.lastIndexOf(courante);
  if (ctx.impression.pdf)
    List1->setCurrentItem(pdf);
  else if (i >= 0)
    List1->setCurrentRow(static_cast<int>(i));
  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(Px(4200), Px(1500), Px(2000), Px(400));
  Command2 = new QPushButton(QStringLiteral("Annuler"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setGeometry(Px(4200), Px(2000), Px(2000), Px(400));
  // Hiding the list goes with rangChoisi(), which ignores the list while the box is ticked.
  connect(Check1, &QCheckBox::toggled, List1, [this](bool coche) { List1->setVisible(!coche); });
  connect(Command1, &QPushButton::clicked, this, &FrmChoixImprimante::Valider);
  connect(Command2, &QPushButton::clicked, this, [this] {
    // Tells the button from the title bar's close, which also rejects the dialog but does not
    // cancel the job.
    annulee_ = true;
    reject();
  });
}

// The row chosen, or -1 when the default printer is ticked or nothing is selected. The current
// item is tested for selection as well, since a list may have a current item that is not selected.
int FrmChoixImprimante::rangChoisi() const {
  return !Check1->isChecked() && List1->currentItem() && List1->currentItem()->isSelected() ? List1->currentRow() : -1;
}

void FrmChoixImprimante::Valider() {
  const int rang = rangChoisi();
  // The default printer is never a file.
  const bool pdf = rang >= 0 ? List1->item(rang)->data(Qt::UserRole).toBool() : !Check1->isChecked() && ctx_.impression.pdf;
  if (pdf) {
    // The file is asked each time: a print never overwrites the last one unasked.
    const QString fichier = DemanderFichierPdf(ctx_, this);
    // Without a file name the dialog stays open and the settings are untouched.
    if (fichier.isEmpty()) return;
    ctx_.impression.fichierpdf = fichier;
  } else if (rang >= 0) {
    ctx_.impression.imprimante = List1->item(rang)->text();
  }
  ctx_.impression.pdf = pdf;
  // 1 is portrait and 2 landscape, the values AppliquerChoix reads back.
  ctx_.impression.orientation = Option1->isChecked() ? 1 : 2;
  accept();
}

bool ChoisirImprimante(ContexteApplication& ctx, QWidget* parent) {
  // The normal pointer while the user chooses, the busy one again after.
  const bool occupe = QGuiApplication::overrideCursor() != nullptr;
  // Undoes one level of override cursor, put back below, so the caller's own restore still
  // matches.
  if (occupe) QGuiApplication::restoreOverrideCursor();
  FrmChoixImprimante f(ctx, parent);
  // Only "Annuler" cancels: closed by its title bar, the choice keeps the
  // printer and its orientation and the job goes on.
  bool ok = f.exec() == QDialog::Accepted || !f.annulee();
  // After "OK", Valider has already asked for the file; this is for the title bar's close with a
  // PDF file as the standing choice. Declining the file cancels the job.
  if (ok && f.result() != QDialog::Accepted && ctx.impression.pdf) {
    // The PDF file is asked each time, as "OK" does: a print never overwrites the last one unasked.
    const QString fichier = DemanderFichierPdf(ctx, parent);
    if (fichier.isEmpty())
      ok = false;
    else
      ctx.impression.fichierpdf = fichier;
  }
  if (occupe) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  return ok;
}

// The font named in the job's settings file, at most 250 characters of it. Without a settings
// file, or with an empty entry, it is Lineprinter.
QString PoliceImpression(const ContexteApplication& ctx) {
  const QString defaut = QStringLiteral("Lineprinter");
  if (ctx.impression.fichierini.isEmpty()) return defaut;
  const QString police = LireTexte(ctx.impression.fichierini, "impressions", "polimp", defaut).left(250);
  return police.isEmpty() ? defaut : police;
}

void AppliquerChoix(const ContexteApplication& ctx, QPrinter& printer) {
  // Without a print system the printer is a PDF writer with no file: no PDF set by the caller.
  if (printer.outputFormat() == QPrinter::NativeFormat || printer.outputFileName().isEmpty()) {
    // A PDF choice without a file name falls through to the named printer; with no name either,
    // the printer stays as it was made.
    if (ctx.impression.pdf && !ctx.impression.fichierpdf.isEmpty()) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(ctx.impression.fichierpdf);
    } else if (!ctx.impression.imprimante.isEmpty()) {
      printer.setPrinterName(ctx.impression.imprimante);
    }
  }
  // Applied in every case, even to a PDF file set by the caller.
  printer.setPageOrientation(ctx.impression.orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
}

QString EntreePdf() { return QStringLiteral("Fichier PDF"); }

QString DemanderFichierPdf(const ContexteApplication& ctx, QWidget* parent) {
  QString dossier = QFileInfo(ctx.impression.fichierpdf).absolutePath();
  // The last file's folder is offered again if it still exists, else the user's documents, else
  // the home folder.
  if (ctx.impression.fichierpdf.isEmpty() || !QFileInfo(dossier).isDir()) {
    dossier = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dossier.isEmpty() || !QFileInfo(dossier).isDir()) dossier = QDir::homePath();
  }
  const QString nom =
      QStringLiteral("Velorand %1.pdf").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH'h'mm'm'ss")));
  QFileDialog d(parent, QStringLiteral("Imprimer dans un fichier PDF"), dossier, QStringLiteral("Fichiers PDF (*.pdf)"));
  d.setObjectName(QStringLiteral("choixFichierPdf"));
  d.setOption(QFileDialog::DontUseNativeDialog);
  d.setAcceptMode(QFileDialog::AcceptSave);
  d.setFileMode(QFileDialog::AnyFile);
  d.setDefaultSuffix(QStringLiteral("pdf"));
  d.selectFile(QDir(dossier).filePath(nom));
  // An empty result means that the user gave up, which callers take as no file chosen.
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
  QString fichier = d.selectedFiles().constFirst();
  // "recu" becomes "recu.pdf"; a name with another extension is left as typed.
  if (QFileInfo(fichier).suffix().isEmpty()) fichier += QStringLiteral(".pdf");
  return QFileInfo(fichier).absoluteFilePath();
}

namespace {
// A PDF format with no file name from either source does not count: that is what a QPrinter looks
// like on a system without printers.
bool VersPdf(const QPrinter& printer, const QString& fichier) {
  return printer.outputFormat() == QPrinter::PdfFormat && !(fichier.isEmpty() && printer.outputFileName().isEmpty());
}
}  // namespace

// Names the target inside a sentence, hence the small first letter. `fichier` comes before the
// printer's own file name, and the text is never empty, even with no printer installed.
QString DesignationImprimante(const QPrinter& printer, const QString& fichier) {
  if (VersPdf(printer, fichier))
    return QStringLiteral("le fichier PDF ") +
           QDir::toNativeSeparators(fichier.isEmpty() ? printer.outputFileName() : fichier);
  const QString nom = printer.printerName().isEmpty() ? QPrinterInfo::defaultPrinterName() : printer.printerName();
  if (!nom.isEmpty()) return QStringLiteral("l'imprimante ") + nom;
  return QStringLiteral("l'imprimante par défaut (aucune imprimante n'est installée sur ce poste : une impression "
                        "peut aller dans un fichier PDF, choisi dans « Choix imprimante et orientation »)");
}

// Same test as DesignationImprimante, so that "dans" goes with a file and "sur" with a printer.
QString ImpressionImpossible(const QPrinter& printer, const QString& fichier) {
  return (VersPdf(printer, fichier) ? QStringLiteral("Impossible d'imprimer dans ")
                                                        : QStringLiteral("Impossible d'imprimer sur ")) +
         DesignationImprimante(printer, fichier) + u'.';
}

// ------------------------------------------------------------ printer drawing

namespace {

// The size is fixed at 10 points, for measuring as for drawing; a width computed in the layout is
// thus the width printed.
QFont PoliceTwips(const QString& nom) {
  // 10 points are 200 twips; the painter is scaled to twips.
  QFont f(FamillePolice(nom));
  f.setPixelSize(200);
  f.setStyleHint(QFont::TypeWriter);
  // Lineprinter is a condensed face of about 16.7 characters an inch, so that
  // a 100-character title line fits a portrait page: the fixed-pitch face
  // standing for it is narrowed to that pitch.
  if (nom.trimmed().isEmpty() || nom.trimmed().compare(QStringLiteral("Lineprinter"), Qt::CaseInsensitive) == 0)
    f.setStretch(72);
  return f;
}

// The font currently measured, Lineprinter until the job names another.
struct MesuresPolice {
  QFont police = PoliceTwips(QString());
};

}  // namespace

// Gives the layout its view of the printer: choice, orientation and text measures. It keeps
// references to `ctx` and `printer`, which must outlive the result.
Imprimante ImprimanteSur(ContexteApplication& ctx, QPrinter& printer, QWidget* parent) {
  // Shared by the three functions below: a font set through `police` is the one that `hauteurX`
  // and `largeur` measure next.
  auto mesures = std::make_shared<MesuresPolice>();
  Imprimante im;
  im.choisir = [&ctx, &printer, parent] {
    if (!ChoisirImprimante(ctx, parent)) return false;
    AppliquerChoix(ctx, printer);
    return true;
  };
  im.orientation = [&printer] { return printer.pageLayout().orientation() == QPageLayout::Portrait ? 1 : 2; };
  // The size asked for is ignored, since PoliceTwips has a single one.
  im.police = [mesures](const QString& nom, int) { mesures->police = PoliceTwips(nom); };
  im.hauteurX = [mesures] { return qRound(QFontMetricsF(mesures->police).height()); };
  im.largeur = [mesures](const QString& t) { return qRound(QFontMetricsF(mesures->police).horizontalAdvance(t)); };
  return im;
}

// Draws the finished pages in order, as one document. An exception on the way leaves before
// placer(), which is called once the painter has ended without error.
void Dessiner(const TravailImpression& t, QPrinter& printer) {
  // Both names are read before the FichierPdf is made over the printer, so the messages name the
  // target as it was chosen.
  const QString fichier = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
  const QString nom = DesignationImprimante(printer);
  FichierPdf pdf(printer);
  QPainter p;
  if (!p.begin(&printer)) throw Erreur(numeros::AccesFichier, ImpressionImpossible(printer, fichier));
  // At 1200 dots an inch a twip is 1200 / 1440, about 0.83 of a device pixel.
  const double echelle = printer.resolution() / 1440.0;
  p.scale(echelle, echelle);
  const QFont police = PoliceTwips(t.police);
  p.setFont(police);
  const double ascent = QFontMetricsF(police).ascent();
  const QFontMetricsF mesures(police);
  // The paper's printable area, in twips as the painter draws.
  const QRectF pouces = printer.pageLayout().paintRect(QPageLayout::Inch);
  // A printable width of 8 inches is 11520 twips.
  const QSizeF zone(pouces.width() * 1440.0, pouces.height() * 1440.0);
  for (int i = 0; i < t.pages().size(); ++i) {
    // begin() has already opened the first page, so a new one is asked for from the second on.
    if (i > 0 && !printer.newPage()) {
      printer.abort();
      QString qui = nom;
      // The designation opens the sentence here and takes a capital; it is never empty, so its
      // first character exists.
      qui[0] = qui[0].toUpper();
      throw Erreur(numeros::AccesFichier,
                   QStringLiteral("%1 n'a pas accepté la page %2 : l'impression est annulée.").arg(qui).arg(i + 1));
    }
    // A page wider or longer than the paper (a list's last column, its
    // footer) is drawn smaller, whole, rather than cut at the edge.
    const QList<Trace>& traces = t.pages()[i].traces;
    double droite = 0, bas = 0;
    for (const Trace& tr : traces) {
      if (tr.genre == Trace::Genre::Texte) {
        droite = std::max(droite, tr.x + mesures.horizontalAdvance(tr.texte));
        bas = std::max(bas, tr.y + mesures.height());
      } else {
        // A line may run either way, so both its ends are compared.
        droite = std::max<double>(droite, std::max(tr.x, tr.x2));
        bas = std::max<double>(bas, std::max(tr.y, tr.y2));
      }
    }
    // The smaller ratio wins and 1 is the ceiling: with a zone 11520 wide, a right edge at 12800
    // gives 0.9. A page with nothing on it keeps 1, avoiding a division by zero.
    const double reduction = std::min({1.0, droite > 0 ? zone.width() / droite : 1.0,
                                       bas > 0 ? zone.height() / bas : 1.0});
    // Saved and restored around each page, so that one page's reduction does not carry over to the
    // next.
    p.save();
    p.scale(reduction, reduction);
    for (const Trace& tr : traces) {
      if (tr.genre == Trace::Genre::Texte) {
        p.drawText(QPointF(tr.x, tr.y + ascent), tr.texte);
      } else {
        // The colour holds red in its lowest byte, then green, then blue: 0x0000FF is pure red. A
        // width of 0 is Qt's hairline, one device pixel at any scale.
        p.setPen(QPen(QColor(tr.couleur & 0xFF, (tr.couleur >> 8) & 0xFF, (tr.couleur >> 16) & 0xFF), 0));
        p.drawLine(tr.x, tr.y, tr.x2, tr.y2);
        // Texts are drawn with the pen too, so a coloured line must not tint the text after it.
        p.setPen(Qt::black);
      }
    }
    p.restore();
  }
  if (!p.end())
    throw Erreur(numeros::AccesFichier, QStringLiteral("L'impression sur %1 a échoué.").arg(nom));
  pdf.placer();
}

// ------------------------------------------------------------ preview

class PageApercu : public QWidget {
 public:
  // The white sheet inside the preview window. It holds no content: the window supplies the
  // visible lines and turns the page on a click.
  explicit PageApercu(FrmApercu* f) : QWidget(f), f_(f) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont police(FamillePolice(QStringLiteral("Fixedsys")));
    police.setPointSize(12);
    setFont(police);
  }

 protected:
  void mousePressEvent(QMouseEvent*) override { f_->PageSuivante(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int h = QFontMetrics(f_->font()).height();
    const QStringList l = f_->lignesVisibles();
    // drawText takes the baseline, so the first row is drawn one line height down; at 0 it would
    // fall above the edge.
    for (int row = 0; row < l.size(); ++row) p.drawText(Px(f_->marge_), (row + 1) * h, l[row]);
  }

 private:
  FrmApercu* f_;
};

// Keeps its own pages, margin and line count, as the job that made them ends while the window is
// still open.
FrmApercu::FrmApercu(const TravailImpression& t, QWidget* parent)
    : QWidget(parent, Qt::Window), pages_(t.pages()), marge_(t.MargeGauche), lignesParPage_(t.LignesParPage) {
  setObjectName(QStringLiteral("frmapercu"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Aperçu avant impression"));
  resize(Px(11445), Px(10485));
  Picapercu = new PageApercu(this);
  Picapercu->setGeometry(0, 0, Px(11175), Px(10215));
  VScroll1 = new QScrollBar(Qt::Vertical, this);
  VScroll1->setGeometry(Px(11175), 0, Px(255), Px(10215));
  // The bar counts lines, not pixels: its value is the number of the first line shown.
  VScroll1->setRange(0, 50);
  VScroll1->setSingleStep(10);
  VScroll1->setPageStep(50);
  connect(VScroll1, &QScrollBar::valueChanged, Picapercu, qOverload<>(&QWidget::update));
  move(0, 0);
}

QStringList FrmApercu::lignesVisibles() const {
  QStringList l;
  if (page_ >= pages_.size()) return l;
  const QMap<int, QString>& lignes = pages_[page_].lignes;
  const int fin = std::max(lignesParPage_ + 1, lignes.isEmpty() ? 0 : lignes.lastKey());
  for (int i = VScroll1->value(); i <= fin; ++i) l << lignes.value(i);
  return l;
}

// Past the last page the window closes and is thereby deleted; it must not be touched afterwards.
void FrmApercu::PageSuivante() {
  if (++page_ >= pages_.size()) {
    close();
    return;
  }
  Picapercu->update();
}

// ------------------------------------------------------------ runs

bool Executer(ContexteApplication& ctx, ModeImpression mode, const QString& ini, const OptionsSortie& o,
                    const std::function<bool(TravailImpression&)>& travail) {
  // Set before the job runs, because PoliceImpression reads the font from this file.
  ctx.impression.fichierini = ini;
  QPrinter printer(QPrinter::HighResolution);
  // A file given by the caller survives the printer choice: AppliquerChoix leaves a PDF printer
  // that already has a file name alone.
  if (!o.pdf.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(o.pdf);
  }
  TravailImpression t(mode, ini, ImprimanteSur(ctx, printer, o.parent));
  t.FichierSortie = o.fichier;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    const bool sorti = travail(t);
    QGuiApplication::restoreOverrideCursor();
    // The job printed nothing, for instance because it was cancelled: no page is drawn and no
    // window opened.
    if (!sorti) return false;
    // Drawing waits until the job has laid out all its pages, so an error in the layout leaves
    // nothing half printed.
    if (mode == ModeImpression::Imprimante) Dessiner(t, printer);
    if (mode == ModeImpression::Apercu) {
      auto* f = new FrmApercu(t, o.parent);
      f->show();
      if (o.apercu) *o.apercu = f;
    }
    return true;
  } catch (const Erreur& e) {
    QGuiApplication::restoreOverrideCursor();
    // Only an Erreur is reported here; other exceptions go on to the caller.
    ctx.dialogues.message(QStringLiteral("Velorand"), e.description(), Dialogues::Icone::Exclamation);
  }
  return false;
}

bool ImprimerGrille(ContexteApplication& ctx, const GrilleImpression& g, const QString& titre, const QVariant& date,
                          const QString& ini, ModeImpression mode, const OptionsSortie& o) {
  // Capturing by reference is enough, as Executer calls the job before it returns.
  return Executer(ctx, mode, ini, o, [&](TravailImpression& t) { return printing::ImprimerGrille(t, g, titre, date); });
}

bool ImprimerSelectionGrille(ContexteApplication& ctx, const GrilleImpression& g, const QString& titre,
                                   const QVariant& date, const QString& ini, ModeImpression mode,
                                   const std::vector<bool>& selection, const OptionsSortie& o) {
  return Executer(ctx, mode, ini, o,
                  [&](TravailImpression& t) { return printing::ImprimerSelectionGrille(t, g, titre, date, selection); });
}

namespace {
// Lines to a slip's page, from the local settings file, 50 when the entry is absent.
int LignesBordereau(ContexteApplication& ctx) { return LireNombreLignes(ctx.fichierinilocal, "nbligne1", 50); }
}  // namespace

bool ImprimerBordereauLot(ContexteApplication& ctx, const GrilleImpression& g, const QString& titre, const QVariant& date,
                          ModeImpression mode, const std::vector<bool>& selection, const OptionsSortie& o) {
  return Executer(ctx, mode, ctx.fichierinilocal, o, [&](TravailImpression& t) {
    // Set before the layout starts, so that its page breaks follow the slip's own line count.
    t.LignesParPage = LignesBordereau(ctx);
    return printing::ImprimerBordereauLot(t, g, titre, date, selection, SourcesProgramme(ctx));
  });
}

bool ImprimerBordereauOrdonnances(ContexteApplication& ctx, const GrilleImpression& g, const QString& titre,
                                  const QVariant& date, ModeImpression mode, const std::vector<bool>& selection,
                                  const OptionsSortie& o) {
  return Executer(ctx, mode, ctx.fichierinilocal, o, [&](TravailImpression& t) {
    t.LignesParPage = LignesBordereau(ctx);
    return printing::ImprimerBordereauOrdonnances(t, g, titre, date, selection, SourcesProgramme(ctx));
  });
}

}  // namespace velorand::printing
