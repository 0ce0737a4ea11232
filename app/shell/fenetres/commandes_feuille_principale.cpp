/*
 * Connects the care-sheet entries of the main menu to their commands and runs those that take
 * several steps on the form. The constructor sets the default input box and gives the menu its
 * table, where each command runs inside SignalerErreurs. ApresLectureCPS and CopieFeuille ask
 * LaisserFeuilleEnCours before they empty the sheet, and stop if it refuses. The line copies share
 * the flag copieEnCours_, so that one does not start inside another.
 */
#include "shell/fenetres/commandes_feuille_principale.h"

#include "cards/lecture_cartes.h"
#include "caresheet/feuille_soins.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/utilitaires_feuille.h"
#include "caresheet/formsoin/commandes_menu.h"
#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "invoice/fenetres/freedit.h"
#include "shell/fenetres/menu_principal.h"
#include "shell/fenetres/minuteries.h"
#include "shell/fenetres/sablier.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QInputDialog>

namespace velorand::shell {

// The menu's closures capture this and the members are references: the object must stay at its
// address while the entries can fire, and everything passed in must outlive it.
CommandesFeuillePrincipale::CommandesFeuillePrincipale(ContexteApplication& ctx, MenuPrincipal& menu,
                                                       caresheet::FeuilleSoins& feuille,
                                                       caresheet::ControleurFormsoin& controleur,
                                                       caresheet::FormulaireNouvelleFeuille& formulaire,
                                                       cards::LectureCartes& cartes, QTimer& timervitale,
                                                       QWidget* fenetre)
    : ctx_(ctx),
      menu_(menu),
      feuille_(feuille),
      controleur_(controleur),
      formulaire_(formulaire),
      cartes_(cartes),
      timervitale_(timervitale),
      fenetre_(fenetre) {
  saisie = [this](const QString& titre, const QString& invite, const QString& defaut) -> std::optional<QString> {
    bool ok = false;
    const QString r = QInputDialog::getText(fenetre_, titre, invite, QLineEdit::Normal, defaut, &ok);
    // Cancel gives nullopt, while OK on an empty box gives an empty string, so the caller can tell
    // them apart.
    if (!ok) return std::nullopt;
    return r;
  };
  // A command's error is reported and the window goes on.
  auto signaler = [this](std::function<void()> commande) {
    return [this, commande = std::move(commande)] { SignalerErreurs(ctx_, {}, [&] { commande(); }); };
  };
  menu_.brancher(QList<CommandeMenu>{
      {QStringLiteral("mnuFileNew"), signaler([this] { feuille_.NouvelleFeuilleMemePatient(); })},
      {QStringLiteral("noufnoup"), signaler([this] { feuille_.NouvelleFeuilleNouveauPatient(); })},
      {QStringLiteral("reeditfse"), signaler([this] { CopieFeuille(); })},
      {QStringLiteral("premacte"),
       signaler([this] { caresheet::RevenirPremierActe(controleur_, [](int n) { Ceder(n); }); })},
      {QStringLiteral("deract"),
       signaler([this] { caresheet::AllerDernierActe(controleur_, [](int n) { Ceder(n); }); })},
      {QStringLiteral("mnuActesPersos"), signaler([this] { ListeActesPersonnels(); })},
      {QStringLiteral("recnow"), signaler([this] { Recopier(false); })},
      {QStringLiteral("reclen"), signaler([this] { Recopier(true); })},
      {QStringLiteral("recop200"), signaler([this] { Recopier99(); })},
      {QStringLiteral("entvitale"), signaler([this] { LireCarteVitale(); })},
  });
}

void CommandesFeuillePrincipale::ApresLectureCPS() {
  const cards::EtatCartes& c = ctx_.cartes;
  const DonneesCPS& cps = c.cps;
  caresheet::ModeleFormsoin& m = controleur_.modele();
  // Index 0 is refused as well as one past the end, and field 13 needs at least 14 fields: with
  // situec = 1, situcps must hold two situations or more.
  if (c.codeporteurvalide && cps.situec > 0 && cps.situec < cps.situcps.size() &&
      cps.situcps[cps.situec].champ.size() > 13) {
    const QString specialite = DonneesCPS::champ(cps.situcps[cps.situec], 13).trimmed();
    // The box is only ever shown here; for another speciality it is left as it stands, not hidden.
    if ((specialite == QLatin1String("22") || specialite == QLatin1String("01") || specialite == QLatin1String("23")) &&
        m.existe(N(caresheet::formsoin::kCentPourCentMedecinSNCF)))
      m.montrer(N(caresheet::formsoin::kCentPourCentMedecinSNCF), true);
  }
  if (!ctx_.feuille.formsoin.formsoincharge) return;
  // Cancel: the card stays read, the sheet as it was.
  if (!caresheet::LaisserFeuilleEnCours(ctx_, controleur_.stockerBrouillon)) return;
  caresheet::ViderPourNouvelleFeuille(ctx_, formulaire_);
  // Zero stands for no current patient: the printing entries of the main window's table refuse to
  // run while benec is 0 or less.
  ctx_.cartes.benec = 0;
  controleur_.RazIdentitePatient();
  controleur_.ViderPartieReglement();
  if (m.existe(N(caresheet::formsoin::kOnglets))) m.definirIndex(N(caresheet::formsoin::kOnglets), 0);
}

void CommandesFeuillePrincipale::LireCarteVitale() {
  // Null without a loaded form; the card is still read then, and only the refill of the pathway
  // list is skipped.
  caresheet::ModeleFormsoin* m = ctx_.feuille.formsoin.formsoincharge ? &controleur_.modele() : nullptr;
  if (!AvantLectureVitaleCommande(ctx_, m, aujourdhui(), saisie)) return;
  cartes_.LireVitaleCommande(timervitale_);
  if (ctx_.cartes.praticien.specialiteparcours && m) controleur_.crochets().RemplirListeParcours(false);
}

void CommandesFeuillePrincipale::CopieFeuille() {
  if (!caresheet::LaisserFeuilleEnCours(ctx_, controleur_.stockerBrouillon)) return;
  if (ctx_.feuille.formsoin.formsoincharge) {
    // The focus stays where it is: the copy dialog takes it.
    controleur_.InitialiserFeuilleSoins(true);
    controleur_.AfficherPrescripteur();
    formulaire_.ViderReglement();
  }
  Ceder(100);
  // No Vitale polling while the copy dialog is open; the form's focus brings it back.
  ctx_.scrutation.scrutationvitale = false;
  formulaire_.CurseurParDefaut();
  ctx_.feuille.prescripteurmodifie = false;
  invoice::AfficherFreedit(ctx_, fenetre_);
}

void CommandesFeuillePrincipale::ListeActesPersonnels() {
  if (!ctx_.feuille.formsoin.formsoincharge) return;
  const sheet::EtatFormsoin& e = ctx_.feuille.formsoin;
  int rangee = e.lignefocus - e.premiereligneaffichee;
  if (rangee < 0 || rangee >= e.param.nblignesfeuille) rangee = 0;
  // As the act box's right button: the list over the line in entry, then the line bound and the sheet recomputed.
  controleur_.cp_MouseDown(rangee, caresheet::boutons::Droit);
}

void CommandesFeuillePrincipale::Recopier(bool lendemain) {
  if (!ctx_.feuille.formsoin.formsoincharge) return;
  const QString propre = lendemain ? N("reclen") : N("recnow");
  QAction* aujourdhuiEntree = menu_.entree(N("recnow"));
  QAction* lendemainEntree = menu_.entree(N("reclen"));
  // Both entries must exist and be enabled, whichever copy is asked for, so greying one blocks F5
  // and F6 together.
  if (!aujourdhuiEntree || !lendemainEntree || !aujourdhuiEntree->isEnabled() || !lendemainEntree->isEnabled()) return;
  SansReentree(copieEnCours_, [&] {
    Sablier sablier;
    menu_.activer(propre, false);
    // The destructor enables the entry again even when the copy throws. Since a disabled entry
    // returned above, this restores the state found on arrival.
    struct Reactiver {
      MenuPrincipal& m;
      QString nom;
      ~Reactiver() { m.activer(nom, true); }
    } reactiver{menu_, propre};
    caresheet::RecopierPrestation(controleur_, lendemain);
  });
}

// Unlike Recopier, this neither tests nor greys a menu entry: the shared flag alone keeps copies
// apart.
void CommandesFeuillePrincipale::Recopier99() {
  if (!ctx_.feuille.formsoin.formsoincharge) return;
  SansReentree(copieEnCours_, [&] {
    Sablier sablier;
    caresheet::RecopierPrestation99(controleur_, [](int n) { Ceder(n); });
  });
}

}  // namespace velorand::shell
