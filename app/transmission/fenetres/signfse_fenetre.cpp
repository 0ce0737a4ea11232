/*
 * Drives the invoice preparation window, where invoices are filtered, marked, signed, sent or
 * exchanged with the TLA terminal. User actions read the controls into modele_ through
 * LireFiltres, call controleur_, and come back to the screen through Rafraichir, which Gerer runs
 * after each action it wraps. Timer1 calls the controller's Tick, while a separate network path
 * fetches a news page into a panel laid over the window. The two tabs share one grid and one set
 * of filter controls, so changing tab swaps their contents, captions and buttons. Closing by any
 * route ends in Decharger, which saves the layout once.
 */
#include "transmission/fenetres/signfse_fenetre.h"

#include "common/conventions_fenetres_qt.h"
#include "transmission/envoi/teletransmission.h"

#include "cards/cps/second_cps.h"
#include "cards/dialogs/fenetres_cps_qt.h"
#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "common/sablier.h"
#include "common/scrutation_qt.h"
#include "invoice/fenetres/freedit.h"
#include "invoice/fenetres/frmmessage.h"
#include "rules/fenetres/imports_import_table_qt.h"
#include "transmission/arl_facture.h"
#include "transmission/boites/fenetres/boites_fenetres.h"
#include "transmission/fenetres/param_selections.h"
#include "transmission/retours/signalement.h"
#include "transmission/signfse_voisins.h"
#include "transmission/messagerie/fenetres/saisie_forcage.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace velorand::transmission {
namespace {

// Integer division drops the remainder, so a length converted to pixels and back can come out
// slightly smaller in twips.
int Pixels(int twips) { return twips / TwipsParPixel; }
constexpr int HautListe = 162;  // pixels: the grid under the filter frame
int Twips(int pixels) { return pixels * TwipsParPixel; }

// The index is also the box's place in modele_.filtres.cases. PositionnerPDT_TLA rewrites captions
// 4 and 5 for the terminal's tab.
const std::array<const char*, 9> kLegendesCases{"Toutes",          "Sécurisé/Sans Vit.",   "Non Sec./Dégradé",
                                                "Désynchronisé",   "Non signées",          "Signées",
                                                "Trans. en cours", "Transmises / Traitées", "Refusées / A traiter"};
// The most of a news page read; a bigger answer is dropped.
constexpr qint64 TailleMaxActualites = 2 * 1024 * 1024;

// A colour of the care-sheet settings (red in the low byte).
QColor CouleurFeuille(qint32 c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The first seven follow the order of the cells from CellulesLigne; the last column holds the
// mark. Rafraichir replaces the second heading according to the tab.
const std::array<const char*, 8> kEntetes{"Facture", "Lot", "Praticien", "Patient", "N° sécu", "Date FS", "Mode / Etat", "Sél"};

}  // namespace

// Wraps a user action so that its errors go through SignalerErreurs under the given title. The
// refresh follows f inside the same call, so an exception from f skips it and the widgets keep
// their previous state.
template <typename F>
void SignFSE::Gerer(const char* contexte, F&& f) {
  SignalerErreurs(ctx_, QString::fromUtf8(contexte), [&] {
    f();
    Rafraichir();
  });
}

namespace {

// fcodepinFSE: the typed PIN, or nullopt when the window was cancelled (it
// then leaves the no-PIN value, one NUL).
std::optional<QString> DemanderCodePorteurFSE(ContexteApplication& ctx) {
  cards::cps::SaisiePinFSE saisie(ctx);
  cards::cps::FenetresCPSQt fenetres;
  fenetres.codePinFSE(saisie);
  const QString& pin = ctx.cartes.codeporteurFSE;
  // Both an empty string and the single NUL count as no PIN, so callers have only nullopt to test.
  if (pin.isEmpty() || pin == QString(QChar(u'\0'))) return std::nullopt;
  return pin;
}

// Fills in only the callbacks the caller left empty, so a supplied one wins. The defaults hold ctx
// by reference, so it must outlive the controller that receives them.
VoisinsSignFSE Completer(ContexteApplication& ctx, VoisinsSignFSE v) {
  if (!v.demanderCodePorteur) v.demanderCodePorteur = [&ctx] { return DemanderCodePorteurFSE(ctx); };
  if (!v.decrireFacture)
    v.decrireFacture = [&ctx](qint32 code) { invoice::MontrerFactureStockee(ctx, code, false); };
  if (!v.visualiserFacture)
    v.visualiserFacture = [&ctx](qint32 code) { boites::VisualiserFacture(ctx, code); };
  if (!v.suppression.imprimerFacture)
    v.suppression.imprimerFacture = [&ctx](qint32 code) { invoice::ImprimerCopieFSE(ctx, code); };
  return v;
}

// Every caption whole: the buttons of a row share the width of the widest
// (the terminal's buttons take the places of the workstation's), the filter
// boxes that of the longest.
std::pair<int, int> LargeursLegendes(SignFSE& s) {
  // 160 and 122 are the floors, in pixels; a longer caption raises the width of the whole group.
  // The buttons and boxes must already exist, since each is dereferenced here.
  int bouton = 160;
  for (const QString& nom : BoutonsPdT() + BoutonsTLA()) bouton = std::max(bouton, s.boutons[nom]->sizeHint().width());
  int caseFiltre = 122;
  for (QCheckBox* c : s.cases) caseFiltre = std::max(caseFiltre, c->sizeHint().width());
  return {bouton, caseFiltre};
}

}  // namespace

// Works in three stages: build the widgets, load the settings and the list, then connect most of
// the handlers. Filling the controls before the connections keeps the initial values from being
// taken for user changes. Timer1 starts last, once everything a tick touches is in place.
SignFSE::SignFSE(ContexteApplication& ctx, VoisinsSignFSE voisins, QWidget* parent)
    : QDialog(parent), ctx_(ctx), controleur_(ctx, modele_, Completer(ctx, std::move(voisins))) {
  setObjectName(QStringLiteral("SignFSE"));
  setWindowTitle(QStringLiteral("Préparation des factures"));
  setModal(true);
  const QString& ini = ctx_.fichierinilocal;
  // Without a primary screen, a 1920 by 1080 one is assumed, so the settings still get usable
  // dimensions.
  const QRect ecran = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1920, 1080);
  reglages_ = ChargerReglagesSignFSE(ini, Twips(ecran.width()), Twips(ecran.height()));

