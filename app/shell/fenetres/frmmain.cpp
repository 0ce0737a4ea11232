/*
 * Builds the main window around the areas it is given and turns menu entries, toolbar buttons and
 * the start procedure's calls into calls on those areas. The constructor does the wiring and sets
 * the services kept in the shared context. Load applies the INI settings once, when ActiveMenus
 * first runs, and after that the code answers commands, resizes and closings. A closing passes
 * through closeEvent: QueryUnload asks the questions and may refuse, then Unload does the backup
 * and the journal line. reponsesauvegarde carries the answer between them, with -1 for a refused
 * closing, while ferme_ marks a window that must close without further steps.
 */
#include "shell/fenetres/frmmain.h"

#include <QMenu>

#include "acts/detail/fenetres/frmdetailccam_qt.h"
#include "cards/convention_srt.h"
#include "common/conversions.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/fenetres_dates/fenetres_dates.h"
#include "common/journal.h"
#include "data/bases.h"
#include "data/praticiens.h"
#include "maintenance/fenetres/formdiag_qt.h"
#include "maintenance/fenetres/purge_fenetres.h"
#include "maintenance/vidage.h"
#include "maintenance/rappel_purge.h"
#include "common/programmes.h"
#include "shell/commandes/commandes_actes.h"
#include "shell/fenetres/commandes_outils.h"
#include "shell/fenetres/frmlogin.h"
#include "shell/reglages_principale.h"
#include "shell/mise_a_jour.h"
#include "tla/fenetres/lecteur_qt.h"
#include "transmission/boites/fenetres/boites_fenetres.h"
#include "tla/retour_visite.h"
#include "transmission/fenetres/signfse_fenetre.h"
#include "transmission/fenetres/transmission_velorand.h"
#include "transmission/reglages/fenetres/param_env_fenetre.h"
#include "common/profil.h"
#include "payments/fenetres_argent/fenetres_argent.h"
#include "payments/suivi/fenetres/liste_suivi.h"
#include "settings/fenetres/frmabout.h"
#include "settings/fenetres/frmoptions.h"
#include "invoice/dre/creation_dre.h"
#include "invoice/dre/fenetres/dre_rectification_qt.h"
#include "settings/fenetres/frmpartab.h"
#include "settings/fenetres/majref.h"
#include "settings/fenetres/majtar.h"
#include "settings/commandes_tarifs.h"
#include "settings/refupdate/controleur_majref.h"
#include "settings/refupdate/tarifs_personnels.h"
#include "settings/tables/modes_partab.h"
#include "caresheet/utilitaires_feuille.h"
#include "printing/fenetres/feuille_papier_qt.h"
#include "lists/fenetres/listes_fenetres.h"
#include "records/fenetres/frmpatient_qt.h"
#include "shell/commandes_documents.h"
#include "shell/fenetres/commandes_feuille_principale.h"
#include "shell/paiement_carte.h"
#include "records/fenetres/praticiens_qt.h"
#include "rules/fenetres/complementaires_conventions_qt.h"
#include "rules/fenetres/parcours_fenetres.h"
#include "rules/fenetres/imports_import_table_qt.h"
#include "transmission/messagerie/fenetres/fenetre_actualites.h"
#include "transmission/messagerie/fenetres/saisie_forcage.h"
#include "transmission/messagerie/reglages_conventions.h"
#include "velorand/utf8_qt.h"


#include <QApplication>
#include <QInputDialog>
#include <stdexcept>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QSettings>
#include <QTextEdit>
#include <QToolBar>

