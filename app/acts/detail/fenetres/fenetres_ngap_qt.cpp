/*
 * Opens the tooth chart and the extra-data dialogs with the visible detailed entry window as
 * parent, or with none when it is not on screen. The NGAP dialog works on the invoice the caller
 * passes and reports whether OK was chosen; the CCAM one writes straight to the shared work line
 * and returns nothing.
 */
#include "acts/detail/fenetres/fenetres_ngap_qt.h"

#include "caresheet/fenetres/fenetres_prescription.h"
#include "caresheet/fenetres/petits_choix_qt.h"
#include "common/contexte.h"

#include <QApplication>
#include <QWidget>

namespace velorand::acts {

QWidget* FenetreDetailOuverte() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("frmdetailCCAM") && w->isVisible()) return w;
  return nullptr;
}

std::optional<QString> ChoisirDentDetail() {
  QWidget* fenetre = FenetreDetailOuverte();
  QPoint coin;
  if (fenetre) {
    const QWidget* presta = fenetre->findChild<QWidget*>(QStringLiteral("presta(0)"));
    const QWidget* cadre = fenetre->findChild<QWidget*>(QStringLiteral("FrameNGAP"));
    // The x of presta(0) is mapped up to the window before the point is made global; if either
    // widget is missing, the point stays at 0, 0.
    if (presta && cadre) coin = fenetre->mapToGlobal(QPoint(presta->mapTo(fenetre, QPoint()).x(), cadre->y()));
  }
  const QString dent = caresheet::ChoisirDent(fenetre, coin);
  if (dent.isEmpty()) return std::nullopt;
  return dent;
}

bool InfosCompPrestaNGAPQt(ContexteApplication& ctx, sheet::facture& f, caresheet::LigneDetailNGAP& ligne) {
  caresheet::InfosCompPresta infos(f, ligne);
  caresheet::FenetreInfosCompPresta fenetre(infos, ctx.dialogues, ctx.fichierinilocal, FenetreDetailOuverte());
  return fenetre.exec() == QDialog::Accepted;
}

void InfosCompPrestaCCAMQt(ContexteApplication& ctx, int w) {
  auto& lignes = ctx.actes.saisiedetail.lignesCCAM;
  // w = 1 is lignes[0]; 0 or a number past the last line opens nothing.
  if (w < 1 || w > lignes.size()) return;
  // The sheet's slot is only read (its header data); the forcing goes to the work line.
  caresheet::InfosCompPresta infos(ctx.feuille.facfse, lignes[w - 1]);
  caresheet::FenetreInfosCompPresta fenetre(infos, ctx.dialogues, ctx.fichierinilocal, FenetreDetailOuverte());
  fenetre.exec();
}

}  // namespace velorand::acts
