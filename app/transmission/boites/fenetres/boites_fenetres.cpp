/*
 * Builds the Qt windows over the mailbox models and controllers: two mailboxes, the
 * processing-errors list with its follow-up, the acknowledgement detail and a text viewer. In the
 * list windows a widget signal writes a filter into the model and asks for a reload, the timer's
 * Tick lets the controller reload, and Rafraichir copies the model back to the widgets.
 * chargement_ keeps values set by the program from being taken for user input. The windows reach
 * each other through callbacks in voisins_, which the controllers see only as relays. Sizes,
 * places and column widths are stored in the ini file in twips and used on screen in pixels.
 */
#include "transmission/boites/fenetres/boites_fenetres.h"

#include "common/ajustement_ecran.h"
#include "common/contexte.h"
#include "common/conventions_fenetres_qt.h"
#include "common/fenetre_journal.h"
#include "common/journal.h"
#include "common/profil.h"
#include "common/scrutation_qt.h"
#include "invoice/fenetres/freedit.h"
#include "invoice/fenetres/frmmessage.h"
#include "rules/fenetres/imports_import_table_qt.h"
#include "transmission/fenetres/param_selections.h"
#include "transmission/fenetres/signfse_fenetre.h"
#include "transmission/messagerie/fenetres/fenetre_actualites.h"
#include "transmission/messagerie/fenetres/saisie_forcage.h"
#include "transmission/reglages/fenetres/param_env_fenetre.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velorand::transmission::boites {

namespace {

// Px truncates, so a twips value that is not a multiple of TwipsParPixel loses its remainder and
// Tw(Px(t)) can be smaller than t. The other way is exact: Px(Tw(p)) gives p back, so a size saved
// from the screen returns unchanged.
int Px(int twips) { return twips / TwipsParPixel; }
int Tw(int pixels) { return pixels * TwipsParPixel; }

// SignFSE in lot-search mode on the lot's invoices, modal.
void OuvrirFacturesLot(ContexteApplication& ctx, const QString& lot, QWidget* parent) {
  SignFSE f(ctx, {}, parent);
  f.cases[0]->setChecked(true);
  for (QLineEdit* e : {f.cDateFSE, f.cNoFSE, f.cNoSS, f.cPatient}) e->clear();
  f.cNoLot->setText(lot);
  f.comboPrat->setCurrentIndex(0);
  // The same filters go straight into the model after the widgets, so whatever the widgets' own
  // signals wrote there, LoadFS finds the lot as the one criterion left. A filter added to SignFSE
  // has to be emptied here too, or it would narrow the lot's invoices.
  FiltresListe& filtres = f.modele().filtres;
  filtres.cases = {};
  filtres.cases[0] = true;
  filtres.nolot = lot;
  filtres.nofse.clear();
  filtres.noss.clear();
  filtres.patient.clear();
  filtres.datefse.clear();
  filtres.idpsPraticien = 0;
  filtres.modeRechercheLot = true;
  // Loading comes after every filter is in place, and the buttons and the display are brought up
  // to date before exec, since the list has to be right when the window first appears.
  f.controleur().LoadFS();
  f.controleur().ActualiserBoutons(false);
  f.Rafraichir();
  f.exec();
}

void OuvrirParamEnv(ContexteApplication& ctx, QWidget* parent) {
  FenParamEnv f(ctx, {}, parent);
  f.exec();
}

// The road of "Transmettre maintenant" of a mailbox.
bool TransmettreDepuis(ContexteApplication& ctx, Appelant appelant, QWidget* fenetre, const OuverturesBoites& o,
                       MessagerieBoites& messagerie, QTimer* timerconnexion) {
  OptionsRun run;
  run.signalerErreurs = o.signalerErreurs;
  run.importerTable = rules::complementaires::ImportateurTable(ctx, cards::CartesCourantes(ctx.cartes), fenetre);
  // After the run the outgoing mailbox shows the news (the incoming one does not).
  if (appelant == Appelant::OutBox) run.actualites = [&messagerie, fenetre] { messagerie.AfficherActualites(fenetre); };
  // The log window is opt-in: with no "logfenetre" entry the value is 0, the callback below
  // returns at once and the mailbox stays on screen during the run.
  const bool journal = LireEntier(ctx.fichierinilocal, "options", "logfenetre", 0) == 1;
  bool cachee = false;
  // The callback runs from inside the transmission, so the mailbox is hidden only when the run
  // really reaches that point. cachee remembers it, because a run that stops earlier has hidden
  // nothing and needs no show afterwards.
  const bool fait = TransmettreMaintenant(ctx, appelant, timerconnexion, messagerie.jambe(), run, [&] {
    if (!journal) return;
    messagerie.PreparerJournal(fenetre->parentWidget());
    fenetre->hide();
    cachee = true;
  });
  if (cachee) fenetre->show();
  return fait;
}

// The object name is more than a label: OutBox uses the same string as key in its map of buttons,
// in the model's button states and in Disposer.
QPushButton* NouveauBouton(const QString& texte, QWidget* parent, const QString& nom) {
  auto* b = new QPushButton(texte, parent);
  b->setObjectName(nom);
  return b;
}

// "Paramètres de purge...": the purge window on the lots, then the list
// reloaded; shown only when the program gives the purge.
QPushButton* BoutonPurge(QWidget* parent, const std::function<void(int)>& purge, std::function<void()> recharger) {
  auto* b = NouveauBouton(QStringLiteral("Paramètres de purge..."), parent, QStringLiteral("bPurge"));
  // An empty std::function converts to false, so without a purge callback the button exists but
  // stays hidden. The Disposer methods test this visibility to decide whether to reserve an extra
  // row.
  b->setVisible(static_cast<bool>(purge));
  // The click handler owns copies of both callbacks, so it does not depend on the arguments still
  // existing. The reload follows the purge window because its work may have changed the rows on
  // display.
  QObject::connect(b, &QPushButton::clicked, parent, [purge, recharger = std::move(recharger)] {
    if (purge) purge(3);
    recharger();
  });
  return b;
}

// The practitioner and lot-number boxes of a mailbox's selection frame; a
// change of either is the model's filter and asks for a reload.
template <typename Modele, typename Controleur>
void BoitesPraticienLot(QWidget* fenetre, QGroupBox* cadre, QLineEdit*& cPrat, QLineEdit*& cNoLot, Modele& m,
                        Controleur& c) {
  // A template because the two mailboxes have different model and controller types that share
  // cPrat, cNoLot and FiltreModifie. The boxes created here are handed back through the reference
  // parameters. The handlers hold m and c by reference, so both must live as long as the window;
  // the callers pass their own members.
  auto* l1 = new QLabel(QStringLiteral("Praticien : "), cadre);
  l1->move(Px(5535), Px(255));
  cPrat = new QLineEdit(cadre);
  cPrat->setGeometry(Px(6345), Px(180), Px(2550), Px(285));
  auto* l6 = new QLabel(QStringLiteral("N° de lot : "), cadre);
  l6->move(Px(5535), Px(585));
  cNoLot = new QLineEdit(cadre);
  cNoLot->setGeometry(Px(6345), Px(525), Px(1200), Px(285));
  QObject::connect(cPrat, &QLineEdit::textChanged, fenetre, [&m, &c](const QString& t) { m.cPrat = t; c.FiltreModifie(); });
  QObject::connect(cNoLot, &QLineEdit::textChanged, fenetre, [&m, &c](const QString& t) { m.cNoLot = t; c.FiltreModifie(); });
}

}  // namespace

// ---------------------------------------------------------------- mail side

MessagerieBoitesFenetres::MessagerieBoitesFenetres(ContexteApplication& ctx) : ctx_(ctx) {}

// The context outlives this object and would keep a pointer to a destroyed log window. The mirror
// is cleared only when it is our own window; one set by the program is left alone.
MessagerieBoitesFenetres::~MessagerieBoitesFenetres() {
  if (journal_ && ctx_.miroirJournal == journal_.get()) ctx_.miroirJournal = nullptr;
}

// Created on first use, then the same object for every later run made through this instance, which
// keeps ownership; callers get a reference and must not keep it beyond the instance.
JambeMessagerie& MessagerieBoitesFenetres::jambe() {
  if (!jambe_) jambe_ = messagerie::CreerJambeMessagerie();
  return *jambe_;
}