namespace velorand::shell {

namespace {

// The menu entry whose command a toolbar button runs.
QString entreeDuBouton(const QString& cle) {
  // Built at the first call and kept. A key that is not listed, such as "copier", "enregistrer" or
  // "orvomed", gives an empty string, which the callers take as "no menu entry": "vital" gives
  // "entvitale", "copier" gives "".
  static const QHash<QString, QString> table{
      {QStringLiteral("vital"), QStringLiteral("entvitale")},  {QStringLiteral("cps"), QStringLiteral("entcps")},
      {QStringLiteral("detail"), QStringLiteral("saidetail")}, {QStringLiteral("nouvelle"), QStringLiteral("noufnoup")},
      {QStringLiteral("patient"), QStringLiteral("choipat")},  {QStringLiteral("recopier-A"), QStringLiteral("recnow")},
      {QStringLiteral("recopier-L"), QStringLiteral("reclen")}, {QStringLiteral("lots"), QStringLiteral("trSign")},
      {QStringLiteral("depart"), QStringLiteral("trDep")},     {QStringLiteral("envoyer"), QStringLiteral("mnuTransfert")},
      {QStringLiteral("arrivee"), QStringLiteral("trArr")},    {QStringLiteral("erreur"), QStringLiteral("trErrTrans")},
      {QStringLiteral("reglement"), QStringLiteral("affreg")}, {QStringLiteral("quitter"), QStringLiteral("mnuFileExit")},
      {QStringLiteral("CB"), QStringLiteral("mnuCB")},
  };
  return table.value(cle);
}

// An area the window was neither given nor told how to make is a wiring fault.
template <typename Aire, typename Fabrique>
void Faire(std::unique_ptr<Aire>& aire, const Fabrique& fabrique, const HoteAires& hote, const char* nom) {
  // An area handed in by the caller wins, and its factory is then not called. The factory receives
  // hote by reference to a local of the constructor, so an area has to copy the callbacks it wants
  // to keep.
  if (aire) return;
  if (!fabrique) throw std::logic_error(std::string("frmMain : aucune aire ") + nom);
  aire = fabrique(hote);
}

// Integer division drops the remainder. Pixels turned into twips and back are unchanged, but twips
// turned into pixels and back may shrink: were the factor 15, 10000 twips would give 666 pixels,
// and those 9990 twips.
int enPixels(int twips) { return twips / kTwipsParPixel; }
int enTwips(int pixels) { return pixels * kTwipsParPixel; }

}  // namespace

// The order matters here: the given areas are checked first, then the menu, toolbars and timers
// are made, then the areas that need a pointer to one of those timers. The commands are connected
// last, because they dereference the areas and the menu.
FrmMain::FrmMain(ContexteApplication& ctx, Aires aires, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), aires_(std::move(aires)) {
  // No factory is used for these four, so they must come ready from the caller. Checking them here
  // turns a missing one into a named exception instead of a null pointer met later, for instance
  // when the sheet is wired below.
  for (const auto& [present, nom] : {std::pair{aires_.cartes != nullptr, "cartes"}, {aires_.feuille != nullptr, "feuille"},
                                     {aires_.xml != nullptr, "xml"}, {aires_.fenetresActes != nullptr, "fenetresActes"}})
    if (!present) throw std::logic_error(std::string("frmMain : aucune aire ") + nom);
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Velorand"));
  zone_ = new QMdiArea(this);
  zone_->setObjectName(QStringLiteral("zoneDocuments"));
  setCentralWidget(zone_);
  menu_ = std::make_unique<MenuPrincipal>(menuBar());
  // Each click runs inside SignalerErreurs, as the queued resize work does, so the button's
  // command does not run bare in the event loop.
  barres_ = std::make_unique<BarresOutils>(
      this, [this](const QString& cle) { SignalerErreurs(ctx_, {}, [&] { tbToolBar_ButtonClick(cle); }); });
  barreEtat_ = std::make_unique<BarreEtat>(this);
  minuteries_ = new MinuteriesPrincipales(ctx_, aires_, this);
  // The default way out, leaving the event loop with code 0. Each place that calls it first tests
  // it, so an empty function is allowed and simply ends nothing.
  finProgramme = [] { QCoreApplication::exit(0); };
  // The areas that live over this window: its countdown parent and Timerconnexion,
  // its timers and end for the compaction, the owner of the table windows.
  HoteAires hote;
  // hote has to be complete before the Faire calls below, since each factory reads it at once. The
  // callbacks capture this and are meant to be run later, while the window lives.
  hote.fenetre = this;
  hote.connexion = &minuteries_->Timerconnexion;
  hote.purge.arreterMinuteries = [this] { minuteries_->ArreterTout(); };
  hote.purge.finProgramme = [this] { FinApresCompactage(); };
  // True means the sheet may be left; false means the user keeps it, the same meaning QueryUnload
  // gives to this call.
  hote.purge.laisserFeuille = [this] { return aires_.feuille->QuitterFeuilleEnCours(); };
  // The && stops at the first false: with the question switched off or on PostgreSQL no copy is
  // tried and the answer is false. True therefore means that a backup was really made.
  hote.purge.sauvegarder = [this] { return sauvegardeProposee() && SauvegarderBases(); };
  Faire(aires_.transmission, aires_.fabriques.transmission, hote, "transmission");
  Faire(aires_.purge, aires_.fabriques.purge, hote, "purge");
  Faire(aires_.tables, aires_.fabriques.tables, hote, "tables");
  // What the areas say without a box (a sheet saved) goes to the status bar.
  ctx_.services.facturation.annonceEtat = [this](const QString& texte) { barreEtat_->annoncer(texte); };
  // The terminal's return of visit leaves a new, empty care sheet.
  ctx_.services.tla.retourVisite.initialiserFeuille = [this](ContexteApplication&) {
    aires_.feuille->InitialiserFeuilleSoins();
  };
  // The care sheet ends the program through the normal closing, once its reset is over.
  aires_.feuille->BrancherFenetrePrincipale(
      [this] { QMetaObject::invokeMethod(this, [this] { Quitter(); }, Qt::QueuedConnection); },
      [this](bool actif) { menu_->activer(QStringLiteral("meffse"), actif); });

  // The biology table is a biologist's: hidden once a situation of another
  // speciality loaded its act list (the flag never goes back).
  if (QAction* parametres = menu_->entree(QStringLiteral("parametres")); parametres && parametres->menu())
    connect(parametres->menu(), &QMenu::aboutToShow, this, &FrmMain::MasquerBiologie);
  // The window's own commands (commandes_frmmain.cpp).
  menu_->brancher(Commandes());
  // The commands over the care-sheet form, when the window has one.
  caresheet::ControleurFormsoin* controleur = aires_.feuille->Controleur();
  // Both the controller and the form are needed. Without either, commandesFeuille_ stays null,
  // which is why entcps_Click tests it before use.
  if (caresheet::FormulaireNouvelleFeuille* formulaire = aires_.feuille->FormulaireNouvelle(); controleur && formulaire)
    commandesFeuille_ = std::make_unique<CommandesFeuillePrincipale>(
        ctx_, *menu_, *aires_.feuille, *controleur, *formulaire, *aires_.cartes, minuteries_->timervitale, this);
  // The GIE imports, forced re-processing, special commands, help and outside tools; the
  // maintenance and installation tools end the program at once, as the update assistant does.
  // The settings' table editor and reference update answer the reference-table commands.
  BrancherCommandesTables(*menu_, ctx_, *aires_.tables);
  // The convention editor keeps the sheet's contract; closing it after a change of that
  // contract drops the chosen beneficiary, starts a new sheet and clears the patient's identity.
  ctx_.services.regles.feuilleConventions = {[this] { return ctx_.feuille.facfse.cc.contrat; },
                                             [this] { return NouvelleFeuilleFormsoin(); },
                                             [this] {
                                               if (caresheet::ControleurFormsoin* c = aires_.feuille->Controleur())
                                                 c->RazIdentitePatient();
                                             },
                                             [this] { ctx_.cartes.benec = 0; }};
  // Its "Ancienne table": the table editor over the convention rows.
  ctx_.services.regles.editeurTablesConventions = [this] { aires_.tables->frmpartab(4); };
  BrancherCommandesOutils(*menu_, ctx_, this, *aires_.tables, [this] {
    // Must come before close(): closeEvent then accepts at once and skips QueryUnload and Unload.
    // Set afterwards, the user would still get the questions and the backup.
    ferme_ = true;
    close();
    if (finProgramme) finProgramme();
  });
}

// Gives the correction procedure its way to reset the sheet, ask for a text, open its window and
// show a wait cursor. When fenetreDRE or saisieDRE is set, it takes the place of the built-in
// window or input box.
void FrmMain::CreerDRE() {
  invoice::dre::ServicesDRE s;
  s.initialiserFeuille = [this] { aires_.feuille->InitialiserFeuilleSoins(); };
  s.saisie = [this](const QString& invite) -> std::optional<QString> {
    // getText returns an empty string both for Cancel and for an empty answer accepted with OK.
    // The flag keeps them apart: Cancel gives nullopt, an empty OK gives an empty string.
    bool ok = false;
    const QString r = QInputDialog::getText(this, QStringLiteral("Velorand"), invite, QLineEdit::Normal, {}, &ok);
    if (!ok) return std::nullopt;
    return r;
  };
  s.fenetre = fenetreDRE ? fenetreDRE : invoice::dre::FenetreDRErectificationDuProgramme(ctx_, this);
  s.sablier = [](bool occupe) {
    // Override cursors are stacked, so each call with true needs one with false, or the wait
    // cursor stays. The events are processed after the change so that the cursor is seen before
    // the work starts.
    if (!occupe) {
      QApplication::restoreOverrideCursor();
      return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
  };
  if (saisieDRE) s.saisie = saisieDRE;
  invoice::dre::CreerDRERectificationAnnulation(ctx_, s);
}

// Without a controller or a form there is no sheet to replace, and the answer is true so that the
// caller goes on. Otherwise the answer is that of NouvelleFeuille.
bool FrmMain::NouvelleFeuilleFormsoin() {
  caresheet::ControleurFormsoin* c = aires_.feuille->Controleur();
  caresheet::FormulaireNouvelleFeuille* f = aires_.feuille->FormulaireNouvelle();
  return !c || !f || NouvelleFeuille(ctx_, *f, c->stockerBrouillon);
}

// These functions capture this but are stored in ctx_, which the window only refers to and which
// may live longer. Left in place, a later call would run on a destroyed window. A service set in
// the constructor through ctx_ needs its reset here too.
FrmMain::~FrmMain() {
  // The services this window gave go with it.
  ctx_.services.facturation.annonceEtat = {};
  ctx_.services.regles.feuilleConventions = {};
  ctx_.services.regles.editeurTablesConventions = {};
  ctx_.services.tla.retourVisite.initialiserFeuille = {};
}

// ---------------------------------------------------------------- Load

void FrmMain::Load() {
  // ActiveMenus calls Load each time, so only the first call does the work. The flag goes up
  // before the work because Placer yields to the event loop: a call arriving then returns at once.
  // It also lets resizeEvent start to react.
  if (charge_) return;
  charge_ = true;
  const ReglagesChargement r = LireReglagesChargement(ctx_.fichierinilocal);
  const ParametresCharges& p = ctx_.parametres;
  auto& s = ctx_.scrutation;
  MenuPrincipal& m = *menu_;

  if (r.envoiauto) minuteries_->TimerEnvoiAuto.start();
  m.legende(QStringLiteral("trSign"), QStringLiteral("Préparation des factures"));
  // Both toolbars, 0 and 1, carry this button, so each gets the new wording; a bar without it is
  // passed over.
  for (int i = 0; i < 2; ++i)
    if (QAction* b = barres_->bouton(i, QStringLiteral("lots"))) b->setToolTip(QStringLiteral("Préparation des factures"));
  m.montrer(QStringLiteral("mnuDRE"), true);
  m.montrer(QStringLiteral("majmut"), false);
  m.montrer(QStringLiteral("teleAM"), r.teleservices);
  // Two separate conditions: the setting decides whether the entry is seen, and the site flag
  // whether it can be used. With the first on and the second off, it is visible but greyed.
  if (r.teleservices) m.activer(QStringLiteral("teleAM"), r.siteTeleservices);
  m.activer(QStringLiteral("parc0"), true);
  if (ctx_.parametres.brouillonsactifs == 1) {
    m.montrer(QStringLiteral("brouillon_enreg"), true);
    // Where the kept drafts are found again.
    m.montrer(QStringLiteral("brouillon_lire"), true);
  }
  if (!r.testtarifs) m.montrer(QStringLiteral("testtarifs"), false);
  if (r.generertest) {
    m.montrer(QStringLiteral("generertest"), true);
    m.activer(QStringLiteral("generertest"), true);
  }
  const VersionFichier v = VersionProgramme();
  EcrireJournal(ctx_, LigneDemarrage(v));
  m.legende(QStringLiteral("versionvl"), LegendeVersion(v));
  m.montrer(QStringLiteral("enregregseul"), r.lienlb2035);
  s.scrutationvitale = true;
  s.scrutationcps = true;
  s.choixsituationencours = false;
  // InitBarreOutils does nothing while this flag is false. It has to be raised before the window
  // is placed or, when maximised, before the direct call further down.
  BarreOutilsPrete = true;

  barreEtat_->barre()->setVisible(r.barreEtat);
  // The check mark follows the setting because enregtaille_Click reads it back to write
  // "statusbar". If only the bar were changed, saving the layout would store the wrong state.
  m.entree(QStringLiteral("mnuViewStatusBar"))->setChecked(r.barreEtat);

  // The same codes as etatFenetre returns and enregtaille_Click stores: 1 minimised, 2 maximised,
  // 0 normal. Another value leaves the window state as it is.
  if (r.etatinit == 1) setWindowState(Qt::WindowMinimized);
  else if (r.etatinit == 2) setWindowState(Qt::WindowMaximized);
  else if (r.etatinit == 0) setWindowState(Qt::WindowNoState);

  lignepatient = 1;
  aires_.feuille->ChargerParamFeuille();
  loadsoin();
  s.modeimportxml = r.gestionxml;
  ctx_.adressesiteinternet = r.siteinternet;
  m.legende(QStringLiteral("mnusiteorvo"), QStringLiteral("Consulter le site internet ") + ctx_.adressesiteinternet);
  minuteries_->TimerSignalerRejets.start();

  // Depends on the state set above. A normal window takes its stored place, and Placer sets up the
  // toolbar itself. A maximised one gets only the toolbar, and a minimised one neither.
  if (etatNormal()) Placer();
  else if (windowState() & Qt::WindowMaximized) InitBarreOutils();

  ctx_.parametres.datealignementAMPI = r.datealignementAMPI;
  if (!r.messageAMPI.isEmpty()) ctx_.dialogues.message(QStringLiteral("Velorand"), r.messageAMPI);

  m.activer(QStringLiteral("instcnda"), false);
  m.montrer(QStringLiteral("instcnda"), false);
  if (p.modetestDAZE || p.agrementencours != 0) {
    m.activer(QStringLiteral("instcnda"), true);
    m.montrer(QStringLiteral("recop200"), true);
    m.activer(QStringLiteral("recop200"), true);
  }
  m.montrer(QStringLiteral("mnuAnalyseMemoire"), true);
  m.montrer(QStringLiteral("mnuDevEC"), p.agrementencours != 0);
  m.montrer(QStringLiteral("mnuActesPersos"), true);

  fichieraide = FichierAide(ctx_.espace);
  const ModelesCerfa cerfa = LireModelesCerfa(ctx_.espace);
  m.activer(QStringLiteral("mnu12040"), cerfa.am);
  m.activer(QStringLiteral("parmodentam"), cerfa.am);
  m.activer(QStringLiteral("mnu12041"), cerfa.at);
  m.activer(QStringLiteral("parmodentAT"), cerfa.at);
  // Greyed, each says what it misses.
  for (const auto& [nom, manque] : {std::pair{"mnu12040", cerfa.manqueAM}, {"parmodentam", cerfa.manqueAM},
                                    {"mnu12041", cerfa.manqueAT}, {"parmodentAT", cerfa.manqueAT}})
    if (QAction* a = m.entree(QString::fromLatin1(nom))) {
      // An empty reason means the template is there, and the tooltip is set to an empty text.
      // Otherwise it names what is absent from the program folder.
      a->setToolTip(manque.isEmpty() ? QString()
                                     : QStringLiteral("Indisponible : absent du dossier du programme : ") + manque);
      // A QMenu does not show the tooltips of its entries unless told to, so without this the
      // reason would stay unseen. The cast covers an entry whose parent is not a menu.
      if (auto* menu = qobject_cast<QMenu*>(a->parent())) menu->setToolTipsVisible(true);
    }
  if (r.formalerte) aires_.transmission->IntervalleAffichageAlerte(7000);
}

void FrmMain::loadsoin() {
  aires_.feuille->AfficherFormsoin(zone_);
  // The inner window's Close (Ctrl+W on this desktop) leaves Ctrl+W to "Copie Feuille de soin".
  for (QMdiSubWindow* f : zone_->subWindowList()) menu_->cederRaccourcis(f);
}

// Guards the stored place in both directions: Load places only a normal window, and the closing
// writes position and size only for one. The size of a maximised window therefore does not replace
// the last normal size.
bool FrmMain::etatNormal() const { return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)); }

