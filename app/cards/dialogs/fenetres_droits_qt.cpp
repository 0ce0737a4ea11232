/*
 * Runs the modal windows for a care sheet without Vitale card, the CMU choice, the manually
 * entered complementary cover and the AMO services. Each window holds a reference to a logic
 * object that keeps the values and takes the decisions: the widgets are copied into it while they
 * are edited or just before a button acts, and what it decides is shown again. OK closes a window
 * when the logic agrees, while cancelling passes through the overridden reject, which informs the
 * logic first. The caller reads the result from the logic object, as exec's value is dropped. Two
 * event filters serve the text boxes.
 */
#include "cards/dialogs/fenetres_droits_qt.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "rules/fenetres/complementaires_conventions_qt.h"
#include "common/touches_saisie.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include <functional>

namespace velorand::cards::rights {

namespace {

// Hands back the widget with its own type, so naming fits inside the expression that creates it.
// QLatin1String limits the names to Latin-1.
template <typename W>
W* nomme(W* w, const char* nom) {
  w->setObjectName(QLatin1String(nom));
  return w;
}

QLineEdit* boite(const char* nom, int longueur) {
  // The box has no parent yet; it gets one when the layout holding it is installed on a widget.
  auto* e = nomme(new QLineEdit, nom);
  e->setMaxLength(longueur);
  return e;
}

void sansAgrandir(QDialog& d) {
  // CustomizeWindowHint switches off the default title bar hints, leaving those listed: a title
  // and a close button, with no maximise button. Called while the window is still hidden, because
  // changing the flags of a visible window hides it.
  d.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  d.setModal(true);
}

// A date box: black when it holds a date, red otherwise.
void colorerDate(QLineEdit* e, bool date) {
  QPalette p = e->palette();
  // The normal colour comes from the style's standard palette and not from the box's own, which
  // may still hold the red of an earlier call.
  p.setColor(QPalette::Text, date ? e->style()->standardPalette().color(QPalette::Text) : QColor(255, 0, 0));
  e->setPalette(p);
}

// The keys of a digit or date box: the French top row read as digits and,
// in a date box, the keys that step a date. What the filter writes goes
// through the box's own edit handler.
class FiltreTouches : public QObject {
 public:
  // The box is the filter's parent, so the filter is deleted with it; callers can create one with
  // new and keep no pointer.
  FiltreTouches(QLineEdit* boite, bool date) : QObject(boite), boite_(boite), date_(date) {
    boite->installEventFilter(this);
  }
  bool eventFilter(QObject* objet, QEvent* evenement) override {
    if (objet != boite_ || evenement->type() != QEvent::KeyPress) return false;
    auto* touche = static_cast<QKeyEvent*>(evenement);
    const QString texte = touche->text();
    // Keys without a single character of text, such as arrows and function keys, go on to the box
    // as they are.
    if (texte.size() != 1) return false;
    const int code = ConvertirToucheChiffre(texte[0].unicode(), touche->modifiers().testFlag(Qt::KeypadModifier));
    if (date_) {
      // Works on a copy: ModifierDateTouche sets cle to 0 when it has used the key as a date step.
      // Otherwise code is still intact for the digit translation below.
      int cle = code;
      const QString nouveau = ModifierDateTouche(boite_->text(), cle);
      if (cle == 0) {
        boite_->setText(nouveau);
        // setText does not send textEdited, so it is sent by hand; without it the logic would keep
        // the date from before the step.
        emit boite_->textEdited(nouveau);
        return true;
      }
    }
    // Nothing was translated, so the box handles the key itself, with its usual editing and
    // signals.
    if (code == texte[0].unicode()) return false;
    // The translated character takes the place of any selection and still obeys the box's maximum
    // length. Returning true then keeps the original character from being typed as well.
    boite_->insert(QString(QChar(code)));
    emit boite_->textEdited(boite_->text());
    return true;
  }

 private:
  QLineEdit* boite_;
  bool date_;
};

// A double click on a box runs `action`.
class FiltreDoubleClic : public QObject {
 public:
  FiltreDoubleClic(QWidget* boite, std::function<void()> action) : QObject(boite), action_(std::move(action)) {
    boite->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* evenement) override {
    if (evenement->type() == QEvent::MouseButtonDblClick) {
      action_();
      // Consumes the event, so the box does not go on to select the word under the pointer after
      // the action has run.
      return true;
    }
    return false;
  }