  TabStrip1 = new QTabBar(this);
  TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
  TabStrip1->addTab(QStringLiteral("Factures du Poste de Travail (PdT)"));
  // This tab exists only when the terminal is active. Other code recognises tabs by the \"PdT\" or
  // \"TLA\" in their text, so those letters must stay in the captions.
  if (ctx_.parametres.tlaactif) TabStrip1->addTab(QStringLiteral("Factures du Terminal Lecteur Applicatif (TLA)"));
  Frame1 = new QGroupBox(QStringLiteral("Sélection des factures à afficher"), this);
  for (int i = 0; i < 9; ++i) {
    cases[static_cast<size_t>(i)] = new QCheckBox(QString::fromUtf8(kLegendesCases[static_cast<size_t>(i)]), Frame1);
    // Five boxes per row: index 7 goes to column 2, row 1, at x = 8 + 250 = 258 and y = 42.
    // resizeEvent recomputes this with the real caption width.
    cases[static_cast<size_t>(i)]->setGeometry(8 + (i % 5) * 125, 20 + (i / 5) * 22, 122, 20);
  }
  // Creates a label and its field, and hands back the label only when asked, as for Label6, whose
  // text changes with the tab. A 62-pixel label leaves a field of 142 - 62 = 80; a 100-pixel one
  // would leave 42, so the minimum of 60 applies.
  auto boite = [&](const char* libelle, int x, int y, QLineEdit*& champ, QLabel** etiquette = nullptr) {
    auto* l = new QLabel(QString::fromUtf8(libelle), Frame1);
    // The label whole; its box takes the rest of the column.
    const int lw = std::max(62, l->sizeHint().width());
    l->setGeometry(x, y, lw, 20);
    if (etiquette) *etiquette = l;
    champ = new QLineEdit(Frame1);
    champ->setGeometry(x + lw + 2, y, std::max(60, 142 - lw), 20);
  };
  boite("N° fact.: ", 8, 68, cNoFSE);
  boite("N° lot : ", 160, 68, cNoLot, &Label6);
  boite("Patient : ", 312, 68, cPatient);
  boite("N° Sécu. : ", 464, 68, cNoSS);
  boite("Date : ", 8, 92, cDateFSE);
  auto* lp = new QLabel(QStringLiteral("Praticien : "), Frame1);
  const int lpw = std::max(62, lp->sizeHint().width());
  lp->setGeometry(160, 92, lpw, 20);
  comboPrat = new QComboBox(Frame1);
  comboPrat->setGeometry(160 + lpw + 2, 92, 300, 22);

  listeFS = new QTableWidget(this);
  listeFS->setObjectName(QStringLiteral("listeFS"));
  listeFS->setColumnCount(8);
  listeFS->setToolTip(QStringLiteral("Double-cliquez pour visualiser le détail de la facture"));
  listeFS->setEditTriggers(QAbstractItemView::NoEditTriggers);
  listeFS->verticalHeader()->hide();
  QStringList entetes;
  for (const char* e : kEntetes) entetes << QString::fromUtf8(e);
  listeFS->setHorizontalHeaderLabels(entetes);
  for (int i = 0; i < 8; ++i) listeFS->setColumnWidth(i, Pixels(reglages_.colonnes[static_cast<size_t>(i)]));
  // Lets eventFilter take printable keys before the table uses them for its own search.
  listeFS->installEventFilter(this);

  const QStringList noms = BoutonsPdT() + BoutonsTLA() + QStringList{QStringLiteral("btok")};
  for (const QString& nom : noms) {
    auto* b = new QPushButton(this);
    b->setObjectName(nom);
    boutons[nom] = b;
  }
  boutons[QStringLiteral("btok")]->setText(QStringLiteral("&Fermer"));
  Timer1 = new QTimer(this);
  Timerconnexion = new QTimer(this);
  Timerconnexion->setObjectName(QStringLiteral("Timerconnexion"));
  Timerconnexion->setInterval(1000);
  // Counts down the shared connection delay, one unit a second, and stops itself at zero. The
  // constructor does not start it; the transmission handler passes it to TransmettreMaintenant.
  connect(Timerconnexion, &QTimer::timeout, this, [this] {
    ctx_.scrutation.compteurattenteconnexion -= 1;
    if (ctx_.scrutation.compteurattenteconnexion <= 0) Timerconnexion->stop();
  });
  Timer1->setInterval(reglages_.timer);

  // The news panel, hidden until a page of the news site is shown.
  Frameactualites = new QFrame(this);
  Frameactualites->setFrameShape(QFrame::StyledPanel);
  Frameactualites->setAutoFillBackground(true);
  WebBrowser1 = new QTextBrowser(Frameactualites);
  // Link clicks would otherwise make the browser widget load the target itself, outside the host
  // check in NavigationTerminee.
  WebBrowser1->setOpenLinks(false);  // a page shows; its links go nowhere
  Label7 = new QLabel(QStringLiteral("En travaux"), Frameactualites);
  Check1 = new QCheckBox(QStringLiteral("Ne plus afficher cette information"), Frameactualites);
  Check2 = new QCheckBox(QStringLiteral("Ne plus afficher aucune information"), Frameactualites);
  Command1 = new QPushButton(QStringLiteral("Fermer"), Frameactualites);
  Frameactualites->hide();
  // One manager serves each news request, so replies that were replaced also end in
  // NavigationTerminee and have to be told apart there.
  reseau_ = new QNetworkAccessManager(this);