// Minimised is tested first because Qt can hold both flags at once: a maximised window that was
// then minimised gives 1, not 2.
int FrmMain::etatFenetre() const {
  if (windowState() & Qt::WindowMinimized) return 1;
  if (windowState() & Qt::WindowMaximized) return 2;
  return 0;
}

// Restores the stored place in two steps. The width is applied while BarreOutilsPrete is false, so
// a resize handled during the yield does not rebuild the toolbar. The flag then goes up, the
// height is applied and the toolbar is set up once for the final size.
void FrmMain::Placer() {
  BarreOutilsPrete = false;
  std::unique_ptr<QSettings> registre(OuvrirRegistreVelorand(ctx_.espace));
  // The screen's area left by the desktop's panels.
  const QRect ecran = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  // The stored places are in twips while Qt works in pixels, so the screen size is converted on
  // the way in and the result on the way out.
  const Placement pl =
      PlacementAuChargement(ctx_.fichierinilocal, *registre, enTwips(ecran.width()), enTwips(ecran.height()));
  // Kept on a screen that exists: the one under the stored place, else the primary one.
  const QRect voulu(enPixels(pl.gauche), enPixels(pl.haut), enPixels(pl.largeur), enPixels(pl.hauteur));
  // The top left corner alone chooses the screen. For a place stored at x = 2500 on a second
  // monitor since unplugged, screenAt gives null and the primary screen's free area becomes the
  // bound. With no screen at all the stored place is used as it is.
  QScreen* cible = QGuiApplication::screenAt(voulu.topLeft());
  if (!cible) cible = QGuiApplication::primaryScreen();
  const QRect place = cible ? BorneALEcran(voulu, cible->availableGeometry()) : voulu;
  move(place.topLeft());
  resize(place.width(), height());
  Ceder(10);
  BarreOutilsPrete = true;
  resize(width(), place.height());
  Redimensionner();
  Ceder(50);
}

