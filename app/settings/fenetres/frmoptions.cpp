/*
 * Builds the options dialog, loads the settings into it, checks them and saves them. Most controls
 * come from a catalogue held by modele_ and are turned into widgets by liaison_; the two link tabs
 * and the parameter grid are built by hand here and have their own load and save code. The
 * constructor ends with charge_options, so every widget must exist by then. OK and Apply both run
 * controle_options and then update_options, which lets the model drive the save and call back into
 * the window at set steps. The fields of the link tabs belong to the practitioner current in List2
 * or List3, and changing that row reloads them.
 */
#include "settings/fenetres/frmoptions.h"

#include "common/contexte.h"
#include "common/journal.h"
#include "common/profil.h"
#include "common/touches_saisie.h"
#include "printing/fenetres/impression_qt.h"
#include "settings/aides_options.h"
#include "transmission/fenetres/param_selections.h"
#include "velorand/utf8_qt.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QTabBar>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QScreen>
#include <QSysInfo>

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>

#include <tuple>
#include <QVBoxLayout>

namespace velorand::settings {


// The model is created as a child of the view, so it goes away with it.
GrilleParametres::GrilleParametres(ContexteApplication& ctx, QWidget* parent)
    : QTableView(parent), modele_(new ModeleGrilleParametres(ctx, this)) {
  setObjectName(QStringLiteral("dbgParam"));
  setModel(modele_);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  // Tab leaves the grid for the next control instead of walking through the cells.
  setTabKeyNavigation(false);
  horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  horizontalHeader()->setSectionResizeMode(1, QHeaderView::Interactive);
  // 4005 twips at 15 to the pixel make 267 pixels; the first column stretches over what is left.
  horizontalHeader()->resizeSection(1, 4005 / 15);
  verticalHeader()->setVisible(true);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

// Stores a cell edit still open, since the model does not hold the typed value until the editor is
// committed. update_options calls it just before the grid is saved; without an open edit it does
// nothing.
void GrilleParametres::validerSaisie() {
  if (state() != QAbstractItemView::EditingState) return;
  // The open editor: the one with the focus, else the one the delegate put on the viewport.
  QWidget* editeur = QApplication::focusWidget();
  // The focus may sit on a child inside the editor, so the loop climbs to the widget placed
  // directly on the viewport, which is the one the view knows as its editor.
  if (editeur && isAncestorOf(editeur)) {
    while (editeur->parentWidget() && editeur->parentWidget() != viewport()) editeur = editeur->parentWidget();
  } else {
    // Here the focus is outside the grid, for example on the button just clicked, so the editor is
    // looked for among the viewport's visible direct children; the last one found is kept.
    editeur = nullptr;
    for (QWidget* w : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->isVisible()) editeur = w;
  }
  if (!editeur) return;
  // Commit must come before close: closing the editor releases it, and the typed value with it.
  commitData(editeur);
  closeEditor(editeur, QAbstractItemDelegate::NoHint);
}

// The order of construction matters: the model's callbacks and the catalogue's widgets first, then
// the hand-built tabs, then the tab order, and the loading last of all.
FrmOptions::FrmOptions(ContexteApplication& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), liaison_(ctx, modele_, this) {
  setObjectName(QStringLiteral("frmOptions"));
  setWindowTitle(QStringLiteral("Options"));
  auto* vbox = new QVBoxLayout(this);
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  vbox->addWidget(SSTab1);

  // The catalogue's controls: each frame on its tab, each control in its frame.
  modele_.bip = [] { QApplication::beep(); };
  // The colours are kept as 0xBBGGRR.
  modele_.choisirCouleur = [this](qint32 actuelle) -> std::optional<qint32> {
    // The lowest byte is red and the highest blue: 0x336699 gives red 0x99, green 0x66 and blue
    // 0x33. The return below packs them back in the same order, so an unchanged colour keeps its
    // value.
    const QColor depart(actuelle & 0xFF, (actuelle >> 8) & 0xFF, (actuelle >> 16) & 0xFF);
    const QColor c = QColorDialog::getColor(depart, this);
    // A cancelled colour dialog gives an invalid colour; the empty result tells the caller that
    // nothing was chosen.
    if (!c.isValid()) return std::nullopt;
    return static_cast<qint32>(c.red() | (c.green() << 8) | (c.blue() << 16));
  };
  liaison_.creer();
  QMap<QString, QVBoxLayout*> pages, cadres;
  // Gives the layout of the tab with this title and creates the tab on first request, so frames
  // sharing a title land on one page.
  auto page = [&](const QString& titre) {
    if (!pages.contains(titre)) {
      auto* w = new QWidget(SSTab1);
      pages[titre] = new QVBoxLayout(w);
      SSTab1->addTab(w, titre);
    }
    return pages[titre];
  };
  modele_.choisirFichier = [this](const QString& titre, const QString& filtre) -> std::optional<QString> {
    const QString f = QFileDialog::getOpenFileName(this, titre, QString(), filtre);
    if (f.isEmpty()) return std::nullopt;
    // Qt answers with forward slashes; the path is handed on in the platform's own form.
    return QDir::toNativeSeparators(f);
  };
  modele_.avertir = [this](const QString& texte) {
    ctx_.dialogues.message(QStringLiteral("Velorand"), texte, Dialogues::Icone::Exclamation);
  };
  // These three are asked for up front, so they exist even if no frame of the catalogue falls on
  // them.
  for (const char* titre : {"Général", "Facture", "Praticien"}) page(QString::fromUtf8(titre));
  // One pass does the placing, so a frame must come before its controls in noms(): a control is
  // added only if its parent's layout is already in `cadres`. Top-level frames go to a tab, nested
  // ones into their parent frame.
  for (const QString& nom : modele_.noms()) {
    QWidget* w = liaison_.widget(nom);
    if (!w) continue;
    const QString cadre = modele_.c(nom).parent;
    if (modele_.c(nom).genre == GenreControle::Cadre) cadres[nom] = new QVBoxLayout(w);
    if (cadre.isEmpty() && modele_.c(nom).genre == GenreControle::Cadre)
      page(OngletDuCadre(nom))->addWidget(w);
    else if (cadres.contains(cadre))
      cadres[cadre]->addWidget(w);
  }
  modele_.brancher(N(frmoptions::kSupprimerPrescripteur), Evenement::Click, [this] { SupprimerPrescripteur(ctx_, modele_); });
  // Scrolling the receipt printers' list selects the first printer shown.
  if (auto* imprimantes = qobject_cast<QListWidget*>(liaison_.widget(N(frmoptions::kImprimanteRecu))))
    connect(imprimantes->verticalScrollBar(), &QScrollBar::valueChanged, imprimantes, [imprimantes] {
      // The point is in viewport coordinates, one pixel inside the top left corner, so it falls on
      // the top visible row; an empty list gives null there.
      if (QListWidgetItem* premier = imprimantes->itemAt(QPoint(1, 1))) imprimantes->setCurrentItem(premier);
    });
  Command10 = new QPushButton(QStringLiteral("Paramétrage des sélections par défaut"), this);
  Command10->setObjectName(QStringLiteral("Command10"));
  page(QStringLiteral("Général"))->addWidget(Command10);
  page(QStringLiteral("Général"))->addStretch();
  connect(Command10, &QPushButton::clicked, this, [this] {
    SignalerErreurs(ctx_, windowTitle(), [this] {
      transmission::ParamSelections dialogue(ctx_, 0, this);
      // When set, executerParamSelections takes the dialog in place of the modal exec, which would
      // otherwise block until the user closes it.
      if (executerParamSelections)
        executerParamSelections(dialogue);
      else
        dialogue.exec();
    });
  });
  auto* onglet = new QWidget(SSTab1);
  auto* grille = new QVBoxLayout(onglet);
  dbgParam = new GrilleParametres(ctx_, onglet);
  grille->addWidget(dbgParam);
  SSTab1->addTab(onglet, QStringLiteral("Paramètres"));

  // The accounting link of the practitioner chosen in List2.
  QWidget* lien = page(QStringLiteral("Lien Lb2035"))->parentWidget();
  lien->setObjectName(QStringLiteral("ongletLb2035"));
  List2 = new QListWidget(lien);
  List2->setObjectName(QStringLiteral("List2"));
  // Inserted at positions 0 and 1 so that the list and its form stand above anything the catalogue
  // loop may have put on the same tab.
  page(QStringLiteral("Lien Lb2035"))->insertWidget(0, List2);
  formulaireLb2035_ = new QWidget(lien);
  page(QStringLiteral("Lien Lb2035"))->insertWidget(1, formulaireLb2035_);
  auto* formulaire = new QFormLayout(formulaireLb2035_);
  // Creates one line edit, stores it in the member passed by reference and adds its row. With a
  // fourth argument it also makes a browse button beside the box and stores that pointer.
  auto boite = [&](QLineEdit*& e, const char* nom, const char* legende, QPushButton** parcourir = nullptr) {
    e = new QLineEdit(formulaireLb2035_);
    e->setObjectName(QString::fromLatin1(nom));
    if (!parcourir) {
      formulaire->addRow(QString::fromUtf8(legende), e);
      return;
    }
    auto* ligne = new QHBoxLayout;
    ligne->addWidget(e);
    *parcourir = new QPushButton(QStringLiteral("Parcourir"), formulaireLb2035_);
    ligne->addWidget(*parcourir);
    formulaire->addRow(QString::fromUtf8(legende), ligne);
  };
  boite(cheminlien, "Text1", "Chemin du fichier de lien banques", &Command2);
  boite(cheminlb, "Text2", "Chemin de l'exécutable Lb2035", &Command3);
  boite(cheminrecettes, "Text7", "Chemin du fichier des recettes");
  boite(cheminnoemie, "Text15", "Chemin du fichier des retours NOEMIE");
  boite(prefixe, "Text6", "Suffixe des actes");
  // The three accounts in their frame, the two third-party codes under their columns.
  auto* comptes = new QGroupBox(QStringLiteral("Comptes de recettes"), formulaireLb2035_);
  comptes->setObjectName(QStringLiteral("FrameComptes"));
  auto* grilleComptes = new QGridLayout(comptes);
  // The table holds the addresses of the member pointers, which are still null here; the loop
  // below creates each box and fills the member through its address.
  const std::tuple<QLineEdit**, const char*, const char*, const char*> colonnes[] = {
      {&cpterecettes, "Text14", "Numéro de compte de recettes (7000, 7010,..)", "Numéro de compte de recettes (7000, 7010,..)"},
      {&cptetiersamo, "Text8", "TP AMO", "Code tiers payant AMO automatique"},
      {&cptetiersmut, "Text9", "TP Comp", "Code tiers payant mutuelle automatique"}};
  int colonne = 0;
  for (const auto& [e, nom, titre, aide] : colonnes) {
    *e = new QLineEdit(comptes);
    (*e)->setObjectName(QString::fromLatin1(nom));
    (*e)->setToolTip(QString::fromUtf8(aide));
    // Caption on row 0, box on row 1. The column moves on only in the second call, so both share
    // it.
    grilleComptes->addWidget(new QLabel(QString::fromUtf8(titre), comptes), 0, colonne);
    grilleComptes->addWidget(*e, 1, colonne++);
  }
  formulaire->addRow(comptes);
  auto* groupe = new QGroupBox(QStringLiteral("Actes CCAM"), formulaireLb2035_);
  auto* options = new QHBoxLayout(groupe);
  const char* legendes[] = {"Tels quels", "Code Regroupement", "Table de correspondance"};
  // The index of a button is the value kept in lboptccam: 0 for "Tels quels", 1 for "Code
  // Regroupement", 2 for the table. montrerLb2035 and lireLb2035 rely on this order.
  for (int i = 0; i < 3; ++i) {
    optccam[i] = new QRadioButton(QString::fromUtf8(legendes[i]), groupe);
    optccam[i]->setObjectName(QStringLiteral("Option4(%1)").arg(i));
    options->addWidget(optccam[i]);
    // "Tels quels" or "Code Regroupement" hide the correspondence table's button for the dialog's life.
    if (i < 2)
      connect(optccam[i], &QRadioButton::toggled, this, [this](bool coche) {
        // Command9 is created after this connection, which is fine because the member is read when
        // the button toggles, not when the lambda is made. No button may be checked before
        // Command9 exists.
        if (coche) Command9->hide();
      });
  }
  Command9 = new QPushButton(QStringLiteral("Table"), groupe);
  Command9->setObjectName(QStringLiteral("Command9"));
  options->addWidget(Command9);
  formulaire->addRow(groupe);
  exportrsp = new QCheckBox(QStringLiteral("Export automatique des RSP"), formulaireLb2035_);
  exportrsp->setObjectName(QStringLiteral("traiterretours"));
  formulaire->addRow(exportrsp);
  defaut7 = new QPushButton(QStringLiteral("Valeurs par défaut (version Lb2035 >=7.0)"), formulaireLb2035_);
  defaut7->setObjectName(QStringLiteral("Command13"));
  defaut6 = new QPushButton(QStringLiteral("Valeurs par défaut (version Lb2035 < 7.0)"), formulaireLb2035_);
  defaut6->setObjectName(QStringLiteral("Command7"));
  formulaire->addRow(defaut7);
  formulaire->addRow(defaut6);
  // Runs for a click and also for the setCurrentRow of charge_options, which is how the first
  // practitioner's settings get shown. Text typed for the previous practitioner is replaced, as
  // only update_options stores the form.
  connect(List2, &QListWidget::currentRowChanged, this, [this](int) {
    SignalerErreurs(ctx_, windowTitle(), [&] {
      // Clearing the list also changes the current row, to none; the test keeps that case from
      // reading a null item.
      if (!List2->currentItem()) return;
      // lu_ keeps the settings as read, because lireLb2035 needs them for a value the radio
      // buttons cannot show. The item's user data is the practitioner's idps.
      lu_ = LireReglagesLb2035(ctx_, List2->currentItem()->data(Qt::UserRole).toInt());
      montrerLb2035(lu_);
    });
  });
  // Browsing needs a practitioner chosen first.
  for (const auto& [bouton, boiteChemin, filtre] :
       {std::tuple{Command2, cheminlien, "Fichier de lien banques v7 (Lb2035.mdb);;Fichier de lien banques (lbfsys.inf)"},
        std::tuple{Command3, cheminlb, "Lb2035 V7 (Lb2035.exe);;Lb2035 V6 (Wlb.exe)"}})
    connect(bouton, &QPushButton::clicked, this, [this, b = boiteChemin, f = filtre] {
      // The button's target box and filter are copied into the lambda, since the loop's variables
      // are gone by the time of a click.
      if (!List2->currentItem()) {
        ctx_.dialogues.message(QStringLiteral("Velorand"), QStringLiteral("Choisissez un praticien !"));
        return;
      }
      if (const auto choisi = modele_.choisirFichier(QString(), QString::fromUtf8(f))) b->setText(*choisi);
    });

  // The practice program's two paths of the practitioner chosen in List3.
  auto* orvomed = new QWidget(SSTab1);
  orvomed->setObjectName(QStringLiteral("ongletOrvomed"));
  auto* vOrvomed = new QVBoxLayout(orvomed);
  List3 = new QListWidget(orvomed);
  List3->setObjectName(QStringLiteral("List3"));
  vOrvomed->addWidget(List3);
  auto* fOrvomed = new QFormLayout;
  vOrvomed->addLayout(fOrvomed);
  cheminini = new QLineEdit(orvomed);
  cheminini->setObjectName(QStringLiteral("Text3"));
  Command4 = new QPushButton(QStringLiteral("Parcourir"), orvomed);
  Command4->setObjectName(QStringLiteral("Command4"));
  auto* ligneIni = new QHBoxLayout;
  ligneIni->addWidget(cheminini);
  ligneIni->addWidget(Command4);
  fOrvomed->addRow(QStringLiteral("Chemin du fichier ini"), ligneIni);
  cheminfichierlien = new QLineEdit(orvomed);
  cheminfichierlien->setObjectName(QStringLiteral("Text4"));
  fOrvomed->addRow(QStringLiteral("Chemin du fichier de lien"), cheminfichierlien);
  vOrvomed->addStretch();
  SSTab1->addTab(orvomed, QStringLiteral("Lien Orvomed"));
  connect(List3, &QListWidget::currentRowChanged, this, [this](int) {
    SignalerErreurs(ctx_, windowTitle(), [&] {
      // As for List2, there may be no current row after the list is cleared.
      if (!List3->currentItem()) return;
      const LienOrvomed l = LireLienOrvomed(ctx_, List3->currentItem()->data(Qt::UserRole).toInt());
      cheminini->setText(l.chefini);
      cheminfichierlien->setText(l.cheflien);
    });
  });
  connect(Command4, &QPushButton::clicked, this, [this] {
    if (const auto choisi = modele_.choisirFichier(QString(), QStringLiteral("Ini Orvomed (*.ini)")))
      cheminini->setText(*choisi);
  });
  for (QPushButton* d : {defaut7, defaut6})
    connect(d, &QPushButton::clicked, this, [this, d] {
      SignalerErreurs(ctx_, {}, [&] {
        // The defaults are applied over what the form shows now, not over the stored settings, and
        // are only displayed: OK or Apply still has to save them. The last argument is true for
        // the 7.0 and later button.
        ReglagesLb2035 r = lireLb2035();
        ValeursParDefautLb2035(ctx_, r, d == defaut7);
        montrerLb2035(r);
      });
    });
  // A link path naming an existing version 7 base gives its receipts account.
  connect(cheminlien, &QLineEdit::textEdited, this, [this](const QString& t) {
    SignalerErreurs(ctx_, {}, [&] {
      // textEdited fires for the user's typing and not for setText, so showing a practitioner's
      // settings does not replace the account just loaded. An empty answer leaves the account as
      // it is.
      const QString compte = CompteNomenclature(ctx_, t);
      if (!compte.isEmpty()) cpterecettes->setText(compte);
    });
  });
  // The tabs in their order, whatever order they were built in.
  const char* ordre[] = {"Général", "Facture", "Praticien", "Lien Lb2035", "Lien Orvomed", "Divers", "Paramètres",
                         "Sauvegardes"};
  // Tabs before `place` are already in their final position. Each title found is moved there and
  // `place` goes up by one; a missing title is skipped without leaving a gap, so if "Divers" does
  // not exist "Paramètres" takes its position. Tabs with a title not in the list end up last.
  int place = 0;
  for (const char* titre : ordre)
    for (int i = place; i < SSTab1->count(); ++i)
      if (SSTab1->tabText(i) == QString::fromUtf8(titre)) {
        // The tab bar is moved and the tab widget follows with the page, so a caption keeps its
        // content. The loop is left at once because the indexes have changed.
        SSTab1->tabBar()->moveTab(i, place++);
        break;
      }
  auto* boutons = new QHBoxLayout;
  boutons->addStretch();
  cmdok = new QPushButton(QStringLiteral("OK"), this);
  cmdok->setObjectName(QStringLiteral("cmdok"));
  cmdCancel = new QPushButton(QStringLiteral("&Annuler"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdApply = new QPushButton(QStringLiteral("Appliquer"), this);
  cmdApply->setObjectName(QStringLiteral("cmdApply"));
  for (QPushButton* b : {cmdok, cmdCancel, cmdApply}) boutons->addWidget(b);
  if (QWidget* c3 = liaison_.widget(N(frmoptions::kControlerDoubleSaisie))) vbox->addWidget(c3);
  vbox->addLayout(boutons);
  // 9000 and 6000 twips at 15 to the pixel, with 40 pixels more in width: 640 by 400.
  resize(9000 / 15 + 40, 6000 / 15);

  // The buttons take the focus first, so an edit still open is stored before the save.
  // An error in the checks or the save is said; the dialog stays open.
  connect(cmdok, &QPushButton::clicked, this, [this] {
    SignalerErreurs(ctx_, windowTitle(), [&] {
      // A refused check leaves the dialog open with its contents, and nothing is written.
      if (!controle_options()) return;
      update_options();
      ctx_.dialogues.message(QStringLiteral("Velorand"),
                             QStringLiteral("La plupart des modifications effectuées ne prendront effet qu'au prochain "
                                            "démarrage de Velorand"),
                             Dialogues::Icone::Information);
      accept();
    });
  });
  connect(cmdApply, &QPushButton::clicked, this, [this] {
    SignalerErreurs(ctx_, windowTitle(), [&] {
      // The same check and save as OK, without the restart message and without closing.
      if (controle_options()) update_options();
    });
  });
  // Reject also ends in done(), so the window's position is stored on a cancel while the settings
  // are not.
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  // The place in twips, 1000 by default; beyond the screen: back to the edge.
  const QRect ecran = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
  // Positions are stored in twips, 15 to the pixel: the default 1000 becomes pixel 66. On a screen
  // 1080 pixels high the limit for the top is 16200. Without a primary screen the limits are 0, so
  // any positive position falls back to 0.
  long haut = LireEntier(ctx_.fichierinilocal, "frmoptions", "top", 1000);
  long gauche = LireEntier(ctx_.fichierinilocal, "frmoptions", "left", 1000);
  if (haut > ecran.height() * 15L) haut = 0;
  if (gauche > ecran.width() * 15L) gauche = 0;
  move(static_cast<int>(gauche / 15), static_cast<int>(haut / 15));
  // The kernel's major.minor, as the backup settings compare it.
  const QStringList v = QSysInfo::kernelVersion().split(u'.');
  // Only the first two parts are kept: "6.1.0" becomes the number 6.1.
  modele_.versionsysteme = (v.value(0) + u'.' + v.value(1)).toDouble();
  // The kernel's number says nothing of a copy tool: this system always has one,
  // so the copy mode the user chose is kept on a 5.x kernel too.
  modele_.copiesysteme = true;
  // The digit boxes of the link tab are this window's own: the others' filter is declared on the form.
  for (const QString& nom : BoitesChiffres())
    if (!modele_.existe(nom))
      for (QLineEdit* e : findChildren<QLineEdit*>(nom)) e->installEventFilter(this);
  SSTab1->setCurrentIndex(0);
  // A load that fails reaches the command that opens the dialog: it is not shown.
  charge_options();
}

// Filters the digit boxes this window made itself; a box known to modele_ is left out here, so its
// key is not converted twice.
bool FrmOptions::eventFilter(QObject* objet, QEvent* evenement) {
  if (evenement->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(objet) &&
      BoitesChiffres().contains(objet->objectName()) && !modele_.existe(objet->objectName())) {
    const auto* touche = static_cast<QKeyEvent*>(evenement);
    const QString texte = touche->text();
    // Keys without text, such as arrows, and input of several characters go through unchanged.
    if (texte.size() == 1) {
      // As the form's number boxes: the minus is kept after a date box's keypad minus only.
      const int code = ConvertirToucheChiffre(texte.front().unicode(), modele_.moinsPave());
      if (code != texte.front().unicode()) {
        // The digit typed in its place, through the box's own key handling.
        QKeyEvent chiffre(QEvent::KeyPress, touche->key(), touche->modifiers(), QString(QChar(code)));
        // The replacement comes back through this same filter, so ConvertirToucheChiffre has to
        // leave a character it produced unchanged; otherwise the calls would nest without end.
        QApplication::sendEvent(objet, &chiffre);
        // The original key is swallowed, as the box has already received its replacement.
        return true;
      }
    }
  }
  return QDialog::eventFilter(objet, evenement);
}

// Fills the whole dialog: catalogue controls, grid, then the link tabs. It relies on the
// connections made in the constructor, since choosing a row is what loads the link fields.
void FrmOptions::charge_options() {
  // A PDF file offered as on every print: receipts need no printer installed.
  ChargerOptions(ctx_, modele_, [] { return QPrinterInfo::availablePrinterNames() << printing::EntreePdf(); });
  // InitialiserListeParametres once the other settings are shown.
  dbgParam->modele().charger();
  // The link tabs: Lb2035 only where the link is on, the current practitioner chosen in both.
  const bool lb2035 = LireEntier(ctx_.fichierinilocal, "general", "lienlb2035", 0) == 1;
  // The tab is hidden, not removed, so its widgets stay valid for controle_options, which reads
  // cheminlien in either case. It is found by its page because the tabs have been reordered.
  SSTab1->setTabVisible(SSTab1->indexOf(formulaireLb2035_->parentWidget()), lb2035);
  // Clears first so that a second fill does not add duplicates. The idps is stored with each name
  // because rows differ from one list to the other.
  auto remplir = [](QListWidget* l, const QList<EntreePraticien>& praticiens) {
    l->clear();
    for (const EntreePraticien& p : praticiens) {
      auto* element = new QListWidgetItem(p.nom, l);
      element->setData(Qt::UserRole, p.idps);
    }
  };
  const QList<EntreePraticien> tous = ListePraticiens(ctx_, false);
  remplir(List3, tous);
  List2->clear();
  // With the link off, List3 is filled but has no current row and List2 stays empty, so
  // update_options writes no link settings until a practitioner is chosen in List3.
  if (!lb2035) return;
  const QList<EntreePraticien> nommes = ListePraticiens(ctx_, true);
  remplir(List2, nommes);
  const int i = EntreeDuPraticienCourant(ctx_, nommes);
  // A negative index means that the current practitioner is not in the list; both lists then stay
  // without a current row.
  if (i < 0) return;
  List2->setCurrentRow(i);
  // The two lists come from different queries, so the row is matched by idps: row 0 of one may be
  // row 2 of the other.
  for (int j = 0; j < tous.size(); ++j)
    if (tous[j].idps == nommes[i].idps) List3->setCurrentRow(j);
}

// Gathers what the dialog holds into one structure for ControleOptions and returns its verdict.
// Fields that do not apply are left unset instead of being sent empty. It must run before
// update_options, because it also rewrites an amount in the model.
bool FrmOptions::controle_options() {
  EntreesControle e;
  // The boxes this dialog holds.
  e.lienBanque = cheminlien->text();
  EntreesImpression(modele_, e);
  e.depass = modele_.c(QStringLiteral("depass")).texte;
  e.nocontratAME = modele_.c(QStringLiteral("nocontratAME")).texte;
  e.PMSS = modele_.c(QStringLiteral("PMSS")).texte;
  e.montantPAV = modele_.c(QStringLiteral("montantPAV")).texte;
  e.Text17 = modele_.c(N(frmoptions::kDestinationSauvegarde)).texte;
  e.passauver = modele_.c(QStringLiteral("Passauver")).valeur != 0;
  e.pascompressfc = modele_.estCoche(QStringLiteral("pascompressfc"));
  // The list goes to a key in the modes that keep one.
  if (!modele_.estCoche(QStringLiteral("pascompress"))) e.listeSauvegarde = modele_.c(N(frmoptions::kFichiersASauvegarder)).texte;
  // These two boxes are passed on only once a practitioner's settings have been loaded into the
  // model.
  if (modele_.praticienCharge) {
    e.nocaiss = modele_.c(QStringLiteral("nocaiss")).texte;
    e.nbsaisie = modele_.c(QStringLiteral("nbsaisie")).texte;
  }
  const bool ok = ControleOptions(ctx_, e);
  // The amount as the checks rewrote it, two decimals.
  modele_.definirTexte(QStringLiteral("montantPAV"), *e.montantPAV);
  return ok;
}

// Accepting and rejecting both end here, so this one place stores the geometry however the dialog
// is closed.
void FrmOptions::done(int r) {
  // A minimised or maximised window has no useful size or place of its own, so the values stored
  // earlier are kept.
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
    // Pixels are turned back into twips, the reverse of the constructor's division: a width of 640
    // is stored as 9600.
    if (width() > 0) EcrireTexte(ctx_.fichierinilocal, "frmoptions", "width", QString::number(width() * 15));
    if (height() > 0) EcrireTexte(ctx_.fichierinilocal, "frmoptions", "height", QString::number(height() * 15));
    EcrireTexte(ctx_.fichierinilocal, "frmoptions", "top", QString::number(y() * 15));
    EcrireTexte(ctx_.fichierinilocal, "frmoptions", "left", QString::number(x() * 15));
  }
  QDialog::done(r);
}

// Shows a set of settings without storing it; used for a practitioner just read and for the
// default values.
void FrmOptions::montrerLb2035(const ReglagesLb2035& r) {
  cheminlien->setText(r.chelien);
  cheminlb->setText(r.chelb);
  prefixe->setText(r.prefixe);
  cheminrecettes->setText(r.cherecettes);
  cheminnoemie->setText(r.chenoemie);
  cpterecettes->setText(r.cpterecettese);
  cptetiersamo->setText(r.cptetiersamo);
  cptetiersmut->setText(r.cptetiersmut);
  // A value outside 0 to 2 leaves the buttons as they were. Checking 0 or 1 also hides Command9
  // through the toggled connection.
  if (r.lboptccam >= 0 && r.lboptccam < 3) optccam[r.lboptccam]->setChecked(true);
  exportrsp->setChecked(r.traiterretours);
}

// Reads the form back, the reverse of montrerLb2035, with the blanks around each text removed.
ReglagesLb2035 FrmOptions::lireLb2035() const {
  ReglagesLb2035 r;
  r.chelien = cheminlien->text().trimmed();
  r.chelb = cheminlb->text().trimmed();
  r.prefixe = prefixe->text().trimmed();
  r.cherecettes = cheminrecettes->text().trimmed();
  r.chenoemie = cheminnoemie->text().trimmed();
  r.cpterecettese = cpterecettes->text().trimmed();
  r.cptetiersamo = cptetiersamo->text().trimmed();
  r.cptetiersmut = cptetiersmut->text().trimmed();
  // Starts from the value last read, so a stored option with no matching button, 5 for example,
  // survives a save when no button is checked. A checked button replaces it.
  r.lboptccam = lu_.lboptccam;
  for (int i = 0; i < 3; ++i)
    if (optccam[i]->isChecked()) r.lboptccam = i;
  r.traiterretours = exportrsp->isChecked();
  return r;
}

void FrmOptions::update_options() {
  // The link tabs after the approvals, the grid's changed rows after the act-entry button.
  modele_.etapeFenetre = [this](int etape) {
    // Step 11 saves the link tabs, each only if its list has a current practitioner.
    if (etape == 11) {
      if (QListWidgetItem* p = List2->currentItem()) {
        // lu_ is refreshed with what is being saved, so a second Apply starts from the new values
        // and not from those first read.
        lu_ = lireLb2035();
        EnregistrerReglagesLb2035(ctx_, p->data(Qt::UserRole).toInt(), lu_);
      }
      if (QListWidgetItem* p = List3->currentItem())
        EnregistrerLienOrvomed(ctx_, p->data(Qt::UserRole).toInt(), {cheminini->text(), cheminfichierlien->text()});
    } else if (etape == 16) {
      // The open cell is committed first; otherwise enregistrer would run on a model that does not
      // yet have the typed value.
      dbgParam->validerSaisie();
      dbgParam->modele().enregistrer();
    }
  };
  EnregistrerOptions(ctx_, modele_);
  // The callback serves this one save and is removed, so it does not stay in the model between two
  // saves.
  modele_.etapeFenetre = nullptr;
}

// The dialog lives on the stack and exec blocks until it closes, so the references it holds to the
// context stay valid throughout.
void AfficherOptions(ContexteApplication& ctx, QWidget* proprietaire, std::function<void(bool)> clignotement) {
  FrmOptions f(ctx, proprietaire);
  // Set after the constructor has already loaded the options, so the loading itself runs without
  // this callback.
  f.modele().activerClignotement = std::move(clignotement);
  f.exec();
}

}  // namespace velorand::settings