 private:
  std::function<void()> action_;
};

}  // namespace

// ---------------------------------------------------------------- frmchoixssvitale

FenetreSansVitale::FenetreSansVitale(ChoixDroitsSansVitale& logique, QWidget* parent)
    : QDialog(parent), logique_(logique) {
  setObjectName(QStringLiteral("frmchoixssvitale"));
  setWindowTitle(QStringLiteral("FSE sans VITALE"));
  sansAgrandir(*this);
  Label1 = nomme(new QLabel, "Label1");
  auto* frame1 = nomme(new QGroupBox(QStringLiteral("Type de pièce justificative")), "Frame1");
  Option1 = nomme(new QRadioButton(QStringLiteral("Carte VITALE")), "Option1");
  Option2 = nomme(new QRadioButton(QStringLiteral("Attestation de droits")), "Option2");
  Option3 = nomme(new QRadioButton(QStringLiteral("Autre")), "Option3");
  // With the two others disabled, the type of proof stays on this one.
  Option1->setChecked(true);
  Option2->setEnabled(false);
  Option3->setEnabled(false);
  auto* l1 = new QHBoxLayout(frame1);
  l1->addWidget(Option1);
  l1->addWidget(Option2);
  l1->addWidget(Option3);
  Combo1 = nomme(new QComboBox, "Combo1");
  // Typed into (the binding makes it editable): what is typed shows or hides Frame2.
  for (const EntreeExoneration& e : logique_.entrees()) Combo1->addItem(e.libelle, e.ident);
  Text2 = boite("Text2", 5);
  Text1 = boite("Text1", 10);
  Frame2 = nomme(new QGroupBox(QStringLiteral("Soins en rapport avec l'ALD ?")), "Frame2");
  Option4 = nomme(new QRadioButton(QStringLiteral("OUI")), "Option4");
  Option5 = nomme(new QRadioButton(QStringLiteral("NON")), "Option5");
  auto* l2 = new QHBoxLayout(Frame2);
  l2->addWidget(Option4);
  l2->addWidget(Option5);
  Command2 = nomme(new QPushButton(QStringLiteral("&OUI")), "Command2");
  Command3 = nomme(new QPushButton(QStringLiteral("&NON")), "Command3");
  Command1 = nomme(new QPushButton(QStringLiteral("&Annuler")), "Command1");
  auto* formulaire = new QFormLayout;
  formulaire->addRow(nomme(new QLabel(QStringLiteral("Libellé VITALE")), "Label2"), Combo1);
  formulaire->addRow(nomme(new QLabel(QStringLiteral("ou Code couverture")), "Label4"), Text2);
  formulaire->addRow(nomme(new QLabel(QStringLiteral("Date de validité")), "Label3"), Text1);
  auto* boutons = new QHBoxLayout;
  boutons->addWidget(Command2);
  boutons->addWidget(Command3);
  boutons->addWidget(Command1);
  auto* v = new QVBoxLayout(this);
  v->addWidget(Label1);
  v->addWidget(frame1);
  v->addLayout(formulaire);
  v->addWidget(Frame2);
  v->addLayout(boutons);
  Label1->setText(logique_.Label1);

  // activated is sent for a choice made by the user and not for setCurrentIndex, so the refresh in
  // afficher does not come back here.
  connect(Combo1, &QComboBox::activated, this, [this](int i) {
    logique_.selectionner(i);
    afficher();
  });
  connect(Combo1, &QComboBox::editTextChanged, this, [this] {
    // Refreshes Frame2 alone: a full afficher would set the list's index again and could replace
    // the text being typed.
    logique_.saisieListe();
    Frame2->setVisible(logique_.Frame2Visible);
  });
  new FiltreTouches(Text1, true);
  new FiltreTouches(Text2, false);
  connect(Text2, &QLineEdit::textEdited, this, [this](const QString& t) { logique_.Text2 = t; });
  connect(Text1, &QLineEdit::textEdited, this, [this](const QString& t) {
    logique_.Text1 = t;
    // Text1_Change may rewrite the logic's text. The box is written again when the two differ and
    // otherwise left alone, since setText would send the cursor to the end. setText does not send
    // textEdited, so this handler is not re-entered.
    const bool date = logique_.Text1_Change();
    if (Text1->text() != logique_.Text1) Text1->setText(logique_.Text1);
    colorerDate(Text1, date);
  });
  // Changing the answer makes both buttons send toggled; the one being switched off is ignored.
  // OUI stores 1, NON stores 2.
  connect(Option4, &QRadioButton::toggled, this, [this](bool c) {
    if (c) logique_.reponseALD = 1;
  });
  connect(Option5, &QRadioButton::toggled, this, [this](bool c) {
    if (c) logique_.reponseALD = 2;
  });
  // oui can refuse, which keeps the window open, whereas NON closes it unconditionally.
  connect(Command2, &QPushButton::clicked, this, [this] {
    if (logique_.oui()) accept();
  });
  connect(Command3, &QPushButton::clicked, this, [this] {
    logique_.non();
    accept();
  });
  connect(Command1, &QPushButton::clicked, this, [this] { reject(); });
  afficher();
}

// Copies from the logic to the widgets. The textEdited handlers, which carry the other direction,
// stay quiet because these writes come from the program.
void FenetreSansVitale::afficher() {
  Combo1->setCurrentIndex(logique_.selection());
  Text1->setText(logique_.Text1);
  Text2->setText(logique_.Text2);
  Frame2->setVisible(logique_.Frame2Visible);
}

// Escape and the close box reach this override as well as the Annuler button, so the logic hears
// of all three. It is told before the base class ends exec.
void FenetreSansVitale::reject() {
  logique_.annuler();
  QDialog::reject();
}

// ---------------------------------------------------------------- frmcmu

FenetreCMU::FenetreCMU(DialogueCMU& logique, QWidget* parent) : QDialog(parent), logique_(logique) {
  setObjectName(QStringLiteral("frmcmu"));
  setWindowTitle(QStringLiteral("Choix CMU"));
  sansAgrandir(*this);
  auto* frame = nomme(new QGroupBox(QStringLiteral("Indication CMU")), "Frame1");
  Option1 = nomme(new QRadioButton(QStringLiteral("CMU caisse   (99999997)")), "Option1");
  Check1 = nomme(new QCheckBox(QStringLiteral("Avec envoi direct à l'organisme")), "Check1");
  Option2 = nomme(new QRadioButton(QStringLiteral("CMU référencée (88888888)")), "Option2");
  Text1 = boite("Text1", 10);
  Check5 = nomme(new QCheckBox(QStringLiteral("Avec envoi direct à l'organisme")), "Check5");
  Option3 = nomme(new QRadioButton(QStringLiteral("Autre contrat CMU avec contrat de gestion entre AMO et AMC")),
                  "Option3");
  Text2 = boite("Text2", 10);
  Option4 = nomme(new QRadioButton(QStringLiteral("Sortants de CMU ")), "Option4");
  auto* l = new QVBoxLayout(frame);
  for (QWidget* w : std::initializer_list<QWidget*>{Option1, Check1, Option2, Text1, Check5, Option3, Text2, Option4})
    l->addWidget(w);
  Command1 = nomme(new QPushButton(QStringLiteral("&OK")), "Command1");
  Command2 = nomme(new QPushButton(QStringLiteral("&Annuler")), "Command2");
  auto* boutons = new QHBoxLayout;
  boutons->addWidget(Command1);
  boutons->addWidget(Command2);
  auto* v = new QVBoxLayout(this);
  v->addWidget(frame);
  v->addLayout(boutons);
  Check1->setVisible(false);
  // Stays hidden, as afficher does not touch this box; the visibility of Check1 is decided there
  // from the logic.
  Text1->setVisible(false);
  // Numbers the options from 1 for choisirOption. Each lambda takes its own copy of n, so Option3
  // sends 3 even though the loop has moved on.
  int n = 1;
  for (QRadioButton* o : {Option1, Option2, Option3, Option4}) {
    connect(o, &QRadioButton::toggled, this, [this, n](bool c) {
      if (!c) return;
      // The order matters: choisirOption updates the visibility flags, afficher applies them, and
      // Text2 is asked to take the focus once it has its new visibility.
      logique_.choisirOption(n);
      afficher();
      if (n == 3) Text2->setFocus();
    });
    ++n;
  }
  connect(Check5, &QCheckBox::toggled, this, [this](bool c) { logique_.Check5 = c; });
  connect(Text2, &QLineEdit::textEdited, this, [this](const QString& t) { logique_.Text2 = t; });
  connect(Command1, &QPushButton::clicked, this, [this] {
    if (logique_.ok()) accept();
  });
  connect(Command2, &QPushButton::clicked, this, [this] { reject(); });
  afficher();
}

// Applies visibility alone; checked states and typed text are left as the user set them.
void FenetreCMU::afficher() {
  Check1->setVisible(logique_.Check1Visible);
  Check5->setVisible(logique_.Check5Visible);
  Text2->setVisible(logique_.Text2Visible);
  Option3->setVisible(logique_.Option3Visible);
  Option4->setVisible(logique_.Option4Visible);
}

void FenetreCMU::reject() {
  logique_.annuler();
  QDialog::reject();
}

// ---------------------------------------------------------------- frmcompmanuel

FenetreCompManuel::FenetreCompManuel(SaisieComplementaireManuelle& logique, QWidget* parent)
    : QDialog(parent), logique_(logique) {
  setObjectName(QStringLiteral("frmcompmanuel"));
  setWindowTitle(QStringLiteral("Tiers payant part complémentaire"));
  sansAgrandir(*this);
  TabStrip1 = nomme(new QTabBar, "TabStrip1");
  TabStrip1->addTab(QStringLiteral("Gestion unique"));
  TabStrip1->addTab(QStringLiteral("Gestion séparée (DRE)"));
  auto* cadre = new QGroupBox(QStringLiteral("Complémentaire /Mutuelle"));
  auto* grille = new QFormLayout(cadre);
  // One line per box, in the order of the form. The first column is the address of the member
  // pointer, which the loop below fills; the number is the maximum length, and a null aide means
  // no tooltip.
  const struct {
    QLineEdit** boite;
    const char* nom;
    const char* libelle;
    int longueur;
    const char* aide;
  } boites[] = {
      {&Text2, "Text2", "Contrat", 10, nullptr},
      {&Text1, "Text1", "No adhérent", 8, nullptr},
      {&Text3, "Text3", "Routage", 2, nullptr},
      {&Text4, "Text4", "Domaine", 20, nullptr},
      {&Text5, "Text5", "Trt", 2,
       "Saisir l'indicateur de traitement : Tiers payant ou DRE autorisé ou non, CMU, .."},
      {&Text6, "Text6", "Hôte", 3, nullptr},
      {&Text10, "Text10", "STS", 1, "Saisir le code aiguillage STS : pour le calcul de la part complémentaire"},
      {&Text7, "Text7", "No assuré AMC", 15, nullptr},
      {&Text11, "Text11", "No AMC", 10, nullptr},
      {&Text12, "Text12", "Typ Conv", 2, nullptr},
      {&Text13, "Text13", "Crit sec", 9, nullptr},
      {&Text8, "Text8", "Date début de validité", 10, "Saisir la date de début de validité indiquée sur l'attestation"},
      {&Text9, "Text9", "Date fin de validité", 10, "Saisir la date de fin de validité indiquée sur l'attestation"},
  };
  for (const auto& b : boites) {
    *b.boite = boite(b.nom, b.longueur);
    if (b.aide) (*b.boite)->setToolTip(QString::fromUtf8(b.aide));
    auto* libelle = new QLabel(QString::fromUtf8(b.libelle));
    grille->addRow(libelle, *b.boite);
    // Keeps each box with its label, so that afficher can hide both; hiding the box alone would
    // leave its label on the form.
    paires_.append({*b.boite, libelle});
  }
  Check2 = nomme(new QCheckBox(QStringLiteral("Attest. présentée")), "Check2");
  Check3 = nomme(new QCheckBox(QStringLiteral("Prise en charge AMC")), "Check3");
  Check4 = nomme(new QCheckBox(QStringLiteral("Entente : Réponse défavorable accord AMO")), "Check4");
  grille->addRow(Check2);
  grille->addRow(Check3);
  grille->addRow(Check4);
  Command1 = nomme(new QPushButton(QStringLiteral("Ok")), "Command1");
  Command2 = nomme(new QPushButton(QStringLiteral("Annuler")), "Command2");
  Command4 = nomme(new QPushButton(QStringLiteral("Données Fiche")), "Command4");
  auto* boutons = new QHBoxLayout;
  boutons->addWidget(Command4);
  boutons->addStretch();
  boutons->addWidget(Command1);
  boutons->addWidget(Command2);
  auto* v = new QVBoxLayout(this);
  v->addWidget(TabStrip1);
  v->addWidget(cadre);
  v->addLayout(boutons);

  for (QLineEdit* e : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10, Text11, Text12, Text13})
    connect(e, &QLineEdit::textEdited, this, [this] { relire(); });
  // A date box gets this handler after the relire connection above, and slots run in connection
  // order. A text corrected here therefore reaches the logic at the next relire, which the OK
  // button performs before ok.
  for (QLineEdit* e : {Text8, Text9}) {
    new FiltreTouches(e, true);
    connect(e, &QLineEdit::textEdited, this, [e] {
      QString t = e->text();
      // DateBoite takes t by reference and may rewrite it, hence the comparison with the box
      // afterwards.
      const bool date = SaisieComplementaireManuelle::DateBoite(t);
      if (t != e->text()) e->setText(t);
      colorerDate(e, date);
    });
  }
  // Runs f when the box loses the focus or Return is pressed. relire comes first so that f works
  // on what is on screen, and afficher then shows what f changed.
  auto perte = [this](QLineEdit* e, std::function<void()> f) {
    connect(e, &QLineEdit::editingFinished, this, [this, f] {
      relire();
      f();
      afficher();
    });
  };
  perte(Text2, [this] { logique_.Text2_PerteFocus(); });
  perte(Text3, [this] { logique_.Text3_PerteFocus(); });
  perte(Text5, [this] { logique_.Text5_PerteFocus(); });
  perte(Text6, [this] { logique_.Text6_PerteFocus(); });
  new FiltreDoubleClic(Text7, [this] {
    relire();
    logique_.Text7_DoubleClic();
    afficher();
    Text7->selectAll();
  });
  // The tab's layout, however the tab was chosen (a click, the arrow keys).
  connect(TabStrip1, &QTabBar::currentChanged, this, [this](int i) {
    // Read under the old tab before switching, otherwise afficher would overwrite what was just
    // typed with older values.
    relire();
    logique_.choisirOnglet(i);
    afficher();
  });
  connect(Command4, &QPushButton::clicked, this, [this] {
    relire();
    logique_.donneesFiche();
    afficher();
  });
  connect(Command1, &QPushButton::clicked, this, [this] {
    relire();
    const bool ferme = logique_.ok();
    // Refreshes even when ok refuses, so that any value or flag it changed is visible while the
    // window stays open.
    afficher();
    if (ferme) accept();
  });
  connect(Command2, &QPushButton::clicked, this, [this] { reject(); });
  const QList<QWidget*> ordre{Text2, Text1,  Text3,    Text4,    Text5,    Text6,     Text10,  Text7,  Text11, Text8,
                              Text9, Check2, Check3,   Check4,   Command2, Command1,  Command4, TabStrip1, Text13, Text12};
  // setTabOrder links two widgets at a time, so the loop starts at 1 and chains neighbours: Text2
  // to Text1, then Text1 to Text3, down to Text12.
  for (int i = 1; i < ordre.size(); ++i) setTabOrder(ordre[i - 1], ordre[i]);
  afficher();
}

