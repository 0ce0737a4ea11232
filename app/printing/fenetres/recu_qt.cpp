/*
 * Lays out a filled RTF document and puts it on a printer, into a PDF file or on screen.
 * ImprimerDocumentRTF is the one drawing routine for paper and PDF: the receipt run and the
 * document window both end there and turn its false result or its Erreur into a French message.
 * The window keeps two forms of the document, the laid-out one that PagesRTF paints and the raw
 * bytes, since a print lays them out again for the chosen printer's page. Layout is in pixels,
 * kPixelsParPoint to the point, and is scaled to the device when drawn.
 */
#include "printing/fenetres/recu_qt.h"

#include "common/contexte.h"
#include "common/erreur.h"
#include "common/profil.h"
#include "printing/fenetres/document_rtf.h"
#include "printing/fenetres/impression_qt.h"
#include "printing/fenetres/sortie_pdf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>

namespace velorand::printing {

// The page set-up comes before the layout is paged, because the area left by the paper size and
// the margins decides where the text breaks. The painter is then moved up by i page heights for
// page i, so the same document is drawn once per page through a frame one page high.
bool ImprimerDocumentRTF(const QByteArray& rtf, QPrinter& imprimante) {
  QTextDocument document;
  const PageRTF page = LireDocumentRTF(rtf, document);
  if (!page.taille.isEmpty()) imprimante.setPageSize(QPageSize(page.taille, QPageSize::Point));
  imprimante.setPageMargins(page.marges, QPageLayout::Point);
  const QSizeF feuille = imprimante.pageLayout().paintRect(QPageLayout::Point).size() * kPixelsParPoint;
  document.setPageSize(feuille);
  // Device dots per layout pixel: at 1200 dots per inch a point is 1200 / 72 = 16.67 dots, then
  // divided by the layout pixels in a point.
  const qreal echelle = imprimante.resolution() / 72.0 / kPixelsParPoint;
  // Made before the painter begins, because it points a PDF printer at the temporary file.
  // Declared before the painter too, so that on an early return the painter is destroyed first and
  // the temporary removed after it.
  FichierPdf pdf(imprimante);
  QPainter p;
  if (!p.begin(&imprimante)) return false;
  const int pages = document.pageCount();
  for (int i = 0; i < pages; ++i) {
    if (i > 0 && !imprimante.newPage()) return false;
    p.save();
    p.scale(echelle, echelle);
    p.translate(0, -i * feuille.height());
    // Wider than the page's text: a border on its right edge is drawn astride it.
    const qreal bord = 6 * kPixelsParPoint;
    document.drawContents(&p, QRectF(-bord, i * feuille.height(), feuille.width() + 2 * bord, feuille.height()));
    p.restore();
  }
  // The painter has to end before placer: the PDF's trailer is written then, and placer refuses a
  // file without it.
  if (!p.end()) return false;
  pdf.placer();
  return true;
}

namespace {

// The pages of a laid-out RTF document on screen, one under the other, at the
// screen's resolution.
class PagesRTF : public QWidget {
 public:
  // Counts the pages to fix its height, so the document must already have its page size. On A4
  // (595 x 842 points) at 96 dots per inch a page is 793 x 1123 pixels; with two pages the widget
  // is 793 + 24 = 817 wide and (1123 + 12) x 2 + 12 = 2282 high.
  PagesRTF(QTextDocument& document, const PageRTF& page, QWidget* parent)
      : QWidget(parent), document_(document), page_(page) {
    setObjectName(QStringLiteral("pagesDocument"));
    const qreal echelle = logicalDpiX() / 72.0;
    setFixedSize(qRound(papier().width() * echelle) + 2 * kBord,
                 (qRound(papier().height() * echelle) + kBord) * document_.pageCount() + kBord);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().dark());
    const qreal echelle = logicalDpiX() / 72.0;
    const QSizeF feuille = document_.pageSize();
    const int hauteur = qRound(papier().height() * echelle);
    for (int i = 0; i < document_.pageCount(); ++i) {
      const int haut = kBord + i * (hauteur + kBord);
      p.fillRect(QRect(kBord, haut, qRound(papier().width() * echelle), hauteur), Qt::white);
      p.save();
      // To be read from the last step back: page i is brought to the origin in layout pixels,
      // scaled to the screen, then set inside the margins of its white sheet.
      p.translate(kBord + page_.marges.left() * echelle, haut + page_.marges.top() * echelle);
      p.scale(echelle / kPixelsParPoint, echelle / kPixelsParPoint);
      p.translate(0, -i * feuille.height());
      document_.drawContents(&p, QRectF(0, i * feuille.height(), feuille.width(), feuille.height()));
      p.restore();
    }
  }

