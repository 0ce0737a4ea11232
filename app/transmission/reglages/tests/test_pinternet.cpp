// pinternet driven through its controller and its window (offscreen): the
// list, the checks of OK in their order, deactivation and back, the health
// network's two sections, sealed passwords, the ISP defaults, Copier/Coller,
// the message typing and a settings write that fails.
#include "reglages_test.h"

#include "transmission/reglages/base64.h"
#include "transmission/reglages/fenetres/pinternet_fenetre.h"
#include "transmission/reglages/pinternet.h"
#include "velorand/secret.h"

#include <QCheckBox>
#include <QFile>

#include <functional>

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace velorand;
using namespace velorand::transmission;
using Etat = ControleurPinternet::Etat;

namespace {

class Pinternet : public test::AvecPraticiens {
 protected:
  // The controller loaded under `protocole`, MARTIN chosen and in edit mode.
  std::unique_ptr<ControleurPinternet> EnModification(int protocole) {
    ctx_->transmission.protocoletransmission = protocole;
    auto c = std::make_unique<ControleurPinternet>(*ctx_);
    EXPECT_TRUE(c->Charger());
    c->ListPrat_Click(0);
    c->Modifier();
    EXPECT_EQ(c->etat(), Etat::Modification);
    return c;
  }
  static void Remplir(ChampsCourrier& ch) {
    ch.csmtp = QStringLiteral(" smtp.exemple.fr ");
    ch.smtpport = QStringLiteral("587");
    ch.cpop = QStringLiteral("pop.exemple.fr");
    ch.cid = QStringLiteral(" anne.martin ");
    ch.cpwd = QStringLiteral("Mot-de-passe-POP3");
    ch.cma = QStringLiteral("anne.martin@exemple.fr");
    ch.typeps = 0;
    ch.iInactif = false;
  }
  QString Cle(const QString& fichier, const char* section, const char* cle) { return LireTexte(fichier, section, cle); }
};

TEST_F(Pinternet, ListeLesPraticiensAyantNumeroEtCleDeFacturation) {
  ctx_->transmission.protocoletransmission = 2;
  ControleurPinternet c(*ctx_);
  ASSERT_TRUE(c.Charger());
  EXPECT_EQ(c.lignes(), (QStringList{QStringLiteral("MARTIN Anne (012345678)"), QStringLiteral("DURAND Luc (098765432)")}));
  EXPECT_EQ(c.etat(), Etat::SansSelection);
  EXPECT_EQ(c.legende(), QStringLiteral("Paramètres internet"));
  EXPECT_EQ(c.cadre(), QStringLiteral("Paramètres de courrier"));
  // The mailboxes of both exist after the load.
  EXPECT_TRUE(QDir(QString::fromStdString(ws_.path("BAL/01234567"))).exists());
  EXPECT_TRUE(QDir(QString::fromStdString(ws_.path("BAL/09876543"))).exists());
  // XModem and Liberalis keep no account: the window does not open.
  for (int p : {0, 4}) {
    ctx_->transmission.protocoletransmission = p;
    ControleurPinternet x(*ctx_);
    EXPECT_FALSE(x.Charger());
    EXPECT_EQ(Messages().size(), 1);
  }
}

TEST_F(Pinternet, LesControlesDeOKDansLeurOrdre) {
  struct Cas {
    int protocole;
    std::function<void(ChampsCourrier&)> changer;
    const char* message;  // nullptr: accepted
    const char* focus;
  };
  auto vide = [](QString ChampsCourrier::*m) { return [m](ChampsCourrier& c) { c.*m = QStringLiteral("  "); }; };
  const Cas cas[] = {
      {2, vide(&ChampsCourrier::csmtp), "Le nom de serveur SMTP est obligatoire !", "csmtp"},
      {2, vide(&ChampsCourrier::cpop), "Le nom de serveur POP3 est obligatoire !", "cpop"},
      {2, vide(&ChampsCourrier::cid), "L'identification POP3 est obligatoire !", "cid"},
      {1, vide(&ChampsCourrier::cpwd), "Le mot de passe POP3 est obligatoire !", "cpwd"},
      {2, vide(&ChampsCourrier::cpwd), nullptr, ""},  // optional under Internet
      {3, vide(&ChampsCourrier::cpwd), nullptr, ""},
      {2, vide(&ChampsCourrier::cma), "L'adresse de retour est obligatoire !", "cma"},
      {2, [](ChampsCourrier& c) { c.typeps = 2; }, "Pour les SCP et SCM, le numéro de SIRET est obligatoire !", "nosiret"},
      {2, [](ChampsCourrier& c) {
         c.typeps = 3;
         c.nosiret = QStringLiteral(" ");
       }, nullptr, ""},
      // Both SMTP identification fields empty: the password is named first.
      {2, [](ChampsCourrier& c) { c.Checkauth = true; }, "Le mot de passe smtp est obligatoire !", "spwd"},
      {2, [](ChampsCourrier& c) {
         c.Checkauth = true;
         c.spwd = QStringLiteral("x");
       }, "Le user smtp est obligatoire !", "sID"},
      {2, [](ChampsCourrier& c) { c.typeps = 1; }, "Pour les Etablissements ou Centres de Soins, la catégorie est obligatoire !",
       "cat"},
      {2, [](ChampsCourrier& c) {
         c.typeps = 1;
         c.cat = QStringLiteral("A1");
       }, "La catégorie saisie est incorrecte", "cat"},
      {2, [](ChampsCourrier& c) {
         c.typeps = 1;
         c.cat = QStringLiteral("101");
       }, nullptr, ""},
      // The hidden fields are checked whatever the type, and deactivated or not.
      {2, [](ChampsCourrier& c) { c.stat = QStringLiteral("a-"); }, "Le statut juridique saisi est incorrect", "stat"},
      {2, [](ChampsCourrier& c) {
         c.iInactif = true;
         c.modfix = QStringLiteral("é");
       },
       "Le mode de fixation des tarifs saisi est incorrect", "modfix"},
      // Deactivated: no server, login, password or address needed.
      {1, [](ChampsCourrier& c) {
         c = ChampsCourrier();
         c.iInactif = true;
         c.typeps = 0;
       }, nullptr, ""},
      {2, [](ChampsCourrier& c) {
         c = ChampsCourrier();
         c.iInactif = true;
         c.typeps = 2;
       },
       "Pour les SCP et SCM, le numéro de SIRET est obligatoire !", "nosiret"},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.message ? k.message : "accepté");
    QFile::remove(Orvosv32());
    QFile::remove(Rss());
    auto c = EnModification(k.protocole);
    Remplir(c->champs);
    k.changer(c->champs);
    Messages();
    const bool ok = c->Ok();
    const QStringList m = Messages();
    if (k.message) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(m, QStringList{QString::fromUtf8(k.message)});
      EXPECT_EQ(c->focus(), QString::fromLatin1(k.focus));
      EXPECT_EQ(c->etat(), Etat::Modification);
      EXPECT_FALSE(QFile::exists(Orvosv32()) || QFile::exists(Rss()));  // nothing written
    } else {
      EXPECT_TRUE(ok) << m.join(QLatin1Char('|')).toStdString();
      EXPECT_EQ(c->etat(), Etat::Consultation);
    }
  }
}

