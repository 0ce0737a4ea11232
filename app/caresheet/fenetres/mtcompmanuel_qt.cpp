/*
 * Shows the form for manual complementary amounts as a fixed-size modal dialog over a controller
 * it does not own. The binding creates the widgets from the controller's model, then the
 * constructor places them and hands the controller a fermer callback that accepts the dialog. A
 * close by the user goes the other way, through reject() to the controller.
 */
#include "caresheet/fenetres/mtcompmanuel_qt.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace velorand::caresheet {

namespace {
constexpr int kTwipsParPixel = 15;
QRect Px(const QRect& t) {
  return {t.x() / kTwipsParPixel, t.y() / kTwipsParPixel, t.width() / kTwipsParPixel, t.height() / kTwipsParPixel};
}
}  // namespace

FenetreMtCompManuelQt::FenetreMtCompManuelQt(ContexteApplication& ctx, ControleurMtCompManuel& c, QWidget* parent)
    : QDialog(parent), c_(c), liaison_(ctx, c.modele(), this) {
  setObjectName(QStringLiteral("MtCompManuel"));
  setWindowTitle(QStringLiteral("Définition manuelle des montants complémentaires"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  liaison_.creer();
  for (const auto& [nom, rect] : ModeleMtCompManuel::Dessins()) {
    QWidget* w = liaison_.widget(nom);
    if (!w) continue;
    w->setGeometry(Px(rect));
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->setReadOnly(ModeleMtCompManuel::Verrouille(nom));
      if (nom != QLatin1String(mtcompmanuel::kDateExecution) && nom != QLatin1String(mtcompmanuel::kCodePrestation)) e->setAlignment(Qt::AlignRight);
    }
  }
  if (QWidget* montant = liaison_.widget(N(mtcompmanuel::kMontantAMC))) montant->installEventFilter(this);
  // 8280 by 3840 twips gives 552 by 256 pixels.
  setFixedSize(Px(QRect(0, 0, 8280, 3840)).size());
  c_.fermer = [this] { accept(); };
}

// fermer captures this window and the controller outlives it, so the callback is emptied before it
// can point to a destroyed dialog.
FenetreMtCompManuelQt::~FenetreMtCompManuelQt() { c_.fermer = {}; }

void FenetreMtCompManuelQt::reject() {
  if (!c_.terminee()) liaison_.signaler([&] { c_.FermetureFenetre(); });
  // fermer may already have accepted and hidden the dialog; rejecting then would overwrite its
  // result.
  if (isVisible()) QDialog::reject();
}

bool FenetreMtCompManuelQt::eventFilter(QObject* objet, QEvent* evenement) {
  if (evenement->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(evenement);
    const QString t = k->text();
    if (t.size() == 1) {
      const int code = ControleurMtCompManuel::Touche(t.at(0).unicode());
      if (code != t.at(0).unicode()) {
        // The digit under the key of the French top row, typed as the user meant it.
        QKeyEvent converti(QEvent::KeyPress, k->key(), k->modifiers(), QString(QChar(code)));
        // The converted event passes through this filter again, so Touche must leave its own
        // output unchanged or the send would recurse.
        QApplication::sendEvent(objet, &converti);
        return true;
      }
    }
  }
  return QDialog::eventFilter(objet, evenement);
}

FenetreMtCompManuel FenetreMtCompManuelDuProgramme(ContexteApplication& ctx, QWidget* parent) {
  // The returned function may run after parent is destroyed; p is then null and the active window
  // serves instead.
  QPointer<QWidget> p(parent);
  return [&ctx, p](ControleurMtCompManuel& c) {
    FenetreMtCompManuelQt f(ctx, c, p ? p.data() : QApplication::activeWindow());
    f.exec();
  };
}

}  // namespace velorand::caresheet
