#include "printing/fenetres/recu_qt.h"

#include "common/contexte.h"
#include "common/profil.h"
#include "records/documents/fusion_documents.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

namespace velorand::printing {

bool ImprimerRecu(ContexteApplication& ctx, const QString& document, const std::function<void(QPrinter&)>& preparer) {
  const QString titre = QStringLiteral("Velorand");
  QFile f(document);
  if (!f.open(QIODevice::ReadOnly)) {
    ctx.dialogues.message(titre, QStringLiteral("Le reçu ") + QDir::toNativeSeparators(document) +
                                     QStringLiteral(" ne peut pas être lu : il n'est pas imprimé."),
                          Dialogues::Icone::Exclamation);
    return false;
  }
  const QString texte = documents::TexteDepuisRTF(f.readAll());
  QPrinter imprimante(QPrinter::HighResolution);
  if (preparer) {
    preparer(imprimante);
  } else {
    const QString nom = LireTexte(ctx.fichierinilocal, "options", "printerrecu", QString(), 255).trimmed();
    const QPrinterInfo info = nom.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(nom);
    if (info.isNull()) {
      ctx.dialogues.message(titre,
                            (nom.isEmpty() ? QStringLiteral("Aucune imprimante n'est installée sur ce poste")
                                           : QStringLiteral("L'imprimante de reçus « ") + nom +
                                                 QStringLiteral(" » n'est pas installée sur ce poste")) +
                                QStringLiteral(" : le reçu n'est pas imprimé."),
                            Dialogues::Icone::Exclamation);
      return false;
    }
    imprimante.setPrinterName(info.printerName());
  }
  imprimante.setDocName(QStringLiteral("Reçu Velorand"));
  QTextDocument page;
  page.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
  page.setPlainText(texte);
  page.print(&imprimante);
  return true;
}

}  // namespace velorand::printing
