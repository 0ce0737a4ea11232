/*
 * Adapts the inherited no-card coverage window to the degraded-mode choice by relabelling it,
 * editing logique's own entry and writing the chosen document kind back to piece as 1 or 2, for
 * the caller to read once the modal call returns.
 */
#include "caresheet/fenetres/mode_degrade_qt.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace velorand::caresheet {

FenetreModeDegrade::FenetreModeDegrade(ChoixModeDegrade& logique, QWidget* parent)
    : cards::rights::FenetreSansVitale(logique.saisie(), parent) {
  setObjectName(QStringLiteral("frmchoixdegrade"));
  setWindowTitle(QStringLiteral("Mode dégradé"));
  Label1->setText(logique.Label1);
  const std::pair<const char*, const char*> legendes[] = {
      {"Label2", "Libellé VITALE :"}, {"Label4", "ou Code couverture :"}, {"Label3", "Date de validité :"}};
  for (const auto& [nom, texte] : legendes)
    if (auto* l = findChild<QLabel*>(QLatin1String(nom))) l->setText(QString::fromUtf8(texte));
  Command3->hide();
  Option2->setEnabled(true);
  (logique.piece == 1 ? Option1 : Option2)->setChecked(true);
  // Connected after the initial setChecked, so opening writes nothing to piece; toggled also fires
  // on unchecking, hence the test on c.
  connect(Option1, &QRadioButton::toggled, this, [&logique](bool c) {
    if (c) logique.piece = 1;
  });
  connect(Option2, &QRadioButton::toggled, this, [&logique](bool c) {
    if (c) logique.piece = 2;
  });
}

void AfficherModeDegrade(QWidget* parent, ChoixModeDegrade& logique) {
  FenetreModeDegrade f(logique, parent);
  f.exec();
}

}  // namespace velorand::caresheet
