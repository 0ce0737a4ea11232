// The program started on a demo workspace through the start procedure, with
// its main window: no card in the simulated reader, so the login form comes;
// a wrong password does not let it go on, the right one does; the menus are
// in their states; closing writes the stop line and saves the window's place.
// A login given up ends the start without the closing steps.
#include "velorand_dossiers.h"
#include "velorand_application.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "data/bases.h"
#include "data/praticiens.h"
#include "aires_minimales.h"
#include "espace_demo.h"
#include "shell/demarrage.h"
#include "shell/fenetres/frmlogin.h"
#include "shell/fenetres/frmmain.h"
#include "common/profil.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace velorand;
using namespace velorand::shell;

QApplication& application() {
  return velorand::testing::ApplicationTests();
}

class FenetresEssai : public FenetresDemarrage {
 public:
  std::optional<QString> saisie(const QString&, const QString&) override { return std::nullopt; }
  ChoixPin codePin(velorand::cards::cps::SaisiePinCPS&) override { return ChoixPin::Annuler; }
  std::unique_ptr<FenetrePrincipale> creerFenetrePrincipale(ContexteApplication& ctx) override {
    auto f = CreerFrmMain(ctx, shell::test::AiresAutour(ctx, std::make_unique<shell::test::FeuilleSoinsMinimale>()));
    principale = dynamic_cast<FrmMain*>(f.get());
    return f;
  }
  FrmMain* principale = nullptr;
};