void MessagerieBoitesFenetres::PreparerJournal(QWidget*) {
  // The run's lines reach the log window through the context's mirror; the
  // program sets one at start-up, a context without one gets this one.
  if (ctx_.miroirJournal) return;
  // The window is kept in journal_ once made, so if the mirror is emptied later the next run
  // attaches the same log window again instead of building a second one.
  if (!journal_) journal_ = std::make_unique<FenetreJournal>();
  ctx_.miroirJournal = journal_.get();
}

void MessagerieBoitesFenetres::AfficherActualites(QWidget* parent) {
  // One news window at a time (the run and the news check may both ask).
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<messagerie::FenetreActualites*>(w)) return;
  // Owned by the main window when there is one: the news outlive the mailbox.
  QWidget* proprietaire = parent && parent->parentWidget() ? parent->parentWidget() : parent;
  // With a parent that has no parent of its own, the mailbox itself is the owner; with a null
  // parent the owner is null too.
  messagerie::AfficherActualites(ctx_.fichierinilocal, proprietaire);
}

// ---------------------------------------------------------------- base

FenetreListe::FenetreListe(ContexteApplication& ctx, const char* sectionGeometrie, const char* sectionLargeurs,
                           const Geometrie& defaut, const std::vector<int>& largeurs, const QStringList& entetes,
                           QWidget* parent)
    : QDialog(parent), ctx_(ctx), sectionGeometrie_(sectionGeometrie), sectionLargeurs_(sectionLargeurs) {
  RendreLaFeuilleALaFin(ctx_, this);
  grille = new QTableWidget(this);
  grille->setColumnCount(static_cast<int>(entetes.size()));
  grille->setHorizontalHeaderLabels(entetes);
  vue = grille;
  Preparer(defaut, largeurs);
}

// For windows that bring their own item model. grille is not set here, so RemplirGrille,
// GrilleMontre and SuivreLigne, which all go through it, are for windows built with the other
// constructor. Code shared by both kinds must use vue.
FenetreListe::FenetreListe(ContexteApplication& ctx, const char* sectionGeometrie, const char* sectionLargeurs,
                           const Geometrie& defaut, const std::vector<int>& largeurs, QAbstractItemModel* modele,
                           QWidget* parent)
    : QDialog(parent), ctx_(ctx), sectionGeometrie_(sectionGeometrie), sectionLargeurs_(sectionLargeurs) {
  RendreLaFeuilleALaFin(ctx_, this);
  vue = new QTableView(this);
  // A QTableView does not own its model, so the dialog takes it as a child and destroys it with
  // itself. The caller must not delete it or share it with a window that lives longer.
  modele->setParent(this);
  vue->setModel(modele);
  Preparer(defaut, largeurs);
}

// Common end of both constructors. vue must already have its columns, because setting the width of
// a column that does not exist has no effect.
void FenetreListe::Preparer(const Geometrie& defaut, const std::vector<int>& largeurs) {
  setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowMinimizeButtonHint &
                 ~Qt::WindowContextHelpButtonHint);
  setMinimumSize(Px(LargeurMinimale), Px(HauteurMinimale));
  vue->verticalHeader()->hide();
  vue->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vue->setSelectionBehavior(QAbstractItemView::SelectRows);
  vue->setSelectionMode(QAbstractItemView::SingleSelection);
  const std::vector<int> l = LireLargeurs(ctx_.fichierinilocal, sectionLargeurs_, largeurs);
  for (size_t i = 0; i < l.size(); ++i) vue->setColumnWidth(static_cast<int>(i), Px(l[i]));
  // The stored size is first raised to the allowed minimum, then converted to pixels, and the
  // place goes through PlaceSurEcran before the move. The four values of a Geometrie stand in the
  // order width, height, top, left, as Enregistrer writes them.
  const Geometrie g = TailleAuMoins(LireGeometrie(ctx_.fichierinilocal, sectionGeometrie_, defaut));
  resize(Px(g.largeur), Px(g.hauteur));
  move(PlaceSurEcran(Px(g.gauche), Px(g.haut)));
  Timer1 = new QTimer(this);
  // The reload period comes from the same section as the column widths, 1000 ms when it has no
  // entry, so each kind of list can have its own.
  Timer1->setInterval(static_cast<int>(LireEntier(ctx_.fichierinilocal, sectionLargeurs_, "timer", 1000)));
  // Timeouts arrive through the event loop, so nothing calls Tick from this base constructor,
  // where the derived class's version could not be reached yet.
  connect(Timer1, &QTimer::timeout, this, [this] { Gerer([this] { Tick(); }); });
  Timer1->start();
}

// The title is read at each call, so a report carries the title Rafraichir last set and not the
// one the window was created with.
void FenetreListe::Gerer(const std::function<void()>& f) { SignalerErreurs(ctx_, windowTitle(), f); }

// Rewrites the whole grid from the model's rows. A row with fewer cells than the grid has columns
// gives empty cells, since value(c) returns an empty string past the end. setItem takes ownership
// and destroys the item it replaces.
void FenetreListe::RemplirGrille(const QList<QStringList>& lignes, int selection) {
  grille->setRowCount(static_cast<int>(lignes.size()));
  for (int r = 0; r < lignes.size(); ++r)
    for (int c = 0; c < grille->columnCount(); ++c) {
      auto* item = new QTableWidgetItem(lignes[r].value(c));
      // A cell narrower than its text (an insurer's refusal) shows it whole under the pointer.
      if (!item->text().isEmpty()) item->setToolTip(item->text());
      grille->setItem(r, c, item);
    }
  grille->clearSelection();
  // selection counts from 1 as in the model, the grid from 0. With 5 rows, selection 3 makes row
  // index 2 current, while 0 or 6 changes nothing. NoUpdate moves the current cell without
  // highlighting it, so the row is ready for the keyboard but does not pass for a row the user
  // chose.
  if (selection >= 1 && selection <= lignes.size()) grille->setCurrentCell(selection - 1, 1, QItemSelectionModel::NoUpdate);
}

// Compares texts only, and a cell without an item counts as empty, matching how RemplirGrille
// treats short rows. The Rafraichir methods use it to avoid a refill, which would drop the user's
// selection.
bool FenetreListe::GrilleMontre(const QList<QStringList>& lignes) const {
  if (grille->rowCount() != lignes.size()) return false;
  for (int r = 0; r < lignes.size(); ++r)
    for (int c = 0; c < grille->columnCount(); ++c) {
      const QTableWidgetItem* i = grille->item(r, c);
      if ((i ? i->text() : QString()) != lignes[r].value(c)) return false;
    }
  return true;
}

// Gives mouse clicks and keyboard moves to the same callback, with the row counted from 1 as the
// controllers expect. The callbacks subtract 1 again when they select the row in the grid, so a
// click on the top row arrives as 1 and selects index 0.
void FenetreListe::SuivreLigne(const std::function<void(int)>& f) {
  connect(grille, &QTableWidget::cellClicked, this, [f](int r, int) { f(r + 1); });
  SuivreLigneAuClavier(grille, [f](int r) { f(r + 1); });
}

void FenetreListe::Enregistrer() {
  // Both done and closeEvent come here, and QDialog::closeEvent itself ends in done through
  // reject, so one closing can call this twice. The flag makes the first call the one that writes.
  if (enregistre_) return;
  enregistre_ = true;
  // A minimised or maximised window would store a size and place that are not its normal ones, so
  // the last good geometry is left in the ini file. The column widths below are saved in either
  // case.
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
    EcrireGeometrie(ctx_.fichierinilocal, sectionGeometrie_, {Tw(width()), Tw(height()), Tw(y()), Tw(x())});
  std::vector<int> l;
  for (int c = 0; c < vue->model()->columnCount(); ++c) l.push_back(Tw(vue->columnWidth(c)));
  EcrireLargeurs(ctx_.fichierinilocal, sectionLargeurs_, l);
}

// accept and reject both pass through done, so saving here covers the buttons and the Escape key
// alike.
void FenetreListe::done(int r) {
  Enregistrer();
  QDialog::done(r);
}

void FenetreListe::closeEvent(QCloseEvent* e) {
  Enregistrer();
  QDialog::closeEvent(e);
}

