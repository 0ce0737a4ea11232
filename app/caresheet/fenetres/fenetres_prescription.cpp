/*
 * Puts two modal forms over logic objects owned by the caller, which decide what is valid and
 * compute the amounts. The widgets push their contents into that object, call it, then show what
 * it holds; a refusal comes back as a text, is shown as a message and leaves the window open. The
 * caller reads the result from the same object, which must outlive the window. The second form
 * also keeps its step amount in the INI when it closes.
 */
#include "caresheet/fenetres/fenetres_prescription.h"

#include "caresheet/formsoin/montant_local.h"
#include "common/dialogues.h"
#include "common/outils_texte.h"
#include "common/profil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velorand::caresheet {

namespace {

const QString Titre = QStringLiteral("Velorand");

// The normal colour comes from the style's standard palette and not from the box, whose own
// palette may already hold the red.
void rougir(QLineEdit* e, bool rouge) {
  QPalette p = e->palette();
  p.setColor(QPalette::Text, rouge ? QColor(Qt::red) : e->style()->standardPalette().color(QPalette::Text));
  e->setPalette(p);
}

}  // namespace

// ---------------------------------------------------------------- RPPS

FenetreRPPS::FenetreRPPS(SaisieRPPS& saisie, Dialogues& dialogues, QWidget* parent)
    : QDialog(parent), s_(saisie), dialogues_(dialogues) {
  setObjectName(QStringLiteral("formchoisspe"));
  setModal(true);
  auto* cadre = new QGroupBox(this);
  auto* lo = new QHBoxLayout(cadre);
  const char* noms[] = {"Libéral", "Salarié", "Bénévole"};
  for (int i = 0; i < 3; ++i) {
    options_[i] = new QRadioButton(QString::fromUtf8(noms[i]), cadre);
    options_[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
    lo->addWidget(options_[i]);
    // A change of option toggles two buttons, the one released and the one pressed; only the
    // pressed one sets the mode. The cast needs the order of the Mode values to match the order of
    // noms.
    connect(options_[i], &QRadioButton::toggled, this, [this, i](bool coche) {
      if (!coche) return;
      s_.mode = static_cast<SaisieRPPS::Mode>(i);
      appliquerOption();
    });
  }
  structure_ = new QLineEdit(s_.structure, this);
  structure_->setObjectName(QStringLiteral("Text1"));
  structure_->setMaxLength(SaisieRPPS::LongueurStructure);
  rpps_ = new QLineEdit(s_.rpps, this);
  rpps_->setObjectName(QStringLiteral("TextRPPS"));
  rpps_->setMaxLength(SaisieRPPS::LongueurRPPS);
  // textChanged also fires for a text set by code, so each later change of either box is checked;
  // the text given at construction came before the connection.
  for (QLineEdit* e : {structure_, rpps_})
    connect(e, &QLineEdit::textChanged, this, [e](const QString& t) { rougir(e, SaisieRPPS::identifiantFaux(t)); });
  specialite_ = new QComboBox(this);
  specialite_->setObjectName(QStringLiteral("Combo1"));
  for (const data::ElementListe& e : s_.specialites()) specialite_->addItem(e.libelle, e.donnee);
  // indexSpecialite is a position in s_.specialites(), and the entries were added in that same
  // order.
  specialite_->setCurrentIndex(s_.indexSpecialite);
  labelSpecialite_ = new QLabel(QStringLiteral("Spécialité du prescripteur :"), this);
  // No default button: Enter in a box presses nothing.
  ok_ = new QPushButton(QStringLiteral("&OK"), this);
  ok_->setObjectName(QStringLiteral("Command1"));
  annuler_ = new QPushButton(QStringLiteral("&Annuler"), this);
  annuler_->setObjectName(QStringLiteral("Command2"));
  connect(ok_, &QPushButton::clicked, this, &FenetreRPPS::valider);
  connect(annuler_, &QPushButton::clicked, this, &QDialog::reject);

  auto* formulaire = new QFormLayout;
  formulaire->addRow(QStringLiteral("Identifiant structure :"), structure_);
  formulaire->addRow(QStringLiteral("No RPPS (10C+1)"), rpps_);
  formulaire->addRow(labelSpecialite_, specialite_);
  auto* boutons = new QHBoxLayout;
  boutons->addStretch();
  boutons->addWidget(ok_);
  boutons->addWidget(annuler_);
  auto* v = new QVBoxLayout(this);
  v->addWidget(cadre);
  v->addLayout(formulaire);
  v->addLayout(boutons);
  // Checking the button fires toggled and so runs appliquerOption, which needs the label and the
  // list: this must stay after their creation. The mode must be 0, 1 or 2 to index options_.
  options_[s_.mode]->setChecked(true);
  appliquerOption();
}

void FenetreRPPS::appliquerOption() {
  labelSpecialite_->setVisible(s_.specialiteVisible());
  specialite_->setVisible(s_.specialiteVisible());
  setWindowTitle(s_.titre());
}

// The boxes are copied into s_ before the check, so a refused entry stays both there and on
// screen. The mode is not copied here, since the radio buttons write it as they are toggled.
void FenetreRPPS::valider() {
  s_.structure = structure_->text();
  s_.rpps = rpps_->text();
  s_.indexSpecialite = specialite_->currentIndex();
  if (const auto refus = s_.valider()) {
    dialogues_.message(Titre, *refus);
    return;
  }
  accept();
}

// ---------------------------------------------------------------- AMO forcing

FenetreInfosCompPresta::FenetreInfosCompPresta(InfosCompPresta& infos, Dialogues& dialogues, const QString& fichierIni,
                                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), i_(infos), dialogues_(dialogues),
      ini_(fichierIni) {
  setObjectName(QStringLiteral("frmInfosCompPresta"));
  setModal(true);
  setWindowTitle(i_.titre());
  const QString pasIni = LireTexte(ini_, InfosCompPresta::Section, InfosCompPresta::Cle, {});
  // A stored step that does not read as an amount is replaced by an empty one.
  i_.pas = LireMontantLocal(pasIni) ? pasIni : QString();

  liste_ = new QListWidget(this);
  liste_->setObjectName(QStringLiteral("lbInfos"));
  liste_->addItems(i_.informations());
  forcage_ = new QCheckBox(QStringLiteral("Forçage du montant remboursable par l'AMO"), this);
  forcage_->setObjectName(QStringLiteral("cbForcageAMO"));
  labelMontant_ = new QLabel(QStringLiteral("Nouveau montant  : "), this);
  montant_ = new QLineEdit(i_.montantForce, this);
  montant_->setObjectName(QStringLiteral("tbMontantForce"));
  pas_ = new QLineEdit(i_.pas, this);
  pas_->setObjectName(QStringLiteral("mtplusmoins"));
  moins_ = new QPushButton(QStringLiteral("-"), this);
  moins_->setObjectName(QStringLiteral("Cmdmoins"));
  plus_ = new QPushButton(QStringLiteral("+"), this);
  plus_->setObjectName(QStringLiteral("Cmdplus"));
  ok_ = new QPushButton(QStringLiteral("&OK"), this);
  ok_->setObjectName(QStringLiteral("Command1"));
  annuler_ = new QPushButton(QStringLiteral("Annuler"), this);
  annuler_->setObjectName(QStringLiteral("Command2"));
  minuterie_ = new QTimer(this);
  minuterie_->setSingleShot(true);
  minuterie_->setInterval(2000);
  // Ends the pause that pas() starts. The check box is read when the timer fires, so forcing
  // unticked during the two seconds leaves both buttons disabled.
  connect(minuterie_, &QTimer::timeout, this, [this] {
    moins_->setEnabled(forcage_->isChecked());
    plus_->setEnabled(forcage_->isChecked());
  });

  // clicked comes from the user's action only, unlike toggled: setting the box at the end of this
  // constructor does not call cocherForcage, which could change the amount passed in.
  connect(forcage_, &QCheckBox::clicked, this, [this](bool coche) {
    i_.cocherForcage(coche);
    montant_->setText(i_.montantForce);
    appliquerForcage();
  });
  // textEdited is not sent for setText, so amounts written back by this window do not return
  // through here.
  connect(montant_, &QLineEdit::textEdited, this, [this](const QString& t) { i_.montantForce = t; });
  connect(pas_, &QLineEdit::textEdited, this, [this](const QString& t) { i_.pas = t; });
  // Left, each box takes the user's decimal separator.
  connect(montant_, &QLineEdit::editingFinished, this, [this] {
    // setText sends no textEdited, so the converted text has to be copied into i_ by hand; the
    // step box below does the same.
    montant_->setText(ConvertitSeparateurDecimal(montant_->text()));
    i_.montantForce = montant_->text();
  });
  connect(pas_, &QLineEdit::editingFinished, this, [this] {
    pas_->setText(ConvertitSeparateurDecimal(pas_->text()));
    i_.pas = pas_->text();
  });
  connect(moins_, &QPushButton::clicked, this, [this] { pas(false); });
  connect(plus_, &QPushButton::clicked, this, [this] { pas(true); });
  connect(ok_, &QPushButton::clicked, this, [this] {
    // The amount is taken again from the box so that valider() judges exactly what is shown.
    i_.montantForce = montant_->text();
    if (const auto refus = i_.valider()) {
      dialogues_.message(Titre, *refus);
      return;
    }
    accept();
  });
  connect(annuler_, &QPushButton::clicked, this, &QDialog::reject);

  auto* ligneMontant = new QHBoxLayout;
  ligneMontant->addWidget(labelMontant_);
  ligneMontant->addWidget(montant_);
  ligneMontant->addWidget(moins_);
  ligneMontant->addWidget(pas_);
  ligneMontant->addWidget(plus_);
  auto* boutons = new QHBoxLayout;
  boutons->addStretch();
  boutons->addWidget(ok_);
  boutons->addWidget(annuler_);
  auto* v = new QVBoxLayout(this);
  v->addWidget(liste_);
  v->addWidget(forcage_);
  v->addLayout(ligneMontant);
  v->addLayout(boutons);
  forcage_->setChecked(i_.forcage);
  // setChecked sends no clicked, so the enabled states have to be set explicitly for the initial
  // value.
  appliquerForcage();
}

void FenetreInfosCompPresta::appliquerForcage() {
  const bool f = forcage_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{moins_, plus_, pas_, montant_, labelMontant_}) w->setEnabled(f);
}

// One press of "-" or "+": both boxes are copied into i_, which computes the new amount, and the
// result is shown. The two buttons stay disabled until minuterie_ fires, so presses are at least
// two seconds apart unless the forcing box is clicked in between.
void FenetreInfosCompPresta::pas(bool plus) {
  moins_->setEnabled(false);
  plus_->setEnabled(false);
  i_.montantForce = montant_->text();
  i_.pas = pas_->text();
  if (plus) i_.plus();
  else i_.moins();
  montant_->setText(i_.montantForce);
  minuterie_->start();
}

// accept() and reject() both end in done(), so the step is kept after Annuler as well as after OK.
// Nothing is written when pasAGarder() gives no value or when the window is minimized or
// maximized.
void FenetreInfosCompPresta::done(int resultat) {
  if (!isMinimized() && !isMaximized())
    if (const auto garde = i_.pasAGarder()) EcrireTexte(ini_, InfosCompPresta::Section, InfosCompPresta::Cle, *garde);
  QDialog::done(resultat);
}

}  // namespace velorand::caresheet
