#include "shell/fenetres/frmlogin.h"

#include "common/contexte.h"
#include "shell/connexion.h"
#include "shell/fenetres/frmmain.h"
#include "common/profil.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>

namespace velorand::shell {

namespace {
// Waits without freezing the window: the card polling goes on meanwhile.
void attendreVivant(std::chrono::milliseconds d) {
  QEventLoop boucle;
  QTimer::singleShot(d, &boucle, &QEventLoop::quit);
  boucle.exec();
}
}  // namespace

FrmLogin::FrmLogin(ContexteApplication& ctx, FrmMain& principale, FenetresDemarrage* reponses)
    : QDialog(&principale, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint),
      ctx_(ctx),
      principale_(principale),
      // The slowing after failures keeps the event loop running, the form
      // disabled so that nothing is typed into an attempt already under way.
      limiteur_([this](std::chrono::milliseconds d) {
        setEnabled(false);
        struct Reactiver {
          QWidget* w;
          ~Reactiver() { w->setEnabled(true); }
        } reactiver{this};
        attendreVivant(d);
      }),
      reponses_(reponses) {
  setObjectName(QStringLiteral("frmLogin"));
  setWindowTitle(QStringLiteral("Sécurité Velorand"));
  setModal(true);
  auto* grille = new QGridLayout(this);
  auto* lnom = new QLabel(QStringLiteral("&Utilisateur"), this);
  auto* lmdp = new QLabel(QStringLiteral("&Mot de passe"), this);
  txtUserName = new QLineEdit(this);
  txtUserName->setObjectName(QStringLiteral("txtUserName"));
  txtPassword = new QLineEdit(this);
  txtPassword->setObjectName(QStringLiteral("txtPassword"));
  txtPassword->setEchoMode(QLineEdit::Password);
  lnom->setBuddy(txtUserName);
  lmdp->setBuddy(txtPassword);
  cmdOK = new QPushButton(QStringLiteral("&OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdCancel = new QPushButton(QStringLiteral("&Annuler"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  grille->addWidget(lnom, 0, 0);
  grille->addWidget(txtUserName, 0, 1);
  grille->addWidget(lmdp, 1, 0);
  grille->addWidget(txtPassword, 1, 1);
  auto* boutons = new QHBoxLayout;
  boutons->addStretch();
  boutons->addWidget(cmdOK);
  boutons->addWidget(cmdCancel);
  grille->addLayout(boutons, 2, 0, 1, 2);
  grille->addWidget(Label1, 3, 0, 1, 2);
  grille->setSizeConstraint(QLayout::SetFixedSize);
  connect(cmdOK, &QPushButton::clicked, this, &FrmLogin::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &FrmLogin::cmdCancel_Click);
  Timer1.setObjectName(QStringLiteral("Timer1"));
  Timer1.setInterval(3000);
  connect(&Timer1, &QTimer::timeout, this, &FrmLogin::Timer1_Timer);
  Load();
  Timer1.start();
}

FrmLogin::~FrmLogin() { Unload(); }

void FrmLogin::Load() {
  auto& s = ctx_.scrutation;
  const QString& ini = ctx_.fichierinilocal;
  if (!ctx_.cartes.sanslecteur) {
    principale_.minuteries().timercps.start();
    principale_.minuteries().TimerSignalerRejets.stop();
    // The message follows what the reading found: a card read whose
    // situation was not taken is not "not read".
    const bool carteLue = ctx_.cartes.cps.bloc1cps.nbchamps > 4;
    Label1->setText(carteLue ? QStringLiteral("Votre carte CPS a été lue mais aucune de ses situations n'a été retenue : "
                                              "entrez le mot de passe ou ré-introduisez votre carte CPS")
                             : LireTexte(ini, "general", "messagelogincps",
                                         QStringLiteral("Votre carte CPS n'a pas été lue : entrez le mot de passe ou "
                                                        "ré-introduisez votre carte CPS"))
                                   .trimmed());
  }
  s.scrutationcps = true;
  s.loginencours = true;
  txtUserName->setText(LireTexte(ini, "general", "lastcps").trimmed());
  // The name is known: the password is what is left to type.
  if (!txtUserName->text().isEmpty()) txtPassword->setFocus();
  s.loginaffiche = true;
}

void FrmLogin::cmdOK_Click() {
  // A second click while the login waits (slowed after failures) is dropped.
  Gerer(ctx_, okEnCours_, [this] { connecter(); });
}

void FrmLogin::connecter() {
  if (!ctx_.bases) return;
  QSqlRecord rsPraticien;
  const qint32 idps = data::IdentifierPraticien(*ctx_.bases, ctx_.dialogues, ctx_.fichierinilocal, txtUserName->text(),
                                                txtPassword->text(), limiteur_, rsPraticien);
  if (idps <= 0) {
    // No login without a password: say how a practitioner who has none gets one.
    const QString refus =
        txtPassword->text().trimmed().isEmpty()
            ? QStringLiteral("Saisissez votre mot de passe : la connexion sans carte CPS en demande un.\r\n"
                             "Un praticien qui n'en a pas encore lit sa carte CPS, puis choisit son mot de passe "
                             "dans Fichier, Praticiens.")
            : QStringLiteral("Utilisateur ou mot de passe invalide, réessayez!");
    ctx_.dialogues.message(QStringLiteral("Login"), refus);
    txtPassword->setFocus();
    txtPassword->selectAll();
    return;
  }
  // Refused (its message said why): the form stays for another login.
  if (!PraticienConnecte(ctx_, principale_.aires(), rsPraticien, txtUserName->text())) {
    txtPassword->setFocus();
    txtPassword->selectAll();
    return;
  }
  ok = true;
  hide();
  Ceder(50);
  ApresConnexion(ctx_, principale_.aires());
  if (!ctx_.cartes.sanslecteur) principale_.minuteries().timercps.start();
  ctx_.scrutation.reconstruirefeuille = true;
}

void FrmLogin::cmdCancel_Click() {
  ok = false;
  hide();
}

// The close box and Escape give up, as Annuler does.
void FrmLogin::reject() {
  if (!ok) cmdCancel_Click();
}

void FrmLogin::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (reponses_) QTimer::singleShot(0, this, &FrmLogin::repondre);
}

// Fills and clicks the form as a person would, one attempt at a time, until
// the form closes or the answers are left to a person.
void FrmLogin::repondre() {
  constexpr int kEssaisMax = 100;
  while (isVisible() && !ok && essai_ < kEssaisMax) {
    const FenetresDemarrage::SaisieLogin r = reponses_->login(++essai_);
    switch (r.choix) {
      case FenetresDemarrage::ChoixLogin::Personne: return;
      case FenetresDemarrage::ChoixLogin::Annuler: cmdCancel_Click(); return;
      case FenetresDemarrage::ChoixLogin::Valider:
        txtUserName->setText(r.nom);
        txtPassword->setText(r.motdepasse);
        cmdOK_Click();
        break;
    }
  }
  if (isVisible() && !ok) cmdCancel_Click();
}

void FrmLogin::Timer1_Timer() {
  Gerer(ctx_, timerEnCours_, [this] {
    auto& s = ctx_.scrutation;
    if (s.choixsituationencours || s.choixbeneficiaireencours) return;
    if (!ctx_.cartes.codeporteurvalide) return;
    ok = true;
    hide();
    Ceder(50);
    s.loginencours = false;
    Timer1.start();
  });
}

void FrmLogin::Unload() {
  if (decharge_) return;
  decharge_ = true;
  Timer1.stop();
  principale_.minuteries().TimerSignalerRejets.start();
  ctx_.scrutation.loginaffiche = false;
}

}  // namespace velorand::shell