void FenetreCompManuel::afficher() {
  SaisieComplementaireManuelle& l = logique_;
  const QList<QPair<QLineEdit*, QString*>> textes{{Text1, &l.Text1},   {Text2, &l.Text2},   {Text3, &l.Text3},
                                                  {Text4, &l.Text4},   {Text5, &l.Text5},   {Text6, &l.Text6},
                                                  {Text7, &l.Text7},   {Text8, &l.Text8},   {Text9, &l.Text9},
                                                  {Text10, &l.Text10}, {Text11, &l.Text11}, {Text12, &l.Text12},
                                                  {Text13, &l.Text13}};
  // A box that already shows the right text is skipped: setText would move its cursor to the end,
  // and afficher often runs in the middle of an entry.
  for (const auto& [e, t] : textes)
    if (e->text() != *t) e->setText(*t);
  Check2->setChecked(l.Check2);
  Check3->setChecked(l.Check3);
  Check4->setChecked(l.Check4);
  {
    // setCurrentIndex would send currentChanged, whose handler reads the half-refreshed widgets
    // back and calls afficher again. The inner braces end the blocking as soon as the tab is set.
    const QSignalBlocker b(TabStrip1);
    TabStrip1->setCurrentIndex(l.onglet());
  }
  Text3->setEnabled(l.Text3Enabled);
  Text4->setEnabled(l.Text4Enabled);
  Text6->setEnabled(l.Text6Enabled);
  for (const auto& [e, libelle] : paires_) {
    // Boxes are shown by default; five of them follow a flag of the logic, and the label goes with
    // its box.
    bool visible = true;
    if (e == Text4) visible = l.Text4Visible;
    if (e == Text6) visible = l.Text6Visible;
    if (e == Text11) visible = l.Text11Visible;
    if (e == Text12) visible = l.Text12Visible;
    if (e == Text13) visible = l.Text13Visible;
    e->setVisible(visible);
    libelle->setVisible(visible);
  }
}