  // Load.
  modele_.fenetrePrete = false;
  modele_.selectionAutoAFaire = false;
  ctx_.scrutation.scrutationvitale = false;
  ctx_.scrutation.scrutationcps = false;
  RendreLaFeuilleALaFin(ctx_, this);
  // The care sheet's colours, once its layout has set them: the window takes
  // the background of its prescription labels, the grid that of its
  // beneficiary box (white).
  if (ctx_.feuille.formsoin.formsoincharge) {
    QPalette fond = palette();
    fond.setColor(QPalette::Window, CouleurFeuille(ctx_.feuille.formsoin.param.couleurpl));
    setPalette(fond);
    setAutoFillBackground(true);
    QPalette grille = listeFS->palette();
    grille.setColor(QPalette::Base, Qt::white);
    listeFS->setPalette(grille);
  }
  resize(Pixels(reglages_.width), Pixels(reglages_.height));
  move(Pixels(reglages_.left), Pixels(reglages_.top));
  controleur_.maxfseparlot = reglages_.maxfseparlot;
  modele_.listeARecharger = false;
  PositionnerPDT_TLA();
  // Puts the tab and the empty fields into the model before the defaults are loaded. The
  // practitioner list is still empty, so its index is -1 and the filter gets 0.
  LireFiltres();
  controleur_.ChargerSelectionsDefaut();
  // Has to come before the next LireFiltres: that call copies the boxes into the model and would
  // overwrite the loaded defaults with unticked boxes.
  AppliquerCases();
  // Takes index 0, which shifts the practitioners by one: entry k of the list is praticiens[k -
  // 1].
  comboPrat->addItem(QStringLiteral("(Tous)"));
  modele_.praticiens = ChargerPraticiens(*ctx_.bases, modele_.praticienDefaut, ctx_.cartes.praticien.idpscourant,
                                         modele_.selectionPraticien);
  for (const PraticienListe& p : modele_.praticiens) comboPrat->addItem(p.libelle);
  comboPrat->setCurrentIndex(modele_.selectionPraticien);
  // Read again because the practitioner has only now been chosen, and LoadFS below must see that
  // choice.
  LireFiltres();
  modele_.listeARecharger = false;
  if (!modele_.filtres.tla) ProposerSignatureNonSignees(ctx_);
  controleur_.LoadFS();
  modele_.selectionAuto = reglages_.selectauto;
  if (modele_.selectionAuto != 0) controleur_.SelectionAuto();
  controleur_.ActualiserBoutons(false);
  // Called directly, since the loading steps above do not run inside Gerer.
  Rafraichir();
  // Never narrower than the captions need: the row of buttons ends before
  // "Fermer", the filter frame is the window less 410 twips.
  const auto [largeurBouton, largeurCase] = LargeursLegendes(*this);
  setMinimumWidth(std::max(8 + 4 * (largeurBouton + 5) + 100 + Pixels(150), 8 + 5 * (largeurCase + 3) + 5 + Pixels(410)));
  // Opens the guard in the box handlers connected below.
  chargement_ = false;