class DemarrageAvecFenetre : public ::testing::Test {
 protected:
  DemarrageAvecFenetre() {
    application();
    essai::remplirEspaceDemo(ws);
    ini = QString::fromStdString(ws.path("etc/vlsoin.ini"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(ws.path("registre")));
    // The demo practitioner gets a password (the bases are made as the start will open them).
    auto bases = data::BasesDonnees::ouvrir(data::LireParametresBases(ini, {QString::fromStdString(ws.root())}));
    bases->executer(QStringLiteral("insert into praticien (nomps, Password, noidentfac) values (?, ?, ?)"),
                    {QStringLiteral("DEMOLOGIN"), data::HacherMotDePasse(QStringLiteral("Secret")),
                     QStringLiteral("99100077")});
  }

  // Plays the person at the login form: each attempt is (name, password), an
  // empty name gives up with "Annuler".
  void jouerLogin(std::vector<std::pair<QString, QString>> essais) {
    auto* minuterie = new QTimer(&application());
    minuterie->setInterval(20);
    QObject::connect(minuterie, &QTimer::timeout, minuterie, [this, minuterie, essais]() mutable {
      auto* login = qobject_cast<FrmLogin*>(QApplication::activeModalWidget());
      if (!login || !login->isVisible()) return;
      if (essais.empty() || ++toursLogin > 100) {
        minuterie->deleteLater();
        return;
      }
      const auto [nom, mdp] = essais.front();
      essais.erase(essais.begin());
      vuLogin = true;
      if (fenetres.principale) principaleVueAuLogin = fenetres.principale->isVisible();
      if (nom.isEmpty()) {
        login->cmdCancel->click();
      } else {
        login->txtUserName->setText(nom);
        login->txtPassword->setText(mdp);
        login->cmdOK->click();
      }
      if (essais.empty()) minuterie->deleteLater();
    });
    minuterie->start();
  }

  QString journal() {
    QString s;
    for (char c : velorand::testing::readFile(ws.path("log/Velorand.log"))) s += QChar(static_cast<unsigned char>(c));
    return s;
  }

  velorand::testing::TempWorkspace ws;
  QString ini;
  DialoguesScriptees boites;
  FenetresEssai fenetres;
  bool vuLogin = false;
  bool principaleVueAuLogin = false;
  int toursLogin = 0;
};

TEST_F(DemarrageAvecFenetre, ConnexionPuisFenetrePrincipalePuisSortiePropre) {
  const auto contexte = velorand::testing::ContexteSurEspace(
      {.racine = ws.root(), .dialogues = &boites, .dossierBibliotheque = velorand::testing::dossierLib()});
  ContexteApplication& ctx = *contexte;
  jouerLogin({{QStringLiteral("DEMOLOGIN"), QStringLiteral("faux")}, {QStringLiteral("DEMOLOGIN"), QStringLiteral("Secret")}});
  ResultatDemarrage r = Main(ctx, fenetres, ini, QString());
  ASSERT_TRUE(vuLogin);
  ASSERT_TRUE(r.fenetreprincipale) << r.code;
  FrmMain& f = *fenetres.principale;
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(ctx.cartes.cps.situec, 1);
  EXPECT_TRUE(ctx.scrutation.praticienlogin);
  bool messageLogin = false;
  for (const auto& q : boites.questions())
    if (q.texte == QStringLiteral("Utilisateur ou mot de passe invalide, réessayez!")) messageLogin = true;
  EXPECT_TRUE(messageLogin);
  EXPECT_EQ(LireTexte(ini, "general", "lastcps"), QStringLiteral("DEMOLOGIN"));

  // The menus the demo settings give.
  MenuPrincipal& m = f.menu();
  for (QAction* a : m.hautNiveau()) EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_TRUE(m.entree(QStringLiteral("mnuFileExit"))->isEnabled());
  EXPECT_TRUE(m.entree(QStringLiteral("brouillon_enreg"))->isVisible());  // gestionbrouillon=1
  EXPECT_FALSE(m.entree(QStringLiteral("mnuFileOpen"))->isVisible());
  EXPECT_FALSE(m.entree(QStringLiteral("getatrecettes"))->isEnabled());
  EXPECT_TRUE(m.entree(QStringLiteral("entcps"))->isEnabled());
  // With a reader, the login keeps the card polled and the signal comes back after it.
  EXPECT_TRUE(f.minuteries().timercps.isActive());
  EXPECT_TRUE(f.minuteries().TimerSignalerRejets.isActive());
  EXPECT_TRUE(journal().contains(QStringLiteral("Démarrage de Velorand version")));
  // The new workspace got the document models delivered with the program.
  for (const char* modele : {"modlrecu.rtf", "modlbe.rtf", "modlep.rtf"})
    EXPECT_EQ(velorand::testing::readFile(ws.path(modele)),
              velorand::testing::readFile(velorand::testing::dossierSource() + "/data/modeles/" + modele))
        << modele;

  f.move(45, 60);
  f.resize(720, 540);
  int fins = 0;
  f.finProgramme = [&] { ++fins; };
  boites.repondre(Dialogues::Non);
  f.mnuFileExit_Click();
  EXPECT_EQ(fins, 1);
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(journal().contains(QStringLiteral("Arrêt de Velorand avec demande de ne pas sauvegarder")));
  EXPECT_EQ(LireTexte(ini, "general", "MainLeft"), QStringLiteral("675"));
  EXPECT_EQ(LireTexte(ini, "general", "MainTop"), QStringLiteral("900"));
  EXPECT_EQ(LireTexte(ini, "general", "MainWidth"), QStringLiteral("10800"));
  EXPECT_EQ(LireTexte(ini, "general", "MainHeight"), QStringLiteral("8100"));
  QSettings registre(CheminRegistreVelorand({QString::fromStdString(ws.root())}), QSettings::IniFormat);
  EXPECT_EQ(registre.value(QStringLiteral("Settings/MainHeight")).toString(), QStringLiteral("8100"));
}

TEST_F(DemarrageAvecFenetre, MauvaisMotDePassePuisAbandonFinitSansEtapesDeFermeture) {
  const auto contexte = velorand::testing::ContexteSurEspace(
      {.racine = ws.root(), .dialogues = &boites, .dossierBibliotheque = velorand::testing::dossierLib()});
  ContexteApplication& ctx = *contexte;
  jouerLogin({{QStringLiteral("DEMOLOGIN"), QStringLiteral("faux")}, {QString(), QString()}});
  ResultatDemarrage r = Main(ctx, fenetres, ini, QString());
  EXPECT_TRUE(vuLogin);
  EXPECT_FALSE(r.fenetreprincipale);
  EXPECT_EQ(r.code, sorties::Normale);
  EXPECT_FALSE(ctx.scrutation.praticienlogin);
  EXPECT_TRUE(journal().contains(QStringLiteral("Démarrage de Velorand version")));
  EXPECT_FALSE(journal().contains(QStringLiteral("Arrêt de Velorand")));
  EXPECT_EQ(LireTexte(ini, "general", "MainWidth", QStringLiteral("#absent")), QStringLiteral("#absent"));
}

// Without a reader no card is read: the main window shows before the login
// form, and the Vitale polling does not start although asked for. A program
// file dated after today is said once, and the start goes on.
TEST_F(DemarrageAvecFenetre, SansLecteurLaFenetreAvantLaConnexionEtUneDateDeProgrammeFuture) {
  EcrireTexte(ini, "general", "paslect", QStringLiteral("1"));
  EcrireTexte(ini, "general", "lectureautovitale", QStringLiteral("1"));
  const QString programme = QString::fromStdString(ws.path("velorand-futur"));
  velorand::testing::writeFile(programme.toStdString(), "programme");
  {
    QFile f(programme);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(3), QFileDevice::FileModificationTime));
  }
  const auto contexte = velorand::testing::ContexteSurEspace(
      {.racine = ws.root(), .dialogues = &boites, .dossierBibliotheque = velorand::testing::dossierLib()});
  ContexteApplication& ctx = *contexte;
  jouerLogin({{QStringLiteral("DEMOLOGIN"), QStringLiteral("Secret")}});
  ResultatDemarrage r = Main(ctx, fenetres, ini, programme);
  ASSERT_TRUE(r.fenetreprincipale) << r.code;
  EXPECT_TRUE(vuLogin);
  EXPECT_TRUE(principaleVueAuLogin);
  EXPECT_TRUE(ctx.cartes.sanslecteur);
  EXPECT_FALSE(fenetres.principale->minuteries().timervitale.isActive());
  EXPECT_FALSE(fenetres.principale->minuteries().timercps.isActive());
  const QString date = QStringLiteral("Attention la date du jour est antérieure à la date du programme !\n\rDate du jour : ") +
                       QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  int vues = 0;
  for (const auto& q : boites.questions()) vues += q.texte == date ? 1 : 0;
  EXPECT_EQ(vues, 1);
  fenetres.principale->finProgramme = [] {};
  boites.repondre(Dialogues::Non);
  fenetres.principale->mnuFileExit_Click();
}

}  // namespace