// Copies the boxes and check marks, hidden ones included, into the logic. It has to precede any
// logic call followed by afficher, or unsaved entries would be replaced. The tab and the enabled
// and visible flags belong to the logic and are not read back.
void FenetreCompManuel::relire() {
  SaisieComplementaireManuelle& l = logique_;
  l.Text1 = Text1->text();
  l.Text2 = Text2->text();
  l.Text3 = Text3->text();
  l.Text4 = Text4->text();
  l.Text5 = Text5->text();
  l.Text6 = Text6->text();
  l.Text7 = Text7->text();
  l.Text8 = Text8->text();
  l.Text9 = Text9->text();
  l.Text10 = Text10->text();
  l.Text11 = Text11->text();
  l.Text12 = Text12->text();
  l.Text13 = Text13->text();
  l.Check2 = Check2->isChecked();
  l.Check3 = Check3->isChecked();
  l.Check4 = Check4->isChecked();
}

void FenetreCompManuel::reject() {
  logique_.annuler();
  QDialog::reject();
}

// ---------------------------------------------------------------- frmservicesamo

FenetreServicesAMO::FenetreServicesAMO(ServicesAMO& logique, QWidget* parent) : QDialog(parent), logique_(logique) {
  setObjectName(QStringLiteral("frmservicesamo"));
  setWindowTitle(QStringLiteral("Forçage Services AMO"));
  sansAgrandir(*this);
  // Builds one frame of a code (2 characters) and two dates (10 characters). The box pointers are
  // taken by reference, so each call fills the window's own members.
  auto cadre = [](const char* nom, const QString& titre, QLineEdit*& code, QLineEdit*& debut, QLineEdit*& fin,
                  const char* nc, const char* nd, const char* nf) {
    auto* g = nomme(new QGroupBox(titre), nom);
    auto* f = new QFormLayout(g);
    code = boite(nc, 2);
    debut = boite(nd, 10);
    fin = boite(nf, 10);
    f->addRow(QStringLiteral("Code service"), code);
    f->addRow(QStringLiteral("Date de début"), debut);
    f->addRow(QStringLiteral("Date de fin"), fin);
    return g;
  };
  Frame1 = cadre("Frame1", QStringLiteral("Services AMO bénéficiaire"), Text1, datdeb, datfin, "Text1", "datdeb",
                 "datfin");
  Frame2 = cadre("Frame2", QStringLiteral("Services AMO famille"), Text2, datdebf, datfinf, "Text2", "datdebf",
                 "datfinf");
  Command1 = nomme(new QPushButton(QStringLiteral("Ok")), "Command1");
  Command2 = nomme(new QPushButton(QStringLiteral("Annuler")), "Command2");
  auto* boutons = new QHBoxLayout;
  boutons->addWidget(Command1);
  boutons->addWidget(Command2);
  auto* v = new QVBoxLayout(this);
  v->addWidget(Frame1);
  v->addWidget(Frame2);
  v->addLayout(boutons);
  Text1->setText(logique.Text1);
  Text2->setText(logique.Text2);
  const std::pair<QLineEdit*, const QString*> dates[] = {
      {datdeb, &logique.datdeb}, {datfin, &logique.datfin}, {datdebf, &logique.datdebf}, {datfinf, &logique.datfinf}};
  for (const auto& [e, t] : dates) {
    e->setText(*t);
    new FiltreTouches(e, true);
    bool rouge = false;
    // Called here for the colour alone: the returned text is ignored and the date appears as the
    // logic supplied it. rouge means not a date, hence the negation for colorerDate.
    ServicesAMO::DateChangee(*t, rouge);
    colorerDate(e, !rouge);
    connect(e, &QLineEdit::textEdited, this, [e] {
      bool rougeSaisie = false;
      // The box is rewritten if the returned text differs. The logic's own fields stay untouched
      // until relire runs at OK.
      const QString n = ServicesAMO::DateChangee(e->text(), rougeSaisie);
      if (n != e->text()) e->setText(n);
      colorerDate(e, !rougeSaisie);
    });
  }
  // Read once, at opening; this window has no afficher and does not follow later changes of the
  // flag.
  Frame2->setVisible(logique.Frame2Visible);
  connect(Command1, &QPushButton::clicked, this, [this] {
    // The boxes are copied to the logic before ok judges them. If it refuses, the window stays
    // open with the entries as typed.
    relire();
    if (logique_.ok()) accept();
  });
  connect(Command2, &QPushButton::clicked, this, [this] { reject(); });
}

