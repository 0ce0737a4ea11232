/*
 * Puts the practitioner card's PIN, situation, free-text and replacement questions to a person, or
 * to a script standing in for one. For PINs and situations, FenetresCPSQt receives a logic object
 * and either feeds it the script's answers or opens a modal window whose buttons call that same
 * object, so the outcome is left in the object and not in exec's result. The PIN windows share
 * DialogueCodePin, which is given the work of OK and Annuler as functions and filters its keys
 * through BoitePin. In the ordinary and start-up PIN windows a timer also runs, restarted by each
 * key and able to close the window.
 */
#include "cards/dialogs/fenetres_cps_qt.h"

#include "cards/dialogs/choix_remplace_qt.h"
#include "common/saut_ligne.h"
#include "common/versions.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velorand::cards::cps {

namespace {

// The PIN box: the keyboard filter of SaisiePinCPS, at most four characters,
// masked. Every key pressed, kept or not, is told to `surTouche`.
class BoitePin : public QLineEdit {
 public:
  explicit BoitePin(std::function<void()> surTouche) : surTouche_(std::move(surTouche)) {
    setObjectName(QStringLiteral("Text1"));
    setEchoMode(QLineEdit::Password);
    // "*", whatever the style's own mask character.
    setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    setMaxLength(4);
    QFont f = font();
    f.setBold(true);
    f.setPointSize(f.pointSize() * 2);
    setFont(f);
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (surTouche_) surTouche_();
    // These keys skip the digit filter. Return and Escape have to travel on to the dialog, which
    // turns them into its default button and its rejection.
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter ||
        e->key() == Qt::Key_Escape || e->key() == Qt::Key_Tab) {
      QLineEdit::keyPressEvent(e);
      return;
    }
    const QString t = e->text();
    // A key without exactly one character of text, such as an arrow, gives the null QChar and
    // beeps like a refused character.
    const QChar c = t.size() == 1 ? SaisiePinCPS::Touche(t[0]) : QChar();
    if (c.isNull()) {
      QApplication::beep();
      return;
    }
    // What goes in is the translated character, not the key's own text; a selection is replaced
    // and the four-character limit still applies.
    insert(QString(c));
  }

 private:
  std::function<void()> surTouche_;
};

// "v" and the version's numbers on two digits each, then the level of the SESAM-Vitale rule book (CdC).
QString ligneVersion() {
  const VersionFichier v = VersionProgramme();
  QStringList nombres;
  // 3, 7 and 12 give "03.07.12"; a number above 99 keeps all its digits, since the width is a
  // minimum.
  for (int n : {int(v.majeur), int(v.mineur), int(v.build)}) nombres << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
  return QStringLiteral("v") + nombres.join(u'.') + QStringLiteral(" - CdC 1.40.9");
}

}  // namespace