TEST_F(Pinternet, DesactivationPuisRetour) {
  auto c = EnModification(2);
  Remplir(c->champs);
  c->champs.iInactif = true;
  ASSERT_TRUE(c->Ok());
  EXPECT_EQ(Cle(Orvosv32(), "0012345678", "Pop3Login"), QString());
  EXPECT_EQ(Cle(Orvosv32(), "0012345678", "Pop3Login.inactif"), QStringLiteral("anne.martin"));
  // Loaded again: deactivated, with the login kept aside.
  EXPECT_TRUE(c->champs.iInactif);
  EXPECT_EQ(c->champs.cid, QStringLiteral("anne.martin"));
  c->Modifier();
  c->champs.iInactif = false;
  ASSERT_TRUE(c->Ok());
  EXPECT_EQ(Cle(Orvosv32(), "0012345678", "Pop3Login"), QStringLiteral("anne.martin"));
  EXPECT_EQ(Cle(Orvosv32(), "0012345678", "Pop3Login.inactif"), QString());
  EXPECT_FALSE(c->champs.iInactif);
  // A practitioner with neither key loads deactivated with an empty login.
  c->ListPrat_Click(1);
  EXPECT_TRUE(c->champs.iInactif);
  EXPECT_EQ(c->champs.cid, QString());
}

