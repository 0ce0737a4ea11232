// ParamEnv and FrmAdvSMTP driven offscreen: the protocol set at the click and
// put back by Annuler, OK's writes and checks, automatic sending switched on
// and off (the main window's timer), the advanced SMTP warning, and the three
// SMTP switches read and written.
#include "reglages_test.h"

#include "transmission/envoi/teletransmission.h"
#include "transmission/reglages/fenetres/param_env_fenetre.h"
#include "transmission/reglages/fenetres/smtp_avance_fenetre.h"
#include "transmission/reglages/param_env.h"
#include "transmission/reglages/smtp_avance.h"

#include <functional>

#include <QCheckBox>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

using namespace velorand;
using namespace velorand::transmission;

namespace {

class ParamEnv : public test::AvecPraticiens {};

TEST_F(ParamEnv, AnnulerRemetLeProtocole) {
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "protocole", QStringLiteral("1"));
  ctx_->transmission.protocoletransmission = 1;
  FenParamEnv f(*ctx_);
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Paramètres de transmission"));
  EXPECT_TRUE(f.prot[1]->isChecked());
  EXPECT_TRUE(f.prot[0]->isHidden());
  EXPECT_TRUE(f.prot[4]->isHidden());
  EXPECT_EQ(f.bParamINTRSS->text(), QStringLiteral("Paramètres RSS"));
  EXPECT_TRUE(f.advSMTP->isHidden());
  f.prot[2]->click();
  // Set at the click, so that pinternet opened now works on Internet's accounts.
  EXPECT_EQ(ctx_->transmission.protocoletransmission, 2);
  EXPECT_EQ(f.bParamINTRSS->text(), QStringLiteral("Paramètres internet"));
  EXPECT_FALSE(f.advSMTP->isHidden());
  int ouvertures = 0;
  f.ouvrirPinternet = [&] {
    ++ouvertures;
    EXPECT_EQ(ctx_->transmission.protocoletransmission, 2);
  };
  f.bParamINTRSS->click();
  EXPECT_EQ(ouvertures, 1);
  f.prot[3]->click();
  EXPECT_EQ(f.bParamINTRSS->text(), QStringLiteral("Paramètres Wanadoo Santé"));
  EXPECT_TRUE(f.advSMTP->isHidden());
  f.btnannuler->click();
  EXPECT_EQ(f.result(), QDialog::Rejected);
  EXPECT_EQ(ctx_->transmission.protocoletransmission, 1);
  EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "ParamEnv", "protocole"), QStringLiteral("1"));

  // The close box (or Escape) puts it back as well.
  FenParamEnv g(*ctx_);
  g.prot[2]->click();
  g.reject();
  EXPECT_EQ(ctx_->transmission.protocoletransmission, 1);
}

TEST_F(ParamEnv, OKEnregistreEtLEnvoiAutomatiqueDemarreOuArreteLaMinuterie) {
  QList<bool> minuterie;
  auto changement = [&](bool b) { minuterie << b; };
  {
    FenParamEnv f(*ctx_, changement);
    EXPECT_EQ(f.heureenvoi->text(), QStringLiteral("23:00"));
    f.prot[2]->click();
    f.envoiauto->setChecked(true);
    f.heureenvoi->setText(QStringLiteral("7:30"));
    f.jours[6]->setChecked(false);
    f.compression->setChecked(true);
    f.delairetranssipasarl->setValue(4);
    f.posteenvoi->setChecked(true);
    f.domainesconfiance->setText(QStringLiteral("exemple.fr; autre.net"));
    f.btnok->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
  }
  EXPECT_EQ(minuterie, QList<bool>{true});
  const QString& ini = ctx_->fichierinilocal;
  EXPECT_EQ(LireTexte(ini, "ParamEnv", "protocole"), QStringLiteral("2"));
  EXPECT_EQ(LireTexte(ini, "ParamEnv", "envoiauto"), QStringLiteral("1"));
  EXPECT_EQ(LireTexte(ini, "ParamEnv", "heureenvoi"), QStringLiteral("07:30"));
  EXPECT_EQ(LireTexte(ini, "ParamEnv", "envoiautojour7"), QStringLiteral("0"));
  EXPECT_EQ(LireTexte(ini, "ParamEnv", "envoiautojour1"), QStringLiteral("1"));
  // What the automatic sending reads back.
  const ReglagesEnvoiAuto lu = LireReglagesEnvoiAuto(*ctx_);
  EXPECT_TRUE(lu.envoiauto);
  EXPECT_EQ(lu.heure, QTime(7, 30));
  EXPECT_FALSE(lu.jours[6]);
  EXPECT_EQ(LireTexte(ini, "ParamEnv", "posteenvoi"), QStringLiteral("1"));
  EXPECT_EQ(LireTexte(ini, "ParamEnv", "delairetranssipasarl"), QStringLiteral("4"));
  EXPECT_EQ(LireTexte(ini, "ParamEnv", "domainesconfiance"), QStringLiteral("exemple.fr; autre.net"));
  EXPECT_EQ(ctx_->transmission.protocoletransmission, 2);
  EXPECT_EQ(ctx_->transmission.suffixecompression, QStringLiteral("/Z"));
  EXPECT_EQ(ctx_->transmission.delaisansARL, 4);
  {
    // Saved again without touching it: the timer is left alone.
    FenParamEnv f(*ctx_, changement);
    EXPECT_TRUE(f.prot[2]->isChecked());
    EXPECT_FALSE(f.jours[6]->isChecked());
    f.btnok->click();
  }
  EXPECT_EQ(minuterie, QList<bool>{true});
  {
    FenParamEnv f(*ctx_, changement);
    f.envoiauto->setChecked(false);
    f.btnok->click();
  }
  EXPECT_EQ(minuterie, (QList<bool>{true, false}));
  EXPECT_EQ(LireTexte(ini, "ParamEnv", "envoiauto"), QStringLiteral("0"));
}