  // Handlers.
  for (size_t i = 0; i < cases.size(); ++i) {
    cases[i]->installEventFilter(this);
    // Box 0, \"Toutes\", greys out the other eight while it is ticked. They keep their own ticks,
    // which come back into reach when it is cleared.
    connect(cases[i], &QCheckBox::toggled, this, [this, i](bool) {
      if (chargement_) return;
      if (i == 0)
        for (size_t k = 1; k < cases.size(); ++k) cases[k]->setEnabled(!cases[0]->isChecked());
      LireFiltres();
      controleur_.FiltreModifie();
    });
  }
  for (QLineEdit* l : {cNoFSE, cNoLot, cPatient, cNoSS})
    connect(l, &QLineEdit::textChanged, this, [this] {
      LireFiltres();
      controleur_.FiltreModifie();
    });
  // These four fields get key translation in eventFilter. The patient field is left out, so its
  // typing arrives unchanged.
  for (QLineEdit* l : {cNoFSE, cNoLot, cNoSS, cDateFSE}) l->installEventFilter(this);
  connect(cDateFSE, &QLineEdit::textChanged, this, [this] { DateModifiee(); });
  DateModifiee();
  // The list was loaded above, so a reload request raised by the initial DateModifiee through
  // FiltreModifie is dropped.
  modele_.listeARecharger = false;
  // The activated signal comes from a user's choice and not from setCurrentIndex, which is why
  // PoserFiltres calls ChoisirPraticien itself.
  connect(comboPrat, &QComboBox::activated, this, [this](int index) {
    Gerer("Préparation des factures", [&] {
      LireFiltres();
      controleur_.ChoisirPraticien(index);
    });
  });
  connect(TabStrip1, &QTabBar::currentChanged, this, [this](int index) { ChangementOnglet(index); });
  // The table counts rows from 0 and the controller from 1, so a click on the top row is passed as
  // 1. The column is passed unchanged.
  connect(listeFS, &QTableWidget::cellClicked, this,
          [this](int ligne, int colonne) { Gerer("Préparation des factures", [&] { controleur_.ClicGrille(ligne + 1, colonne); }); });
  // A row made current from the keyboard is the selected row, as a click outside the mark column makes it.
  SuivreLigneAuClavier(listeFS, [this](int ligne) {
    Gerer("Préparation des factures", [&] { controleur_.ClicGrille(ligne + 1, 0); });
  });
  // The cell is not passed on: the first click of the pair has already gone through ClicGrille for
  // that row.
  connect(listeFS, &QTableWidget::cellDoubleClicked, this,
          [this](int, int) { Gerer("Préparation des factures", [&] { controleur_.DoubleClicGrille(); }); });
  connect(boutons[QStringLiteral("bAuto")], &QPushButton::clicked, this,
          [this] { Gerer("Sélection automatique", [&] { controleur_.SelectionAuto(); }); });
  connect(boutons[QStringLiteral("bRien")], &QPushButton::clicked, this,
          [this] { Gerer("Désélection", [&] { controleur_.ToutDeselectionner(); }); });
  connect(boutons[QStringLiteral("bSigner")], &QPushButton::clicked, this,
          [this] { Gerer("Signature de la facture", [&] { controleur_.Signer(); }); });
  connect(boutons[QStringLiteral("bEnvoi")], &QPushButton::clicked, this,
          [this] { Gerer("Préparation des factures", [&] { controleur_.Preparer(); }); });
  // Builds the lots from the marked invoices, then transmits if that succeeded. Reloading the list
  // and proposing the news page happen in both cases, unless an exception leaves the block first.
  connect(boutons[QStringLiteral("bTrans")], &QPushButton::clicked, this, [this] {
    Gerer("Préparation et télétransmission", [&] {
      OptionsPreparation o;
      o.maxfseparlot = controleur_.maxfseparlot;
      o.demanderCodePorteur = [this] { return DemanderCodePorteurFSE(ctx_); };
      // Nothing is sent when no lot was built; the list and the news page follow all the same.
      if (EnvoyerFSESelection(ctx_, controleur_.Marquees(), o).ok) {
        // The window stays shown during the run: hiding a modal window would end it.
        const std::unique_ptr<JambeMessagerie> jambe = messagerie::CreerJambeMessagerie(this);
        OptionsRun run;
        // New processing errors: "Oui" opens their list over this window.
        run.signalerErreurs = [this] {
          retours::SignalerErreursTraitement(ctx_, [this] { boites::AfficherErreursTrans(ctx_, this); });
        };
        run.importerTable = rules::complementaires::ImportateurTable(ctx_, cards::CartesCourantes(ctx_.cartes), this);
        TransmettreMaintenant(ctx_, Appelant::SignFSE, Timerconnexion, *jambe, run);
      }
      // LoadFS reloads the list right here, so a pending request for the next tick is cleared
      // first.
      modele_.listeARecharger = false;
      controleur_.LoadFS();
      controleur_.ActualiserBoutons(false);
      ProposerActualites();
    });
  });
  connect(boutons[QStringLiteral("bImpARL")], &QPushButton::clicked, this, [this] {
    Gerer("Impression de l'accusé de réception", [&] {
      // Ligne gives null when the selected row has no invoice, and then nothing is printed.
      if (const QSqlRecord* r = controleur_.Ligne(modele_.selStartRow))
        ImprimerARL(ctx_, r->value(QStringLiteral("SDES_CODE")).toInt());
    });
  });
  connect(boutons[QStringLiteral("bARL")], &QPushButton::clicked, this,
          [this] { Gerer("Visualisation de l'accusé de réception", [&] { controleur_.VisualiserARL(); }); });
  for (const char* nom : {"bDelete", "bTLA8"})
    connect(boutons[QLatin1String(nom)], &QPushButton::clicked, this,
            [this] { Gerer("Suppression d'une facture", [&] { controleur_.SupprimerFacture(); }); });
  connect(boutons[QStringLiteral("bTLA1")], &QPushButton::clicked, this,
          [this] { Gerer("Sélection automatique", [&] { controleur_.SelectionAutoTLA(); }); });
  // Forwards to the workstation's button, which works although that one is hidden on this tab. A
  // disabled bRien ignores click(), so bTLA2 depends on its enabled state too.
  connect(boutons[QStringLiteral("bTLA2")], &QPushButton::clicked, boutons[QStringLiteral("bRien")], &QPushButton::click);
  connect(boutons[QStringLiteral("bTLA3")], &QPushButton::clicked, this,
          [this] { Gerer("Retour de visite", [&] { controleur_.RetourVisite(); }); });
  connect(boutons[QStringLiteral("bTLA5")], &QPushButton::clicked, this,
          [this] { Gerer("Déchargement des bénéficiaires", [&] { controleur_.DechargerBeneficiaires(); }); });
  connect(boutons[QStringLiteral("bTLA7")], &QPushButton::clicked, this,
          [this] { Gerer("Informations sur le TLA connecté", [&] { controleur_.InformationsTLA(); }); });
  connect(boutons[QStringLiteral("bTLA4")], &QPushButton::clicked, this, [this] {
    Gerer("Chargement des factures dans le TLA", [&] {
      // Changed in the model and not on the widgets, because the next Rafraichir would overwrite
      // the widgets. The refresh and the event pass below then show both buttons greyed before the
      // loading starts.
      modele_.boutons[QStringLiteral("bTLA4")].actif = modele_.boutons[QStringLiteral("bTLA6")].actif = false;
      Rafraichir();
      QApplication::processEvents();  // once: the list timer may reload meanwhile
      const Sablier sablier;
      controleur_.ChargerTLA();
    });
  });
  connect(boutons[QStringLiteral("bTLA6")], &QPushButton::clicked, this,
          [this] { Gerer("Chargement dans le simulateur TLA", [&] { controleur_.ChargerSimulateur(); }); });
  // Closing with this button also forgets the filters kept for each tab; the window's close box
  // does not pass here.
  connect(boutons[QStringLiteral("btok")], &QPushButton::clicked, this, [this] {
    controleur_.OublierFiltresOnglets();
    close();
  });
  connect(Timer1, &QTimer::timeout, this, [this] {
    Gerer("Préparation des factures", [&] {
      // Read once before Tick, which may change the flag, so that setting and restoring the cursor
      // stay paired. The catch block restores it on failure before the error goes on to Gerer.
      const bool recharger = modele_.listeARecharger;
      if (recharger) QApplication::setOverrideCursor(Qt::WaitCursor);
      try {
        controleur_.Tick();
      } catch (...) {
        if (recharger) QApplication::restoreOverrideCursor();
        throw;
      }
      if (recharger) {
        QApplication::restoreOverrideCursor();
        listeFS->setCurrentCell(0, 1);  // a reload leaves the first cell selected
      }
    });
  });
  connect(Command1, &QPushButton::clicked, this, [this] {
    SignalerErreurs(ctx_, QStringLiteral("Actualités"), [&] {
      // Both ticks are stored when the panel is closed with this button, along with the current
      // date; hiding the panel elsewhere stores nothing.
      FermerActualites(ctx_.fichierinilocal, QDate::currentDate(), Check1->isChecked(), Check2->isChecked());
      Frameactualites->hide();
    });
  });
  connect(reseau_, &QNetworkAccessManager::finished, this, [this](QNetworkReply* r) { NavigationTerminee(r); });
  Timer1->start();
}

