/*
 * Builds the modal patient dialog and keeps it in step with a form model that the controller
 * changes. A user action runs through agir: the controller's method is called with its errors
 * reported, rafraichir copies the whole model back to the widgets, and the dialog closes if the
 * model is marked closed. A few plain fields write straight into the model and skip the refresh.
 * Keys and clicks on the numbered boxes pass through eventFilter before the box handles them. The
 * constructor creates the widgets before Load and the first refresh, and done saves the position
 * and unloads.
 */
#include "records/fenetres/frmpatient_qt.h"

#include "caresheet/fenetres/defauts_patient_qt.h"
#include "common/ajustement_ecran.h"
#include "common/contexte.h"
#include "common/formulaire/fenetres/liaison_qt.h"
#include "common/journal.h"
#include "records/etat_dossiers.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace velorand::records {

namespace {

// The model keeps sizes and positions in twips: at 96 dpi an inch is 1440 twips, so 9000 twips
// make 600 pixels.
constexpr int kTwipsParPixel = 15;

// One text box of the sheet. The index serves as the slot in textes_, the slot in the model's text
// and rouge arrays and the number in the object name, so it must be unique and below 32.
struct Boite {
  int index;
  const char* cadre;  // P: Patient, A: Assuré(e), C: Complémentaire / Mutuelle
  const char* libelle;
  int longueur;       // the most characters its value holds (card fields, stored columns)
};
const Boite kBoites[] = {
    {0, "P", "N° Dossier", 10},          {1, "P", "Créé le", 10},          {2, "P", "Nom", 27},
    {3, "P", "Nom usuel", 27},           {4, "P", "Prénom", 27},           {5, "P", "Adresse", 32},
    {6, "P", "C.P.", 5},                 {7, "P", "Ville", 32},            {8, "P", "Date de naissance", 10},
    {21, "P", "Droits jusqu'au :", 10},  {22, "P", "100% jusqu'au :", 10}, {26, "P", "Type Imm", 2},
    {27, "P", "Qualité benef :", 2},     {9, "A", "Nom", 27},              {10, "A", "Prénom", 27},
    {11, "A", "Adresse", 32},            {12, "A", "C.P.", 5},             {13, "A", "Ville", 32},
    {14, "A", "Situation", 4},           {15, "A", "N° d' assuré(e)", 13}, {16, "A", "Clé", 2},
    {17, "A", "Code Régime", 2},         {18, "A", "Caisse Gestionnaire", 3}, {19, "A", "Centre Gestionnaire", 4},
    {20, "A", "Code Gestion", 2},        {23, "C", "Identification", 10},  {24, "C", "Garanties", 20},
    {25, "C", "No adhérent", 16},        {28, "C", "Fin", 10},             {29, "C", "Début", 10},
    {30, "C", "Numéro AMC", 10},         {31, "C", "N° ass. AMC", 16},
};

// A box wide enough to show `longueur` capitals of its font (names and
// addresses come from the card in capitals) without scrolling.
void LargeurPour(QLineEdit* e, int longueur) {
  const int cadre = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
  // The measure is a run of capital N, at least three of them: a length of 2 is sized as NNN. Only
  // the width is set; the box still accepts longer text.
  const int texte = e->fontMetrics().horizontalAdvance(QString(std::max(longueur, 3), u'N'));
  e->setMinimumWidth(texte + 2 * cadre + 8);
}

}  // namespace

// Common path for user actions. The refresh comes after the call, and also when an error was
// reported, so the widgets show what the model really holds. accept() comes last and leads to
// done(), which still reads the window's position.
template <typename F>
void FenetreFrmPatient::agir(F&& f) {
  SignalerErreurs(ctx_, QStringLiteral("frmpatient"), [&] { f(); });
  rafraichir();
  if (modele_.ferme) accept();
}