TEST_F(Pinternet, ReseauSanteSocialDeuxSectionsEtMotsDePasseScelles) {
  auto c = EnModification(1);
  EXPECT_EQ(c->legende(), QStringLiteral("Paramètres RSS"));
  EXPECT_EQ(c->Labelmdp(), QStringLiteral("Mot de passe POP3 : "));
  EXPECT_FALSE(c->CheckauthVisible());
  Remplir(c->champs);
  c->champs.typeps = 3;
  c->champs.nosiret = QStringLiteral("12345678901234");
  c->champs.msg = QStringLiteral("MESSAGE DU LOT");
  ASSERT_TRUE(c->Ok());
  // Account keys under "0" + national identifier, type keys under "0" + billing number + key.
  EXPECT_EQ(Cle(Rss(), "0810001234567", "SmtpServer"), QStringLiteral("smtp.exemple.fr"));
  EXPECT_EQ(Cle(Rss(), "0810001234567", "Pop3Login"), QStringLiteral("anne.martin"));
  EXPECT_EQ(Cle(Rss(), "0810001234567", "LocalHost"), QStringLiteral("localhost"));
  EXPECT_EQ(Cle(Rss(), "0810001234567", "Smtplogin"), QStringLiteral("0"));
  EXPECT_EQ(Cle(Rss(), "0810001234567", "TypePS"), QString());
  EXPECT_EQ(Cle(Rss(), "0012345678", "TypePS"), QStringLiteral("3"));
  EXPECT_EQ(Cle(Rss(), "0012345678", "NoSIRET"), QStringLiteral("12345678901234"));
  EXPECT_EQ(Cle(Rss(), "0012345678", "SmtpServer"), QString());
  EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "ParamEnv", "msg_012345678"), QStringLiteral("MESSAGE DU LOT"));
  EXPECT_FALSE(QFile::exists(Orvosv32()));
  // The password is sealed, in no file in clear, and the library's helper opens it.
  const std::string scelle = Cle(Rss(), "0810001234567", "Pop3Password").toStdString();
  EXPECT_TRUE(secret::EstScelle(scelle));
  EXPECT_EQ(secret::Ouvrir(scelle), std::string("Mot-de-passe-POP3"));
  EXPECT_EQ(Fichier("etc/rss.ini").find("Mot-de-passe-POP3"), std::string::npos);
  EXPECT_EQ(c->champs.cpwd, QStringLiteral("Mot-de-passe-POP3"));  // shown again, opened
  EXPECT_EQ(c->champs.typeps, 3);
  // Another protocol: another file and section, nothing of this account.
  auto i = EnModification(2);
  EXPECT_EQ(i->champs.cid, QString());
  EXPECT_EQ(i->champs.typeps, 0);
}

TEST_F(Pinternet, AuthentificationSmtpEnBase64EtMotDePasseScelle) {
  auto c = EnModification(2);
  EXPECT_TRUE(c->CheckauthVisible());
  Remplir(c->champs);
  c->champs.Checkauth = true;
  c->champs.sID = QStringLiteral("utilisateur smtp");
  c->champs.spwd = QStringLiteral("mdp-smtp-é");
  ASSERT_TRUE(c->Ok());
  EXPECT_EQ(Cle(Orvosv32(), "0012345678", "Smtplogin"), QStringLiteral("1"));
  EXPECT_EQ(Cle(Orvosv32(), "0012345678", "Smtpport"), QStringLiteral("587"));
  EXPECT_EQ(Cle(Orvosv32(), "0012345678", "Smtpuser"), Base64Encode(QStringLiteral("utilisateur smtp")));
  // Sealed, and what the seal holds is the Base64 text that "auth login" sends.
  const std::string scelle = Cle(Orvosv32(), "0012345678", "Smtppassword").toStdString();
  ASSERT_TRUE(secret::EstScelle(scelle));
  EXPECT_EQ(QString::fromStdString(secret::Ouvrir(scelle).value_or("")), Base64Encode(QStringLiteral("mdp-smtp-é")));
  EXPECT_EQ(c->champs.sID, QStringLiteral("utilisateur smtp"));
  EXPECT_EQ(c->champs.spwd, QStringLiteral("mdp-smtp-é"));
  // Cleared: both emptied.
  c->Modifier();
  c->champs.Checkauth = false;
  ASSERT_TRUE(c->Ok());
  EXPECT_EQ(Cle(Orvosv32(), "0012345678", "Smtpuser"), QString());
  EXPECT_EQ(Cle(Orvosv32(), "0012345678", "Smtppassword"), QString());
}