// reseau_ is a child object, so Qt deletes it only after this class's members are gone. Cutting
// the signal here keeps a late finished from calling NavigationTerminee on a half-destroyed
// window.
SignFSE::~SignFSE() {
  // A page still coming ends without this window.
  reseau_->disconnect(this);
}

// Copies the controls into modele_.filtres and never the other way. Any code that changes the
// filters in the model must apply them to the controls before this runs, or the change is lost.
void SignFSE::LireFiltres() {
  FiltresListe& f = modele_.filtres;
  f.tla = TabStrip1->tabText(TabStrip1->currentIndex()).contains(QLatin1String("TLA"));
  for (size_t i = 0; i < cases.size(); ++i) f.cases[i] = cases[i]->isChecked();
  f.nofse = cNoFSE->text();
  f.nolot = cNoLot->text();
  f.patient = cPatient->text();
  f.noss = cNoSS->text();
  f.datefse = cDateFSE->text();
  const int k = comboPrat->currentIndex();
  // Index 0, \"(Tous)\", and -1, no selection, both give 0, meaning no single practitioner. Index
  // 2 gives praticiens[1]; the upper bound guards against a list box longer than the model's list.
  f.idpsPraticien = k > 0 && k <= modele_.praticiens.size() ? modele_.praticiens[k - 1].idps : 0;
}

// Takes a snapshot for ChangerOnglet, so the tab being left can get its filters back later. It
// keeps the practitioner as a list index, which PoserFiltres can set directly.
FiltresOnglet SignFSE::FiltresDesControles() const {
  FiltresOnglet f;
  for (size_t i = 0; i < cases.size(); ++i) f.cases[i] = cases[i]->isChecked();
  f.praticien = comboPrat->currentIndex();
  f.patient = cPatient->text();
  f.noss = cNoSS->text();
  f.nolot = cNoLot->text();
  f.nofse = cNoFSE->text();
  f.datefse = cDateFSE->text();
  return f;
}

// Signals stay on, so each box or field that really changes runs its handler and updates the
// model. The practitioner is the exception: setCurrentIndex does not emit activated, so the
// filters are read and the controller told by hand.
void SignFSE::PoserFiltres(const FiltresOnglet& f) {
  for (size_t i = 0; i < cases.size(); ++i) cases[i]->setChecked(f.cases[i]);
  if (f.praticien != comboPrat->currentIndex()) {
    comboPrat->setCurrentIndex(f.praticien);
    LireFiltres();
    controleur_.ChoisirPraticien(f.praticien);
  }
  cPatient->setText(f.patient);
  cNoSS->setText(f.noss);
  cNoLot->setText(f.nolot);
  cNoFSE->setText(f.nofse);
  cDateFSE->setText(f.datefse);
}

void SignFSE::ChangementOnglet(int index) {
  // Keeps the previous index, since currentChanged gives only the new one.
  const int quitte = std::exchange(ongletAffiche_, index);
  const bool pdt = TabStrip1->tabText(quitte).contains(QLatin1String("PdT"));
  // Set from the tab being left: 0 for the workstation's, 1 for the terminal's.
  modele_.ongletCourant = pdt ? 0 : 1;
  // Before the first tick only the strip shows the new tab.
  if (!modele_.fenetrePrete) return;
  Gerer("Préparation des factures", [&] {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool versTLA = !TabStrip1->tabText(index).contains(QLatin1String("PdT"));
    try {
      std::optional<FiltresOnglet> remettre;
      // The controls still show the old tab's filters here, so they are passed to be kept. If the
      // controller has filters stored for the new tab, they come back in remettre.
      controleur_.ChangerOnglet(versTLA, FiltresDesControles(), remettre);
      if (remettre) PoserFiltres(*remettre);
      // Ticks are held off while filters, buttons and list are changed over. Both the normal path
      // and the catch block start the timer again; without that the list would stop refreshing
      // after an error.
      Timer1->stop();
      LireFiltres();
      if (controleur_.ChargerSelectionsDefaut()) AppliquerCases();
      PositionnerPDT_TLA();
      controleur_.TerminerChangementOnglet();
      listeFS->setCurrentCell(0, 1);
      Timer1->start();
    } catch (...) {
      Timer1->start();
      QApplication::restoreOverrideCursor();
      throw;
    }
    QApplication::restoreOverrideCursor();
  });
}