DialogueCodePin::DialogueCodePin(Sorte sorte, const QString& fichierIni, std::function<bool(QString&)> ok,
                                 std::function<void()> annuler)
    : sorte_(sorte), delai_(fichierIni, sorte == Sorte::Demarrage), ok_(std::move(ok)), annuler_(std::move(annuler)) {
  const bool principal = sorte == Sorte::CPS || sorte == Sorte::Demarrage;
  setObjectName(principal ? QStringLiteral("fcodepin")
                          : sorte == Sorte::CPS2 ? QStringLiteral("fcodepin2") : QStringLiteral("fcodepinFSE"));
  setWindowTitle(principal           ? QStringLiteral("Velorand - Sécurité CPS")
                 : sorte == Sorte::CPS2 ? QStringLiteral("Sécurité CPS")
                                        : QStringLiteral("Préparation Factures : code porteur"));
  setModal(true);
  auto* v = new QVBoxLayout(this);
  if (principal) {
    v->addWidget(new QLabel(QStringLiteral("Validez la date du jour : "), this));
    v->addWidget(new QLabel(QLocale().toString(QDate::currentDate(), QStringLiteral("dddd dd MMMM yyyy")), this));
  }
  Label1 = new QLabel(sorte == Sorte::CPS2 ? QStringLiteral("Entrez le code porteur de la carte CPS")
                      : principal ? QStringLiteral("Puis entrez le code porteur de votre Carte de Professionnel de Santé")
                                  : QStringLiteral("Entrez le code porteur de votre Carte de Professionnel de Santé"),
                      this);
  v->addWidget(Label1);
  // Restarting the timer puts the next tick a full interval after the last key. The two other
  // windows leave both the count and the timer alone.
  Text1 = new BoitePin([this] {
    if (sorte_ == Sorte::CPS || sorte_ == Sorte::Demarrage) {
      delai_.touche();
      Timer1.start();
    }
  });
  v->addWidget(Text1);
  Command1 = new QPushButton(QStringLiteral("&OK"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command2 = new QPushButton(QStringLiteral("A&nnuler"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command3 = new QPushButton(QStringLiteral("&Quitter Velorand"), this);
  Command3->setObjectName(QStringLiteral("Command3"));
  Command3->hide();
  auto* h = new QHBoxLayout;
  h->addWidget(Command3);
  h->addStretch();
  h->addWidget(Command1);
  h->addWidget(Command2);
  v->addLayout(h);
  if (principal) v->addWidget(new QLabel(ligneVersion(), this));
  // Takes sorte by value because the textChanged connection below outlives the constructor's
  // parameters.
  auto okActif = [sorte](const QString& t) {
    switch (sorte) {
      case Sorte::CPS2: return SaisiePinCPS2::OkActif(t);
      case Sorte::FSE: return SaisiePinFSE::OkActif(t);
      default: return SaisiePinCPS::OkActif(t);
    }
  };
  // No textChanged has been sent yet, so the state for an empty box is set by hand.
  Command1->setEnabled(okActif(QString()));
  connect(Text1, &QLineEdit::textChanged, Command1, [this, okActif](const QString& t) { Command1->setEnabled(okActif(t)); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] {
    issue_ = Issue::Quitter;
    done(QDialog::Rejected);
  });
  if (principal) {
    Timer1.setInterval(DelaiPinDemarrage::IntervalleMs);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer1.start();
  }
}

// The child widgets are still alive in this body, as QWidget's destructor deletes them later, so
// Text1 can be emptied here.
DialogueCodePin::~DialogueCodePin() { Text1->clear(); }

void DialogueCodePin::Timer1_Timer() {
  // quitterVisible is asked after tic, so the button reflects the tick just counted.
  const bool fin = delai_.tic();
  Command3->setVisible(delai_.quitterVisible());
  if (fin) {
    issue_ = Issue::Quitter;
    done(QDialog::Rejected);
  }
}

void DialogueCodePin::Command1_Click() {
  // The method is public and can be called without a click, so the button's own rule is checked
  // again.
  if (!Command1->isEnabled()) return;
  const bool sablier = sorte_ != Sorte::FSE;
  if (sablier) QApplication::setOverrideCursor(Qt::WaitCursor);
  QString texte = Text1->text();
  // Emptied before ok_ runs: after a refusal the window stays open with a blank box, and OK
  // follows the rule for an empty text.
  Text1->clear();
  const bool ferme = ok_(texte);
  EffacerPin(texte);
  // Override cursors are stacked, so the one pushed above is popped once, under the same
  // condition.
  if (sablier) QApplication::restoreOverrideCursor();
  if (ferme) {
    issue_ = Issue::Fermee;
    done(QDialog::Accepted);
  }
}

void DialogueCodePin::Command2_Click() {
  // codePin passes no cancel function, and calling an empty std::function throws.
  if (annuler_) annuler_();
  issue_ = Issue::Annulee;
  done(QDialog::Rejected);
}

void FenetresCPSQt::codePin(SaisiePinCPS& saisie) {
  if (script_ && script_->pin) {
    // Tries are numbered from 1. A refused answer leads to the next number and the tenth refusal
    // ends the loop, so a script repeating a wrong PIN cannot hang the run.
    for (int essai = 1; essai <= 10; ++essai) {
      std::optional<QString> pin = script_->pin(essai);
      if (!pin) return;
      if (saisie.valider(*pin)) return;
    }
    return;
  }
  DialogueCodePin d(DialogueCodePin::Sorte::CPS, QString(), [&saisie](QString& t) { return saisie.valider(t); });
  d.exec();
}

void FenetresCPSQt::codePin2(SaisiePinCPS2& saisie) {
  if (script_ && script_->pin) {
    for (int essai = 1; essai <= 10; ++essai) {
      std::optional<QString> pin = script_->pin(essai);
      // Unlike codePin, a missing answer is reported to the logic, as the Annuler button does in
      // the window below.
      if (!pin) return saisie.annuler();
      if (saisie.valider(*pin)) return;
    }
    return;
  }
  DialogueCodePin d(DialogueCodePin::Sorte::CPS2, QString(), [&saisie](QString& t) { return saisie.valider(t); },
                    [&saisie] { saisie.annuler(); });
  d.exec();
}

void FenetresCPSQt::codePinFSE(SaisiePinFSE& saisie) {
  if (script_ && script_->pin) {
    std::optional<QString> pin = script_->pin(1);
    if (!pin) return saisie.annuler();
    return saisie.valider(*pin);
  }
  DialogueCodePin d(
      DialogueCodePin::Sorte::FSE, QString(),
      [&saisie](QString& t) {
        // This valider gives no verdict to pass on, so one OK closes the window whatever the code;
        // the scripted path likewise asks once.
        saisie.valider(t);
        return true;
      },
      [&saisie] { saisie.annuler(); });
  d.exec();
}

void FenetresCPSQt::choixSituation2(ChoixSituationCPS2& choix) {
  if (script_) {
    choix.valider(choix.ligneInitiale());
    return;
  }
  QDialog d;
  d.setObjectName(QStringLiteral("choixsitucps2"));
  d.setWindowTitle(QStringLiteral("Situations CPS"));
  auto* liste = new QListWidget;
  liste->setObjectName(QStringLiteral("List1"));
  liste->addItems(choix.lignes());
  auto* ok = new QPushButton(QStringLiteral("&OK"));
  ok->setObjectName(QStringLiteral("Command1"));
  auto* annuler = new QPushButton(QStringLiteral("&Annuler"));
  annuler->setObjectName(QStringLiteral("Command2"));
  auto* v = new QVBoxLayout(&d);
  v->addWidget(liste);
  auto* h = new QHBoxLayout;
  h->addStretch();
  h->addWidget(ok);
  h->addWidget(annuler);
  v->addLayout(h);
  // Shared by OK and the double click: a row that choix refuses leaves the window open.
  auto valider = [&] {
    if (choix.valider(liste->currentRow())) d.accept();
  };
  QObject::connect(ok, &QPushButton::clicked, &d, valider);
  QObject::connect(liste, &QListWidget::itemDoubleClicked, &d, valider);
  QObject::connect(annuler, &QPushButton::clicked, &d, &QDialog::reject);
  // A negative row means there is nothing to preselect.
  if (choix.ligneInitiale() >= 0) liste->setCurrentRow(choix.ligneInitiale());
  d.exec();
}

void FenetresCPSQt::choixSituation(ChoixSituationCPS& choix) {
  if (script_) {
    // A scripted run takes the first active situation.
    choix.valider(choix.ligneInitiale());
    return;
  }
  QDialog d;
  d.setObjectName(QStringLiteral("choixsitucps"));
  d.setWindowTitle(QStringLiteral("Situations CPS"));
  auto* liste = new QListWidget;
  liste->setObjectName(QStringLiteral("List1"));
  liste->addItems(choix.lignes());
  auto* details = new QPlainTextEdit;
  details->setObjectName(QStringLiteral("Text1"));
  details->setReadOnly(true);
  auto* desactiver = new QPushButton(QStringLiteral("D"));
  desactiver->setObjectName(QStringLiteral("desactiver"));
  auto* ok = new QPushButton(QStringLiteral("&OK"));
  ok->setObjectName(QStringLiteral("Command1"));
  auto* annuler = new QPushButton(QStringLiteral("&Annuler"));
  annuler->setObjectName(QStringLiteral("Command2"));
  auto* v = new QVBoxLayout(&d);
  v->addWidget(liste);
  v->addWidget(new QLabel(QStringLiteral("Données praticien")));
  v->addWidget(details);
  auto* h = new QHBoxLayout;
  h->addWidget(desactiver);
  h->addStretch();
  h->addWidget(ok);
  h->addWidget(annuler);
  v->addLayout(h);
  // Connected before the initial row is set further down, so that selection fills the details too.
  // The SautLigne separator becomes a plain newline for the text box.
  QObject::connect(liste, &QListWidget::currentRowChanged, details,
                   [&](int ligne) { details->setPlainText(choix.details(ligne).replace(SautLigne(), QStringLiteral("\n"))); });
  auto valider = [&] {
    if (choix.valider(liste->currentRow())) d.accept();
  };
  QObject::connect(ok, &QPushButton::clicked, &d, valider);
  QObject::connect(liste, &QListWidget::itemDoubleClicked, &d, valider);
  QObject::connect(desactiver, &QPushButton::clicked, &d, [&] { choix.desactiver(liste->currentRow()); });
  QObject::connect(annuler, &QPushButton::clicked, &d, &QDialog::reject);
  if (choix.ligneInitiale() >= 0) liste->setCurrentRow(choix.ligneInitiale());
  d.exec();
  // Annuler and the close box alike: no situation taken.
  if (!choix.termine()) choix.annuler();
}

std::optional<QString> FenetresCPSQt::saisie(const QString& question, const QString& proposition) {
  // A script without this function lets the question through to the window. OK on an empty box
  // returns an empty string, which is distinct from the nullopt of a cancelled one.
  if (script_ && script_->saisie) return script_->saisie(question, proposition);
  bool ok = false;
  const QString t = QInputDialog::getText(nullptr, QStringLiteral("Velorand"), question, QLineEdit::Normal, proposition, &ok);
  if (!ok) return std::nullopt;
  return t;
}

qint32 FenetresCPSQt::choixRemplace(const QList<Remplacement>& remplacements) {
  if (script_ && script_->remplace) return script_->remplace(remplacements);
  return ChoisirPraticienRemplace(nullptr, remplacements);
}

}  // namespace velorand::cards::cps