void FenetreListe::changeEvent(QEvent* e) {
  // Only windows with scrutationSelonFocus_ set act on activation. Both polling flags are
  // overwritten, not restored: gaining the focus sets them to false, losing it sets them to true
  // whatever they were before.
  if (e->type() == QEvent::ActivationChange && scrutationSelonFocus_) {
    // Card polling stays off while a mailbox list has the focus.
    const bool actif = isActiveWindow();
    ctx_.scrutation.scrutationcps = ctx_.scrutation.scrutationvitale = !actif;
  }
  QDialog::changeEvent(e);
}

void FenetreListe::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // A minimised window has no useful size to lay out; the controls keep their places until the
  // next real resize.
  if (windowState() & Qt::WindowMinimized) return;
  Disposer(width(), height());
}

// ---------------------------------------------------------------- OutBox

OutBox::OutBox(ContexteApplication& ctx, OuverturesBoites ouvertures, QWidget* parent)
    : FenetreListe(ctx, "inbox", "outbox", {9435, 6060, 0, 0}, {510, 990, 465, 990, 1695, 4000, 4600, 3600},
                   {QStringLiteral("N° Lot"), QStringLiteral("Praticien"), QStringLiteral("Nbre FSE"), QStringLiteral("Etat"),
                    QStringLiteral("Date dernier envoi"), QStringLiteral("Description du traitement"),
                    QStringLiteral("Sujet du message"), QStringLiteral("Destinataire")},
                   parent),
      c_(ctx, m_, relais()),
      ouvertures_(std::move(ouvertures)),
      propre_(ctx) {
  // Both mailboxes keep their size and place in the section "inbox", so the one closed last
  // decides where either opens next. Column widths and timer period stay separate, under "outbox"
  // and "inbox".
  setObjectName(QStringLiteral("OutBox"));
  grille->setObjectName(QStringLiteral("listeLot"));
  setWindowTitle(QStringLiteral("Corbeille départ"));
  setModal(false);
  // The program's mail object is used when it gave one, else the window's own. The lambdas below
  // hold this reference, so an object given by the program must outlive the window.
  MessagerieBoites& messagerie = ouvertures_.messagerie ? *ouvertures_.messagerie : propre_;
  voisins_.ouvrirFacturesLot = [this](qint32 lot) { OuvrirFacturesLot(ctx_, QString::number(lot), this); };
  voisins_.ouvrirErreursLot = [this](qint32 lot) {
    ErreursTrans f(ctx_, this);
    // The constructor has already loaded the list with its opening filters. They are replaced here
    // by the lot alone: treated errors are shown too, and the invoice number and start date are
    // emptied. LoadErreur has to run before AppliquerFiltres, which copies the filters into the
    // boxes and redraws the grid from the loaded rows without loading anything itself.
    f.modele().CKNCORN = false;
    f.modele().NoLotInterneUniquement = true;
    f.modele().cLot = QString::number(lot);
    f.modele().cFSE.clear();
    f.modele().cDateErr.clear();
    f.controleur().LoadErreur();
    f.AppliquerFiltres();
    f.exec();
  };
  voisins_.ouvrirParamEnv = [this] { OuvrirParamEnv(ctx_, this); };
  voisins_.ouvrirParamSelections = [this] {
    ParamSelections f(ctx_, 4, this);
    f.exec();
  };
  // Timerconnexion is created further down. The lambda captures this and reads the field when the
  // run starts, so the order does no harm; capturing the pointer's value here would keep one that
  // is not set yet.
  voisins_.transmettre = [this, &messagerie] {
    return TransmettreDepuis(ctx_, Appelant::OutBox, this, ouvertures_, messagerie, Timerconnexion);
  };
  voisins_.afficherActualites = [this, &messagerie] { messagerie.AfficherActualites(this); };
  voisins_.imprimerFacture = ouvertures_.imprimerFacture;
  if (!voisins_.imprimerFacture)
    voisins_.imprimerFacture = [this](qint32 f) { invoice::ImprimerCopieFSE(ctx_, f, {}, this); };
  Frame1 = new QGroupBox(QStringLiteral("Sélection des lots"), this);
  static const std::array<const char*, 5> legendes{"A envoyer", "Différés", "Envoyés (ou à réenvoyer)", "Acceptés / Traités",
                                                   "Refusés / A traiter"};
  // Places in twips inside Frame1, in the same order as the captions and as m_.cases: index i ties
  // the three together, so a change of order has to be made in all of them.
  static const std::array<QRect, 5> places{QRect(90, 240, 1125, 195), QRect(1500, 240, 1125, 195),
                                           QRect(90, 540, 2415, 195), QRect(3360, 240, 1875, 195),
                                           QRect(3360, 540, 1875, 195)};
  for (size_t i = 0; i < 5; ++i) {
    CkLot[i] = new QCheckBox(QString::fromUtf8(legendes[i]), Frame1);
    const QRect& p = places[i];
    CkLot[i]->setGeometry(Px(p.x()), Px(p.y()), Px(p.width()), Px(p.height()) + 4);
    CkLot[i]->installEventFilter(this);
    // Rafraichir and the constructor also call setChecked, which emits toggled. chargement_ is
    // true at those moments, so only the user's own clicks reach the model and ask for a reload.
    connect(CkLot[i], &QCheckBox::toggled, this, [this, i](bool v) {
      if (chargement_) return;
      m_.cases[i] = v;
      c_.FiltreModifie();
    });
  }
  BoitesPraticienLot(this, Frame1, cPrat, cNoLot, m_, c_);
  grille->setToolTip(QStringLiteral("Double-cliquez sur un lot pour visualiser les feuilles de soins"));
  grille->installEventFilter(this);
  // Ties a button's object name to the controller command it runs. The name is also the key of the
  // button's caption and state in m_.boutons and of its place in Disposer, so it must be spelt the
  // same in each, accents included.
  struct B {
    const char* nom;
    void (ControleurOutBox::*commande)();
  };
  static const std::array<B, 8> commandes{{{"bEnvoyer", &ControleurOutBox::Transmettre},
                                           {"bVisuErreur", &ControleurOutBox::VisuErreur},
                                           {"BtnAccepter", &ControleurOutBox::Accepter},
                                           {"bParamètres", &ControleurOutBox::Parametres},
                                           {"bDifférer", &ControleurOutBox::Differer},
                                           {"BtnTraite", &ControleurOutBox::TraitementManuel},
                                           {"bSupprimer", &ControleurOutBox::Supprimer},
                                           {"bDetail", &ControleurOutBox::Detail}}};
  for (const B& b : commandes) {
    const QString nom = QString::fromUtf8(b.nom);
    auto* bouton = NouveauBouton(m_.boutons.value(nom).legende, this, nom);
    boutons[nom] = bouton;
    // b is copied into the handler because the loop's reference ends with the loop. Rafraichir
    // follows every command, since a command may change rows, captions and which buttons are
    // enabled.
    connect(bouton, &QPushButton::clicked, this, [this, b] {
      Gerer([&] { (c_.*b.commande)(); });
      Rafraichir();
    });
  }
  btok = NouveauBouton(QStringLiteral("&Fermer"), this, QStringLiteral("btok"));
  connect(btok, &QPushButton::clicked, this, &QDialog::reject);
  bPurge = BoutonPurge(this, ouvertures_.afficherParametresPurge, [this] {
    Gerer([&] { c_.LoadLot(); });
    // An explicit refill, because Rafraichir keeps the grid as it is when a row is selected and
    // the texts have not changed. Here the current row has to follow the model after the reload.
    RemplirGrille(m_.lignes, m_.selStartRow);
    Rafraichir();
  });
  // The controller learns the row first, then the grid highlights it, and only then does
  // Rafraichir run: it finds a selected row, so it keeps the grid when the rows are the same, and
  // it applies the button states of the new selection.
  SuivreLigne([this](int ligne) {
    Gerer([&] { c_.ClicListe(ligne); });
    grille->selectRow(ligne - 1);
    Rafraichir();
  });
  // The first click of the pair has already gone through SuivreLigne, so the controller knows the
  // row when the double click arrives.
  connect(grille, &QTableWidget::cellDoubleClicked, this, [this](int, int) { Gerer([&] { c_.DoubleClicListe(); }); });
  // The dial-up wait of a run started here counts down on this window's own timer.
  Timerconnexion = new QTimer(this);
  Timerconnexion->setInterval(1000);
  // Decrements before testing: with the counter at 3 it goes to 2, 1, then 0 and the timer stops
  // at the third second. The counter lives in the shared context, and this window only creates and
  // stops the timer; it is passed on to the transmission.
  connect(Timerconnexion, &QTimer::timeout, this, [this] {
    if (--ctx_.scrutation.compteurattenteconnexion <= 0) Timerconnexion->stop();
  });
  // The boxes take their state from the model after Charger and before chargement_ falls, so
  // opening the window does not count as a filter change. The layout comes last, when all the
  // controls exist.
  Gerer([&] { c_.Charger(); });
  for (size_t i = 0; i < 5; ++i) CkLot[i]->setChecked(m_.cases[i]);
  chargement_ = false;
  Disposer(width(), height());
  Rafraichir();
}