// Applies the model's box states to the screen. Signals are blocked because the toggled handler
// calls LireFiltres, which would read boxes not yet set and overwrite the very values being
// applied.
void SignFSE::AppliquerCases() {
  for (size_t i = 0; i < cases.size(); ++i) {
    const QSignalBlocker bloque(cases[i]);
    cases[i]->setChecked(modele_.filtres.cases[i]);
  }
  // Done by hand, as the blocked handler of box 0 could not do it.
  for (size_t k = 1; k < cases.size(); ++k) cases[k]->setEnabled(!cases[0]->isChecked());
  LireFiltres();
}

// Reformatting calls setText, which re-enters this method through textChanged; the outer call then
// returns, so the filter is read once. This ends only because formatting an already formatted date
// leaves it unchanged.
void SignFSE::DateModifiee() {
  const QString texte = cDateFSE->text();
  const QString formate = FormaterDateFiltre(texte);
  if (formate != texte) {
    cDateFSE->setText(formate);  // comes back here with the formatted text
    return;
  }
  QPalette p = cDateFSE->palette();
  // An invalid date turns red but is still passed on to the filters below.
  p.setColor(QPalette::Text, DateFiltreValide(texte) ? palette().color(QPalette::WindowText) : QColor(Qt::red));
  cDateFSE->setPalette(p);
  LireFiltres();
  controleur_.FiltreModifie();
}

// Opens the dialog on the frame of the current tab: 2 for the terminal, 1 for the workstation. A
// given executer runs it in place of exec; the dialog lives on the stack, so the reference must
// not be kept after the call.
void SignFSE::OuvrirParamSelections(const std::function<void(QDialog&)>& executer) {
  ParamSelections dialogue(ctx_, modele_.filtres.tla ? 2 : 1, this);
  if (executer)
    executer(dialogue);
  else
    dialogue.exec();
  // Whatever closed it, the selected tab's boxes take the stored defaults.
  if (controleur_.ApresParamSelections()) AppliquerCases();
}

// Returns true once a request has started, not when a page is shown; the outcome arrives later in
// NavigationTerminee.
bool SignFSE::NaviguerActualites() {
  const QString adresse = AdresseActualites(ctx_.fichierinilocal, QDate::currentDate());
  if (adresse.isEmpty()) return false;  // no news site set: nothing is fetched
  // The page asked before is dropped (its end is no longer ours).
  if (QNetworkReply* ancienne = std::exchange(navigation_, nullptr)) ancienne->abort();
  const QUrl url(adresse);
  // Remembered because up to five redirects are followed, and the final address must still be on
  // this host for the page to be shown.
  hoteActualites_ = url.host();
  QNetworkRequest requete(url);
  requete.setTransferTimeout(15000);
  requete.setMaximumRedirectsAllowed(5);
  navigation_ = reseau_->get(requete);
  QNetworkReply* reponse = navigation_;
  // Stops a reply as soon as it passes 2 MiB. The abort counts as an error, so NavigationTerminee
  // hides the panel. Using the reply as context ends the connection with it.
  connect(reponse, &QNetworkReply::downloadProgress, reponse, [reponse](qint64 recus, qint64) {
    if (recus > TailleMaxActualites) reponse->abort();
  });
  return true;
}

// Unlike the double click on the background, this first checks the date against the stored
// refusals, and returns false without any request when the user does not want the page.
bool SignFSE::ProposerActualites() {
  const QString& ini = ctx_.fichierinilocal;
  const QDate jour = QDate::currentDate();
  if (!ActualitesAOuvrir(jour, LireEntier(ini, "actualites", "aucune", 0), LireTexte(ini, "actualites", "dejavu")))
    return false;
  // Only this path clears the flag. After a 404, a page fetched by double click is loaded into the
  // browser but the panel stays hidden until this runs again.
  modele_.actualitesAbsentes = false;
  return NaviguerActualites();
}

void SignFSE::NavigationTerminee(QNetworkReply* reponse) {
  // Done before any return, because the receiver owns the reply, including replaced ones. Deletion
  // is deferred since this runs from the manager's signal about that reply.
  reponse->deleteLater();
  if (reponse != navigation_) return;  // a navigation replaced by a later one
  navigation_ = nullptr;
  // Without an HTTP answer the attribute is missing and reads as 0; the error test further down
  // handles that case.
  const int statut = reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (statut == 404) {
    Frameactualites->hide();
    modele_.actualitesAbsentes = true;
    return;
  }
  // Only a page of the news site is shown; any other end hides the panel.
  if (reponse->error() != QNetworkReply::NoError || reponse->url().host() != hoteActualites_) {
    Frameactualites->hide();
    return;
  }
  const QByteArray page = reponse->read(TailleMaxActualites);
  // Looks for the encoding declared in the page itself; when none can be used, the bytes are read
  // as UTF-8.
  QStringDecoder decodeur = QStringDecoder::decoderForHtml(page);
  WebBrowser1->setHtml(decodeur.isValid() ? QString(decodeur(page)) : QString::fromUtf8(page));
  if (modele_.actualitesAbsentes) return;
  PlacerActualites();
  Frameactualites->show();
  Frameactualites->raise();
}