 private:
  static constexpr int kBord = 12;
  QSizeF papier() const { return page_.taille.isEmpty() ? QPageSize(QPageSize::A4).size(QPageSize::Point) : page_.taille; }
  QTextDocument& document_;
  PageRTF page_;
};

}  // namespace

FenetreDocumentRTF::FenetreDocumentRTF(ContexteApplication& ctx, const QString& fichier, const QByteArray& rtf,
                                       QWidget* parent)
    : QDialog(parent), ctx_(ctx), fichier_(fichier), rtf_(rtf) {
  setObjectName(QStringLiteral("fenetreDocument"));
  setWindowTitle(QStringLiteral("Velorand - ") + QFileInfo(fichier).fileName());
  PageRTF page = LireDocumentRTF(rtf_, document_);
  // The page the document asks for, else A4 as the printer's default.
  const QSizeF papier = page.taille.isEmpty() ? QPageSize(QPageSize::A4).size(QPageSize::Point) : page.taille;
  // The paper less its margins, in layout pixels. This has to precede the creation of PagesRTF,
  // which asks for the page count as it is built.
  document_.setPageSize(QSizeF(papier.width() - page.marges.left() - page.marges.right(),
                               papier.height() - page.marges.top() - page.marges.bottom()) *
                        kPixelsParPoint);
  auto* colonne = new QVBoxLayout(this);
  Pages = new QScrollArea(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  Pages->setWidget(new PagesRTF(document_, page, Pages));
  Pages->setAlignment(Qt::AlignHCenter);
  colonne->addWidget(Pages, 1);
  auto* boutons = new QHBoxLayout;
  Imprimer = new QPushButton(QStringLiteral("&Imprimer..."), this);
  Imprimer->setObjectName(QStringLiteral("Imprimer"));
  Pdf = new QPushButton(QStringLiteral("Enregistrer en &PDF..."), this);
  Pdf->setObjectName(QStringLiteral("Pdf"));
  Fermer = new QPushButton(QStringLiteral("&Fermer"), this);
  Fermer->setObjectName(QStringLiteral("Fermer"));
  boutons->addStretch();
  for (QPushButton* b : {Imprimer, Pdf, Fermer}) boutons->addWidget(b);
  colonne->addLayout(boutons);
  connect(Fermer, &QPushButton::clicked, this, &QDialog::accept);
  connect(Imprimer, &QPushButton::clicked, this, [this] {
    if (!ChoisirImprimante(ctx_, this)) return;
    QPrinter imprimante(QPrinter::HighResolution);
    AppliquerChoix(ctx_, imprimante);
    // The document's own page: the orientation of the last list printed is not its.
    imprimante.setPageOrientation(QPageLayout::Portrait);
    ImprimerSur(imprimante);
  });
  connect(Pdf, &QPushButton::clicked, this, [this] {
    const QString pdf = DemanderFichierPdf(ctx_, this);
    if (pdf.isEmpty()) return;
    // Kept in the shared context before the print starts, so the choice stays even when the print
    // then fails.
    ctx_.impression.fichierpdf = pdf;
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setOutputFormat(QPrinter::PdfFormat);
    imprimante.setOutputFileName(pdf);
    ImprimerSur(imprimante);
  });
  // Within a 1024 x 768 screen, a page's width in view.
  resize(qMin(Pages->widget()->width() + 60, 1000), 700);
}

void FenetreDocumentRTF::ImprimerSur(QPrinter& imprimante) {
  imprimante.setDocName(QFileInfo(fichier_).fileName());
  const QString titre = QStringLiteral("Velorand");
  try {
    // By the time either message is built, the temporary PDF's guard has put the asked name back
    // in the printer, so the text names the user's file.
    if (!ImprimerDocumentRTF(rtf_, imprimante))
      ctx_.dialogues.message(titre, ImpressionImpossible(imprimante), Dialogues::Icone::Exclamation);
  } catch (const Erreur& e) {
    ctx_.dialogues.message(titre, QStringLiteral("Le document ") + QDir::toNativeSeparators(fichier_) +
                                      QStringLiteral(" n'a pas pu être imprimé : ") + e.description(),
                           Dialogues::Icone::Exclamation);
  }
}

void AfficherDocumentRTF(ContexteApplication& ctx, const QString& fichier, QWidget* parent,
                         const std::function<void(FenetreDocumentRTF&)>& ouverte) {
  QFile f(fichier);
  if (!f.open(QIODevice::ReadOnly)) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Le document ") + QDir::toNativeSeparators(fichier) +
                              QStringLiteral(" ne peut pas être lu : ") + f.errorString(),
                          Dialogues::Icone::Exclamation);
    return;
  }
  // The bytes are read whole before the window opens; its prints work from them and no longer need
  // the file.
  FenetreDocumentRTF fenetre(ctx, fichier, f.readAll(), parent);
  if (ouverte) ouverte(fenetre);
  fenetre.exec();
}