// The controller is built before the constructor body fills voisins_, so it gets these relays
// instead of the callbacks themselves. Each relay looks up voisins_ at the moment of the call, so
// a callback replaced later takes effect, and one that is not set does nothing, or answers false
// for the transmission.
VoisinsOutBox OutBox::relais() {
  return {[this](qint32 l) { if (voisins_.ouvrirFacturesLot) voisins_.ouvrirFacturesLot(l); },
          [this](qint32 l) { if (voisins_.ouvrirErreursLot) voisins_.ouvrirErreursLot(l); },
          [this] { if (voisins_.ouvrirParamEnv) voisins_.ouvrirParamEnv(); },
          [this] { if (voisins_.ouvrirParamSelections) voisins_.ouvrirParamSelections(); },
          [this] { return voisins_.transmettre && voisins_.transmettre(); },
          [this] { if (voisins_.afficherActualites) voisins_.afficherActualites(); },
          [this](qint32 f) { if (voisins_.imprimerFacture) voisins_.imprimerFacture(f); }};
}

void OutBox::Rafraichir() {
  setWindowTitle(m_.titre);
  // The rows as stored: a command's change shows at once; the same rows keep the selection.
  const bool ligne = grille->currentRow() >= 0 && !grille->selectedItems().isEmpty();
  if (!ligne || !GrilleMontre(m_.lignes)) RemplirGrille(m_.lignes, m_.selStartRow);
  for (auto it = boutons.begin(); it != boutons.end(); ++it) {
    const Bouton b = m_.boutons.value(it.key());
    it.value()->setEnabled(b.actif);
    it.value()->setText(b.legende);
  }
  // Lowered again right after the loop; left at true it would make the boxes deaf to the user.
  chargement_ = true;
  for (size_t i = 0; i < 5; ++i) CkLot[i]->setChecked(m_.cases[i]);
  chargement_ = false;
}

void OutBox::Tick() {
  if (!m_.bRecharger) return;
  // Override cursors form a stack, so each set needs exactly one restore. The exception path
  // restores it too, then rethrows so that the Gerer around the timer call still sees the error.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    c_.Tick();
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  RemplirGrille(m_.lignes, m_.selStartRow);
  Rafraichir();
}

void OutBox::Disposer(int W, int H) {
  // A layout may be asked for while the window is still being built. bPurge is created after the
  // other controls placed here, so once it exists they all do.
  if (!Frame1 || !bPurge) return;
  Frame1->setGeometry(Px(30), Px(75), W - Px(210), Px(930));
  // With the purge button, a third row of buttons under the other two.
  const int rang = bPurge->isVisibleTo(this) ? Px(380) : 0;
  grille->setGeometry(Px(45), Px(1050), W - Px(210), H - Px(1050) - Px(1300) - rang);
  // The button rows hang from the bottom edge: 1260 and 880 twips above it, 380 apart for buttons
  // 330 high. When the purge button is there both move up by another 380, and bPurge takes the
  // place at 880 that the second row left. isVisibleTo is used because the first layout comes
  // before the window is shown, when isVisible would still be false.
  const int haut1 = H - Px(1260) - rang, haut2 = H - Px(880) - rang;
  // gauche and largeur are in twips, haut already in pixels. A name missing from the map gives a
  // null pointer and is skipped.
  auto place = [&](const char* nom, int gauche, int haut, int largeur) {
    if (QPushButton* b = boutons.value(QString::fromUtf8(nom))) b->setGeometry(Px(gauche), haut, Px(largeur), Px(330));
  };
  place("bEnvoyer", 60, haut1, 1995);
  place("bVisuErreur", 2100, haut1, 2505);
  place("BtnAccepter", 4650, haut1, 2085);
  place("bParamètres", 6780, haut1, 2475);
  place("bDifférer", 60, haut2, 1995);
  place("BtnTraite", 2100, haut2, 2505);
  place("bSupprimer", 4650, haut2, 2085);
  // The narrow form keeps clear of btok. At the default width of 9435 twips btok begins near 9435
  // - 960 = 8475; bDetail ends at 6780 + 1590 = 8370, where the wide form would reach 9255 and run
  // under it. Above 10270 twips the wide form fits, since btok then begins past 9310.
  place("bDetail", 6780, haut2, Tw(W) <= 810 + 9460 ? 1590 : 2475);
  btok->setGeometry(W - Px(810) - Px(150), haut2, Px(810), Px(330));
  bPurge->setGeometry(Px(60), H - Px(880), Px(2475), Px(330));
}

bool OutBox::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
    for (QCheckBox* c : CkLot)
      if (o == c) {
        // A right click on any of the five boxes opens the selection settings. The event is
        // consumed, so the box itself does not see the press.
        Gerer([&] { c_.ParamSelections(); });
        Rafraichir();
        return true;
      }
  if (o == grille && e->type() == QEvent::KeyPress) {
    const QString t = static_cast<QKeyEvent*>(e)->text();
    // Characters go to the controller one by one, and the event then continues to the grid, so its
    // own keyboard handling still works. Keys without text, such as the arrows, give an empty
    // string and no call.
    for (QChar ch : t) Gerer([&] { c_.ToucheListe(ch); });
  }
  return FenetreListe::eventFilter(o, e);
}

// ---------------------------------------------------------------- InBox