TEST_F(Pinternet, ValeursAnciennesEnClairOuIllisibles) {
  // An old clear POP3 password and SMTP password in plain Base64; a user that is not Base64.
  velorand::testing::writeFile(ws_.path("etc/orvosv32.ini"),
                               "[0012345678]\nPop3Login=anne\nPop3Password=ancien-clair\nsmtplogin=1\nsmtpuser====="
                               "\nsmtppassword=" + Base64Encode(QByteArray("ancien-smtp")).toStdString() + "\n");
  ctx_->transmission.protocoletransmission = 2;
  ControleurPinternet c(*ctx_);
  ASSERT_TRUE(c.Charger());
  c.ListPrat_Click(0);
  EXPECT_EQ(c.champs.cpwd, QStringLiteral("ancien-clair"));
  EXPECT_EQ(c.champs.spwd, QStringLiteral("ancien-smtp"));
  EXPECT_EQ(c.champs.sID, QString());
  const QStringList m = Messages();
  ASSERT_EQ(m.size(), 1);
  EXPECT_TRUE(m[0].startsWith(QStringLiteral("L'identification SMTP"))) << m[0].toStdString();
  // Read once, stored sealed from now on.
  EXPECT_EQ(Fichier("etc/orvosv32.ini").find("ancien-clair"), std::string::npos);
  EXPECT_TRUE(secret::EstScelle(Cle(Orvosv32(), "0012345678", "Pop3Password").toStdString()));
}

TEST_F(Pinternet, UneEcritureQuiEchoueEstSignalee) {
  QDir().mkpath(Rss());  // a folder where the file should be
  auto c = EnModification(1);
  Remplir(c->champs);
  EXPECT_FALSE(c->Ok());
  const QStringList m = Messages();
  ASSERT_EQ(m.size(), 1);
  EXPECT_TRUE(m[0].contains(QStringLiteral("SmtpServer")) && m[0].contains(Rss())) << m[0].toStdString();
  EXPECT_EQ(c->etat(), Etat::Modification);
}

TEST_F(Pinternet, WanadooSanteDefautsEtAdresseDeRetour) {
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "ws_smtp", QStringLiteral("smtp.fai.test"));
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "ws_pop3", QStringLiteral("pop.orange.test"));
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "ws_domainepop3", QStringLiteral("orange.test"));
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "ws_domainesmtp", QStringLiteral("fai.test"));
  velorand::testing::writeFile(ws_.path("etc/orvosv32.ini"),
                               "[WS_0098765432]\nSmtpServer=mfse.rss.test\nPop3Login=PS_123\nPop3Password=x\n");
  auto c = EnModification(3);
  EXPECT_EQ(c->legende(), QStringLiteral("Paramètres Wanadoo Santé"));
  // MARTIN has nothing: every default.
  EXPECT_EQ(c->champs.csmtp, QStringLiteral("smtp.fai.test"));
  EXPECT_EQ(c->champs.cpop, QStringLiteral("pop.orange.test"));
  EXPECT_EQ(c->champs.cid, QStringLiteral("fse.????????????"));
  EXPECT_EQ(c->champs.cma, QStringLiteral("fse.????????????@fai.test"));
  // Leaving the login rewrites the address, with the POP3 domain for an "orange" host.
  c->champs.cid = QStringLiteral("fse.abcdefghijkl");
  c->champs.cma = QStringLiteral("autre@ailleurs.fr");
  c->cid_LostFocus();
  EXPECT_EQ(c->champs.cma, QStringLiteral("fse.abcdefghijkl@orange.test"));
  c->champs.cpop = QStringLiteral("pop.fai.test");
  c->cid_LostFocus();
  EXPECT_EQ(c->champs.cma, QStringLiteral("fse.abcdefghijkl@fai.test"));
  // DURAND's health-network values give way, the password with the login; nothing is written.
  c->Annuler();
  c->ListPrat_Click(1);
  EXPECT_EQ(c->champs.csmtp, QStringLiteral("smtp.fai.test"));
  EXPECT_EQ(c->champs.cid, QStringLiteral("fse.????????????"));
  EXPECT_EQ(c->champs.cpwd, QString());
  EXPECT_EQ(Cle(Orvosv32(), "WS_0098765432", "SmtpServer"), QStringLiteral("mfse.rss.test"));
}