// Covers most of the window, working in twips. The browser starts at 200 and ends at hauteur -
// hautBouton - 150, which leaves 50 twips above the row of boxes and button at hauteur - 100 -
// hautBouton.
void SignFSE::PlacerActualites() {
  const int largeur = Twips(width()) - 180, hauteur = Twips(height()) - 520;
  Frameactualites->setGeometry(Pixels(30), 0, Pixels(largeur), Pixels(hauteur));
  const int hautBouton = Twips(Command1->sizeHint().height());
  const int bas = hauteur - 100 - hautBouton;
  Label7->setGeometry(Pixels(100), Pixels(50), Pixels(2000), Pixels(200));
  Check1->setGeometry(Pixels(100), Pixels(bas), Pixels(3300), Pixels(hautBouton));
  Check2->setGeometry(Pixels(3500), Pixels(bas), Pixels(3300), Pixels(hautBouton));
  Command1->setGeometry(Pixels(largeur - 1300), Pixels(bas), Pixels(1200), Pixels(hautBouton));
  WebBrowser1->setGeometry(Pixels(100), Pixels(200), Pixels(largeur - 200), Pixels(hauteur - hautBouton - 350));
  WebBrowser1->show();
}

void SignFSE::mouseDoubleClickEvent(QMouseEvent* evenement) {
  // A double click on the window's background loads the week's news page.
  SignalerErreurs(ctx_, QStringLiteral("Actualités"), [&] { NaviguerActualites(); });
  QDialog::mouseDoubleClickEvent(evenement);
}

// Adapts the shared controls to the current tab. It must run after the workstation's buttons have
// been placed, because the terminal's copy their positions.
void SignFSE::PositionnerPDT_TLA() {
  const bool tla = TabStrip1->tabText(TabStrip1->currentIndex()).contains(QLatin1String("TLA"));
  for (const QString& b : BoutonsPdT()) boutons[b]->setVisible(!tla);
  for (const QString& b : BoutonsTLA()) boutons[b]->setVisible(tla);
  // Leaves \"Toutes\" and boxes 4 and 5 for the terminal. Hidden boxes keep their ticks, and
  // LireFiltres still reads them.
  for (int i : {1, 2, 3, 6, 7, 8}) cases[static_cast<size_t>(i)]->setVisible(!tla);
  cases[4]->setText(tla ? QStringLiteral("A charger") : QStringLiteral("Non signées"));
  cases[5]->setText(tla ? QStringLiteral("Chargées") : QStringLiteral("Signées"));
  Label6->setText(tla ? QStringLiteral("N° TLA : ") : QStringLiteral("N° lot : "));
  Frame1->setTitle(tla ? QStringLiteral("Sélection des factures TLA à afficher")
                       : QStringLiteral("Sélection des factures PdT à afficher"));
  const QStringList pdt = BoutonsPdT(), tlaNoms = BoutonsTLA();
  // Pairs the two lists by index, so BoutonsTLA must have at least as many names as BoutonsPdT, in
  // matching order.
  for (int i = 0; i < pdt.size(); ++i) boutons[tlaNoms[i]]->setGeometry(boutons[pdt[i]]->geometry());
}

void SignFSE::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The settings may make "&Signer la facture" the default button in place of the design's.
  if (reglages_.boutondef == 2) {
    boutons[QStringLiteral("bEnvoi")]->setDefault(false);
    boutons[QStringLiteral("bSigner")]->setDefault(true);
  }
}

// Copies the model to the widgets, one way only: a text or state set directly on a button listed
// in the model lasts until the next call. modele_.marques must hold an entry for each line of the
// list.
void SignFSE::Rafraichir() {
  const bool tla = modele_.filtres.tla;
  listeFS->setHorizontalHeaderItem(1, new QTableWidgetItem(tla ? QStringLiteral("No série TLA") : QStringLiteral("Lot")));
  const int n = static_cast<int>(modele_.liste.lignes.size());
  // An empty list keeps one blank row.
  if (listeFS->rowCount() != std::max(n, 1)) listeFS->setRowCount(std::max(n, 1));
  for (int r = 0; r < n; ++r) {
    const auto cellules = CellulesLigne(modele_.liste.lignes[r], tla);
    for (int c = 0; c < 7; ++c) {
      auto* item = listeFS->item(r, c);
      // Items are created once and reused, so a refresh only changes their text.
      if (!item) listeFS->setItem(r, c, item = new QTableWidgetItem);
      item->setText(cellules[static_cast<size_t>(c)]);
    }
    auto* sel = listeFS->item(r, 7);
    if (!sel) listeFS->setItem(r, 7, sel = new QTableWidgetItem);
    sel->setText(modele_.marques[static_cast<size_t>(r)] ? QStringLiteral("Oui") : QString());
  }
  // The remaining row may still hold the last invoice's text, which has to go.
  if (n == 0) listeFS->clearContents();
  for (auto it = modele_.boutons.cbegin(); it != modele_.boutons.cend(); ++it)
    if (QPushButton* b = boutons.value(it.key())) {
      b->setEnabled(it->actif);
      b->setText(it->legende);
    }
  if (!modele_.titre.isEmpty()) setWindowTitle(modele_.titre);
}

