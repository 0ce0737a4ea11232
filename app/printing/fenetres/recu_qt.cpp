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
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

namespace velorand::printing {

bool ImprimerDocumentRTF(const QByteArray& rtf, QPrinter& imprimante) {
  QTextDocument document;
  const PageRTF page = LireDocumentRTF(rtf, document);
  if (!page.taille.isEmpty()) imprimante.setPageSize(QPageSize(page.taille, QPageSize::Point));
  imprimante.setPageMargins(page.marges, QPageLayout::Point);
  const QSizeF feuille = imprimante.pageLayout().paintRect(QPageLayout::Point).size() * kPixelsParPoint;
  document.setPageSize(feuille);
  const qreal echelle = imprimante.resolution() / 72.0 / kPixelsParPoint;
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
  if (!p.end()) return false;
  pdf.placer();
  return true;
}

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
  if (preparer) {
    preparer(imprimante);
  } else {
    const QString nom = LireTexte(ctx.fichierinilocal, "options", "printerrecu", QString(), 255).trimmed();
    const QPrinterInfo info = nom.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(nom);
    if (info.isNull()) {
      // Another printer or a PDF file may take it; Enter keeps to not printing.
      const QString absente = nom.isEmpty() ? QStringLiteral("Aucune imprimante n'est installée sur ce poste")
                                            : QStringLiteral("L'imprimante de reçus « ") + nom +
                                                  QStringLiteral(" » n'est pas installée sur ce poste");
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