// ---------------------------------------------------------------- resize and toolbar

void FrmMain::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  // Resizes before Load are ignored, since the toolbar is not ready. Later ones are grouped:
  // dragging an edge sends many events, but while one call is queued the others are dropped, so a
  // burst costs one set-up.
  if (!charge_ || redimPrevu_) return;
  redimPrevu_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the work, not after, so that a resize arriving while Redimensionner
        // yields can queue a new call. That call finds redimEnCours_ set and only asks for one
        // more pass.
        redimPrevu_ = false;
        SignalerErreurs(ctx_, {}, [this] { Redimensionner(); });
      },
      Qt::QueuedConnection);
}

// 100 yields, then the toolbar set-up; a resize during the yields runs the
// set-up once more afterwards instead of nesting.
void FrmMain::Redimensionner() {
  if (redimEnCours_) {
    redimEnAttente_ = true;
    return;
  }
  redimEnCours_ = true;
  do {
    // Cleared at the start of each pass, so that a request made during the yields is still there
    // at the loop's test. Three resizes during one pass give a single extra pass, not three.
    redimEnAttente_ = false;
    Ceder(100);
    InitBarreOutils();
  } while (redimEnAttente_);
  redimEnCours_ = false;
}

// Sets the toolbar up from the settings: hide it, enable or grey each button, then show the chosen
// bar. It can be called again at any time after loading, as mnuViewOptions_Click does when the
// options may have changed.
void FrmMain::InitBarreOutils() {
  if (!BarreOutilsPrete) return;
  barres_->cacher();
  const ReglagesBarreOutils r = LireReglagesBarreOutils(ctx_.espace, ctx_.fichierinilocal, ctx_.parametres.liencartebancaire);
  barres_->activerBouton(QStringLiteral("orvomed"), r.orvomed);
  barres_->activerBouton(QStringLiteral("lb2035"), r.lb2035);
  // A button whose command is not connected yet stays greyed, as its menu entry.
  for (const BoutonBarre& b : BoutonsBarreOutils()) {
    // An entry without a key has no button to enable; building a string from its null key would
    // only give an empty name.
    if (!b.cle) continue;
    const QString cle = QString::fromLatin1(b.cle);
    const QString entree = entreeDuBouton(cle);
    // Three cases. "CB" needs both the setting and a connected command. "enregistrer" has no menu
    // entry and depends on the sheet's form being there. The others follow their entry's
    // connection. A key with no entry keeps its state, so "orvomed" and "lb2035" keep what was set
    // just above.
    if (cle == QLatin1String("CB")) barres_->activerBouton(cle, r.cb && menu_->branche(entree));
    else if (cle == QLatin1String("enregistrer")) barres_->activerBouton(cle, aires_.feuille->Formsoin() != nullptr);
    else if (!entree.isEmpty()) barres_->activerBouton(cle, menu_->branche(entree));
  }
  menu_->activer(QStringLiteral("mnuCB"), r.cb);
  // The bar was hidden at the start, so returning here is what leaves it hidden when the setting
  // says so.
  if (!r.visible) return;
  MontrerBarreChoisie(r);
}

// Bar 0 is the one with small buttons and bar 1 the one with large buttons. The text setting
// counts for the large bar only; the small one is always shown without text.
void FrmMain::MontrerBarreChoisie(const ReglagesBarreOutils& r) {
  std::unique_ptr<QSettings> registre(OuvrirRegistreVelorand(ctx_.espace));
  if (!r.grande) barres_->montrer(0, false, *registre);
  else barres_->montrer(1, r.texte, *registre);
}

