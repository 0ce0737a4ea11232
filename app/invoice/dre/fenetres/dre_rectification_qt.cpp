/*
 * Builds the modal dialog on the controller's form model: the binding creates the widgets, then
 * read-only state, alignment and pixel geometry are applied here. User input reaches the
 * controller through the binding, and the controller ends the dialog through its fermer callback.
 * The dialog holds only a reference to the controller, which therefore has to outlive it.
 */
#include "invoice/dre/fenetres/dre_rectification_qt.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace velorand::invoice::dre {

namespace {
// 1440 twips per inch at 96 dpi: the 8280 x 6210 design becomes 552 x 414 pixels.
constexpr int kTwipsParPixel = 15;
QRect Px(const QRect& twips) {
  return {twips.x() / kTwipsParPixel, twips.y() / kTwipsParPixel, twips.width() / kTwipsParPixel,
          twips.height() / kTwipsParPixel};
}
}  // namespace

FenetreDRErectification::FenetreDRErectification(ContexteApplication& ctx, ControleurDRErectification& c,
                                                 QWidget* parent)
    : QDialog(parent), c_(c), liaison_(ctx, c.modele(), this) {
  setObjectName(QStringLiteral("DRErectification"));
  setWindowTitle(c.titre());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  liaison_.creer();
  for (const QString& nom : c.modele().noms()) {
    QWidget* w = liaison_.widget(nom);
    if (!w) continue;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->setReadOnly(ModeleDRErectification::Verrouille(nom));
      if (nom.startsWith(QLatin1String("G1910C")) || (nom.startsWith(QLatin1String("G1610C")) && nom != QLatin1String(rectification::kDateExecution) && nom != QLatin1String(rectification::kCodePrestation)))
        e->setAlignment(Qt::AlignRight);
    }
  }
  for (const auto& [nom, rect] : ModeleDRErectification::Dessins()) {
    if (QWidget* w = liaison_.widget(nom)) w->setGeometry(Px(rect));
  }
  setFixedSize(Px(QRect(0, 0, 8280, 6210)).size());
  c_.fermer = [this] { accept(); };
}

// The callback captures this window, so it is cleared before the controller can call it again.
FenetreDRErectification::~FenetreDRErectification() { c_.fermer = {}; }

void FenetreDRErectification::showEvent(QShowEvent* e) {
  setWindowTitle(c_.titre());
  QDialog::showEvent(e);
}

void FenetreDRErectification::reject() {
  // Escape and the close box: "&Annuler".
  if (!c_.terminee()) liaison_.signaler([&] { c_.FermetureFenetre(); });
  // Ending the controller normally closes the dialog through fermer and accept(); the base
  // rejection is left for a dialog still on screen.
  if (isVisible()) QDialog::reject();
}

std::function<void(ControleurDRErectification&)> FenetreDRErectificationDuProgramme(ContexteApplication& ctx,
                                                                                    QWidget* parent) {
  // The parent may be destroyed before the returned function runs; the active window then takes
  // its place.
  QPointer<QWidget> p(parent);
  return [&ctx, p](ControleurDRErectification& c) {
    FenetreDRErectification f(ctx, c, p ? p.data() : QApplication::activeWindow());
    f.exec();
  };
}

}  // namespace velorand::invoice::dre
