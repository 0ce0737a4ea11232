/*
 * Lets the user correct one dated CCAM value or create a regroupement code. ModifierDonneeCCAM()
 * turns the table name into a label and a starting value, fills the dialog's public fields and
 * calls Afficher() before exec(), since Afficher() copies those fields into the boxes. From then
 * on a change in a box runs VerifSaisie(), which switches the save button on or off. Saving reads
 * the boxes again, and the dialog is accepted only if the save function returns true.
 */
#include "acts/fenetres/ccam_saisie_qt.h"

#include "acts/base_ccam.h"
#include "common/contexte.h"
#include "common/journal.h"
#include "common/touches_saisie.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velorand::acts {

namespace {

// The entry boxes over the "&Enregistrer" button (enabled once the entry is
// valid) and "&Annuler"; the first is returned to be connected.
QPushButton* DisposerSaisie(QDialog* d, QFormLayout* champs) {
  auto* enreg = new QPushButton(QStringLiteral("&Enregistrer"), d);
  enreg->setObjectName(QStringLiteral("enreg"));
  enreg->setEnabled(false);
  auto* annuler = new QPushButton(QStringLiteral("&Annuler"), d);
  annuler->setObjectName(QStringLiteral("Command1"));
  QObject::connect(annuler, &QPushButton::clicked, d, &QDialog::reject);
  auto* boutons = new QHBoxLayout;
  boutons->addWidget(enreg);
  boutons->addWidget(annuler);
  auto* l = new QVBoxLayout(d);
  l->addLayout(champs);
  l->addLayout(boutons);
  return enreg;
}

}  // namespace

// The flags leave a title bar without a close button. Just one of combo1_ and valeur_ is created,
// according to regroupement, so other methods must test regroupement_ before using either.
DialogueSaisieCCAM::DialogueSaisieCCAM(ContexteApplication& ctx, bool regroupement, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx), regroupement_(regroupement) {
  setObjectName(regroupement ? QStringLiteral("CCAMsaisieRegroupement") : QStringLiteral("CCAMsaisieNumerique"));
  setWindowTitle(regroupement ? QStringLiteral("Modification d'une donnée CCAM de type 'Code regroupement'")
                              : QStringLiteral("Modification d'une données CCAM numérique"));
  QPalette fond = palette();
  fond.setColor(QPalette::Window, QColor(255, 224, 192));
  setPalette(fond);
  setAutoFillBackground(true);
  effet_ = new QLineEdit(this);
  effet_->setObjectName(QStringLiteral("effet"));
  effet_->setMaxLength(10);
  libelle_ = new QLabel(regroupement ? QStringLiteral("Code regroupement : ") : QStringLiteral("libelle : "), this);
  libelle_->setObjectName(QStringLiteral("libelle"));
  auto* f = new QFormLayout;
  f->addRow(QStringLiteral("Date d'effet de la modification : "), effet_);
  if (regroupement) {
    combo1_ = new QComboBox(this);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    f->addRow(libelle_, combo1_);
    connect(combo1_, &QComboBox::currentIndexChanged, this, [this] { VerifSaisie(); });
  } else {
    valeur_ = new QLineEdit(this);
    valeur_->setObjectName(QStringLiteral("valeur"));
    f->addRow(libelle_, valeur_);
    connect(valeur_, &QLineEdit::textChanged, this, [this] { VerifSaisie(); });
    effet_->installEventFilter(this);
  }
  connect(effet_, &QLineEdit::textChanged, this, [this] { VerifSaisie(); });
  // VerifSaisie() uses enreg_, so no box may change between the connections above and this
  // assignment.
  enreg_ = DisposerSaisie(this, f);
  connect(enreg_, &QPushButton::clicked, this, [this] { SignalerErreurs(ctx_, {}, [&] { Enregistrer(); }); });
}

bool DialogueSaisieCCAM::Afficher() {
  libelle_->setText(libelle_origine);
  effet_->setText(date_effet.toString(QStringLiteral("dd/MM/yyyy")));
  if (!regroupement_) {
    // The length comes before the text because setText() cuts to it: with 7, an eight-digit value
    // would lose its last digit.
    valeur_->setMaxLength(longueur_max);
    valeur_->setText(valeur_origine);
    valeur_->selectAll();
    // Called directly, since setting an unchanged text, such as an empty value in an empty box,
    // emits no textChanged.
    VerifSaisie();
    return true;
  }
  // A list that cannot be loaded: its message shown, the dialog not shown.
  const auto codes = CodesRegroupementCCAM(ctx_, date_effet);
  if (!codes) return false;
  combo1_->clear();
  for (const auto& [code, libelle] : *codes) {
    combo1_->addItem(code + QStringLiteral(" (") + libelle + u')');
    // Blanks around either code are ignored. When no code matches, the first one stays selected,
    // since a combo box selects the first item added to an empty list.
    if (code.trimmed() == valeur_origine.trimmed()) combo1_->setCurrentIndex(combo1_->count() - 1);
  }
  VerifSaisie();
  return true;
}

// The date of effect of a numeric datum reads the French keyboard's digit row as digits.
bool DialogueSaisieCCAM::eventFilter(QObject* objet, QEvent* e) {
  if (objet == effet_ && e->type() == QEvent::KeyPress) {
    const auto* touche = static_cast<QKeyEvent*>(e);
    if (touche->text().size() == 1) {
      const int code = touche->text().at(0).unicode();
      const int chiffre = ConvertirToucheChiffre(code, touche->modifiers().testFlag(Qt::KeypadModifier));
      // An unchanged code means the key needs no conversion. Otherwise the digit is inserted and
      // the event swallowed, or the typed character would follow it; insert() emits textChanged,
      // so the check runs as for an ordinary key.
      if (chiffre != code) {
        effet_->insert(QString(QChar(chiffre)));
        return true;
      }
    }
  }
  return QDialog::eventFilter(objet, e);
}