FenetreFrmPatient::FenetreFrmPatient(ContexteApplication& ctx, caresheet::ControleurFormsoin* formsoin, QWidget* parent)
    : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("frmpatient"));
  VoisinsFrmPatient v;
  v.formsoin = formsoin;
  v.ouvrirDefauts = [this] { caresheet::AfficherDefautsPatient(this, ctx_.fichierinilocal, ctx_.dialogues); };
  // Qt keeps override cursors on a stack, so each call with true needs one with false, or the wait
  // cursor stays.
  v.sablier = [](bool on) {
    if (on)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  controleur_ = std::make_unique<ControleurFrmPatient>(ctx, modele_, std::move(v));

  // The object name is also the key in boutons_: commande connects by it and rafraichir matches it
  // to the model's button states, so the spellings must agree.
  auto bouton = [this](const char* nom, const char* legende, const char* bulle) {
    auto* b = new QPushButton(N(legende), this);
    b->setObjectName(QLatin1String(nom));
    if (*bulle) b->setToolTip(N(bulle));
    boutons_.insert(QLatin1String(nom), b);
    return b;
  };
  // The search panel.
  auto* panneau = new QWidget(this);
  panneau->setObjectName(QStringLiteral("SSPanel1"));
  auto* vp = new QVBoxLayout(panneau);
  vp->addWidget(new QLabel(N("Critère de recherche"), panneau));
  critrech_ = new QLineEdit(panneau);
  critrech_->setObjectName(QStringLiteral("critrech"));
  critrech_->setToolTip(N("Critère de recherche dans la liste des patients. Mettre * pour tous"));
  auto* ligne = new QHBoxLayout;
  ligne->addWidget(critrech_);
  ligne->addWidget(bouton("Command1", "Rechercher", "Lancement de la recherche sur les critères indiqués"));
  vp->addLayout(ligne);
  lispat_ = new QListWidget(panneau);
  lispat_->setObjectName(QStringLiteral("lispat"));
  vp->addWidget(lispat_);
  auto* commandes = new QHBoxLayout;
  commandes->addWidget(bouton("supprimer", "&Supprimer", "Suppression du patient sélectionné"));
  commandes->addWidget(bouton("nouveau", "&Nouveau", "Création d'un nouveau patient"));
  commandes->addWidget(bouton("modifier", "&Modifier", "Modification du patient sélectionné"));
  vp->addLayout(commandes);

  // The patient sheet.
  fiche_ = new QWidget(this);
  auto* vf = new QVBoxLayout(fiche_);
  QGroupBox* cadres[3] = {new QGroupBox(N("Patient"), fiche_), new QGroupBox(N("Assuré(e)"), fiche_),
                          new QGroupBox(N("Complémentaire / Mutuelle"), fiche_)};
  QGridLayout* grilles[3];
  int rangs[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) grilles[i] = new QGridLayout(cadres[i]);
  // Places a label and its widget as the frame's next pair, two pairs to a row: the fourth pair (r
  // = 3) goes to row 1, columns 2 and 3. The label is returned for the caller that makes it
  // clickable.
  auto ajouter = [&](int cadre, const QString& libelle, QWidget* w) {
    const int r = rangs[cadre]++;
    auto* l = new QLabel(libelle, cadres[cadre]);
    grilles[cadre]->addWidget(l, r / 2, (r % 2) * 2);
    grilles[cadre]->addWidget(w, r / 2, (r % 2) * 2 + 1);
    return l;
  };
  for (const Boite& b : kBoites) {
    auto* e = new QLineEdit(fiche_);
    e->setObjectName(QStringLiteral("Text(%1)").arg(b.index));
    LargeurPour(e, b.longueur);
    textes_[b.index] = e;
    const int cadre = b.cadre[0] == 'P' ? 0 : b.cadre[0] == 'A' ? 1 : 2;
    QLabel* l = ajouter(cadre, N(b.libelle), e);
    // The name labels open the map of their frame's address.
    if (b.index == 2 || b.index == 9) {
      l->setObjectName(b.index == 2 ? QStringLiteral("Label3") : QStringLiteral("Label21"));
      l->setCursor(Qt::PointingHandCursor);
      l->installEventFilter(this);
    }
    e->installEventFilter(this);
    const int i = b.index;
    // textEdited fires for typing but not for setText, so the refresh that follows does not call
    // ChangerTexte again. The index is captured by value, as i ends with the loop turn.
    connect(e, &QLineEdit::textEdited, this, [this, i](const QString& t) { agir([&] { controleur_->ChangerTexte(i, t); }); });
  }
  textes_[0]->setReadOnly(true);
  textes_[1]->setReadOnly(true);
  text10_ = new QLineEdit(fiche_);
  text10_->setObjectName(QStringLiteral("Text10"));
  ajouter(0, N("R-G"), text10_);
  // Written straight to the model without agir: rafraichir calls setText on this box
  // unconditionally, and a refresh at each key would throw the cursor to the end of the text.
  connect(text10_, &QLineEdit::textEdited, this, [this](const QString& t) { modele_.fiche.text10 = t; });
  LargeurPour(text10_, 1);
  const char* simples[5][2] = {{"Text3", "Routage"}, {"Text4", "Domaine"}, {"Text5", "Trt"}, {"Text6", "Hôte"},
                               {"aiguillageSTS", "Aiguillage STS"}};
  const int longueursSimples[5] = {3, 3, 3, 20, 1};
  // The pointers lead into modele_, a member of the dialog, so the lambdas below may keep them
  // after this local array is gone. rafraichir repeats the same order.
  QString* champs[5] = {&modele_.fiche.text3, &modele_.fiche.text4, &modele_.fiche.text5, &modele_.fiche.text6,
                        &modele_.fiche.aiguillageSTS};
  for (int k = 0; k < 5; ++k) {
    simples_[k] = new QLineEdit(fiche_);
    simples_[k]->setObjectName(QLatin1String(simples[k][0]));
    LargeurPour(simples_[k], longueursSimples[k]);
    ajouter(2, N(simples[k][1]), simples_[k]);
    QString* champ = champs[k];
    connect(simples_[k], &QLineEdit::textEdited, this, [champ](const QString& t) { *champ = t; });
  }
  check1_ = new QCheckBox(N("Mutuelle"), fiche_);
  check1_->setObjectName(QStringLiteral("Check1"));
  // Row 99 puts the check box under all the pairs whatever their number; the empty rows between
  // take no height.
  grilles[2]->addWidget(check1_, 99, 0, 1, 2);
  connect(check1_, &QCheckBox::clicked, this, [this](bool c) { modele_.fiche.check1 = c ? 1 : 0; });
  check2_ = new QCheckBox(N("Conv référent"), fiche_);
  check2_->setObjectName(QStringLiteral("Check2"));
  check2_->setToolTip(N("Cocher si convention médecin référent avec ce patient"));
  grilles[0]->addWidget(check2_, 99, 0, 1, 2);
  connect(check2_, &QCheckBox::clicked, this, [this](bool c) { modele_.fiche.check2 = c ? 1 : 0; });
  combo1_ = new QComboBox(fiche_);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  ajouter(0, N("Libellé VITALE"), combo1_);
  connect(combo1_, &QComboBox::activated, this, [this](int i) { agir([&] { controleur_->ClicCombo1(i); }); });
  // Child of the dialog and not of the sheet: the list floats over the scroll area, and rafraichir
  // places it in dialog coordinates.
  list1_ = new QListWidget(this);
  list1_->setObjectName(QStringLiteral("List1"));
  list1_->addItems(LibellesQualites());
  list1_->hide();
  connect(list1_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* it) { agir([&] { controleur_->ClicQualite(list1_->row(it)); }); });
  // Scrolling or moving the highlight: the tooltip names the highlighted entry.
  auto defiler = [this] { agir([&] { controleur_->DefilerQualites(list1_->currentRow()); }); };
  connect(list1_->verticalScrollBar(), &QScrollBar::valueChanged, this, defiler);
  connect(list1_, &QListWidget::currentRowChanged, this, defiler);
  vf->addWidget(cadres[0]);
  vf->addWidget(cadres[1]);
  vf->addWidget(cadres[2]);
  // Text1(14) to Text1(19): diagnostics kept out of the user's sight.
  auto* diagnostic = new QWidget(fiche_);
  diagnostic->setObjectName(QStringLiteral("diagnostic"));
  auto* gd = new QGridLayout(diagnostic);
  const char* libellesDiagnostic[6] = {"OUVERTURE_DROITS", "ALD", "SITUATION ", "COMPL_MUTUELLE",
                                       "COMPL_OUVERTURE_DROITS", "COMPL_GARANTIES"};
  for (int k = 0; k < 6; ++k) {
    auto* e = new QLineEdit(diagnostic);
    e->setObjectName(QStringLiteral("Text1(%1)").arg(14 + k));
    diagnostiques_[k] = e;
    gd->addWidget(new QLabel(N(libellesDiagnostic[k]), diagnostic), k, 0);
    gd->addWidget(e, k, 1);
    connect(e, &QLineEdit::textEdited, this,
            [this, k](const QString& t) { agir([&] { controleur_->ChangerDiagnostic(14 + k, t); }); });
  }
  diagnostic->hide();
  vf->addWidget(diagnostic);

  auto* bas = new QHBoxLayout;
  bas->addWidget(bouton("btdefaut", "Défaut", ""));
  bas->addWidget(bouton("Command2", "...", "Modifier les valeurs par défaut"));
  bas->addStretch();
  bas->addWidget(bouton("cok", "&OK", "Validation du patient sélectionné ou des modifications"));
  bas->addWidget(bouton("cann", "&Annuler", "Abandon et retour à la saisie"));
  // The sheet is taller than a 768-pixel screen and wider than a 1024 one:
  // it scrolls there, while the search panel and the buttons stay in view.
  defilementFiche_ = new QScrollArea(this);
  defilementFiche_->setObjectName(QStringLiteral("defilementFiche"));
  defilementFiche_->setFrameShape(QFrame::NoFrame);
  defilementFiche_->setWidgetResizable(true);
  defilementFiche_->setWidget(fiche_);
  auto* colonnes = new QHBoxLayout;
  colonnes->addWidget(panneau);
  colonnes->addWidget(defilementFiche_, 1);
  auto* tout = new QVBoxLayout(this);
  tout->addLayout(colonnes);
  tout->addLayout(bas);

  connect(critrech_, &QLineEdit::textEdited, this, [this](const QString& t) { modele_.critrech = t; });
  connect(critrech_, &QLineEdit::returnPressed, this, [this] { agir([&] { controleur_->Rechercher(); }); });
  // The patient shown is the list's current one, moved by the mouse or the keyboard.
  connect(lispat_, &QListWidget::currentRowChanged, this, [this](int r) { agir([&] { controleur_->ClicListe(r); }); });
  connect(lispat_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { agir([&] { controleur_->DoubleClicListe(); }); });
  // Binds a button to a controller method without arguments. It must run after the bouton calls,
  // as an unknown name gives a null button.
  auto commande = [this](const char* nom, void (ControleurFrmPatient::*c)()) {
    connect(boutons_.value(QLatin1String(nom)), &QPushButton::clicked, this, [this, c] { agir([&] { (controleur_.get()->*c)(); }); });
  };
  commande("Command1", &ControleurFrmPatient::Rechercher);
  commande("supprimer", &ControleurFrmPatient::Supprimer);
  commande("nouveau", &ControleurFrmPatient::Nouveau);
  commande("modifier", &ControleurFrmPatient::Modifier);
  commande("btdefaut", &ControleurFrmPatient::Defaut);
  commande("Command2", &ControleurFrmPatient::Command2);
  commande("cok", &ControleurFrmPatient::Ok);
  commande("cann", &ControleurFrmPatient::Annuler);

  // Load fills the model that the lines below read for colours, title, size and place, so it comes
  // before them.
  SignalerErreurs(ctx_, QStringLiteral("frmpatient"), [&] { controleur_->Load(); });
  // The frames and check boxes keep the window's back colour; the care sheet's
  // colours go to the two frame captions and the search panel.
  if (modele_.couleurTitresCadres >= 0) {
    for (QGroupBox* cadre : {cadres[0], cadres[1]}) {
      QPalette pal = cadre->palette();
      pal.setColor(QPalette::WindowText, LiaisonQt::Couleur(modele_.couleurTitresCadres));
      cadre->setPalette(pal);
      // The caption alone: the labels inside keep the window's text colour.
      for (QWidget* w : cadre->findChildren<QWidget*>()) {
        // The frame's palette reaches its children, so each gets the dialog's own text colour set
        // explicitly.
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
        w->setPalette(p);
      }
    }
  }
  if (modele_.couleurPanneau >= 0) {
    QPalette pal = panneau->palette();
    pal.setColor(QPalette::Window, LiaisonQt::Couleur(modele_.couleurPanneau));
    panneau->setPalette(pal);
    // Without this the panel would not paint its own background and the colour would not show.
    panneau->setAutoFillBackground(true);
  }
  setWindowTitle(modele_.legende);
  if (modele_.panneauSeul) defilementFiche_->hide();
  // Room for the whole sheet where the screen has it (the program's fitting
  // brings the window down to a smaller screen).
  QSize taille(modele_.largeur / kTwipsParPixel, modele_.hauteur / kTwipsParPixel);
  // expandedTo keeps the larger value for width and height apart: a model size of 600 by 500
  // against a need of 1100 by 450 gives 1100 by 500. The scroll bar's width is added so that a
  // vertical bar does not take room from the sheet.
  if (!modele_.panneauSeul) {
    const QMargins m = tout->contentsMargins();
    const int marge = defilementFiche_->verticalScrollBar()->sizeHint().width();
    taille = taille.expandedTo(QSize(panneau->sizeHint().width() + colonnes->spacing() + fiche_->sizeHint().width() + marge,
                                     std::max(panneau->sizeHint().height(), fiche_->sizeHint().height()) + tout->spacing() +
                                         bas->sizeHint().height()) +
                               QSize(m.left() + m.right(), m.top() + m.bottom()));
  }
  resize(taille);
  move(PlaceSurEcran(modele_.gauche / kTwipsParPixel, modele_.haut / kTwipsParPixel));
  rafraichir();
  critrech_->setFocus();
}