InBox::InBox(ContexteApplication& ctx, OuverturesBoites ouvertures, QWidget* parent)
    : FenetreListe(ctx, "inbox", "inbox", {9435, 6060, 0, 0}, {510, 1035, 1200, 1335, 1335, 3180, 8670},
                   {QStringLiteral("N° Lot"), QStringLiteral("Praticien"), QStringLiteral("Type traitement"),
                    QStringLiteral("Etat"), QStringLiteral("Date réception"), QStringLiteral("Fichier ARL"),
                    QStringLiteral("Description du traitement")},
                   parent),
      c_(ctx, m_,
         {[this](const QString& l) { if (voisins_.ouvrirFacturesLot) voisins_.ouvrirFacturesLot(l); },
          [this] { if (voisins_.ouvrirParamEnv) voisins_.ouvrirParamEnv(); },
          [this] { return voisins_.transmettre && voisins_.transmettre(); }}),
      ouvertures_(std::move(ouvertures)),
      propre_(ctx) {
  setObjectName(QStringLiteral("InBox"));
  grille->setObjectName(QStringLiteral("listeLot"));
  setWindowTitle(QStringLiteral("Corbeille arrivée"));
  MessagerieBoites& messagerie = ouvertures_.messagerie ? *ouvertures_.messagerie : propre_;
  // Assigned after c_ was built; the relays given to the controller test these callbacks at each
  // call, so the order is harmless. Unlike the outgoing mailbox, a run started here uses the timer
  // supplied by the program.
  voisins_ = {[this](const QString& lot) { OuvrirFacturesLot(ctx_, lot, this); }, [this] { OuvrirParamEnv(ctx_, this); },
              [this, &messagerie] {
                return TransmettreDepuis(ctx_, Appelant::InBox, this, ouvertures_, messagerie, ouvertures_.timerconnexion);
              }};
  Frame1 = new QGroupBox(QStringLiteral("Sélection des accusés de réception"), this);
  ckLot[0] = new QCheckBox(QStringLiteral("Acceptés par la CAM"), Frame1);
  ckLot[1] = new QCheckBox(QStringLiteral("Refusés par la CAM"), Frame1);
  ckLot[0]->setGeometry(6, 16, 150, 20);
  ckLot[1]->setGeometry(6, 38, 150, 20);
  // Checked before toggled is connected, so this opening state is not reported as a filter change.
  // The two handlers below have no chargement_ test: a setChecked added later in the code would
  // count as a user's click and ask for a reload.
  ckLot[1]->setChecked(true);
  connect(ckLot[0], &QCheckBox::toggled, this, [this](bool v) { m_.acceptes = v; c_.FiltreModifie(); });
  connect(ckLot[1], &QCheckBox::toggled, this, [this](bool v) { m_.refuses = v; c_.FiltreModifie(); });
  BoitesPraticienLot(this, Frame1, cPrat, cNoLot, m_, c_);
  bRecevoir = NouveauBouton(QStringLiteral("Transmettre maintenant"), this, QStringLiteral("bRecevoir"));
  bParametres = NouveauBouton(QStringLiteral("Paramètres de transmission..."), this, QStringLiteral("bParamètres"));
  bDetail = NouveauBouton(QStringLiteral("Détail du lot"), this, QStringLiteral("bDetail"));
  btok = NouveauBouton(QStringLiteral("&Fermer"), this, QStringLiteral("btok"));
  connect(bRecevoir, &QPushButton::clicked, this, [this] { Gerer([&] { c_.Transmettre(); }); Rafraichir(); });
  connect(bParametres, &QPushButton::clicked, this, [this] { Gerer([&] { c_.Parametres(); }); });
  connect(bDetail, &QPushButton::clicked, this, [this] { Gerer([&] { c_.Detail(); }); });
  connect(btok, &QPushButton::clicked, this, &QDialog::reject);
  bPurge = BoutonPurge(this, ouvertures_.afficherParametresPurge, [this] {
    Gerer([&] { c_.LoadLot(); });
    Rafraichir();
  });
  SuivreLigne([this](int ligne) {
    c_.ClicListe(ligne);
    grille->selectRow(ligne - 1);
  });
  connect(grille, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
    // The row is passed on again before the detail opens, so Detail works on the row under the
    // pointer without relying on an earlier click.
    c_.ClicListe(r + 1);
    Gerer([&] { c_.Detail(); });
  });
  Gerer([&] { c_.Charger(); });
  chargement_ = false;
  Disposer(width(), height());
  Rafraichir();
}

// Refills every time, unlike the outgoing mailbox, so the highlight is lost at each call and the
// model's row merely becomes the current one.
void InBox::Rafraichir() {
  setWindowTitle(m_.titre);
  RemplirGrille(m_.lignes, m_.selStartRow);
}

void InBox::Tick() {
  if (!m_.bRecharger) return;
  c_.Tick();
  Rafraichir();
}

void InBox::Disposer(int W, int H) {
  if (!Frame1 || !bPurge) return;
  Frame1->setGeometry(Px(30), Px(75), W - Px(210), Px(930));
  const int rang = bPurge->isVisibleTo(this) ? Px(380) : 0;
  // One row of buttons instead of two, so 950 twips are kept free under the grid, plus 380 when
  // the purge button needs its own row.
  grille->setGeometry(Px(45), Px(1050), W - Px(210), H - Px(1050) - Px(950) - rang);
  const int haut = H - Px(880) - rang;
  bRecevoir->setGeometry(Px(60), haut, Px(1995), Px(330));
  bParametres->setGeometry(Px(2100), haut, Px(2505), Px(330));
  bDetail->setGeometry(Px(4650), haut, Tw(W) <= 810 + 9500 ? Px(1320) : Px(2505), Px(330));
  btok->setGeometry(W - Px(810) - Px(180), haut, Px(810), Px(330));
  bPurge->setGeometry(Px(60), H - Px(880), Px(2505), Px(330));
}

// ---------------------------------------------------------------- ErreursTrans

namespace {
// A stored width equal to the older default is replaced by the new default (not for column 3).
std::vector<int> LargeursErreurs(const QString& ini) {
  static const std::vector<int> defauts{825, 885, 1905, 675, 885, 3645, 885};
  // Compared column by column: a first column stored as 645 comes back as 825, while 700 is kept
  // as the user's choice. The -1 keeps column 3 out of the exchange. Both tables need one entry
  // for each width that LireLargeurs returns.
  static const std::vector<int> anciennes{645, 1605, 3645, -1, 1545, 6285, 2000};
  std::vector<int> l = LireLargeurs(ini, "erreurstrans", defauts);
  for (size_t i = 0; i < l.size(); ++i)
    if (l[i] == anciennes[i]) l[i] = defauts[i];
  return l;
}
}  // namespace