void DialogueSaisieCCAM::VerifSaisie() {
  // A regroupement needs a chosen entry and a date that DateEffet() can read; a numeric value is
  // checked together with its length limit and date.
  if (regroupement_)
    enreg_->setEnabled(combo1_->currentIndex() >= 0 && DateEffet(effet_->text()).has_value());
  else
    enreg_->setEnabled(SaisieNumeriqueValide(valeur_->text(), longueur_max, effet_->text()));
}

void DialogueSaisieCCAM::Enregistrer() {
  const auto effet = DateEffet(effet_->text());
  // DateEffet() gives an optional that is dereferenced below, so it is tested here even though the
  // button should be off for an unreadable date.
  if (!effet || !enreg_->isEnabled()) return;
  // Combo entries read "code (libellé)", so they go through CCAM_PremierMot(), as the original
  // value did in ModifierDonneeCCAM().
  const QString valeur = regroupement_ ? CCAM_PremierMot(combo1_->currentText()) : valeur_->text();
  // A save that returns false leaves the dialog open with its entry.
  if (EnregistrerValeurCCAM(ctx_, code_ccam, modification, valeur, valeur_origine, *effet)) accept();
}

DialogueNouveauRegroupement::DialogueNouveauRegroupement(ContexteApplication& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx) {
  setObjectName(QStringLiteral("CCAMnouveauRegroupement"));
  setWindowTitle(QStringLiteral("Création d'une donnée CCAM de type 'Code regroupement'"));
  setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
  effet_ = new QLineEdit(this);
  effet_->setObjectName(QStringLiteral("effet"));
  effet_->setMaxLength(10);
  code_ = new QLineEdit(this);
  code_->setObjectName(QStringLiteral("code"));
  code_->setMaxLength(3);
  lib_ = new QLineEdit(this);
  lib_->setObjectName(QStringLiteral("lib"));
  lib_->setMaxLength(80);
  auto* f = new QFormLayout;
  f->addRow(QStringLiteral("Date d'effet de la modification : "), effet_);
  f->addRow(QStringLiteral("Code regroupement : "), code_);
  f->addRow(QStringLiteral("Libellé : "), lib_);
  enreg_ = DisposerSaisie(this, f);
  connect(code_, &QLineEdit::textChanged, this, [this] {
    const QString haut = code_->text().toUpper();
    if (haut != code_->text()) {
      const int curseur = code_->cursorPosition();
      // The blocker prevents a second pass through this handler; VerifSaisie() is called below for
      // the changed text.
      const QSignalBlocker b(code_);
      code_->setText(haut);
      code_->setCursorPosition(curseur);
    }
    VerifSaisie();
  });
  connect(effet_, &QLineEdit::textChanged, this, [this] { VerifSaisie(); });
  connect(lib_, &QLineEdit::textChanged, this, [this] { VerifSaisie(); });
  connect(enreg_, &QPushButton::clicked, this, [this] {
    SignalerErreurs(ctx_, {}, [&] {
      const auto effet = DateEffet(effet_->text());
      if (effet && enreg_->isEnabled() && AjouterRegroupementCCAM(ctx_, code_->text(), lib_->text(), *effet)) accept();
    });
  });
}

// Filling the date box emits textChanged and so runs VerifSaisie(). date_effet must be set
// beforehand; a null date leaves the box empty.
void DialogueNouveauRegroupement::Afficher() { effet_->setText(date_effet.toString(QStringLiteral("dd/MM/yyyy"))); }

void DialogueNouveauRegroupement::VerifSaisie() {
  enreg_->setEnabled(!lib_->text().isEmpty() && !code_->text().isEmpty() && DateEffet(effet_->text()).has_value());
}

void ModifierDonneeCCAM(ContexteApplication& ctx, const QString& table, const QString& valeur,
                        const GroupesDetailCCAM& groupes, const QDate& date, QWidget* parent) {
  QString libelle, origine;
  const bool regroupement = table == QLatin1String("CCAM-42");
  if (table == QLatin1String("CCAM-37")) {
    libelle = QStringLiteral("Prix unitaire de base (en centimes d'Euros) :");
    origine = valeur;
  } else if (table == QLatin1String("CCAM-39")) {
    libelle = QStringLiteral("Supplément de charge en cabinet (en centimes d'Euros) :");
    origine = valeur;
  } else if (table == QLatin1String("CCAM-47a")) {
    libelle = QStringLiteral("Majoration de prix unitaire pour DOM\r\n(coefficient ou taux en millièmes) :");
    origine = NombreEnTete(valeur);
  } else if (regroupement) {
    libelle = QStringLiteral("Code regroupement :");
    origine = CCAM_PremierMot(valeur);
  } else {
    // The four tables above are the ones that can be changed here; for another table nothing
    // opens.
    return;
  }
  DialogueSaisieCCAM d(ctx, regroupement, parent);
  d.code_ccam = table;
  d.date_effet = date;
  d.libelle_origine = libelle;
  d.valeur_origine = origine;
  d.modification = ModificationDetail(table, groupes);
  // This limit serves the numeric box and its check; the regroupement form does not read it.
  d.longueur_max = 7;
  if (d.Afficher()) d.exec();
}

}  // namespace velorand::acts
