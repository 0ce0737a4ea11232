#pragma once
// The acknowledgement and invoice detail visuarl ("Accusé de réception")
// without any widget: what the window shows of one stored invoice, its
// processing errors, its group exports and the hidden cancellation.

#include <QString>
#include <QStringList>

#include <optional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission::boites {

struct VueVisuArl {
  bool trouvee = false;
  qint32 facture = 0, lot = 0;
  // c1 .. c13 as the window's value labels.
  QString c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13;
  bool sansAccuse = false;  // c8 white on red
  QStringList erreurs;      // List1
};

// VisualiserFacture's choice of the invoice: `numero`, or with 0 the first of the lot.
qint32 FactureAVisualiser(ContexteApplication& ctx, qint32 numero, std::optional<qint32> lot);

// The load of the window for nofactureARL. Not found: the warning is shown
// and trouvee stays false.
VueVisuArl ChargerVisuArl(ContexteApplication& ctx, qint32 nofactureARL);

// ChargerErreurs: the lines of List1.
QStringList ErreursFacture(ContexteApplication& ctx, qint32 facture, qint32 lot);

// "N'existe pas dans le répertoire BAL" for an empty value.
QString NullDonneSupprime(const QString& valeur);

// ExporterGroupesFacture, ExporterGroupesB2 and the STS export: the files
// are written, then the message box names them.
void ExporterGroupesFacture(ContexteApplication& ctx, qint32 facture);
void ExporterGroupesB2(ContexteApplication& ctx, qint32 facture);
void ExporterGroupesSTS(ContexteApplication& ctx, qint32 facture);
// The series of boxes of the groups as built (sts false) or of the STS groups.
void AfficherGroupes(ContexteApplication& ctx, qint32 facture, bool sts);

// Command4: the invoice marked cancelled; true when it was there.
bool AnnulerFacture(ContexteApplication& ctx, qint32 facture);

}  // namespace velorand::transmission::boites
