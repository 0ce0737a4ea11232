// The login form frmLogin against a real practitioner table: a wrong password
// keeps it open, the right one lets the program go on with that practitioner;
// with a reader it keeps the card polled and holds the processing-errors
// signal back; a card accepted meanwhile closes it as a good login.
#include "fenetre_principale_test.h"

#include "data/bases.h"
#include "data/tests/bases_test.h"
#include "data/praticiens.h"
#include "shell/fenetres/frmlogin.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

#include <deque>

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

class Login : public FenetreTest {
 protected:
  Login() {
    ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
    QSqlQuery q = ctx->bases->executer(
        QStringLiteral("insert into praticien (nomps, Password, noidentfac) values (?, ?, ?) returning IdPS"),
        {QStringLiteral("DEMOLIBRE"), data::HacherMotDePasse(QStringLiteral("Secret")), QStringLiteral("99100001")});
    q.next();
    idps = q.value(0).toInt();
    ecrire("general", "lastcps", "  DEMOLIBRE ");
  }
  qint32 idps = 0;
};

TEST_F(Login, UnMauvaisMotDePasseGardeLaFenetreEtLeBonContinueAvecCePraticien) {
  ctx->cartes.sanslecteur = true;
  FrmMain& f = creer();
  f.ActiveMenus(false);
  f.minuteries().TimerSignalerRejets.start();
  {
    FrmLogin login(*ctx, f);
    EXPECT_EQ(login.windowTitle(), QStringLiteral("Sécurité Velorand"));
    EXPECT_EQ(login.txtUserName->text(), QStringLiteral("DEMOLIBRE"));
    EXPECT_EQ(login.txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(login.Label1->text().isEmpty());  // no reader: no card message
    EXPECT_FALSE(f.minuteries().timercps.isActive());
    EXPECT_TRUE(ctx->scrutation.loginencours && ctx->scrutation.loginaffiche);

    login.txtPassword->setText(QStringLiteral("Secre"));
    login.cmdOK_Click();
    EXPECT_FALSE(login.ok);
    ASSERT_EQ(boites.questions().size(), 1u);
    EXPECT_EQ(boites.questions()[0].titre, QStringLiteral("Login"));
    EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("Utilisateur ou mot de passe invalide, réessayez!"));
    EXPECT_EQ(ctx->cartes.cps.situec, 0);

    login.txtPassword->setText(QStringLiteral("Secret"));
    login.cmdOK_Click();
    EXPECT_TRUE(login.ok);
    EXPECT_EQ(ctx->cartes.praticien.idpscourant, idps);
    EXPECT_EQ(ctx->cartes.cps.situec, 1);
    EXPECT_TRUE(ctx->scrutation.praticienlogin);
    EXPECT_FALSE(ctx->scrutation.loginencours);
    EXPECT_TRUE(ctx->scrutation.reconstruirefeuille);
    EXPECT_EQ(compte->appels.value("ChargeActesPersonnels"), 1);
    EXPECT_EQ(compte->appels.value("saisie a b"), 33);
    EXPECT_EQ(boites.questions().size(), 1u);  // no card warning without a reader
    EXPECT_EQ(lire("general", "lastcps"), QStringLiteral("DEMOLIBRE"));
    login.Unload();
  }
  EXPECT_FALSE(ctx->scrutation.loginaffiche);
  EXPECT_TRUE(f.minuteries().TimerSignalerRejets.isActive());
}