// The family fields are read even when Frame2 is hidden; they then still hold the values loaded at
// opening.
void FenetreServicesAMO::relire() {
  ServicesAMO& l = logique_;
  l.Text1 = Text1->text();
  l.datdeb = datdeb->text();
  l.datfin = datfin->text();
  l.Text2 = Text2->text();
  l.datdebf = datdebf->text();
  l.datfinf = datfinf->text();
}

void FenetreServicesAMO::reject() {
  logique_.annuler();
  QDialog::reject();
}

// ---------------------------------------------------------------- the windows

void FenetresDroitsQt::choixSansVitale(ChoixDroitsSansVitale& dialogue) {
  // The window lives on the stack and refers to dialogue, which is sound because exec returns
  // after the window has closed.
  FenetreSansVitale f(dialogue, parent_);
  f.exec();
}

void FenetresDroitsQt::choixCMU(DialogueCMU& dialogue) {
  FenetreCMU f(dialogue, parent_);
  f.exec();
}

void FenetresDroitsQt::compManuel(SaisieComplementaireManuelle& saisie) {
  FenetreCompManuel f(saisie, parent_);
  f.exec();
}

std::optional<QString> FenetresDroitsQt::saisie(const QString& invite) {
  bool ok = false;
  const QString t = QInputDialog::getText(parent_, QStringLiteral("Velorand"), invite, QLineEdit::Normal, QString(), &ok);
  // A cancelled box gives nullopt, while OK on an empty one gives an empty string; callers can
  // tell the two apart.
  if (!ok) return std::nullopt;
  return t;
}

FenetresDroitsQt::FenetresDroitsQt(ContexteApplication& ctx, QWidget* parent) : ctx_(ctx), parent_(parent) {}

void FenetresDroitsQt::editeurConventions(const QString& contrat) {
  // The practitioner card is taken from the context at the time of the call, not when this object
  // was built.
  rules::complementaires::AfficherFmajcomp(ctx_, ctx_.cartes.cps, contrat, parent_);
}

}  // namespace velorand::cards::rights