// Whether the window asks for the authentication server: in a practice's
// workspace always, even when its POP3 server is on the loopback address (a
// local relay or tunnel); in a demo or test workspace ([ParamEnv]
// espaceessai=1, which the window names) only for a POP3 server away from the
// loopback address. A name given ends the warning and is kept.
TEST_F(ParamEnv, LaFenetreDemandeLeServeurDAuthentificationSaufPourUnEssaiSurLaBoucle) {
  const QString compte = ctx_->espace.profil(QStringLiteral("orvosv32.ini"));
  struct Cas {
    const char* essai;  // null: no key
    QStringList serveurs;
    bool avertit;
    const char* nomme;
  };
  const std::vector<Cas> cas{
      {"1", {QStringLiteral("127.0.0.1:2110")}, false, "espaceessai=1"},
      {"1", {QStringLiteral("127.0.0.1:2110"), QStringLiteral("192.0.2.7:995")}, true, "192.0.2.7:995"},
      {nullptr, {QStringLiteral("127.0.0.1:2110")}, true, "relais de ce poste"},
      {"0", {QStringLiteral("localhost")}, true, "relais de ce poste"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.essai ? c.essai : "-") + " " + c.serveurs.join(u' ').toStdString());
    EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "espaceessai", c.essai ? QString::fromLatin1(c.essai) : QString());
    EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "serveurauthentification", QString());
    QFile::remove(compte);
    const char* sections[] = {"0999000114", "8999000114"};
    for (int i = 0; i < c.serveurs.size(); ++i) EcrireTexte(compte, sections[i], "Pop3Server", c.serveurs[i]);
    FenParamEnv f(*ctx_);
    const QString avis = f.avisauthentification->text();
    EXPECT_EQ(avis.contains(QStringLiteral("restent en attente")), c.avertit) << avis.toStdString();
    EXPECT_TRUE(avis.contains(QLatin1String(c.nomme))) << avis.toStdString();
    EXPECT_EQ(f.avisauthentification->styleSheet().isEmpty(), !c.avertit);
    f.serveurauthentification->setText(QStringLiteral("mx.cabinet.fr"));
    EXPECT_FALSE(f.avisauthentification->text().contains(QStringLiteral("restent en attente")));
    f.btnok->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "ParamEnv", "serveurauthentification"), QStringLiteral("mx.cabinet.fr"));
    FenParamEnv g(*ctx_);
    EXPECT_EQ(g.serveurauthentification->text(), QStringLiteral("mx.cabinet.fr"));
  }
}