TEST_F(Pinternet, CopierColler) {
  auto c = EnModification(2);
  Remplir(c->champs);
  c->champs.smtpport = QStringLiteral("2525");
  c->champs.msg = QStringLiteral("COPIE");
  ASSERT_TRUE(c->Ok());
  // Coller before any Copier says so.
  c->ListPrat_Click(1);
  c->Modifier();
  Messages();
  c->CopierColler();
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("Vous devez d'abord Copier les paramètres d'un autre praticien")});
  c->Annuler();
  c->ListPrat_Click(0);
  c->CopierColler();  // Copier
  c->ListPrat_Click(1);
  c->Modifier();
  c->champs.smtpport = QStringLiteral("465");
  c->CopierColler();  // Coller
  EXPECT_EQ(c->champs.csmtp, QStringLiteral(" smtp.exemple.fr ").trimmed());
  EXPECT_EQ(c->champs.cid, QStringLiteral("anne.martin"));
  EXPECT_EQ(c->champs.msg, QStringLiteral("COPIE"));
  EXPECT_EQ(c->champs.smtpport, QStringLiteral("465"));  // not part of the copy
  ASSERT_TRUE(c->Ok());
  EXPECT_EQ(Cle(Orvosv32(), "0098765432", "Pop3Login"), QStringLiteral("anne.martin"));
  EXPECT_EQ(Cle(Orvosv32(), "0098765432", "Smtpport"), QStringLiteral("465"));
}

TEST_F(Pinternet, MessageEnCapitalesSansAccentsAuPlus37Caracteres) {
  EXPECT_EQ(MessageSaisi(QStringLiteral("abc é°x9ß")), QStringLiteral("ABC   X9 "));
  auto c = EnModification(2);
  Remplir(c->champs);
  c->champs.msg = QStringLiteral("  ") + QString(40, QLatin1Char('A'));
  ASSERT_TRUE(c->Ok());
  EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "ParamEnv", "msg_012345678"), QString(37, QLatin1Char('A')));
}

TEST_F(Pinternet, FenetreLesTroisEtats) {
  ctx_->transmission.protocoletransmission = 2;
  FenPinternet f(*ctx_);
  ASSERT_TRUE(f.charge());
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Paramètres internet"));
  EXPECT_EQ(f.ListPrat->count(), 2);
  // No selection.
  EXPECT_FALSE(f.btnmodif->isEnabled());
  EXPECT_FALSE(f.bCopierColler->isEnabled());
  EXPECT_FALSE(f.csmtp->isEnabled());
  EXPECT_TRUE(f.Command1->isEnabled());
  // View mode.
  f.ListPrat->setCurrentRow(0);
  EXPECT_EQ(f.Framebal->title(), QStringLiteral("Paramètres de courrier pour MARTIN Anne"));
  EXPECT_TRUE(f.btnmodif->isEnabled());
  EXPECT_TRUE(f.bCopierColler->isEnabled());
  EXPECT_EQ(f.bCopierColler->text(), QStringLiteral("Copier"));
  EXPECT_FALSE(f.btnok->isEnabled());
  EXPECT_FALSE(f.iInactif->isEnabled());
  // Edit mode.
  f.btnmodif->click();
  EXPECT_EQ(f.bCopierColler->text(), QStringLiteral("Coller"));
  EXPECT_FALSE(f.ListPrat->isEnabled());
  EXPECT_FALSE(f.Command1->isEnabled());
  EXPECT_TRUE(f.csmtp->isEnabled());
  EXPECT_TRUE(f.btnok->isEnabled());
  // Escape is Fermer's, disabled while editing.
  QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&f, &echap);
  EXPECT_EQ(f.result(), 0);
  EXPECT_TRUE(f.btnok->isEnabled());
  // The type shows its fields; authentication its two.
  f.typeps->setCurrentIndex(1);
  EXPECT_FALSE(f.cat->isHidden());
  EXPECT_TRUE(f.nosiret->isHidden());
  f.typeps->setCurrentIndex(2);
  EXPECT_TRUE(f.cat->isHidden());
  EXPECT_FALSE(f.nosiret->isHidden());
  EXPECT_TRUE(f.sID->isHidden());
  f.Checkauth->setChecked(true);
  EXPECT_FALSE(f.sID->isHidden());
  // The message typed.
  f.msg->setText(QStringLiteral("lot é"));
  emit f.msg->textEdited(f.msg->text());
  EXPECT_EQ(f.msg->text(), QStringLiteral("LOT  "));
  // A failed OK stays in edit mode; Annuler drops the edits.
  f.typeps->setCurrentIndex(0);
  f.iInactif->setChecked(false);
  f.csmtp->setText(QStringLiteral("smtp.exemple.fr"));
  f.btnok->click();
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("Le nom de serveur POP3 est obligatoire !")});
  EXPECT_TRUE(f.btnok->isEnabled());
  f.btnannuler->click();
  EXPECT_EQ(f.csmtp->text(), QString());
  EXPECT_EQ(f.typeps->currentIndex(), 0);
  EXPECT_TRUE(f.btnmodif->isEnabled());
  f.Command1->click();
  EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "pinternet", "height"), QString::number(f.height() * 15));
}