ErreursTrans::ErreursTrans(ContexteApplication& ctx, QWidget* parent)
    : FenetreListe(ctx, "erreurstrans", "erreurstrans", {9420, 5955, 0, 0}, LargeursErreurs(ctx.fichierinilocal),
                   {QStringLiteral("N°Lot[Fact]"), QStringLiteral("Date erreur"), QStringLiteral("Erreur"),
                    QStringLiteral("Corrigée"), QStringLiteral("Date correction"), QStringLiteral("Remarques"),
                    QStringLiteral("Signalée le")},
                   parent),
      c_(ctx, m_,
         {[this](qint32 f, std::optional<qint32> l) { if (voisins_.visualiserFacture) voisins_.visualiserFacture(f, l); },
          [this](const QString& c) { if (voisins_.ouvrirFichier) voisins_.ouvrirFichier(c); }}) {
  setObjectName(QStringLiteral("ErreursTrans"));
  grille->setObjectName(QStringLiteral("listeerreur"));
  setWindowTitle(QStringLiteral("Erreurs de traitement"));
  setModal(true);
  // Preparer uses the list it receives only as defaults, so a stored older default would be
  // applied as it stands. This second pass puts the replaced widths on the columns.
  for (int i = 0; i < 7; ++i) grille->setColumnWidth(i, Px(LargeursErreurs(ctx.fichierinilocal)[static_cast<size_t>(i)]));
  voisins_.visualiserFacture = [this](qint32 f, std::optional<qint32> lot) { VisualiserFacture(ctx_, f, lot, this); };
  voisins_.ouvrirFichier = [this](const QString& chemin) { OuvrirFichierLecture(ctx_, chemin, this); };
  Frame1 = new QGroupBox(QStringLiteral("Sélection des erreurs de traitement"), this);
  CKNCORN = new QCheckBox(QStringLiteral("Non traitées uniquement"), Frame1);
  CKNCORN->setGeometry(8, 20, 170, 20);
  CKNCORN->setChecked(true);
  auto* ld = new QLabel(QStringLiteral("Date de l'erreur : "), Frame1);
  ld->setGeometry(190, 14, 120, 16);
  auto* du = new QLabel(QStringLiteral("du"), Frame1);
  du->setGeometry(190, 34, 16, 20);
  cDateErr = new QLineEdit(Frame1);
  cDateErr->setGeometry(208, 34, 80, 20);
  auto* au = new QLabel(QStringLiteral("au"), Frame1);
  au->setGeometry(292, 34, 16, 20);
  cdatefinErr = new QLineEdit(Frame1);
  cdatefinErr->setGeometry(310, 34, 80, 20);
  auto* ll = new QLabel(QStringLiteral("N° de lot : "), Frame1);
  ll->setGeometry(400, 14, 70, 16);
  cLot = new QLineEdit(Frame1);
  cLot->setGeometry(400, 34, 70, 20);
  auto* lf = new QLabel(QStringLiteral("N° facture : "), Frame1);
  lf->setGeometry(480, 14, 80, 16);
  cFSE = new QLineEdit(Frame1);
  cFSE->setGeometry(480, 34, 80, 20);
  cFSE->setAlignment(Qt::AlignRight);
  bARL = NouveauBouton(m_.bARL.legende, this, QStringLiteral("bARL"));
  bCorrection = NouveauBouton(m_.bCorrection.legende, this, QStringLiteral("bCorrection"));
  Command1 = NouveauBouton(m_.Command1.legende, this, QStringLiteral("Command1"));
  bimprimer = NouveauBouton(QStringLiteral("Imprimer la liste"), this, QStringLiteral("bimprimer"));
  Command2 = NouveauBouton(QStringLiteral("&Fermer"), this, QStringLiteral("Command2"));
  for (QLineEdit* e : {cDateErr, cdatefinErr, cLot, cFSE}) e->installEventFilter(this);
  // A typed filter into the model, once the window has loaded.
  auto filtre = [this](QString ModeleErreursTrans::*champ, const QString& t) {
    if (chargement_) return;
    m_.*champ = t;
    c_.FiltreModifie();
  };
  auto date = [this, filtre](QLineEdit* e, QString ModeleErreursTrans::*champ) {
    connect(e, &QLineEdit::textChanged, this, [this, e, champ, filtre](const QString& t) {
      const QString f = FormateDateSaisie(t);
      // setText emits textChanged again with the formatted text, and that inner call does the
      // rest; the outer one stops, so the model never receives the raw form. This relies on
      // FormateDateSaisie leaving its own result unchanged, otherwise the calls would go on
      // without end.
      if (f != t) {
        e->setText(f);
        return;
      }
      // The text stays red until it is a full, existing day in the form dd/MM/yyyy; "31/04" is red
      // because the year is missing. The colour is only a hint: an incomplete date still goes to
      // the model. It is set before filtre, so dates written by the program are coloured too.
      QPalette p = e->palette();
      p.setColor(QPalette::Text, QDate::fromString(t, QStringLiteral("dd/MM/yyyy")).isValid() ? palette().color(QPalette::WindowText)
                                                                                              : QColor(Qt::red));
      e->setPalette(p);
      filtre(champ, t);
    });
  };
  date(cDateErr, &ModeleErreursTrans::cDateErr);
  date(cdatefinErr, &ModeleErreursTrans::cdatefinErr);
  auto texte = [this, filtre](QLineEdit* e, QString ModeleErreursTrans::*champ) {
    connect(e, &QLineEdit::textChanged, this, [champ, filtre](const QString& t) { filtre(champ, t); });
  };
  texte(cLot, &ModeleErreursTrans::cLot);
  texte(cFSE, &ModeleErreursTrans::cFSE);
  // clicked, not toggled: setChecked in AppliquerFiltres does not emit it, so only the user's
  // action reaches ClicCKNCORN.
  connect(CKNCORN, &QCheckBox::clicked, this, [this](bool v) { c_.ClicCKNCORN(v); Rafraichir(); });
  SuivreLigne([this](int ligne) {
    Gerer([&] { c_.ClicListe(ligne); });
    grille->selectRow(ligne - 1);
    Rafraichir();
  });
  connect(grille, &QTableWidget::cellDoubleClicked, this, [this](int r, int) {
    Gerer([&] { c_.ClicListe(r + 1); });
    // ClicListe has just updated the button states for this row, so a double click opens the
    // follow-up under the same condition as the button.
    if (m_.bCorrection.actif) SuiviErreur();
  });
  connect(bARL, &QPushButton::clicked, this, [this] { Gerer([&] { c_.DetailErreur(); }); });
  connect(bCorrection, &QPushButton::clicked, this, [this] { SuiviErreur(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Gerer([&] { c_.ToutesTraitees(); }); });
  connect(bimprimer, &QPushButton::clicked, this, [this] { ImprimerListe(); });
  connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
  Gerer([&] { c_.Charger(); });
  AppliquerFiltres();
  chargement_ = false;
  Disposer(width(), height());
}

// Copies the model's filters into the boxes; callers that write filters into the model use it
// afterwards. It does not reload: the caller runs LoadErreur or sets bRecharger. The earlier value
// of chargement_ is put back instead of false, because the constructor calls this while still
// loading and has to stay in that state.
void ErreursTrans::AppliquerFiltres() {
  const bool avant = chargement_;
  chargement_ = true;
  CKNCORN->setChecked(m_.CKNCORN);
  cDateErr->setText(m_.cDateErr);
  cdatefinErr->setText(m_.cdatefinErr);
  cLot->setText(m_.cLot);
  cFSE->setText(m_.cFSE);
  chargement_ = avant;
  Rafraichir();
}

void ErreursTrans::Rafraichir() {
  setWindowTitle(m_.titre);
  // The grid is kept only when a row is selected and its texts still match the model; a refill
  // would remove the highlight.
  if (!m_.ligneSelectionnee || !GrilleMontre(m_.lignes)) RemplirGrille(m_.lignes, m_.selStartRow);
  // An insurer's reason ("code 100 ...") is often longer than its column:
  // its row grows to show it whole, wrapped.
  grille->setWordWrap(true);
  // Wrapping has to be on before the heights are computed, since they depend on it. The loop then
  // raises any row below 600 twips to that height and leaves the taller ones alone.
  grille->resizeRowsToContents();
  for (int r = 0; r < grille->rowCount(); ++r) grille->setRowHeight(r, std::max(grille->rowHeight(r), Px(600)));
  bARL->setEnabled(m_.bARL.actif);
  bCorrection->setEnabled(m_.bCorrection.actif);
  Command1->setEnabled(m_.Command1.actif);
}

void ErreursTrans::Tick() {
  if (!m_.bRecharger) return;
  c_.Tick();
  Rafraichir();
}

// executer takes the place of exec, so a caller can drive the dialog without a modal loop; either
// way the outcome is read from result().
void ErreursTrans::SuiviErreur(const std::function<void(QDialog&)>& executer) {
  try {
    ErreurCorrection f(c_, this);
    if (executer)
      executer(f);
    else
      f.exec();
    if (f.result() == QDialog::Accepted) {
      // Only the three cells that a follow-up can change, the corrected mark, the correction date
      // and the remarks, are copied from the model's row. A full refill would lose the selection.
      // The row number counts from 1, hence the - 1 for both the list and the grid.
      const QStringList& l = m_.lignes.value(m_.selStartRow - 1);
      for (int c = 3; c <= 5; ++c)
        if (QTableWidgetItem* i = grille->item(m_.selStartRow - 1, c)) i->setText(l.value(c));
    }
  } catch (const Erreur&) {
    // The follow-up could not open: the list stays as it is.
  }
}

// Takes the rows from the model but the headings and widths from the grid, so the printed columns
// follow the widths the user has set, converted to twips. No column is right-aligned.
printing::GrilleImpression ErreursTrans::GrilleImpression() const {
  printing::GrilleImpression g;
  for (int c = 0; c < grille->columnCount(); ++c) {
    g.entetes << grille->horizontalHeaderItem(c)->text();
    g.largeurs << grille->columnWidth(c) * TwipsParPixel;
  }
  g.lignes = m_.lignes;
  g.adroite = std::vector<bool>(static_cast<size_t>(grille->columnCount()), false);
  return g;
}

void ErreursTrans::ImprimerListe(printing::ModeImpression mode, const QString& pdf) {
  printing::ImprimerGrille(ctx_, GrilleImpression(), QStringLiteral("Liste erreurs de traitement"),
                           QDateTime::currentDateTime(), ctx_.fichierinilocal, mode, {this, pdf, {}});
}

void ErreursTrans::Disposer(int W, int H) {
  if (!Frame1) return;
  Frame1->setGeometry(Px(30), Px(75), W - Px(210), Px(930));
  grille->setGeometry(Px(45), Px(1050), W - Px(210), H - Px(1050) - Px(960));
  const int haut = H - Px(900);
  bARL->setGeometry(Px(60), haut, Px(1600), Px(330));
  bCorrection->setGeometry(Px(1700), haut, Px(1600), Px(330));
  Command2->setGeometry(W - Px(810) - Px(180), haut, Px(810), Px(330));
  Command1->setGeometry(Px(3340), haut, Px(3600), Px(330));
  bimprimer->setGeometry(Px(6980), haut, Px(1400), Px(330));
}

bool ErreursTrans::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // The filter sees the key before the box does, so the restriction to the internal lot number
    // is already lifted when textChanged asks for the reload. Keys without text, such as the
    // arrows, leave it in force.
    if (o == cLot && !k->text().isEmpty()) m_.NoLotInterneUniquement = false;
    if ((o == cDateErr || o == cdatefinErr) && !k->text().isEmpty()) {
      auto* boite = static_cast<QLineEdit*>(o);
      QString texte = boite->text();
      // ToucheDate decides what a key does to a date. 0 means that the key is used up and texte
      // holds what the box must show; another code than the typed one is a replacement character,
      // inserted at the cursor; the same code lets the key through to the box. The keypad minus is
      // told apart from the ordinary one.
      const int code = ToucheDate(texte, k->text().at(0).unicode(), k->key() == Qt::Key_Minus && (k->modifiers() & Qt::KeypadModifier));
      if (code == 0) {
        boite->setText(texte);
        return true;
      }
      if (code != k->text().at(0).unicode()) {
        boite->insert(QString(QChar(code)));
        return true;
      }
    }
  }
  return FenetreListe::eventFilter(o, e);
}