// No login without a password: the refusal of an empty one says how a
// practitioner without a password gets one.
TEST_F(Login, SansMotDePasseLeRefusDitCommentEnChoisirUn) {
  ctx->bases->executer(QStringLiteral("insert into praticien (nomps, noidentfac) values ('SANSMOT', '99100002')"));
  ctx->cartes.sanslecteur = true;
  FrmMain& f = creer();
  FrmLogin login(*ctx, f);
  login.txtUserName->setText(QStringLiteral("SANSMOT"));
  for (const char* tape : {"", "   "}) {
    login.txtPassword->setText(QString::fromLatin1(tape));
    login.cmdOK->click();
    EXPECT_FALSE(login.ok);
    ASSERT_FALSE(boites.questions().empty());
    EXPECT_EQ(boites.questions().back().texte,
              QStringLiteral("Saisissez votre mot de passe : la connexion sans carte CPS en demande un.\r\n"
                             "Un praticien qui n'en a pas encore lit sa carte CPS, puis choisit son mot de passe "
                             "dans Fichier, Praticiens."));
  }
  EXPECT_EQ(ctx->cartes.praticien.idpscourant, 0);
  // A wrong password keeps the plain refusal.
  login.txtPassword->setText(QStringLiteral("faux"));
  login.cmdOK->click();
  EXPECT_EQ(boites.questions().back().texte, QStringLiteral("Utilisateur ou mot de passe invalide, réessayez!"));
}

TEST_F(Login, LesAiresBassesPrennentLePraticienDeLaLigne) {
  ctx->cartes.sanslecteur = true;
  FrmMain f(*ctx, AiresAutour(*ctx, std::make_unique<FeuilleSoinsMinimale>()));
  f.finProgramme = [] {};
  FrmLogin login(*ctx, f);
  login.txtPassword->setText(QStringLiteral("Secret"));
  login.cmdOK_Click();
  EXPECT_TRUE(login.ok);
  EXPECT_EQ(ctx->cartes.praticien.idpscourant, idps);
  EXPECT_EQ(ctx->cartes.cps.situec, 1);
}

TEST_F(Login, AvecUnLecteurLaCarteEstScruteeEtUneCarteAccepteeFermeLaFenetre) {
  ctx->cartes.sanslecteur = false;
  FrmMain& f = creer();
  f.ActiveMenus(false);
  ASSERT_TRUE(f.minuteries().TimerSignalerRejets.isActive());
  FrmLogin login(*ctx, f);
  EXPECT_TRUE(f.minuteries().timercps.isActive());
  EXPECT_FALSE(f.minuteries().TimerSignalerRejets.isActive());
  EXPECT_TRUE(login.Label1->text().startsWith(QStringLiteral("Votre carte CPS n'a pas été lue")));
  EXPECT_TRUE(login.Timer1.isActive());
  EXPECT_EQ(login.Timer1.interval(), 3000);

  login.Timer1_Timer();
  EXPECT_FALSE(login.ok);  // no card accepted yet
  ctx->cartes.codeporteurvalide = true;
  ctx->scrutation.choixsituationencours = true;
  login.Timer1_Timer();
  EXPECT_FALSE(login.ok);  // never over the situation choice
  ctx->scrutation.choixsituationencours = false;
  login.Timer1_Timer();
  EXPECT_TRUE(login.ok);
  EXPECT_FALSE(ctx->scrutation.praticienlogin);
  EXPECT_FALSE(ctx->scrutation.loginencours);
}

// The start-up's answers, one login attempt after another.
class ReponsesLogin : public FenetresDemarrage {
 public:
  std::deque<SaisieLogin> logins;
  std::optional<QString> saisie(const QString&, const QString&) override { return std::nullopt; }
  ChoixPin codePin(velorand::cards::cps::SaisiePinCPS&) override { return ChoixPin::Annuler; }
  std::unique_ptr<FenetrePrincipale> creerFenetrePrincipale(ContexteApplication&) override { return nullptr; }
  SaisieLogin login(int) override {
    if (logins.empty()) return {ChoixLogin::Annuler, {}, {}};
    SaisieLogin r = logins.front();
    logins.pop_front();
    return r;
  }
};