// Looks for the key in three groups: the clipboard and save actions run directly, "orvomed" and
// "lb2035" start an outside program, and the rest trigger their menu entry. An unknown key does
// nothing.
void FrmMain::tbToolBar_ButtonClick(const QString& cle) {
  if (cle == QLatin1String("copier")) return ActionPressePapiers(1);
  if (cle == QLatin1String("couper")) return ActionPressePapiers(0);
  if (cle == QLatin1String("coller")) return ActionPressePapiers(2);
  if (cle == QLatin1String("enregistrer")) return aires_.feuille->EnregistrerFeuille();
  if (cle == QLatin1String("orvomed") || cle == QLatin1String("lb2035")) {
    // Both programs need data stored for the current practitioner. With no open base or no links
    // found, the click ends without a message.
    if (!ctx_.bases) return;
    const std::optional<data::LiensPraticien> liens =
        data::LireLiensPraticien(*ctx_.bases, ctx_.cartes.praticien.idpscourant);
    if (!liens) return;
    const QString& ini = ctx_.fichierinilocal;
    const bool orvomed = cle == QLatin1String("orvomed");
    // The explicit optional gives both branches of the choice the same type. An empty result means
    // there is no command to start, and the click stops there.
    const std::optional<Commande> c =
        orvomed ? std::optional<Commande>(CommandeOrvomed(ctx_.espace, ini, liens->chefini))
                : CommandeLb2035(ctx_.espace, liens->chelb);
    if (!c) return;
    const QString titre = orvomed ? LireTexte(ini, "general", "titreorvomed", QStringLiteral("ORVOMED - Poste"))
                                  : LireTexte(ini, "general", "titrelb2035", QStringLiteral("Lb2035"));
    // Only the "already open" outcome is told here, in the status bar rather than in a box.
    if (LanceProgramme(ctx_, *c, titre, !orvomed, 3) == Lancement::DejaOuvert) barreEtat_->annoncer(TexteDejaOuvert(*c));
    return;
  }
  const QString entree = entreeDuBouton(cle);
  if (entree.isEmpty()) return;
  // Triggering the entry itself makes the button take the same path as the menu, so a command is
  // connected in one place. An entry not yet connected is left alone.
  if (QAction* a = menu_->entree(entree); a && menu_->branche(entree)) a->trigger();
}

// ---------------------------------------------------------------- clipboard

void FrmMain::ActionPressePapiers(int action) {
  QMdiSubWindow* fille = zone_->activeSubWindow();
  if (!fille || !fille->widget()) return;
  QWidget* w = fille->widget()->focusWidget();
  QLineEdit* ligne = qobject_cast<QLineEdit*>(w);
  // An editable combo box is handled through its inner line edit. One that only offers a list has
  // no text to edit, so the pointer becomes null and nothing is done.
  if (auto* combo = qobject_cast<QComboBox*>(w)) ligne = combo->isEditable() ? combo->lineEdit() : nullptr;
  if (!ligne) return;
  QClipboard* pp = QApplication::clipboard();
  switch (action) {
    case 0:
      pp->setText(ligne->selectedText());
      // insert replaces the selection, so inserting an empty string deletes it: with "cd" selected
      // in "abcdef", the clipboard gets "cd" and the field keeps "abef".
      ligne->insert(QString());
      break;
    case 1: pp->setText(ligne->selectedText()); break;
    case 2: ligne->insert(pp->text()); break;
    default: break;
  }
}

// The menu's clipboard commands, which act on whatever holds the application's focus and also
// serve multi-line text. Here 0 is copy, 1 is cut and 2 is paste: 0 and 1 are swapped compared
// with ActionPressePapiers, so an index must not be passed from one to the other.
void FrmMain::nenuclpb_Click(int index) {
  QWidget* w = QApplication::focusWidget();
  if (!w) return;
  QClipboard* pp = QApplication::clipboard();
  QString selection;
  // Each kind of field fills in the selection and a way to replace it, and the clipboard code
  // below is then common to all. The function holds a bare pointer to the field, which is fine
  // because it is used only within this call.
  std::function<void(const QString&)> remplacer;
  if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) w = combo->lineEdit();
  if (auto* l = qobject_cast<QLineEdit*>(w)) {
    selection = l->selectedText();
    remplacer = [l](const QString& t) { l->insert(t); };
  } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
    selection = t->textCursor().selectedText();
    remplacer = [t](const QString& x) { t->insertPlainText(x); };
  } else if (auto* texteSimple = qobject_cast<QPlainTextEdit*>(w)) {
    selection = texteSimple->textCursor().selectedText();
    remplacer = [texteSimple](const QString& x) { texteSimple->insertPlainText(x); };
  } else {
    // A control without text: the user's clipboard is kept, not emptied for nothing.
    return;
  }
  if (index == 0 || index == 1) {
    pp->clear();
    pp->setText(selection);
    // Cutting is copying followed by replacing the selection with nothing.
    if (index == 1) remplacer(QString());
  } else if (index == 2) {
    remplacer(pp->text());
  }
}

// ---------------------------------------------------------------- what the start procedure drives

void FrmMain::ActiveMenus(bool actif) {
  // The first call is what loads the window, whatever the value of actif. Loading comes before the
  // switching, so that the states set by Load are already there when the top-level menus, toolbar
  // and sheet are enabled or disabled together.
  Load();
  Ceder(1);
  menu_->activerHautNiveau(actif);
  barres_->activer(actif);
  aires_.feuille->ActiverFormsoin(actif);
  Ceder(1);
}

void FrmMain::DesactiverDesynchronise() { aires_.feuille->DesactiverDesynchronise(); }
bool FrmMain::DesynchroniseSelectionne() { return aires_.feuille->DesynchroniseSelectionne(); }
void FrmMain::LectureCPS() { aires_.cartes->LectureCPS(minuteries_->timercps); }
void FrmMain::entcps_Click() {
  const EtatScrutation& s = ctx_.scrutation;
  // Worked out before the command runs. Without a reader, or while another reading is under way, a
  // code still valid from an earlier card would otherwise pass for a fresh reading and start a new
  // sheet.
  const bool lecture = !ctx_.cartes.sanslecteur && !s.lecturecpsencours && !s.lecturevitaleencours;
  aires_.cartes->LireCPSCommande(minuteries_->timercps);
  // A card read: the CCAM reference of its convention, then a new sheet. Given up: the work stays as it is.
  if (lecture && ctx_.cartes.codeporteurvalide) {
    InitSRTConvention();
    if (commandesFeuille_) commandesFeuille_->ApresLectureCPS();
  }
  ProposerConnexion();
}

void FrmMain::ProposerConnexion() {
  // Nothing is proposed before the start procedure has ended, once a card or a login has given a
  // practitioner, or while a login form is already shown. The last test prevents two forms at
  // once, since card polling goes on behind the first.
  if (!enMarche_ || ctx_.cartes.codeporteurvalide || ctx_.cartes.praticien.idpscourant > 0 ||
      ctx_.scrutation.loginaffiche)
    return;
  FrmLogin login(ctx_, *this, fenetresDemarrage_);
  login.exec();
  // Clears loginaffiche and restarts the rejects timer at once. The form's destructor calls Unload
  // again, which then does nothing because the form remembers that it was unloaded.
  login.Unload();
}

