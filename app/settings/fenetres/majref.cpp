/*
 * Shows the update dialog for the reference tables. It lays out the controls that liaison_ creates
 * from the model of the controller c_, and gives that controller a callback to close the dialog.
 * Closings by the controller, by reject() and by the timer all end in done(), which stores the
 * position.
 */
#include "settings/fenetres/majref.h"

#include "common/contexte.h"
#include "common/profil.h"
#include "settings/fenetres/twips_parametres.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

namespace velorand::settings {

FenetreMajref::FenetreMajref(ContexteApplication& ctx, int mode, int specialiteImport, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ctx_(ctx),
      c_(ctx, mode, specialiteImport),
      liaison_(ctx, c_.modele(), this) {
  setObjectName(QStringLiteral("majref"));
  setWindowTitle(QStringLiteral("Mise à jour des tables de référence"));
  liaison_.creer();
  auto place = [this](const char* nom, int x, int y, int l, int h) {
    QWidget* w = controle(nom);
    w->setParent(this);
    w->setGeometry(x / kTwipsParPixel, y / kTwipsParPixel, l / kTwipsParPixel, h / kTwipsParPixel);
  };
  place("Label1", 195, 600, 1605, 300);
  place(refupdate::majref::kBaseReference, 1860, 600, 3390, 315);
  place("Label2", 180, 1050, 1605, 300);
  place(refupdate::majref::kBaseVelorand, 1875, 1050, 3390, 315);
  // The update writes the base the program has open (one connection holds
  // every base): the box shows it and cannot be changed.
  qobject_cast<QLineEdit*>(controle(refupdate::majref::kBaseVelorand))->setReadOnly(true);
  place(refupdate::majref::kTableAMettreAJour, 180, 1560, 5085, 270);
  place(refupdate::majref::kDemarrer, 2040, 2400, 2070, 375);
  place(refupdate::majref::kAnnuler, 4320, 2400, 1065, 375);
  auto* regle = new QFrame(this);
  regle->setFrameShape(QFrame::HLine);
  regle->setGeometry(0, 2160 / kTwipsParPixel, 5580 / kTwipsParPixel, 120 / kTwipsParPixel);
  setFixedSize(5580 / kTwipsParPixel, 2910 / kTwipsParPixel);

  const QRect ecran = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  int haut = static_cast<int>(LireEntier(ctx.fichierinilocal, "majref", "top", 1000)) / kTwipsParPixel;
  int gauche = static_cast<int>(LireEntier(ctx.fichierinilocal, "majref", "left", 1000)) / kTwipsParPixel;
  // A stored place that is negative or beyond the screen's size goes back to the top or left edge,
  // so the dialog can be reached.
  if (haut > ecran.height() || haut < 0) haut = 0;
  if (gauche > ecran.width() || gauche < 0) gauche = 0;
  move(gauche, haut);

  // Closes on the next turn of the event loop, once the controller's call has returned; done() is
  // called directly, so the refusal in reject() does not apply.
  c_.fermer = [this] { QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); }); };
  c_.ceder = [] { Ceder(2); };
  if (c_.fermetureAutomatique()) {
    // Started here, the timer fires once exec() runs the event loop, so the dialog closes by
    // itself after about 10 ms.
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(10);
    connect(timer_, &QTimer::timeout, this, [this] { done(QDialog::Rejected); });
    timer_->start();
  }
}

// QDialog's closeEvent() calls reject() and ignores the event if the dialog is still visible,
// which is how the close box is refused too.
void FenetreMajref::reject() {
  // Esc and the close box are Cancel, refused while a run works.
  if (!c_.enCours()) QDialog::reject();
}

void FenetreMajref::done(int r) {
  // Keeps the position from being written twice if done() is called again, as when the timer and a
  // click both close the dialog.
  if (!ferme_) {
    ferme_ = true;
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
      EcrireTexte(ctx_.fichierinilocal, "majref", "top", QString::number(y() * kTwipsParPixel));
      EcrireTexte(ctx_.fichierinilocal, "majref", "left", QString::number(x() * kTwipsParPixel));
    }
  }
  QDialog::done(r);
}

void AfficherMajref(ContexteApplication& ctx, int mode, int specialiteImport, QWidget* proprietaire) {
  FenetreMajref f(ctx, mode, specialiteImport, proprietaire);
  f.exec();
}

}  // namespace velorand::settings