// Lays the window out from the sizes Disposer returns in twips. Captions are measured again each
// time, since the buttons' texts come from the model and can change.
void SignFSE::resizeEvent(QResizeEvent* evenement) {
  QDialog::resizeEvent(evenement);
  const DispositionSignFSE d =
      Disposer(Twips(width()), Twips(height()), Twips(HautListe), Twips(100), Twips(160), TabStrip1->count() > 1);
  // The window is too small for the layout. Resizing brings a new resize event that does the
  // placing, so this one stops here.
  if (d.agrandir) {
    resize(Pixels(d.agrandir->first), Pixels(d.agrandir->second));
    return;
  }
  const auto [largeurBouton, largeurCase] = LargeursLegendes(*this);
  for (int i = 0; i < 9; ++i)
    cases[static_cast<size_t>(i)]->setGeometry(8 + (i % 5) * (largeurCase + 3), 20 + (i / 5) * 22, largeurCase, 20);
  TabStrip1->setGeometry(8, 4, Pixels(d.largeurOnglets), 24);
  // Each tab takes its share of the strip, whatever the length of its caption.
  TabStrip1->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; }").arg(Pixels(d.largeurOnglet)));
  Frame1->setGeometry(10, 30, Pixels(d.largeurFiltres), HautListe - 38);
  listeFS->setGeometry(8, HautListe, Pixels(d.largeurListe), std::max(Pixels(d.hauteurListe), 40));
  const QStringList haut{QStringLiteral("bAuto"), QStringLiteral("bSigner"), QStringLiteral("bImpARL"), QStringLiteral("bARL")};
  const QStringList bas{QStringLiteral("bRien"), QStringLiteral("bEnvoi"), QStringLiteral("bTrans"), QStringLiteral("bDelete")};
  for (int i = 0; i < 4; ++i) {
    // At the minimum width of 160 the four columns start at 8, 173, 338 and 503 pixels, the same
    // for both rows.
    const int x = 8 + i * (largeurBouton + 5);
    boutons[haut[i]]->setGeometry(x, Pixels(d.hautRangeeHaute), largeurBouton, 24);
    boutons[bas[i]]->setGeometry(x, Pixels(d.hautRangeeBasse), largeurBouton, 24);
  }
  boutons[QStringLiteral("btok")]->setGeometry(Pixels(d.gaucheFermer), Pixels(d.hautRangeeBasse), 100, 24);
  // Comes after the loop above, whose positions it copies to the terminal's buttons.
  PositionnerPDT_TLA();
  if (Frameactualites->isVisible()) PlacerActualites();
}

// Saves the layout and unloads the controller once. Closing a visible dialog gets here twice, from
// closeEvent and then from done through reject, and decharge_ stops the second pass. It is set
// before the work, so a nested close cannot start it again.
void SignFSE::Decharger() {
  if (decharge_) return;
  decharge_ = true;
  SignalerErreurs(ctx_, QStringLiteral("Fermeture de la préparation des factures"), [&] {
    std::array<int, 8> colonnes{};
    for (int i = 0; i < 8; ++i) colonnes[static_cast<size_t>(i)] = Twips(listeFS->columnWidth(i));
    // The second argument is false for a minimised or maximised window, whose size is not the
    // user's normal one. The position goes in as top, then left.
    EnregistrerReglagesSignFSE(ctx_.fichierinilocal, !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)),
                               Twips(width()), Twips(height()), Twips(y()), Twips(x()), colonnes);
    controleur_.Decharger();
    ProposerPurge(ctx_);
  });
  Timer1->stop();
}

void SignFSE::closeEvent(QCloseEvent* evenement) {
  // A window never shown is not rejected by its close: unloaded here.
  Decharger();
  QDialog::closeEvent(evenement);
}

// Accepting, rejecting and Escape end here without a close event, so unloading in closeEvent alone
// would miss them.
void SignFSE::done(int resultat) {
  Decharger();
  QDialog::done(resultat);
}

// Returning true consumes the event; false lets the widget handle it as usual. It serves three
// kinds of widget: filter boxes, search fields and the grid.
bool SignFSE::eventFilter(QObject* objet, QEvent* evenement) {
  // A right button press on a filter box opens the default-filter dialog.
  if (evenement->type() == QEvent::MouseButtonPress &&
      std::find(cases.begin(), cases.end(), objet) != cases.end()) {
    // Other buttons must reach the box, or it could no longer be ticked.
    if (static_cast<QMouseEvent*>(evenement)->button() != Qt::RightButton) return false;
    Gerer("Paramétrage des sélections par défaut", [&] { OuvrirParamSelections(); });
    return true;
  }
  // Search boxes: the French digit row gives digits; the date box steps a date.
  if (evenement->type() == QEvent::KeyPress &&
      (objet == cNoFSE || objet == cNoLot || objet == cNoSS || objet == cDateFSE)) {
    auto* boite = static_cast<QLineEdit*>(objet);
    auto* touche = static_cast<QKeyEvent*>(evenement);
    const QString texte = touche->text();
    // Arrows and similar keys carry no text and go straight to the field.
    if (texte.size() != 1) return false;
    const bool pave = touche->modifiers().testFlag(Qt::KeypadModifier);
    int code = texte.front().unicode();
    if (boite == cDateFSE) {
      QString date = boite->text();
      // ToucheDate may rewrite its copy of the date and return 0. The whole text is then replaced
      // and the key consumed, instead of a character being inserted.
      code = ToucheDate(date, code, pave);
      if (code == 0) {
        boite->setText(date);
        return true;
      }
    } else {
      code = ToucheRecherche(code, pave);
    }
    // An unchanged code leaves the key to the field. Otherwise the translated character is
    // inserted in its place: if \"&\" (38) comes back as \"1\" (49), only the digit appears.
    if (code == texte.front().unicode()) return false;
    boite->insert(QString(QChar(code)));
    return true;
  }
  if (objet == listeFS && evenement->type() == QEvent::KeyPress) {
    const QString texte = static_cast<QKeyEvent*>(evenement)->text();
    // Printable characters go to the controller and are kept from the table. Arrows and control
    // keys fall through, so moving around the grid still works.
    if (!texte.isEmpty() && texte.front().isPrint()) {
      const QChar c = texte.front();
      Gerer("Préparation des factures", [&] { controleur_.ToucheGrille(c); });
      return true;
    }
  }
  return QDialog::eventFilter(objet, evenement);
}

}  // namespace velorand::transmission