bool FrmMain::Login(FenetresDemarrage& fenetres) {
  // Kept for the logins proposed later by ProposerConnexion, so the object must live as long as
  // the window can show a login form.
  fenetresDemarrage_ = &fenetres;
  FrmLogin login(ctx_, *this, &fenetres);
  login.exec();
  if (login.ok) login.Unload();
  return login.ok;
}

void FrmMain::MasquerBiologie() {
  if (ctx_.feuille.biologiemasquee) menu_->montrer(QStringLiteral("tnatb"), false);
}

void FrmMain::InitSRTConvention() { velorand::cards::InitSRTConvention(ctx_); }
void FrmMain::ActiverScrutationVitale() { minuteries_->timervitale.start(); }
bool FrmMain::ModeImportXml() { return ctx_.scrutation.modeimportxml; }
void FrmMain::InitFichierXML() { aires_.xml->InitFichierXML(minuteries_->Timxml); }
void FrmMain::InitialiserFeuilleSoins() {
  aires_.feuille->InitialiserFeuilleSoins();
  // The start procedure's last step: from now on a login form closed without
  // a practitioner leaves the program running.
  enMarche_ = true;
}
void FrmMain::Afficher() { show(); }
void FrmMain::Quitter() { mnuFileExit_Click(); }

// ---------------------------------------------------------------- exit

bool FrmMain::purgeafaire() {
  // The decision is made from the INI and the current time; the callback lets that code open the
  // purge question through the purge area. QueryUnload takes true as "open the purge now".
  return maintenance::PurgeAFaire(ctx_.fichierinilocal, QDateTime::currentDateTime(),
                                  [this] { aires_.purge->frmquestionpurge(); });
}

void FrmMain::purgaut_Click() { aires_.purge->AfficherParametresPurge(13); }

void FrmMain::FinApresCompactage() {
  // The bases were compacted under the whole program: it ends at once, without its closing steps.
  ferme_ = true;
  close();
  if (finProgramme) finProgramme();
}

// The INI already holds the other mode's keys, so the program must not go on:
// the normal closing still runs (typed acts may go to the draft, the backup
// is offered), but an answer that would keep the window ends it all the same.
void FrmMain::QuitterApresBascule() {
  // Never cleared once set. Each refusal in QueryUnload tests it, so reponsesauvegarde cannot
  // become -1 and the exit below always reaches finProgramme.
  finImperative_ = true;
  mnuFileExit_Click();
}

void FrmMain::mnuFileExit_Click() {
  close();
  // close() runs closeEvent before it returns, so the answer is already known here. A refused
  // closing leaves -1, which is put back to 0 so that it does not linger until the next exit, and
  // the program goes on.
  if (reponsesauvegarde == -1) {
    reponsesauvegarde = 0;
    return;
  }
  if (finProgramme) finProgramme();
}

void FrmMain::closeEvent(QCloseEvent* e) {
  // A second close, or one from a path that skips the closing steps, is accepted without asking or
  // saving again.
  if (ferme_) return e->accept();
  if (!QueryUnload()) return e->ignore();
  Unload();
  ferme_ = true;
  e->accept();
}

// Asks about the typed sheet, then the purge, then the backup; each can keep the window open
// unless the end is forced. The sheet is asked about even then, because its call stands first in
// the condition. Layout and place are saved only after the last possible refusal.
bool FrmMain::QueryUnload() {
  // Acts typed and not saved: kept in the draft, dropped, or the program stays.
  if (!aires_.feuille->QuitterFeuilleEnCours() && !finImperative_) {
    reponsesauvegarde = -1;
    return false;
  }
  if (purgeafaire()) {
    purgaut_Click();
    // Choosing to purge keeps the program open, whichever way it was closed.
    if (!finImperative_) {
      reponsesauvegarde = -1;
      return false;
    }
  }
  // Stays 0 when no backup can be proposed. Unload makes the same test first and does not look at
  // the answer in that case.
  int reponse = 0;
  if (sauvegardeProposee()) {
    QApplication::beep();
    reponse = ctx_.dialogues.message(QStringLiteral("Sauvegarde"), QuestionSauvegarde(), Dialogues::Icone::Question,
                                     Dialogues::Boutons::OuiNonAnnuler);
    if (reponse == Dialogues::Annuler) {
      if (!finImperative_) {
        reponsesauvegarde = -1;
        return false;
      }
      // With a forced end Cancel cannot hold the window open, so it counts as No: the program
      // stops without a backup.
      reponse = Dialogues::Non;
    }
  }
  reponsesauvegarde = reponse;
  std::unique_ptr<QSettings> registre(OuvrirRegistreVelorand(ctx_.espace));
  barres_->enregistrerDisposition(*registre);
  if (etatNormal()) EcrirePlacementRegistre(*registre, {enTwips(x()), enTwips(y()), enTwips(width()), enTwips(height())});
  return true;
}

// Runs only after QueryUnload has agreed, and relies on the answer it stored. There are three
// endings, each with its own journal line: no question asked, backup wanted, backup declined.
void FrmMain::Unload() {
  const QString& ini = ctx_.fichierinilocal;
  if (etatNormal()) EcrirePlacementIni(ini, {enTwips(x()), enTwips(y()), enTwips(width()), enTwips(height())});
  if (!sauvegardeProposee()) {
    PauseFermeture();
    // The two reasons for not asking are told apart in the journal. The INI switch is tested
    // first, so with the switch set on a PostgreSQL base the line about the question is the one
    // written.
    EcrireJournal(ctx_, QString::fromUtf8(sauvegardeCoupee() ? kArretSansQuestion : kArretBasesSurServeur));
    return;
  }
  const QString outil = OutilSauvegarde(ctx_.espace);
  QApplication::beep();
  if (reponsesauvegarde == Dialogues::Oui) {
    // Written before the backup begins, so the line records the user's choice and not its success.
    // The built-in copy logs its own result in SauvegarderBases.
    EcrireJournal(ctx_, QString::fromUtf8(kArretAvecSauvegarde));
    PauseFermeture();
    // An outside backup program comes first. Without one the open bases are copied by the program
    // itself, and with neither the user is told that nothing could be backed up.
    if (!outil.isEmpty())
      ExecuteFichier(ctx_, outil, ini);
    else if (ctx_.bases)
      SauvegarderBases();
    else
      ctx_.dialogues.message(QStringLiteral("Attention"),
                             QStringLiteral("Chemin ou fichier de sauvegarde incorrect !\r\n"
                                            "Vérifier les paramétres sur l'écran de configuration."),
                             Dialogues::Icone::Critique);
    return;
  }
  PauseFermeture();
  EcrireJournal(ctx_, QString::fromUtf8(kArretSansSauvegarde));
}