TEST_F(ParamEnv, UneHeureIncorrecteOuUneEcritureQuiEchoueRetientLaFenetre) {
  QList<bool> minuterie;
  FenParamEnv f(*ctx_, [&](bool b) { minuterie << b; });
  f.envoiauto->setChecked(true);
  f.heureenvoi->setText(QStringLiteral("25:00"));
  f.btnok->click();
  EXPECT_NE(f.result(), QDialog::Accepted);
  EXPECT_EQ(f.controleur().focus(), QStringLiteral("heureenvoi"));
  QStringList m = Messages();
  ASSERT_EQ(m.size(), 1);
  EXPECT_TRUE(m[0].contains(QStringLiteral("25:00")));
  EXPECT_FALSE(QFile::exists(ctx_->fichierinilocal) &&
               !LireTexte(ctx_->fichierinilocal, "ParamEnv", "envoiauto").isEmpty());
  EXPECT_TRUE(minuterie.isEmpty());

  // The main INI cannot be written: said, and the window stays.
  ctx_->fichierinilocal = QString::fromStdString(ws_.path("dossier.ini"));
  QDir().mkpath(ctx_->fichierinilocal);
  f.heureenvoi->setText(QStringLiteral("22:15"));
  f.btnok->click();
  m = Messages();
  ASSERT_EQ(m.size(), 1);
  EXPECT_TRUE(m[0].contains(QStringLiteral("protocole")) && m[0].contains(ctx_->fichierinilocal)) << m[0].toStdString();
  EXPECT_TRUE(minuterie.isEmpty());
}

TEST_F(ParamEnv, SmtpAvanceApresAvertissement) {
  ctx_->transmission.protocoletransmission = 2;
  FenParamEnv f(*ctx_);
  int ouvertures = 0;
  f.ouvrirSmtpAvance = [&] { ++ouvertures; };
  dialogues_.repondre(Dialogues::Non);
  f.advSMTP->click();
  EXPECT_EQ(ouvertures, 0);
  ASSERT_EQ(dialogues_.questions().size(), 1u);
  const auto& q = dialogues_.questions()[0];
  EXPECT_EQ(q.titre, QStringLiteral("Velorand"));
  EXPECT_EQ(q.texte, QStringLiteral("ATTENTION !!!!\n\rVous entrez dans une fonction de paramétrage avancé du logiciel.\n\r"
                                    "Voulez-vous vraiment modifier les paramètres SMTP ?"));
  EXPECT_EQ(q.boutons, Dialogues::Boutons::OuiNon);
  EXPECT_EQ(q.boutonParDefaut, 1);
  EXPECT_EQ(q.icone, Dialogues::Icone::Exclamation);
  dialogues_.repondre(Dialogues::Oui);
  f.advSMTP->click();
  EXPECT_EQ(ouvertures, 1);
}

// The window has no default button: Enter in a box opens no other window
// and closes nothing; on the focused OK it is OK.
TEST_F(ParamEnv, EntreeDansUneBoiteNePresseAucunBouton) {
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "protocole", QStringLiteral("2"));
  ctx_->transmission.protocoletransmission = 2;
  FenParamEnv f(*ctx_);
  int ouvertures = 0;
  f.ouvrirPinternet = [&] { ++ouvertures; };
  f.ouvrirSmtpAvance = [&] { ++ouvertures; };
  f.show();
  QCoreApplication::processEvents();
  for (QLineEdit* e : {f.heureenvoi, f.chaineconnexion, f.domainesconfiance, f.serveurauthentification}) {
    e->setFocus();
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(e, &entree);
    EXPECT_TRUE(f.isVisible()) << e->objectName().toStdString();
  }
  EXPECT_EQ(ouvertures, 0);
  EXPECT_TRUE(dialogues_.questions().empty());
  f.btnok->setFocus();
  QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(f.btnok, &entree);
  EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(ParamEnv, OptionsSmtpAvancees) {
  // No [Internet] section: all three on, written as "1".
  {
    FrmAdvSMTP f(*ctx_);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Paramètres avancés SMTP"));
    EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(f.CheckENVID->isChecked() && f.CheckNOTIFY->isChecked() && f.CheckEHLO->isChecked());
    f.Command1->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
  }
  for (const char* cle : {"ENVID", "NOTIFY", "EHLO"}) EXPECT_EQ(LireTexte(Orvosv32(), "Internet", cle), QStringLiteral("1"));
  // 2 and -1 show ticked and go back as "1"; a value without a number reads 0.
  EcrireTexte(Orvosv32(), "Internet", "ENVID", QStringLiteral("2"));
  EcrireTexte(Orvosv32(), "Internet", "NOTIFY", QStringLiteral("-1"));
  EcrireTexte(Orvosv32(), "Internet", "EHLO", QStringLiteral("oui"));
  {
    FrmAdvSMTP f(*ctx_);
    EXPECT_TRUE(f.CheckENVID->isChecked());
    EXPECT_TRUE(f.CheckNOTIFY->isChecked());
    EXPECT_FALSE(f.CheckEHLO->isChecked());
    // Enter on a check box is Annuler's: nothing written.
    f.show();
    f.CheckEHLO->setChecked(true);
    f.CheckEHLO->setFocus();
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &entree);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(LireTexte(Orvosv32(), "Internet", "EHLO"), QStringLiteral("oui"));
  }
  {
    // Enter on the focused "&Enregistrer" saves.
    FrmAdvSMTP f(*ctx_);
    f.show();
    f.Command1->setFocus();
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(f.Command1, &entree);
    EXPECT_EQ(f.result(), QDialog::Accepted);
  }
  EXPECT_EQ(LireTexte(Orvosv32(), "Internet", "ENVID"), QStringLiteral("1"));
  EXPECT_EQ(LireTexte(Orvosv32(), "Internet", "NOTIFY"), QStringLiteral("1"));
  EXPECT_EQ(LireTexte(Orvosv32(), "Internet", "EHLO"), QStringLiteral("0"));
  // A file that cannot be written is said.
  QFile::remove(Orvosv32());
  QDir().mkpath(Orvosv32());
  Messages();
  EXPECT_FALSE(EcrireOptionsSmtpAvancees(dialogues_, Orvosv32(), {}));
  EXPECT_EQ(Messages().size(), 1);
}

