#include "common/scrutation_qt.h"

#include "common/contexte.h"

#include <QDialog>
#include <QPointer>
#include <QVariant>

namespace velorand {

namespace {
constexpr const char* kSansScrutation = "velorand_sans_scrutation";
}  // namespace

void RendreLaFeuilleALaFin(ContexteApplication& ctx, QDialog* fenetre) {
  if (fenetre->property(kSansScrutation).toBool()) return;  // already bound
  fenetre->setProperty(kSansScrutation, true);
  // Taken now: the owner is no longer reachable from a window being deleted.
  QPointer<QWidget> proprietaire = fenetre->parentWidget() ? fenetre->parentWidget()->window() : nullptr;
  auto rendre = [&ctx, proprietaire] {
    if (proprietaire && proprietaire->isVisible() && proprietaire->property(kSansScrutation).toBool()) return;
    ctx.scrutation.rendreALaFeuille();
  };
  // Ended by done() (OK, Annuler, Escape, the close box), or hidden then
  // deleted (a window that hides itself before its end never calls done()).
  QObject::connect(fenetre, &QDialog::finished, fenetre, rendre);
  QObject::connect(fenetre, &QObject::destroyed, rendre);
}

}  // namespace velorand