FenetreFrmPatient::~FenetreFrmPatient() = default;

// Copies the model to the widgets, not the other way, so it can run after any action. Signals that
// also fire on changes made by code, such as currentRowChanged, are blocked around the change.
void FenetreFrmPatient::rafraichir() {
  const ModeleFrmPatient& m = modele_;
  {
    // Clearing the list or setting its row would otherwise send currentRowChanged, and with it
    // ClicListe and another refresh from inside this one.
    QSignalBlocker b(lispat_);
    if (lispat_->count() != m.lispat.size() ||
        (m.lispat.size() > 0 && lispat_->item(0)->data(Qt::UserRole).toInt() != m.lispat[0].identifiant)) {
      lispat_->clear();
      for (const EntreePatient& e : m.lispat) {
        auto* it = new QListWidgetItem(e.texte, lispat_);
        it->setData(Qt::UserRole, e.identifiant);
      }
    }
    lispat_->setCurrentRow(m.lispatIndex);
    lispat_->setEnabled(m.lispatActif);
  }
  critrech_->setText(m.critrech);
  for (int i = 0; i < 32; ++i) {
    if (!textes_[i]) continue;
    // setText moves the cursor to the end, so it is called only when the text differs: typing in
    // the middle of a name keeps its place, while a value changed by the controller replaces the
    // box's text.
    if (textes_[i]->text() != m.fiche.text[i]) textes_[i]->setText(m.fiche.text[i]);
    textes_[i]->setStyleSheet(m.rouge[i] ? QStringLiteral("color: red") : QString());
  }
  text10_->setText(m.fiche.text10);
  for (int k = 0; k < 6; ++k)
    if (diagnostiques_[k]->text() != m.diagnostic[k]) diagnostiques_[k]->setText(m.diagnostic[k]);
  const QString* champs[5] = {&m.fiche.text3, &m.fiche.text4, &m.fiche.text5, &m.fiche.text6, &m.fiche.aiguillageSTS};
  for (int k = 0; k < 5; ++k) simples_[k]->setText(*champs[k]);
  // check1 has three states: 0 unchecked, 2 partly checked, any other value checked. check2 below
  // is checked only by 1.
  check1_->setCheckState(m.fiche.check1 == 2 ? Qt::PartiallyChecked : m.fiche.check1 ? Qt::Checked : Qt::Unchecked);
  check2_->setChecked(m.fiche.check2 == 1);
  {
    QSignalBlocker b(combo1_);
    combo1_->clear();
    for (const auto& e : m.fiche.combo1) combo1_->addItem(e.libelle, e.ident);
    combo1_->setCurrentIndex(m.fiche.combo1Index);
    combo1_->setToolTip(m.combo1Bulle);
  }
  {
    QSignalBlocker b(list1_);
    // Setting the row can scroll the list, and the scroll bar has its own connection to the same
    // handler, so it is blocked as well.
    QSignalBlocker bb(list1_->verticalScrollBar());
    list1_->setCurrentRow(m.list1Index);
    list1_->setToolTip(m.list1Bulle);
    if (m.list1Visible && textes_[27]) {
      const QPoint bas = textes_[27]->mapTo(this, QPoint(0, textes_[27]->height()));
      // The list's lower edge sits on the lower edge of box 27, but its top stays inside the
      // window: with that edge at 400 the list starts at 240, with 100 it starts at 0 instead of
      // -60.
      list1_->setGeometry(bas.x(), std::max(0, bas.y() - 160), 300, 160);
      list1_->raise();
    }
    list1_->setVisible(m.list1Visible);
  }
  for (auto it = m.boutons.cbegin(); it != m.boutons.cend(); ++it) {
    if (QPushButton* b = boutons_.value(it.key())) {
      b->setEnabled(it->actif);
      b->setVisible(it->visible);
    }
  }
}