// Modifier gives the focus to "Désactivé" once: typing in the message, a new
// type or a move from the login to the password leaves it where the user put it.
TEST_F(Pinternet, LeFocusDeModifierNeRevientPasSurDesactive) {
  FenPinternet f(*ctx_);
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.ListPrat->setCurrentRow(0);
  f.btnmodif->click();
  EXPECT_TRUE(f.iInactif->hasFocus());
  const bool desactive = f.iInactif->isChecked();
  f.msg->setFocus();
  QTest::keyClicks(f.msg, QStringLiteral("a b"));
  EXPECT_EQ(f.msg->text(), QStringLiteral("A B"));
  EXPECT_TRUE(f.msg->hasFocus());
  EXPECT_EQ(f.iInactif->isChecked(), desactive);
  f.typeps->setFocus();
  f.typeps->setCurrentIndex(1);
  EXPECT_TRUE(f.typeps->hasFocus());
  f.cid->setFocus();
  f.cpwd->setFocus();
  EXPECT_TRUE(f.cpwd->hasFocus());
  EXPECT_EQ(f.iInactif->isChecked(), desactive);
}

// The window from the keyboard and the mouse: a double-click on a line edits
// it, the focus on "Désactivé"; no default button, so Enter in a box presses
// nothing; Enter on a focused button presses it, a failed OK puts the focus
// on the field it names; Escape is "Fermer", nothing while editing; under
// the ISP's health mail, leaving the login by Tab completes the address.
TEST_F(Pinternet, LaFenetreAuClavierEtALaSouris) {
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "ws_domainesmtp", QStringLiteral("fai.test"));
  ctx_->transmission.protocoletransmission = 3;
  FenPinternet f(*ctx_);
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  const QPoint ligne = f.ListPrat->visualItemRect(f.ListPrat->item(0)).center();
  QTest::mouseClick(f.ListPrat->viewport(), Qt::LeftButton, Qt::NoModifier, ligne);
  QTest::mouseDClick(f.ListPrat->viewport(), Qt::LeftButton, Qt::NoModifier, ligne);
  QApplication::processEvents();
  ASSERT_TRUE(f.btnok->isEnabled());
  EXPECT_TRUE(f.iInactif->hasFocus());
  f.iInactif->setChecked(false);
  // The login typed and left by Tab: the return address follows it.
  f.cid->setFocus();
  f.cid->selectAll();
  QTest::keyClicks(f.cid, QStringLiteral("fse.abcdefghijkl"));
  QTest::keyClick(f.cid, Qt::Key_Tab);
  EXPECT_EQ(f.cma->text(), QStringLiteral("fse.abcdefghijkl@fai.test"));
  // The server emptied, Enter in its box: nothing; Escape: nothing.
  f.csmtp->setFocus();
  f.csmtp->selectAll();
  QTest::keyClick(f.csmtp, Qt::Key_Delete);
  QTest::keyClick(f.csmtp, Qt::Key_Return);
  QTest::keyClick(f.csmtp, Qt::Key_Escape);
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(f.btnok->isEnabled());
  // Enter on the focused OK: the check's message, the focus on the server.
  f.btnok->setFocus();
  QTest::keyClick(f.btnok, Qt::Key_Return);
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("Le nom de serveur SMTP est obligatoire !")});
  EXPECT_TRUE(f.csmtp->hasFocus());
  // Enter on the focused Annuler: back to view mode; Escape then closes.
  f.btnannuler->setFocus();
  QTest::keyClick(f.btnannuler, Qt::Key_Return);
  EXPECT_FALSE(f.btnok->isEnabled());
  EXPECT_TRUE(f.ListPrat->isEnabled());
  QTest::keyClick(f.ListPrat, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
}

}  // namespace