// The options from the keyboard, each key sent to the focused control as a
// user types it: Space ticks a box, Escape and Enter on a box are
// "&Annuler", Enter on the focused button "&Enregistrer".
TEST_F(ParamEnv, OptionsSmtpAvanceesAuClavier) {
  const struct {
    const char* nom;
    std::function<QWidget*(FrmAdvSMTP&)> cible;
    Qt::Key touche;
    Qt::KeyboardModifiers mod;
    bool enregistre;
  } cas[] = {
      {"Escape on a box", [](FrmAdvSMTP& x) -> QWidget* { return x.CheckENVID; }, Qt::Key_Escape, Qt::NoModifier, false},
      {"keypad Enter on a box", [](FrmAdvSMTP& x) -> QWidget* { return x.CheckENVID; }, Qt::Key_Enter, Qt::KeypadModifier, false},
      {"Enter on Enregistrer", [](FrmAdvSMTP& x) -> QWidget* { return x.Command1; }, Qt::Key_Return, Qt::NoModifier, true},
      {"Enter on Annuler", [](FrmAdvSMTP& x) -> QWidget* { return x.Command2; }, Qt::Key_Return, Qt::NoModifier, false},
  };
  for (const auto& c : cas) {
    EcrireTexte(Orvosv32(), "Internet", "ENVID", QStringLiteral("1"));
    FrmAdvSMTP f(*ctx_);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.CheckENVID->setFocus();
    QTest::keyClick(f.CheckENVID, Qt::Key_Space);
    EXPECT_FALSE(f.CheckENVID->isChecked()) << c.nom;
    QWidget* cible = c.cible(f);
    cible->setFocus();
    QTest::keyClick(cible, c.touche, c.mod);
    QApplication::processEvents();
    EXPECT_FALSE(f.isVisible()) << c.nom;
    EXPECT_EQ(f.result(), c.enregistre ? QDialog::Accepted : QDialog::Rejected) << c.nom;
    EXPECT_EQ(LireTexte(Orvosv32(), "Internet", "ENVID"), c.enregistre ? QStringLiteral("0") : QStringLiteral("1"))
        << c.nom;
  }
}

}  // namespace

namespace {

// The window opens where it was closed last time; a place off every screen
// is not used.
TEST_F(ParamEnv, LaFenetreRevientALaPlaceOuElleAEteFermee) {
  {
    FenParamEnv f(*ctx_);
    f.move(120, 80);
    f.btnannuler->click();
  }
  EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "ParamEnv", "top"), QStringLiteral("1200"));
  EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "ParamEnv", "left"), QStringLiteral("1800"));
  FenParamEnv g(*ctx_);
  EXPECT_EQ(g.pos(), QPoint(120, 80));

  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "left", QStringLiteral("9000000"));
  FenParamEnv h(*ctx_);
  EXPECT_NE(h.pos().x(), 600000);
}

}  // namespace