// The receipt is read before a printer is chosen, so an unreadable one is said without asking the
// user anything. The printer then comes from `preparer` first, else from the PDF entry, else from
// the named or default printer; a cancelled choice returns false without a message.
bool ImprimerRecu(ContexteApplication& ctx, const QString& document, const std::function<void(QPrinter&)>& preparer) {
  const QString titre = QStringLiteral("Velorand");
  QFile f(document);
  if (!f.open(QIODevice::ReadOnly)) {
    ctx.dialogues.message(titre, QStringLiteral("Le reçu ") + QDir::toNativeSeparators(document) +
                                     QStringLiteral(" ne peut pas être lu : il n'est pas imprimé."),
                          Dialogues::Icone::Exclamation);
    return false;
  }
  const QByteArray rtf = f.readAll();
  QPrinter imprimante(QPrinter::HighResolution);
  const QString nom = LireTexte(ctx.fichierinilocal, "options", "printerrecu", QString(), 255).trimmed();
  if (preparer) {
    preparer(imprimante);
  } else if (nom == EntreePdf()) {
    // Receipts into PDF files: each one's file asked, as any print into a PDF file.
    const QString pdf = DemanderFichierPdf(ctx, QApplication::activeWindow());
    if (pdf.isEmpty()) return false;
    ctx.impression.fichierpdf = pdf;
    imprimante.setOutputFormat(QPrinter::PdfFormat);
    imprimante.setOutputFileName(pdf);
  } else {
    // Even the default printer may be null, when none is installed; the question below therefore
    // has two wordings.
    const QPrinterInfo info = nom.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(nom);
    if (info.isNull()) {
      // Another printer or a PDF file may take it; Enter keeps to not printing.
      const QString absente = nom.isEmpty() ? QStringLiteral("Aucune imprimante n'est installée sur ce poste")
                                            : QStringLiteral("L'imprimante de reçus « ") + nom +
                                                  QStringLiteral(" » n'est pas installée sur ce poste");
      // The printer choice opens only after a yes, since the second test is not reached otherwise;
      // a no and a cancelled choice end alike.
      if (ctx.dialogues.message(titre,
                                absente + QStringLiteral(".\rVoulez-vous imprimer le reçu sur une autre imprimante ou "
                                                         "dans un fichier PDF ?\r(Non : le reçu n'est pas imprimé.)"),
                                Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1) != Dialogues::Oui ||
          !ChoisirImprimante(ctx, QApplication::activeWindow()))
        return false;
      AppliquerChoix(ctx, imprimante);
    } else {
      imprimante.setPrinterName(info.printerName());
    }
  }
  imprimante.setDocName(QStringLiteral("Reçu Velorand"));
  bool imprime = false;
  try {
    imprime = ImprimerDocumentRTF(rtf, imprimante);
  } catch (const Erreur& e) {
    ctx.dialogues.message(titre, QStringLiteral("Le reçu ") + QDir::toNativeSeparators(document) +
                                     QStringLiteral(" n'a pas pu être imprimé : ") + e.description(),
                          Dialogues::Icone::Exclamation);
    return false;
  }
  if (!imprime) {
    ctx.dialogues.message(titre, QStringLiteral("Le reçu ") + QDir::toNativeSeparators(document) +
                                     QStringLiteral(" n'a pas pu être imprimé : ") + DesignationImprimante(imprimante) +
                                     QStringLiteral(" a refusé le travail."),
                          Dialogues::Icone::Exclamation);
    return false;
  }
  return true;
}

}  // namespace velorand::printing
