/*
 * Builds the change calculator: two amount boxes, each with its own francs/euros pair, and two
 * labels for the sum to give back. Every edit of an amount goes through montantChange, which tests
 * both boxes and enables or disables CmdCalcul. Calculer returns at once while that button is
 * disabled, so the button's state is the shared sign that the amounts can be used, even though the
 * button is hidden. Clicks on the currency buttons go straight to Calculer and rely on that same
 * sign.
 */
#include "payments/fenetres/frmfreu.h"

#include "payments/rendu_monnaie.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velorand::payments {

namespace {

// Only the first character of the locale's decimal separator is kept, and an empty one falls back
// to a comma, so callers can count on one real character.
QChar Separateur() {
  const QString s = QLocale().decimalPoint();
  return s.isEmpty() ? QLatin1Char(',') : s.at(0);
}

const QString Euro = QString(QChar(0x20AC));

}  // namespace

FrmFrEu::FrmFrEu(const QString& montantregle, bool francs, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmFrEu"));
  setWindowTitle(QStringLiteral("Gestion des règlements Francs/Euros"));
  // The three pointer parameters are references to the dialog's members, so one call both builds a
  // frame and fills them in. Each frame gets its own button group: checking F there unchecks the
  // euro of that frame only.
  auto cadre = [&](const QString& titre, QLineEdit*& boite, QRadioButton*& f, QRadioButton*& e, const char* nb,
                   const char* nf, const char* ne) {
    auto* g = new QGroupBox(titre, this);
    boite = new QLineEdit(g);
    boite->setObjectName(QString::fromLatin1(nb));
    f = new QRadioButton(QStringLiteral("F"), g);
    f->setObjectName(QString::fromLatin1(nf));
    e = new QRadioButton(Euro, g);
    e->setObjectName(QString::fromLatin1(ne));
    auto* groupe = new QButtonGroup(g);
    groupe->addButton(f);
    groupe->addButton(e);
    auto* l = new QHBoxLayout(g);
    l->addWidget(boite);
    l->addWidget(f);
    l->addWidget(e);
    return g;
  };
  QGroupBox* facture = cadre(QStringLiteral("Montant facturé"), TxtMonFac, OptFf, OptEf, "TxtMonFac", "OptFf", "OptEf");
  QGroupBox* donne = cadre(QStringLiteral("Montant donné"), TxtMonDon, OptFd, OptEd, "TxtMonDon", "OptFd", "OptEd");
  auto* rendre = new QGroupBox(QStringLiteral("A rendre"), this);
  LblRE = new QLabel(rendre);
  LblRE->setObjectName(QStringLiteral("LblRE"));
  LblRF = new QLabel(rendre);
  LblRF->setObjectName(QStringLiteral("LblRF"));
  auto* lr = new QVBoxLayout(rendre);
  lr->addWidget(LblRE);
  lr->addWidget(LblRF);
  CmdCalcul = new QPushButton(QStringLiteral("&Calculer"), this);
  CmdCalcul->setObjectName(QStringLiteral("CmdCalcul"));
  CmdCalcul->setVisible(false);
  CmdReinit = new QPushButton(QStringLiteral("&Réinitialiser"), this);
  CmdReinit->setObjectName(QStringLiteral("CmdReinit"));
  CmdFermer = new QPushButton(QStringLiteral("&Fermer"), this);
  CmdFermer->setObjectName(QStringLiteral("CmdFermer"));
  auto* boutons = new QHBoxLayout;
  boutons->addWidget(CmdCalcul);
  boutons->addStretch();
  boutons->addWidget(CmdReinit);
  boutons->addWidget(CmdFermer);
  auto* l = new QVBoxLayout(this);
  l->addWidget(facture);
  l->addWidget(donne);
  l->addWidget(rendre);
  l->addLayout(boutons);

  // Opening: both in euros, the calculation off until both amounts are there.
  OptEf->setChecked(true);
  OptEd->setChecked(true);
  CmdCalcul->setEnabled(false);
  // The text is set before the signals are connected, so opening runs no calculation. The line
  // after it then moves one side to francs: the invoiced amount when francs is true, the given
  // amount when it is false.
  TxtMonFac->setText(MontantFactureInitial(montantregle, Separateur()));
  (francs ? OptFf : OptFd)->setChecked(true);

  connect(TxtMonFac, &QLineEdit::textChanged, this, [this] { montantChange(TxtMonFac); });
  connect(TxtMonDon, &QLineEdit::textChanged, this, [this] { montantChange(TxtMonDon); });
  for (QRadioButton* o : {OptFf, OptEf, OptFd, OptEd})
    connect(o, &QRadioButton::clicked, this, [this] { Calculer(); });
  connect(CmdCalcul, &QPushButton::clicked, this, [this] { Calculer(); });
  connect(CmdReinit, &QPushButton::clicked, this, [this] {
    // While enCours_ is set, montantChange ignores the two clears. The handler must therefore
    // empty the labels and disable CmdCalcul itself.
    enCours_ = true;
    TxtMonFac->clear();
    TxtMonDon->clear();
    enCours_ = false;
    LblRE->clear();
    LblRF->clear();
    CmdCalcul->setEnabled(false);
  });
  connect(CmdFermer, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmFrEu::montantChange(QLineEdit* boite) {
  if (enCours_) return;
  const QString f = TxtMonFac->text(), d = TxtMonDon->text();
  if (!f.isEmpty() && !d.isEmpty() && CNumeric(f) && CNumeric(d)) {
    // A decimal point just typed becomes a comma: "12." turns into "12,". The nested run started
    // by setText does the check and the calculation, so this run stops after putting the cursor
    // back at the end. A point elsewhere in the text is left alone.
    if (boite->text().endsWith(QLatin1Char('.'))) {
      QString t = boite->text();
      t.chop(1);
      boite->setText(t + QLatin1Char(','));  // runs this handler again
      boite->setCursorPosition(static_cast<int>(boite->text().size()));
      boite->setFocus();
      return;
    }
    if (MontantsUtilisables(f, d, Separateur())) {
      CmdCalcul->setEnabled(true);
      Calculer();
      return;
    }
  }
  CmdCalcul->setEnabled(false);
}

void FrmFrEu::Calculer() {
  if (!CmdCalcul->isEnabled()) return;
  const auto r = CalculerRendu(TxtMonFac->text(), OptFf->isChecked(), TxtMonDon->text(), OptFd->isChecked(),
                               Separateur());
  // Without a result the labels keep their text and colour.
  if (!r) return;
  const QString couleur = r->du ? QStringLiteral("color: rgb(255, 0, 0)") : QStringLiteral("color: black");
  LblRE->setStyleSheet(couleur);
  LblRF->setStyleSheet(couleur);
  LblRE->setText(r->euros);
  LblRF->setText(r->francs);
}

}  // namespace velorand::payments