// The question is asked only when a backup can follow: never with the
// question switched off, never on PostgreSQL (the server's own backups hold).
bool FrmMain::sauvegardeProposee() const {
  if (sauvegardeCoupee()) return false;
  // With no base open the answer is true: the question is still asked, since an outside backup
  // program may do the work.
  return !(ctx_.bases && ctx_.bases->moteur() == data::Moteur::PostgreSQL);
}

// Only the value 1 switches the question off; a missing key reads as 0 and leaves it on.
bool FrmMain::sauvegardeCoupee() const { return LireEntier(ctx_.fichierinilocal, "options", "passauver", 0) == 1; }

// With no outside backup program: a consistent copy of every base file into
// the backup folder, the date and time in the names. Said either way; a
// failure is never logged as a backup done.
bool FrmMain::SauvegarderBases() {
  // False covers both no open base and a failed copy, so a caller that needs the backup, as the
  // purge does, can stop on it. Only Erreur is caught here; another exception goes on to the
  // caller.
  if (!ctx_.bases) return false;
  const QString dossier = DossierSauvegarde(ctx_.espace, ctx_.fichierinilocal);
  try {
    // The stamp has a fixed width and runs from year to second, so sorting the copies by name also
    // sorts them by time.
    ctx_.bases->sauvegarder(dossier, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    EcrireJournal(ctx_, QStringLiteral("Sauvegarde des bases faite dans ") + QDir::toNativeSeparators(dossier));
    ctx_.dialogues.message(QStringLiteral("Sauvegarde"),
                           QStringLiteral("Les bases sont sauvegardées dans le dossier ") +
                               QDir::toNativeSeparators(dossier) + u'.',
                           Dialogues::Icone::Information);
    return true;
  } catch (const Erreur& e) {
    SignalerErreur(ctx_, QStringLiteral("Sauvegarde des bases impossible"), e.numero(), e.description());
    return false;
  }
}

void FrmMain::PauseFermeture() {
  Ceder(100);
  Ceder(100);
}

// ---------------------------------------------------------------- window layout

void FrmMain::enregtaille_Click() {
  const QString& ini = ctx_.fichierinilocal;
  if (QWidget* f = aires_.feuille->Formsoin()) {
    const bool verso = aires_.feuille->CoteAssure();
    // Each side of the sheet has its own pair of keys, "v" when CoteAssure is true and "r"
    // otherwise. Saving one side therefore leaves the other side's size alone.
    EcrireTexte(ini, "general", verso ? "largeurvfsoin" : "largeurrfsoin",
                QString::number(static_cast<float>(enTwips(f->width()))));
    EcrireTexte(ini, "general", verso ? "hauteurvfsoin" : "hauteurrfsoin",
                QString::number(static_cast<float>(enTwips(f->height()))));
  }
  const bool coche = menu_->entree(QStringLiteral("mnuViewStatusBar"))->isChecked();
  EcrireTexte(ini, "general", "statusbar", coche ? QStringLiteral("Oui") : QStringLiteral("Non"));
  EcrireTexte(ini, "general", "etatinit", QString::number(etatFenetre()));
  if (LireEntier(ini, "options", "logfenetre", 0) == 1 && ctx_.miroirJournal) {
    const QString legende = QStringLiteral("Velorand télétransmission");
    const QString nom = QStringLiteral("Velorandlog");
    MiroirJournal& j = *ctx_.miroirJournal;
    j.AfficherLog(QStringLiteral("Positionnez la fenetre d'état de télétransmission"), legende, nom, true, false, ini);
    j.AfficherLog(QString(), legende, nom, true, true, ini);
    j.AfficherLog(QStringLiteral("La position la fenetre d'état de télétransmission a été enregistrée"), legende, nom,
                  true, false, ini);
    j.AfficherLog(QString(), legende, nom, true, true, ini);
    j.AfficherLog(QString(), legende, nom, false, false, ini);
  }
  std::unique_ptr<QSettings> registre(OuvrirRegistreVelorand(ctx_.espace));
  barres_->enregistrerDisposition(*registre);
}

void FrmMain::menuReorgWindow_Click() {
  if (QWidget* f = aires_.feuille->Formsoin()) {
    // Inside the document area the form sits in a QMdiSubWindow, and it is this frame that has to
    // move and grow. Moving the form itself would only shift it within its frame.
    QWidget* cadre = f->parentWidget() && qobject_cast<QMdiSubWindow*>(f->parentWidget()) ? f->parentWidget() : f;
    const QSize interieur = zone_->viewport()->size();
    cadre->move(0, 0);
    cadre->resize(interieur);
    Ceder(1000);
    if (cadre->width() > interieur.width() || cadre->height() > interieur.height()) {
      // The frame may stay larger than asked, for instance because of a minimum size. The main
      // window then grows by the difference: with an interior 900 wide, a frame held at 1000 and a
      // main window of 1200, the new width is 1200 - 900 + 1000 = 1300.
      resize(width() - interieur.width() + cadre->width(), height() - interieur.height() + cadre->height());
      Ceder(1);
      // The viewport is measured again because the main window has just changed size; the earlier
      // measure no longer holds.
      cadre->resize(zone_->viewport()->size());
    }
  }
  enregtaille_Click();
}

void FrmMain::mnureinitwin_Click() {
  ReinitPositionsFenetres();
  menuReorgWindow_Click();
}

void FrmMain::ReinitPositionsFenetres() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Puts the cursor back on whichever way the method is left: a declined question, a missing file,
  // an exception or the normal end.
  struct Pointeur {
    ~Pointeur() { QApplication::restoreOverrideCursor(); }
  } pointeur;
  const auto reponse = ctx_.dialogues.message(
      QStringLiteral("Velorand"),
      QStringLiteral("Voulez-vous réinitialiser la taille et la position de toutes les fenêtres de l'application "
                     "ainsi que la largeur des colonnes des tableaux ? (Retour aux valeurs d'origine de la "
                     "première installation)"),
      Dialogues::Icone::Question, Dialogues::Boutons::OuiNon, 1);
  if (reponse != Dialogues::Oui) return;
  const QString livree = CheminIniLivre(ctx_.espace);
  if (!QFileInfo::exists(livree)) {
    ctx_.dialogues.message(QStringLiteral("Velorand"),
                           QStringLiteral("Opération impossible : le fichier ") + livree +
                               QStringLiteral(" est introuvable."),
                           Dialogues::Icone::Exclamation);
    return;
  }
  const QString& ini = ctx_.fichierinilocal;
  // Has to come before the reads below, which take the sizes from the local INI. Read earlier,
  // they would bring back the layout the user wants to drop.
  CopierDispositionLivree(livree, ini);
  if (QWidget* f = aires_.feuille->Formsoin()) {
    const int l = qRound(LireTexte(ini, "general", "largeurrfsoin", QStringLiteral("10000"), 1024).toDouble());
    const int h = qRound(LireTexte(ini, "general", "hauteurrfsoin", QStringLiteral("10000"), 1024).toDouble());
    f->resize(enPixels(l), enPixels(h));
  }
  // The INI holds twips, hence the conversions. The defaults serve only when a key is absent.
  move(enPixels(static_cast<int>(LireEntier(ini, "general", "MainLeft", 400))),
       enPixels(static_cast<int>(LireEntier(ini, "general", "MainTop", 400))));
  resize(enPixels(static_cast<int>(LireEntier(ini, "general", "MainWidth", 10000))),
         enPixels(static_cast<int>(LireEntier(ini, "general", "MainHeight", 8000))));
  if (LireEntier(ini, "options", "opbouti", 0) == 1) {
    ReglagesBarreOutils r;
    r.grande = LireEntier(ini, "options", "opboutigi", 0) != 0;
    // Text is kept only with large buttons, in line with MontrerBarreChoisie, which ignores it for
    // the small bar.
    r.texte = r.grande && LireEntier(ini, "options", "opboutitx", 0) == 1;
    // The bar not chosen is hidden first, so that two bars are not seen together: large buttons
    // hide bar 0 and show bar 1, small ones the reverse.
    barres_->barre(r.grande ? 0 : 1)->hide();
    MontrerBarreChoisie(r);
  }
}