// ---------------------------------------------------------------- ErreurCorrection

ErreurCorrection::ErreurCorrection(ControleurErreursTrans& liste, QWidget* parent)
    : QDialog(parent), liste_(liste), c_(liste, m_) {
  setObjectName(QStringLiteral("ErreurCorrection"));
  setWindowTitle(QStringLiteral("Suivi de l'erreur de traitement"));
  setModal(true);
  setFixedSize(560, 380);
  const QString& ini = liste.ctx().fichierinilocal;
  // Only the place is stored, since the size is fixed. It lies in the list's own section under
  // separate keys, so the two windows do not overwrite each other's position.
  move(Px(static_cast<int>(LireEntier(ini, "erreurstrans", "corrleft", 0))),
       Px(static_cast<int>(LireEntier(ini, "erreurstrans", "corrtop", 0))));
  auto* cadre = new QGroupBox(QStringLiteral("Erreur de traitement"), this);
  cadre->setGeometry(8, 8, 544, 170);
  Label1 = new QLabel(m_.Label1, cadre);
  Label1->setGeometry(8, 20, 520, 18);
  Label2 = new QLabel(m_.Label2, cadre);
  Label2->setGeometry(8, 40, 260, 18);
  Label5 = new QLabel(m_.Label5, cadre);
  Label5->setGeometry(270, 40, 260, 18);
  Label3 = new QLabel(m_.Label3, cadre);
  Label3->setGeometry(8, 60, 520, 36);
  Label3->setWordWrap(true);
  auto* l7 = new QLabel(QStringLiteral("Caisse gestionnaire"), cadre);
  l7->setGeometry(8, 98, 200, 18);
  Label6 = new QLabel(m_.Label6, cadre);
  Label6->setGeometry(8, 116, 520, 50);
  auto* cadre2 = new QGroupBox(this);
  cadre2->setGeometry(8, 184, 544, 150);
  cCorr = new QCheckBox(m_.legendeCorr, cadre2);
  cCorr->setGeometry(8, 12, 300, 20);
  // The handler below listens to clicked, which setChecked does not emit, so showing the stored
  // state is not taken for a correction by the user.
  cCorr->setChecked(m_.cCorr);
  auto* l4 = new QLabel(QStringLiteral("Commentaires : "), cadre2);
  l4->setGeometry(8, 36, 200, 18);
  cComm = new QPlainTextEdit(m_.cComm, cadre2);
  cComm->setGeometry(8, 56, 528, 86);
  Command1 = NouveauBouton(QStringLiteral("&OK"), this, QStringLiteral("Command1"));
  Command2 = NouveauBouton(QStringLiteral("&Annuler"), this, QStringLiteral("Command2"));
  Command3 = NouveauBouton(QStringLiteral("Visualiser la feuille de soins"), this, QStringLiteral("Command3"));
  Command3->setGeometry(8, 344, 220, 28);
  Command1->setGeometry(380, 344, 80, 28);
  Command2->setGeometry(470, 344, 80, 28);
  Command3->setVisible(m_.Command3);
  connect(cCorr, &QCheckBox::clicked, this, [this](bool v) {
    // The controller rewrites the caption when the box changes, so it is copied back after the
    // call and not before.
    c_.ClicCorrigee(v);
    cCorr->setText(m_.legendeCorr);
  });
  connect(Command1, &QPushButton::clicked, this, [this] {
    // The comment reaches the model only here, so leaving with Annuler drops what was typed. It
    // has to be copied before Valider, which works from the model.
    m_.cComm = cComm->toPlainText();
    SignalerErreurs(liste_.ctx(), windowTitle(), [&] { c_.Valider(); });
    accept();
  });
  connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
  connect(Command3, &QPushButton::clicked, this, [this] {
    c_.VisualiserFacture([this](qint32 f) { invoice::MontrerFactureStockee(liste_.ctx(), f, true, this); });
  });
}

void ErreurCorrection::done(int r) {
  // Runs for OK and Annuler alike, so the window's place is remembered however it is closed.
  const QString& ini = liste_.ctx().fichierinilocal;
  EcrireTexte(ini, "erreurstrans", "corrtop", QString::number(Tw(y())));
  EcrireTexte(ini, "erreurstrans", "corrleft", QString::number(Tw(x())));
  QDialog::done(r);
}

// ---------------------------------------------------------------- visuarl