// Sees the events of the two name labels and the numbered boxes first. True means handled, so the
// widget gets nothing; false lets it act as usual.
bool FenetreFrmPatient::eventFilter(QObject* objet, QEvent* e) {
  if (auto* l = qobject_cast<QLabel*>(objet); l && e->type() == QEvent::MouseButtonRelease) {
    const bool assure = l->objectName() == QLatin1String("Label21");
    agir([&] { controleur_->ClicPlan(assure); });
    return true;
  }
  auto* boite = qobject_cast<QLineEdit*>(objet);
  if (!boite) return QDialog::eventFilter(objet, e);
  int index = -1;
  for (int i = 0; i < 32; ++i)
    if (textes_[i] == boite) index = i;
  if (index < 0) return QDialog::eventFilter(objet, e);
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Told of every key before the character is looked at: 109 for the minus of the keypad, 0 for
    // the rest. No refresh follows this call.
    controleur_->ToucheEnfoncee(index, (k->modifiers() & Qt::KeypadModifier) && k->key() == Qt::Key_Minus ? 109 : 0);
    const QString t = k->text();
    // Keys without a character, such as the arrows, and boxes that are not digit boxes go on to
    // the normal handling.
    if (t.size() == 1 && ControleurFrmPatient::EstBoiteChiffres(index)) {
      const int code = t[0].unicode();
      // ToucheTapee answers with a code: the same one lets the box take the key, 0 swallows it,
      // another replaces it. Starting from the typed code lets the key through when the call ends
      // in an error.
      int nouveau = code;
      // The key works on what the box shows.
      if (boite->text() != modele_.fiche.text[index]) modele_.fiche.text[index] = boite->text();
      agir([&] { nouveau = controleur_->ToucheTapee(index, code); });
      if (nouveau == code) return false;
      if (nouveau != 0) {
        // insert() works at the cursor and replaces a selection, as the typed key would have done;
        // the controller then receives the whole new text.
        boite->insert(QString(QChar(nouveau)));
        agir([&] { controleur_->ChangerTexte(index, boite->text()); });
      }
      return true;
    }
  } else if (e->type() == QEvent::MouseButtonDblClick) {
    // Not returned as handled, so the box also does its usual selection of a word.
    agir([&] { controleur_->DoubleClicTexte(index); });
  } else if (e->type() == QEvent::MouseButtonPress && index == 27 &&
             static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
    agir([&] { controleur_->ClicDroitQualite(); });
    return true;
  }
  return QDialog::eventFilter(objet, e);
}

// Accepting, Escape and the title bar all end here. Position and Unload come before QDialog::done,
// while the window still has its place and state; Unload is told when the window is minimised or
// maximised, as its coordinates are then not the normal ones.
void FenetreFrmPatient::done(int resultat) {
  modele_.haut = y() * kTwipsParPixel;
  modele_.gauche = x() * kTwipsParPixel;
  SignalerErreurs(ctx_, QStringLiteral("frmpatient"),
                  [&] { controleur_->Unload(isMinimized() || isMaximized()); });
  QDialog::done(resultat);
}

void OuvrirFrmPatient(ContexteApplication& ctx, int mode, caresheet::ControleurFormsoin* formsoin, QWidget* parent) {
  // Set before the window is built, because the constructor already runs Load.
  ctx.dossiers.ModeFichePatient = mode;
  FenetreFrmPatient f(ctx, formsoin, parent);
  f.exec();
}

}  // namespace velorand::records