void FrmMain::mnuorvomaj_Click() {
  // If the assistant did not start, the program stays open and nothing is lost. Only a successful
  // start leads to the immediate end.
  if (!LanceAssistantMiseAJour(ctx_)) return;
  // The closing steps do not run: no question, no saved place, no stop line.
  ferme_ = true;
  close();
  if (finProgramme) finProgramme();
}

void FrmMain::trSign_Click() {
  // A typed sheet is kept in the draft or dropped first, or the user goes back
  // to it: the preparation must not lose typed work unasked.
  if (!aires_.feuille->LaisserFeuillePourPreparation()) return;
  // An error of its load is reported by the command's wrapper, not ignored.
  transmission::SignFSE fenetre(ctx_, {}, this);
  fenetre.exec();
}

void FrmMain::mnuTransfert_Click() {
  const std::unique_ptr<transmission::JambeMessagerie> jambe = transmission::messagerie::CreerJambeMessagerie(this);
  // These callbacks let the transmission report errors, show the news and import a table through
  // this window, without knowing the window itself.
  transmission::OptionsRun o;
  o.signalerErreurs = [this] { aires_.transmission->SignalerErreursTraitement(); };
  o.actualites = [this] { transmission::messagerie::AfficherActualites(ctx_.fichierinilocal, this); };
  o.importerTable = rules::complementaires::ImportateurTable(ctx_, cards::CartesCourantes(ctx_.cartes), this);
  transmission::TransmettreMaintenant(ctx_, transmission::Appelant::MenuPrincipal, &minuteries_->Timerconnexion, *jambe, o);
}

namespace {
// The callbacks keep a reference to aires and a pointer to the timer, not copies. The outbox stays
// open after the command has returned, so callers must pass the window's own members and never a
// local.
transmission::boites::OuverturesBoites Ouvertures(Aires& aires, MinuteriesPrincipales& m) {
  transmission::boites::OuverturesBoites o;
  o.timerconnexion = &m.Timerconnexion;
  o.signalerErreurs = [&aires] { aires.transmission->SignalerErreursTraitement(); };
  o.afficherParametresPurge = [&aires](int element) { aires.purge->AfficherParametresPurge(element); };
  return o;
}
}  // namespace

void FrmMain::trDep_Click() {
  // Only one outbox is open at a time: a second click brings the first one forward, with the work
  // already done in it.
  if (outbox_) {
    outbox_->show();
    outbox_->raise();
    outbox_->activateWindow();
    return;
  }
  auto* f = new transmission::boites::OutBox(ctx_, Ouvertures(aires_, *minuteries_), this);
  // The outbox is shown without blocking, so it lives on the heap and deletes itself when closed.
  // The inbox in trArr_Click runs under exec and can be a local.
  f->setAttribute(Qt::WA_DeleteOnClose);
  outbox_ = f;
  f->show();
}

void FrmMain::trArr_Click() {
  transmission::boites::InBox f(ctx_, Ouvertures(aires_, *minuteries_), this);
  f.exec();
}

void FrmMain::trErrTrans_Click() { transmission::boites::AfficherErreursTrans(ctx_, this); }

void FrmMain::paramtrans_Click() {
  // The settings window reports a change of automatic sending through this callback, so the timer
  // starts or stops at once and not at the next start of the program.
  transmission::FenParamEnv fenetre(ctx_, [this](bool actif) { EnvoiAutoChange(actif); }, this);
  fenetre.exec();
}

void FrmMain::mnuViewOptions_Click() {
  settings::AfficherOptions(ctx_, this, [this](bool clignotant) {
    caresheet::ControleurFormsoin* c = aires_.feuille->Controleur();
    // The blinking option acts on the cursor timer of the sheet. It is applied only if there is a
    // controller and its model has that timer.
    if (c && c->modele().existe(N(caresheet::formsoin::kMinuterieCurseur)))
      c->modele().activer(N(caresheet::formsoin::kMinuterieCurseur), clignotant);
  });
  // The toolbar settings may have changed; the care sheet is shown again over the rebuilt window.
  InitBarreOutils();
  if (QWidget* f = aires_.feuille->Formsoin()) {
    f->hide();
    f->show();
  }
}

void FrmMain::mnuHelpAbout_Click() {
  // The test-mode switch ends the program once the box is gone. Kept: through
  // the window's normal closing, so that unsaved acts are not lost unasked.
  settings::AfficherAPropos(ctx_, this, [this] {
    QMetaObject::invokeMethod(this, [this] { QuitterApresBascule(); }, Qt::QueuedConnection);
  });
}

void FrmMain::EnvoiAutoChange(bool actif) {
  if (actif)
    minuteries_->TimerEnvoiAuto.start();
  else
    minuteries_->TimerEnvoiAuto.stop();
}

std::unique_ptr<FenetrePrincipale> CreerFrmMain(ContexteApplication& ctx, Aires aires) {
  // The window is made without a Qt parent, so the returned pointer is its only owner. Giving it a
  // parent as well would lead to two deletions.
  return std::make_unique<FrmMain>(ctx, std::move(aires));
}

}  // namespace velorand::shell