VisuArl::VisuArl(ContexteApplication& ctx, qint32 no, QWidget* parent) : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("visuarl"));
  setWindowTitle(QStringLiteral("Accusé de réception"));
  setModal(true);
  setFixedSize(Px(9135), Px(6375));
  const QString& ini = ctx.fichierinilocal;
  const int haut = static_cast<int>(LireEntier(ini, "visuarl", "top", 0)),
            gauche = static_cast<int>(LireEntier(ini, "visuarl", "left", 0));
  move(PlaceSurEcran(Px(gauche), Px(haut)));
  // Everything shown is read once, here; the labels, the error list and the invoice number used by
  // the buttons all come from vue_.
  vue_ = ChargerVisuArl(ctx, no);
  auto* cadre = new QGroupBox(QStringLiteral("Accusé de réception"), this);
  cadre->setGeometry(6, 4, width() - 12, 220);
  struct L {
    const char* legende;
    int index, x, y;
  };
  // index points into valeurs, whose entry 0 is an empty filler so that 1 to 13 match the fields
  // c1 to c13; x is the half of the frame and y the row. Entry 7, at x 1 and y 3, puts its value
  // at 120 + demi across and 18 + 3 * 24 = 90 down.
  static const std::array<L, 13> places{{{"N° Facture :", 1, 0, 0},        {"N° de lot caisse :", 12, 1, 0},
                                         {"Praticien :", 2, 0, 1},         {"Date envoi :", 5, 1, 1},
                                         {"Patient :", 3, 0, 2},           {"Date ARL :", 6, 1, 2},
                                         {"Date FS :", 4, 0, 3},           {"Réception ARL :", 7, 1, 3},
                                         {"Etat :", 8, 0, 4},              {"Type traitement :", 9, 1, 4},
                                         {"Fichier Lot :", 10, 0, 5},      {"Fichier ARL : ", 13, 0, 6},
                                         {"Description :", 11, 0, 7}}};
  const std::array<QString, 14> valeurs{QString(), vue_.c1, vue_.c2, vue_.c3, vue_.c4, vue_.c5, vue_.c6,
                                        vue_.c7,   vue_.c8, vue_.c9, vue_.c10, vue_.c11, vue_.c12, vue_.c13};
  const int demi = (width() - 24) / 2;
  for (const L& l : places) {
    auto* legende = new QLabel(QString::fromUtf8(l.legende), cadre);
    legende->setGeometry(8 + l.x * demi, 18 + l.y * 24, 110, 20);
    auto* valeur = new QLabel(valeurs[static_cast<size_t>(l.index)], cadre);
    // These three may be long and take the full width, so nothing may stand beside them on the
    // right. The description also gets a double height and wraps.
    const bool large = l.index == 10 || l.index == 13 || l.index == 11;
    valeur->setGeometry(120 + l.x * demi, 18 + l.y * 24, large ? width() - 150 : demi - 116, l.index == 11 ? 40 : 20);
    valeur->setWordWrap(l.index == 11);
    c[static_cast<size_t>(l.index)] = valeur;
    // The captions of entries 1 and 12 are kept because they react to a double click. Both entries
    // must stay in the table: the two pointers are used without a test below.
    if (l.index == 1) Label5 = legende;
    if (l.index == 12) Label12 = legende;
  }
  if (vue_.sansAccuse) {
    c[8]->setAlignment(Qt::AlignCenter);
    // A label does not paint its own background by default; without this the red would not appear
    // and the white text would be hard to read.
    c[8]->setAutoFillBackground(true);
    QPalette p = c[8]->palette();
    p.setColor(QPalette::Window, Qt::red);
    p.setColor(QPalette::WindowText, Qt::white);
    c[8]->setPalette(p);
  }
  Label5->installEventFilter(this);
  Label12->installEventFilter(this);
  auto* cadre2 = new QGroupBox(QStringLiteral("Erreurs de traitement"), this);
  cadre2->setGeometry(6, 228, width() - 12, 120);
  List1 = new QListWidget(cadre2);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setGeometry(6, 18, width() - 24, 96);
  List1->addItems(vue_.erreurs);
  const int l3 = (width() - 24) / 3;
  // Lays the buttons out in three columns and rows 32 pixels apart: column 2, row 1 gives x = 6 +
  // 2 * (l3 + 2) and y = 388.
  auto bouton = [&](const char* nom, const char* t, int col, int ligne) {
    auto* b = NouveauBouton(QString::fromUtf8(t), this, QLatin1String(nom));
    b->setGeometry(6 + col * (l3 + 2), 356 + ligne * 32, l3 - 4, 28);
    return b;
  };
  Command2 = bouton("Command2", "Visualiser les groupes de la facture", 0, 0);
  Command3 = bouton("Command3", "Exporter les groupes de la facture", 1, 0);
  Command7 = bouton("Command7", "Exporter les groupes B2 de la facture", 2, 0);
  Command6 = bouton("Command6", "Visualiser les groupes STS", 0, 1);
  Command5 = bouton("Command5", "Exporter les groupes STS", 1, 1);
  Command8 = bouton("Command8", "Visualiser les actes", 2, 1);
  Command4 = bouton("Command4", "Annuler la facture", 2, 1);
  Command4->hide();
  // Narrowed to leave room for Fermer, which is 80 pixels wide at the right edge of the same row.
  // Command4 gets exactly the same place, which works because only one of the two is shown at a
  // time.
  Command8->setGeometry(Command8->x(), Command8->y(), l3 - 90, 28);
  Command4->setGeometry(Command8->geometry());
  Command1 = NouveauBouton(QStringLiteral("&Fermer"), this, QStringLiteral("Command1"));
  Command1->setGeometry(width() - 88, 356 + 32, 80, 28);
  // The handlers copy this number, so it does not matter that the local variable is gone when a
  // button is clicked.
  const qint32 f = vue_.facture;
  auto gerer = [this](const std::function<void()>& fn) { SignalerErreurs(ctx_, windowTitle(), fn); };
  connect(Command2, &QPushButton::clicked, this, [=, this] { gerer([=, this] { AfficherGroupes(ctx_, f, false); }); });
  connect(Command3, &QPushButton::clicked, this, [=, this] { gerer([=, this] { ExporterGroupesFacture(ctx_, f); }); });
  connect(Command7, &QPushButton::clicked, this, [=, this] { gerer([=, this] { ExporterGroupesB2(ctx_, f); }); });
  connect(Command6, &QPushButton::clicked, this, [=, this] { gerer([=, this] { AfficherGroupes(ctx_, f, true); }); });
  connect(Command5, &QPushButton::clicked, this, [=, this] { gerer([=, this] { ExporterGroupesSTS(ctx_, f); }); });
  connect(Command8, &QPushButton::clicked, this, [=, this] {
    gerer([=, this] {
      qint32 n = f;
      invoice::MontrerFactureStockee(ctx_, n, true, this);
    });
  });
  connect(Command4, &QPushButton::clicked, this, [=, this] {
    // Stays false unless AnnulerFacture returns true, so the window closes only after a real
    // cancellation; after a refusal it remains open on the same invoice.
    bool annulee = false;
    gerer([&] { annulee = AnnulerFacture(ctx_, f); });
    if (annulee) accept();
  });
  connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
}

void VisuArl::DoubleClicNumeroLot() {
  // Until arme_ is set, a double click on the lot caption has no effect. After that the cancel
  // button takes the place of the one that shows the acts.
  if (!arme_) return;
  Command4->show();
  Command8->hide();
}

bool VisuArl::eventFilter(QObject* o, QEvent* e) {
  // Labels have no double-click signal, hence the filter. The event is passed on in every case.
  if (e->type() == QEvent::MouseButtonDblClick) {
    if (o == Label5) DoubleClicNumeroFacture();
    if (o == Label12) DoubleClicNumeroLot();
  }
  return QDialog::eventFilter(o, e);
}

void VisuArl::done(int r) {
  // The whole geometry is written in the common format, but the constructor reads back only top
  // and left, as the size is fixed.
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
    EcrireGeometrie(ctx_.fichierinilocal, "visuarl", {Tw(width()), Tw(height()), Tw(y()), Tw(x())});
  QDialog::done(r);
}

void VisualiserFacture(ContexteApplication& ctx, qint32 numero, std::optional<qint32> lot, QWidget* parent) {
  qint32 no = 0;
  try {
    no = FactureAVisualiser(ctx, numero, lot);
  } catch (const Erreur&) {
    // If no acknowledged invoice can be worked out from the number and lot, the number received is
    // tried as it is.
    no = numero;
  }
  VisuArl f(ctx, no, parent);
  // The record is looked up while the window is being built, so only now is it known whether there
  // is anything to show; if not, the call ends without opening a window.
  if (f.trouvee()) f.exec();
}

// ---------------------------------------------------------------- viewer

namespace {
// A file that cannot be opened gives an empty text and not an error. The bytes are read as ANSI,
// so accents depend on depuisAnsi.
QString ContenuFichier(const QString& chemin) {
  QFile f(chemin);
  return f.open(QIODevice::ReadOnly) ? depuisAnsi(f.readAll()) : QString();
}
}  // namespace

// Uses the path itself as title; OuvrirFichierLecture calls the other constructor in order to show
// a different name.
Visionneuse::Visionneuse(const QString& chemin, QWidget* parent) : Visionneuse(chemin, ContenuFichier(chemin), parent) {}

Visionneuse::Visionneuse(const QString& titre, const QString& contenu, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Visionneuse"));
  setWindowTitle(titre);
  texte = new QPlainTextEdit(this);
  texte->setReadOnly(true);
  texte->setFont(QFont(QStringLiteral("Monospace")));
  texte->setPlainText(contenu);
  auto* mise = new QVBoxLayout(this);
  mise->setContentsMargins(0, 0, 0, 0);
  mise->addWidget(texte);
  // The window opens maximised, so this is the size it takes when the user restores it.
  resize(800, 600);
  setWindowState(Qt::WindowMaximized);
}

void OuvrirFichierLecture(ContexteApplication& ctx, const QString& chemin, QWidget* parent) {
  // Tested before the viewer is built, because a missing file would otherwise open as an empty
  // page that looks like an empty file.
  if (!QFile::exists(chemin)) {
    ctx.dialogues.message(QStringLiteral("Velorand"),
                          QStringLiteral("Le fichier '%1' n'existe pas ou ne peut pas être lu.").arg(ctx.espace.nomAffiche(chemin)),
                          Dialogues::Icone::Exclamation);
    return;
  }
  // Named inside the workspace: its place on the disk tells the user nothing.
  Visionneuse v(ctx.espace.nomAffiche(chemin), ContenuFichier(chemin), parent);
  v.exec();
}

void AfficherErreursTrans(ContexteApplication& ctx, QWidget* parent, const QString& facture, std::optional<bool> nonTraitees) {
  ErreursTrans f(ctx, parent);
  // With neither argument the window keeps the filters and rows of its own load. An empty invoice
  // number together with nonTraitees still goes on, and then leaves the invoice filter empty.
  if (!facture.isEmpty() || nonTraitees) {
    if (nonTraitees) f.modele().CKNCORN = *nonTraitees;
    f.modele().cFSE = facture;
    f.AppliquerFiltres();
    // AppliquerFiltres fills the boxes without raising filter changes, so the reload has to be
    // asked for here. The first Tick after the window opens does it; until then the rows are those
    // loaded by the constructor.
    f.modele().bRecharger = true;
  }
  f.exec();
}

void AfficherErreursFacture(ContexteApplication& ctx, QWidget* parent, const QString& facture, bool nonTraitees) {
  // The bool always fills the optional, so the filters are applied here even when the invoice
  // number is empty.
  AfficherErreursTrans(ctx, parent, facture, nonTraitees);
}

}  // namespace velorand::transmission::boites
