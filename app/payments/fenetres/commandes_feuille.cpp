/*
 * Connects menu entries to actions on the care sheet's payments and drafts, and keeps the save
 * entries in step with the form's save button. BrancherCommandesFeuille does the wiring once; its
 * closures hold ctx and formsoin by reference, so both must outlive the menu entries and the form
 * model's callback. The two window functions read the form's model at the moment they are called.
 */
#include "payments/fenetres/commandes_feuille.h"

#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/montant_local.h"
#include "common/contexte.h"
#include "common/journal.h"
#include "payments/brouillons_formsoin.h"
#include "payments/fenetres/frmfreu.h"
#include "payments/fenetres/frmreg.h"
#include "caresheet/reglements/liste_reglements.h"
#include "velorand/utf8_qt.h"

#include <QApplication>

namespace velorand::payments {

namespace {
const QString Enregreg = N(caresheet::formsoin::kBoutonEnregistrer);
}  // namespace

void OuvrirReglementsFeuille(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin, QWidget* parent) {
  // An open window keeps the list it was loaded with: it only comes forward.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<FrmReg*>(w) && w->isVisible()) {
      w->raise();
      w->activateWindow();
      return;
    }
  const QStringList items = caresheet::ListeReglements(
      ctx.reglements.lignesreglement, caresheet::LibellesPayeurs(),
      formsoin.modele().c(N(caresheet::formsoin::kModeReglement)).elements, caresheet::SeparateurDecimalUtilisateur());
  // Allocated on the heap because show() returns at once and the window outlives this function;
  // WA_DeleteOnClose then frees it, so no pointer to it is kept.
  auto* f = new FrmReg(items, ctx.fichierinilocal, parent);
  f->setAttribute(Qt::WA_DeleteOnClose);
  f->show();
  f->activateWindow();
}

void OuvrirRenduMonnaie(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin, QWidget* parent) {
  FrmFrEu f(formsoin.modele().c(N(caresheet::formsoin::kMontantRegle)).texte, ctx.feuille.formsoin.devisereglement == 0,
            parent);
  // exec() blocks until the window closes, which is why a local object is enough here.
  f.exec();
}

void BrancherCommandesFeuille(ContexteApplication& ctx, caresheet::ControleurFormsoin& formsoin,
                              const MenuFeuille& menu, QWidget* parent) {
  // Wraps a command so that its errors go through SignalerErreurs instead of escaping into the
  // menu's handler.
  auto commande = [&ctx](std::function<void()> f) {
    return [&ctx, f = std::move(f)] { SignalerErreurs(ctx, {}, f); };
  };
  menu.brancher({
      {QStringLiteral("affreg"), commande([&ctx, &formsoin, parent] { OuvrirReglementsFeuille(ctx, formsoin, parent); })},
      {QStringLiteral("rendu"), commande([&ctx, &formsoin, parent] { OuvrirRenduMonnaie(ctx, formsoin, parent); })},
      {QStringLiteral("enregregseul"), commande([&formsoin] { formsoin.EnregistrerReglementSeul(); })},
      // Its result is not used: the sheet stays as it is.
      {QStringLiteral("brouillon_enreg"), commande([&ctx] { StockerBrouillonFeuille(ctx); })},
  });

  // The save entries follow the save button.
  auto suivre = [activer = menu.activer](bool actif) {
    activer(QStringLiteral("enregfse"), actif);
    activer(QStringLiteral("enregregseul"), actif);
  };
  caresheet::ModeleFormsoin& m = formsoin.modele();
  // Replaces whatever callback the model held before. The closure carries its own copy of
  // menu.activer, so it does not depend on the menu argument after this function returns.
  m.activation = [suivre](const QString& nom, bool actif) {
    if (nom == Enregreg) suivre(actif);
  };
  // The callback only reports later changes, so the current state is applied once here. The
  // existence test comes first, and a form without the button leaves both entries greyed.
  suivre(m.existe(Enregreg) && m.c(Enregreg).actif);
}

}  // namespace velorand::payments
