/*
 * Lays out the diagnostic dialog from widgets that liaison_ supplies by name, one grid row per
 * test, and leaves its behaviour to the controller. Crochets fills in the hooks the caller left
 * empty, and AfficherFormDiag runs the window until it is closed.
 */
#include "maintenance/fenetres/formdiag_qt.h"

#include "common/contexte.h"
#include "common/texte_ansi.h"
#include "tla/fenetres/frminfo_qt.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace velorand::maintenance {

namespace {

// The indicators: small round buttons of their colour.
void Peindre(QWidget* w, const char* couleur) {
  if (!w) return;
  // The radius is half the 22 pixel side, which turns the square button into a disc.
  w->setFixedSize(22, 22);
  w->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border-radius: 11px; border: 1px solid #555; }")
                       .arg(QLatin1String(couleur)));
}

}  // namespace

diag::CrochetsFormDiag FormDiag::Crochets(diag::CrochetsFormDiag donnes) {
  if (!donnes.ouvrirRapport)
    donnes.ouvrirRapport = [this](const QString& chemin) {
      // A report that cannot be opened shows nothing, without a message.
      QFile f(chemin);
      if (!f.open(QIODevice::ReadOnly)) return;
      auto* v = new tla::FrmInfo(QFileInfo(chemin).fileName(), depuisAnsi(f.readAll()), this);
      // No pointer to the viewer is kept: it deletes itself on closing, so several reports can be
      // open at once.
      v->setAttribute(Qt::WA_DeleteOnClose);
      v->setModal(false);
      v->showMaximized();
    };
  if (!donnes.rafraichir) donnes.rafraichir = [] { QCoreApplication::processEvents(); };
  if (!donnes.fermer) donnes.fermer = [this] { accept(); };
  return donnes;
}

FormDiag::FormDiag(ContexteApplication& ctx, QWidget* parent, diag::CrochetsFormDiag crochets)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ctx_(ctx),
      c_(ctx, m_, Crochets(std::move(crochets))),
      liaison_(ctx, m_, this) {
  setObjectName(QStringLiteral("FormDiag"));
  setWindowTitle(QStringLiteral("Outil de diagnostic"));
  liaison_.creer();
  auto* grille = new QGridLayout(this);
  for (int i = 0; i < diag::kNombreTests; ++i) {
    auto* voyants = new QHBoxLayout;
    voyants->setSpacing(0);
    for (const char* couleur : {"rouge", "orange", "vert"}) {
      QWidget* w = liaison_.widget(Indice(couleur, i));
      // The first letter of the name picks the colour: r red, o orange, otherwise green.
      Peindre(w, couleur[0] == 'r' ? "#d00000" : couleur[0] == 'o' ? "#ff9900" : "#00a000");
      voyants->addWidget(w);
    }
    grille->addLayout(voyants, i, 0);
    grille->addWidget(liaison_.widget(Indice("btnTest", i)), i, 1);
  }
  grille->addWidget(liaison_.widget(QStringLiteral("btnTestAll")), diag::kNombreTests, 1);
  grille->addWidget(liaison_.widget(QStringLiteral("Command2")), diag::kNombreTests + 1, 1);
  grille->addWidget(liaison_.widget(QStringLiteral("Command1")), diag::kNombreTests + 2, 1);
  // Loaded before the size is fixed, so that sizeHint takes in what the controller changed in the
  // widgets.
  c_.Charger();
  setFixedSize(sizeHint());
}

void AfficherFormDiag(ContexteApplication& ctx, QWidget* parent) {
  FormDiag f(ctx, parent);
  f.exec();
}

}  // namespace velorand::maintenance
