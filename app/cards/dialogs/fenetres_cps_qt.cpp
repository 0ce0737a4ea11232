#include "cards/dialogs/fenetres_cps_qt.h"

#include "common/saut_ligne.h"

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

namespace velorand::cps {

namespace {

// The PIN box: the keyboard filter of SaisiePinCPS, at most four characters, masked.
class BoitePin : public QLineEdit {
 public:
  BoitePin() {
    setEchoMode(QLineEdit::Password);
    setMaxLength(4);
    QFont f = font();
    f.setBold(true);
    f.setPointSize(f.pointSize() * 2);
    setFont(f);
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter ||
        e->key() == Qt::Key_Escape || e->key() == Qt::Key_Tab) {
      QLineEdit::keyPressEvent(e);
      return;
    }
    const QString t = e->text();
    const QChar c = t.size() == 1 ? SaisiePinCPS::Touche(t[0]) : QChar();
    if (c.isNull()) {
      QApplication::beep();
      return;
    }
    insert(QString(c));
  }
};

}  // namespace

void FenetresCPSQt::codePin(SaisiePinCPS& saisie) {
  if (script_ && script_->pin) {
    for (int essai = 1; essai <= 10; ++essai) {
      std::optional<QString> pin = script_->pin(essai);
      if (!pin) return;
      if (saisie.valider(*pin)) return;
    }
    return;
  }
  QDialog d;
  d.setWindowTitle(QStringLiteral("Velorand - Sécurité CPS"));
  auto* l2 = new QLabel(QStringLiteral("Validez la date du jour : "));
  auto* l3 = new QLabel(QLocale().toString(QDate::currentDate(), QStringLiteral("dddd dd MMMM yyyy")));
  auto* l1 = new QLabel(QStringLiteral("Puis entrez le code porteur de votre Carte de Professionnel de Santé"));
  auto* boite = new BoitePin;
  auto* ok = new QPushButton(QStringLiteral("&OK"));
  auto* annuler = new QPushButton(QStringLiteral("A&nnuler"));
  ok->setDefault(true);
  ok->setEnabled(false);
  auto* v = new QVBoxLayout(&d);
  v->addWidget(l2);
  v->addWidget(l3);
  v->addWidget(l1);
  v->addWidget(boite);
  auto* h = new QHBoxLayout;
  h->addStretch();
  h->addWidget(ok);
  h->addWidget(annuler);
  v->addLayout(h);
  QObject::connect(boite, &QLineEdit::textChanged, ok, [ok](const QString& t) { ok->setEnabled(SaisiePinCPS::OkActif(t)); });
  QObject::connect(annuler, &QPushButton::clicked, &d, &QDialog::reject);
  QObject::connect(ok, &QPushButton::clicked, &d, [&] {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString texte = boite->text();
    boite->clear();
    const bool ferme = saisie.valider(texte);
    QApplication::restoreOverrideCursor();
    if (ferme) d.accept();
  });
  d.exec();
  boite->clear();
}

void FenetresCPSQt::choixSituation(ChoixSituationCPS& choix) {
  if (script_) {
    // A scripted run takes the first active situation.
    choix.valider(choix.ligneInitiale());
    return;
  }
  QDialog d;
  d.setWindowTitle(QStringLiteral("Situations CPS"));
  auto* liste = new QListWidget;
  liste->addItems(choix.lignes());
  auto* details = new QPlainTextEdit;
  details->setReadOnly(true);
  auto* desactiver = new QPushButton(QStringLiteral("D"));
  auto* ok = new QPushButton(QStringLiteral("&OK"));
  auto* annuler = new QPushButton(QStringLiteral("&Annuler"));
  ok->setDefault(true);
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
  if (script_ && script_->saisie) return script_->saisie(question, proposition);
  bool ok = false;
  const QString t = QInputDialog::getText(nullptr, QStringLiteral("Velorand"), question, QLineEdit::Normal, proposition, &ok);
  if (!ok) return std::nullopt;
  return t;
}

}  // namespace velorand::cps