// Once the program runs, losing the practitioner ("Lire CPS" given up)
// offers the login form; its Annuler leaves the program running.
TEST_F(Login, DansLeProgrammeLanceAnnulerLeGardeSansPraticien) {
  ctx->cartes.sanslecteur = true;
  FrmMain& f = creer();
  f.ActiveMenus(false);
  ReponsesLogin reponses;
  reponses.logins = {{FenetresDemarrage::ChoixLogin::Valider, QStringLiteral("DEMOLIBRE"), QStringLiteral("Secret")}};
  ASSERT_TRUE(f.Login(reponses));
  // Before the start-up's end, nothing is offered.
  ctx->cartes.praticien.idpscourant = 0;
  f.entcps_Click();
  EXPECT_TRUE(reponses.logins.empty());
  f.InitialiserFeuilleSoins();
  f.Afficher();

  // The card given up: the form, then Annuler.
  reponses.logins = {{FenetresDemarrage::ChoixLogin::Annuler, {}, {}}};
  f.entcps_Click();
  EXPECT_TRUE(reponses.logins.empty());
  EXPECT_EQ(fins, 0);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(ctx->cartes.praticien.idpscourant, 0);
  EXPECT_FALSE(ctx->scrutation.loginaffiche);

  // Offered again next time; a good login makes the practitioner current.
  reponses.logins = {{FenetresDemarrage::ChoixLogin::Valider, QStringLiteral("DEMOLIBRE"), QStringLiteral("Secret")}};
  f.entcps_Click();
  EXPECT_TRUE(reponses.logins.empty());
  EXPECT_EQ(ctx->cartes.praticien.idpscourant, idps);
  EXPECT_EQ(fins, 0);
}

TEST_F(Login, AnnulerAbandonne) {
  ctx->cartes.sanslecteur = true;
  FrmMain& f = creer();
  FrmLogin login(*ctx, f);
  login.cmdCancel_Click();
  EXPECT_FALSE(login.ok);
  EXPECT_FALSE(login.isVisible());
}

}  // namespace

// A base locked by another workstation past the wait at OK: the error
// routine's box names the base, the event log has the line, and the form is
// still there to try again.
TEST_F(Login, UneBaseVerrouilleeParUneAutreConnexionEstSignaleeEtLaFenetreReste) {
  ctx->cartes.sanslecteur = true;
  ctx->bases->executer(QStringLiteral("PRAGMA busy_timeout = 50"));
  FrmMain& f = creer();
  FrmLogin login(*ctx, f);
  const QString base = QString::fromStdString(ws.path("bd/sesam32.mdb"));
  {
    QSqlDatabase autre = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("autre-poste"));
    autre.setDatabaseName(base);
    ASSERT_TRUE(autre.open());
    QSqlQuery verrou(autre);
    ASSERT_TRUE(verrou.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    login.txtPassword->setText(QStringLiteral("Secret"));
    login.cmdOK_Click();
    verrou.exec(QStringLiteral("ROLLBACK"));
    verrou.finish();
    autre.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("autre-poste"));
  EXPECT_FALSE(login.ok);
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_TRUE(boites.questions()[0].texte.contains(QStringLiteral("Base occupée par un autre poste")));
  EXPECT_TRUE(boites.questions()[0].texte.contains(QStringLiteral("sesam32.mdb")));
  EXPECT_TRUE(journal().contains(QStringLiteral("Base occupée par un autre poste")));
  // Alive: the same form logs in once the other workstation lets go.
  login.cmdOK_Click();
  EXPECT_TRUE(login.ok);
  EXPECT_EQ(ctx->cartes.praticien.idpscourant, idps);
}

// After three failures the next try waits, with the form disabled and the
// event loop running; the name already known, the focus is on the password.
TEST_F(Login, LEssaiRalentiGardeLaBoucleDEvenementsActiveFenetreDesactivee) {
  ctx->cartes.sanslecteur = true;
  FrmMain& f = creer();
  FrmLogin login(*ctx, f);
  EXPECT_EQ(login.focusWidget(), login.txtPassword);
  login.txtPassword->setText(QStringLiteral("faux"));
  for (int i = 0; i < 3; ++i) login.cmdOK_Click();
  bool tick = false, actif = true;
  QTimer::singleShot(100, [&] {
    tick = true;
    actif = login.isEnabled();
  });
  login.cmdOK_Click();
  EXPECT_TRUE(tick);
  EXPECT_FALSE(actif);
  EXPECT_TRUE(login.isEnabled());
  EXPECT_EQ(boites.questions().size(), 4u);
}
