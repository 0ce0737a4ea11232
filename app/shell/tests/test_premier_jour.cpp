// test-servers: mail
// A practice's first day, on a new demo workspace, driven through the main
// window as the program wires it (offscreen, the simulated reader, the test
// mail servers, the insurers' peer of tests/pair_assureur): the practitioner
// card and its PIN, the Vitale card read as it goes in, its beneficiary, "C"
// typed on the first act line, the AMO third-party payment, the save, the lot
// built in "Préparation des factures", "Transmettre maintenant", the insurer's
// acknowledgement and payment return taken in by a second run, and the
// expected insurer payment reconciled in "Gestion des retours / feuilles". No table is edited: every price, rate
// and rule comes from the reference the new workspace received; the settings
// written are the mail account and network that scripts/demo-courrier writes.
#include "velorand_dossiers.h"
#include "espace_demo.h"
#include "programme_demo.h"
#include "repondeur_pin.h"
#include "serveurs_mail.h"
#include "shell/tests/guet_fenetre.h"

#include "cards/dialogs/fenetres_cps_qt.h"
#include "caresheet/fenetres/boite_actes.h"
#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/fenetres/formsoin.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/profil.h"
#include "data/bases.h"
#include "payments/suivi/fenetres/fretours.h"
#include "shell/demarrage.h"
#include "shell/fenetres/frmmain.h"
#include "shell/programme/fenetres_programme.h"
#include "shell/script_reponses.h"
#include "transmission/fenetres/signfse_fenetre.h"
#include "velorand_application.h"
#include "velorand/utf8_qt.h"
#include "velorand_qstring_gtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLocale>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace velorand;
using essai::Attendre;

}  // namespace


namespace {

class PremierJour : public ::testing::Test {
 protected:
  void SetUp() override {
    velorand::testing::ApplicationTests();
    // French, as the program's own application sets it.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    ASSERT_TRUE(mail_.Prets()) << "mail servers not started";
    essai::remplirEspaceDemo(ws_);
    setenv("VELORAND_WORKSPACE", ws_.root().c_str(), 1);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(ws_.path("registre")));
    ini_ = QString::fromStdString(ws_.path("etc/vlsoin.ini"));
    // The network of this test alone (tests run side by side): a sub-domain of
    // the test servers' domain, which the demo names.
    EXPECT_EQ(LireTexte(ini_, "general", "domainedefaut"), QString::fromStdString(mail_.Env("MAIL_DOMAIN")));
    EXPECT_EQ(LireTexte(ini_, "general", "lectureautovitale"), N("1"));
    prat_ = ServeursMail::NouveauNom("ps");
    domaine_ = QString::fromStdString(prat_ + "." + mail_.Env("MAIL_DOMAIN"));
    caisse_ = "01999@999.01." + domaine_.toStdString();
    // What scripts/demo-courrier writes: the network, the protocol, the demo practitioner's account.
    EcrireTexte(ini_, "general", "domainedefaut", domaine_);
    EcrireTexte(ini_, "ParamEnv", "protocole", N("2"));
    const QString orvo = QString::fromStdString(ws_.path("etc/orvosv32.ini"));
    const QString adresse = QString::fromStdString(mail_.Adresse(prat_));
    EcrireTexte(orvo, "Wanadoo", "EntreeRAS", N("[Connexion par réseau local]"));
    EcrireTexte(orvo, "0991000019", "SmtpServer", QString::fromStdString(mail_.Smtp()));
    EcrireTexte(orvo, "0991000019", "Pop3Server", QString::fromStdString(mail_.Pop3()));
    EcrireTexte(orvo, "0991000019", "Pop3Login", adresse);
    EcrireTexte(orvo, "0991000019", "Pop3Password", QString::fromStdString(mdp_));
    EcrireTexte(orvo, "0991000019", "MailAddr", adresse);
    EcrireTexte(orvo, "0991000019", "Smtplogin", N("0"));
    mail_.AjouterUtilisateurs({{prat_, mdp_}});
    ASSERT_EQ(velorand::testing::lancer(velorand::testing::dossierSource() + "/scripts/testservers/mail-adduser",
                                        {velorand::testing::dossierServeursEssai() + "/mail", caisse_, "mdp-caisse"}),
              0);
    ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  }
  void TearDown() override {
    if (repondeur_) repondeur_->arreter();
    principale_.reset();
    fenetres_.reset();
    ctx_.reset();
    velorand::testing::lecteurDemo({"remove"});
    unsetenv("VELORAND_WORKSPACE");
    QLocale::setDefault(QLocale::c());
  }

  // The program started with the script's answers `reponses`, until the card is read.
  void Demarrer(const std::string& reponses) {
    velorand::testing::writeFile(ws_.path("reponses.txt"), reponses);
    script_ = std::make_unique<shell::ScriptReponses>(QString::fromStdString(ws_.path("reponses.txt")));
    ctx_ = velorand::testing::ContexteSurEspace({.racine = ws_.root(), .dialogues = script_.get()});
    shell::BrancherCrochetsProgramme();
    Repondeur();
    fenetres_ = std::make_unique<shell::FenetresProgramme>(*ctx_, script_.get());
    shell::ResultatDemarrage r = shell::Main(*ctx_, *fenetres_, ini_, QString::fromStdString(velorand::testing::dossierBin() + "/velorand"));
    principale_ = std::move(r.fenetreprincipale);
    ASSERT_TRUE(principale_) << r.code << "\n" << Questions().toStdString();
    ASSERT_TRUE(Attendre([&] { return ctx_->cartes.codeporteurvalide; })) << Questions().toStdString();
  }
  // The program's modal windows answered as a person would, from a timer of
  // their own (a click that opens another window is made from a timer of
  // its own too, so this one keeps running): a PIN window gets the card's
  // PIN; any other goes to `agir_`. A window left open 30 seconds is closed
  // and fails the test, so that the test ends.
  void Repondeur() {
    repondeur_ = std::make_unique<essai::RepondeurPin>([this](QWidget* fenetre) {
      // The convention of the card's contract: OK on its first line.
      if (fenetre->objectName() == QLatin1String("choixconvention")) {
        if (fenetre->property("repondu").toBool()) return;
        fenetre->setProperty("repondu", true);
        if (auto* ok = fenetre->findChild<QPushButton*>(QStringLiteral("Command1")))
          QTimer::singleShot(0, ok, &QPushButton::click);
        return;
      }
      if (agir_) agir_(fenetre);
    }, 30000);
  }
  QWidget* w(const QString& nom) { return fenetres_->formsoin()->fenetre()->controle(nom); }
  void touche(QWidget* cible, int cle, const QString& texte = {}) {
    QKeyEvent appui(QEvent::KeyPress, cle, Qt::NoModifier, texte);
    QApplication::sendEvent(cible, &appui);
    QApplication::processEvents();
  }
  qint64 Nombre(const QString& sql, const QVariantList& valeurs = {}) {
    QSqlQuery q = ctx_->bases->executer(sql, valeurs);
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  QString Questions() {
    return QString::fromStdString(velorand::testing::readFile(ws_.path("reponses.txt.journal")));
  }
  // The insurers' peer: its instructions, then one command.
  int Pair(const char* commande, QJsonObject* sortie = nullptr) {
    const QJsonObject i{{"pop3", QString::fromStdString(mail_.Pop3())},
                        {"smtp", QString::fromStdString(mail_.Smtp())},
                        {"boites", QJsonArray{QJsonObject{{"adresse", QString::fromStdString(caisse_)}, {"mdp", "mdp-caisse"}}}},
                        {"praticien", QString::fromStdString(mail_.Adresse(prat_))},
                        {"domaine", domaine_},
                        {"description", "FSEDEMO/B2"},
                        {"etat", QString::fromStdString(ws_.path("pair/etat.json"))},
                        {"lots", QJsonObject{}}};
    velorand::testing::writeFile(ws_.path("pair/instructions.json"), QJsonDocument(i).toJson().toStdString());
    QProcess p;
    p.start(QStringLiteral(VELORAND_PYTHON), {QString::fromStdString(velorand::testing::dossierSource() + "/tests/pair_assureur/pair_assureur.py"),
                                              QString::fromStdString(ws_.path("pair/instructions.json")),
                                              QString::fromLatin1(commande)});
    if (!p.waitForFinished(60000)) {
      p.kill();
      p.waitForFinished(5000);
      return -1;
    }
    if (sortie) *sortie = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    const QByteArray erreurs = p.readAllStandardError();
    EXPECT_TRUE(erreurs.isEmpty()) << erreurs.toStdString();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }
  QStringList Paiements(qint32 fse) {
    QSqlQuery q = ctx_->bases->executer(N("SELECT typetierspayant, montantdu, montantpaye FROM paiements WHERE nofse = ? "
                                          "ORDER BY montantdu DESC"),
                                        {fse});
    QStringList l;
    while (q.next())
      l << (q.value(0).isNull() ? N("~") : q.value(0).toString()) + u'|' + QString::number(q.value(1).toDouble(), 'f', 2) +
               u'|' + QString::number(q.value(2).toDouble(), 'f', 2);
    return l;
  }

  velorand::testing::TempWorkspace ws_;
  ServeursMail mail_;
  std::string prat_, caisse_, mdp_ = "Mdp-ps-secret";
  QString ini_, domaine_;
  std::unique_ptr<shell::ScriptReponses> script_;
  std::unique_ptr<ContexteApplication> ctx_;
  std::unique_ptr<shell::FenetresProgramme> fenetres_;
  std::unique_ptr<shell::FenetrePrincipale> principale_;
  std::unique_ptr<essai::RepondeurPin> repondeur_;
  std::function<void(QWidget*)> agir_;
};

TEST_F(PremierJour, UneConsultationDeLaCarteAuReglementRapproche) {
  // Boxes and forms answered by a script, as `velorand` takes one, in the
  // order they come: the PIN (the convention choice answered OK);
  // the practitioner recorded as the patient's treating doctor at the save;
  // the lot built read; both "Transmettre maintenant" runs confirmed, each
  // one's report read; the returns' treatment confirmed. Any other box takes
  // its default button.
  ASSERT_NO_FATAL_FAILURE(Demarrer("pin=1234\nOui\nOk\nOui\nOk\nOui\nOk\nOui\n"));
  auto* frm = dynamic_cast<shell::FrmMain*>(principale_.get());
  ASSERT_NE(frm, nullptr);
  // The new workspace holds its reference base beside its bases.
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(ws_.path("ref/radid32iv.mdb"))));

  // The Vitale card goes in: read at once, its beneficiary chosen, the sheet his.
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-famille"}), 0);
  ASSERT_TRUE(Attendre([&] { return ctx_->idpatientcourant != 0; })) << Questions().toStdString();

  // "C" typed on the first act line, left with the Down key; the AMO third-party payment.
  caresheet::FeuilleSoinsFormsoin& f = *fenetres_->formsoin();
  caresheet::ModeleFormsoin& m = f.modele();
  m.definirValeur(N("tpamo"), 1);
  // The card's mutuelle is known, so "Comp./Mut." comes ticked: today the
  // patient pays the complementary part himself.
  m.definirValeur(N("tpcomp"), 0);
  w(N("cp(0)"))->setFocus();
  m.donnerFocus(N("cp(0)"));
  QApplication::processEvents();
  touche(w(N("cp(0)")), Qt::Key_C, N("c"));
  touche(w(N("cp(0)")), Qt::Key_Down);
  // A treating doctor: the care-pathway situation the save asks for.
  m.definirValeur(N("Checkjemt"), 1);
  ASSERT_EQ(ctx_->feuille.facfse.mttotal, Montant::DepuisCentimes(3000)) << Questions().toStdString();
  // Who pays what, on the sheet, the French way.
  EXPECT_EQ(m.c(N("Label25")).texte, N("AMO 21,00\nAMC 0,00\nPatient 9,00"));
  w(N("Montantregle"))->setFocus();
  m.donnerFocus(N("Montantregle"));
  QApplication::processEvents();
  m.definirIndex(N("Comboreglement"), 1);
  ASSERT_TRUE(m.c(N("enregreg")).actif) << Questions().toStdString();
  qobject_cast<QPushButton*>(w(N("enregreg")))->click();
  QApplication::processEvents();
  ASSERT_EQ(Nombre(N("SELECT count(*) FROM stockage_DES WHERE SDES_FSE_SIGNEE <> 0")), 1) << Questions().toStdString();
  const qint32 fse = static_cast<qint32>(Nombre(N("SELECT SDES_CODE FROM stockage_DES")));
  EXPECT_EQ(Nombre(N("SELECT count(*) FROM actes WHERE nofse = ? AND Prestation = 'G'"), {fse}), 1);
  EXPECT_EQ(Paiements(fse), (QStringList{N("CPAM|21.00|0.00"), N("|9.00|9.00")}));
  // Said in the status bar, without a box.
  EXPECT_EQ(frm->barreEtat().texte(0), N("FSE n° %1 enregistrée et signée").arg(fse));

  // "Préparation des factures": once its list is loaded, the invoices selected and the lot built.
  int etape = 0;
  agir_ = [&etape](QWidget* fenetre) {
    auto* s = qobject_cast<transmission::SignFSE*>(fenetre);
    if (!s || !s->modele().fenetrePrete) return;
    if (etape == 0) {
      etape = 1;
      QTimer::singleShot(0, s, [s, &etape] {
        s->boutons[QStringLiteral("bAuto")]->click();
        s->boutons[QStringLiteral("bEnvoi")]->click();
        etape = 2;
      });
    } else if (etape == 2) {
      etape = 3;
      QTimer::singleShot(0, s, &QDialog::reject);
    }
  };
  frm->menu().entree(N("trSign"))->trigger();
  agir_ = nullptr;
  ASSERT_EQ(etape, 3) << Questions().toStdString();
  const qint32 lot = static_cast<qint32>(Nombre(N("SELECT SDES_NO_LOT FROM stockage_DES WHERE SDES_CODE = ?"), {fse}));
  ASSERT_GT(lot, 0) << Questions().toStdString();
  // The lot built is named, with where it goes.
  EXPECT_TRUE(Questions().contains(N("Préparation terminée : lot N° %1 (1 facture(s))").arg(lot))) << Questions().toStdString();

  // "Transmettre maintenant": the lot mailed; the insurer reads it and answers.
  frm->menu().entree(N("mnuTransfert"))->trigger();
  EXPECT_EQ(Nombre(N("SELECT ENV_ETAT FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot}), 3) << Questions().toStdString();
  QJsonObject recu;
  ASSERT_EQ(Pair("recevoir", &recu), 0);
  EXPECT_EQ(recu.value("messages").toInt(), 1);
  ASSERT_EQ(Pair("repondre"), 0);
  ASSERT_GE(mail_.Messages(prat_, 2).size(), 2u) << "the insurer's answers did not arrive";

  // A second run takes the acknowledgement and the payment return in.
  frm->menu().entree(N("mnuTransfert"))->trigger();
  EXPECT_EQ(Nombre(N("SELECT ENV_ETAT FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot}), 4) << Questions().toStdString();
  EXPECT_EQ(Nombre(N("SELECT count(*) FROM stockage_DES WHERE SDES_CODE = ? AND SDES_ARL <> 0 AND SDES_ACCEPTEE <> 0"),
                   {fse}),
            1);
  EXPECT_EQ(Nombre(N("SELECT count(*) FROM retourpaiements WHERE fsecreation = ?"), {fse}), 1);

  // "Gestion des retours / feuilles": the day's returns listed, all selected,
  // "Traiter les retours auto" reconciles the expected insurer payment.
  frm->menu().entree(N("gretoursTP"))->trigger();
  payments::suivi::Fretours* retours = nullptr;
  for (QWidget* fenetre : QApplication::topLevelWidgets())
    if (auto* r = qobject_cast<payments::suivi::Fretours*>(fenetre); r && r->isVisible()) retours = r;
  ASSERT_NE(retours, nullptr) << Questions().toStdString();
  ASSERT_EQ(retours->lignes(), 1) << Questions().toStdString();
  EXPECT_EQ(retours->cellule(1, 2), QString::number(fse));
  // The insurer's return names no patient: the line shows the invoice's.
  {
    QSqlQuery q = ctx_->bases->executer(N("SELECT SDES_NOMPATIENT, SDES_PRENOMPATIENT FROM stockage_DES WHERE SDES_CODE = ?"),
                                        {fse});
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.value(0).toString().trimmed().isEmpty());
    EXPECT_EQ(retours->cellule(1, 10), q.value(0).toString().trimmed());
    EXPECT_EQ(retours->cellule(1, 11), q.value(1).toString().trimmed());
  }
  retours->toutSelectionner();
  retours->Command3->click();
  QApplication::processEvents();
  retours->close();
  EXPECT_EQ(Paiements(fse), (QStringList{N("|21.00|21.00"), N("|9.00|9.00")}));
}

// The README's demo road, step by step as it tells a newcomer: the demo CPS
// in the reader before the start (PIN 1234), vitale-famille put in and read
// as it goes in, the complementary convention's OK on its first line, the
// beneficiary, "AMO" and "Comp./Mut." as the card's contract ticks them, "C"
// typed on the first act line and left with the Down key, "je suis le méd.
// traitant" clicked, "Enregistrer" clicked; then "Préparation des factures"
// with "Sélection auto." and "Préparer les fact. sélectionnées" (the PIN once
// more), "Transmettre maintenant", the insurer's answer (what
// scripts/demo-courrier repondre runs), "Transmettre maintenant" again, and
// "Gestion des retours / feuilles" with "Traiter les retours auto". Each
// stage's outcome is checked where the user sees it and in the bases.
TEST_F(PremierJour, LaRouteDuREADME) {
  // The boxes, answered by the script in the order they come: the PIN; the
  // practitioner recorded as the patient's treating doctor ("Oui"); the lot
  // built read; each "Transmettre maintenant" confirmed and its report read;
  // the returns' treatment confirmed. Any other box takes its default button.
  ASSERT_NO_FATAL_FAILURE(Demarrer("pin=1234\nOui\nOk\nOui\nOk\nOui\nOk\nOui\n"));
  auto* frm = dynamic_cast<shell::FrmMain*>(principale_.get());
  ASSERT_NE(frm, nullptr);
  shell::test::GuetFenetre conventions(N("Choix convention complémentaire"));

  // lecteur-demo insert vitale vitale-famille: read as it goes in; the
  // convention choice (answered OK by the answerer) and the beneficiary.
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-famille"}), 0);
  ASSERT_TRUE(Attendre([&] { return ctx_->idpatientcourant != 0; })) << Questions().toStdString();
  ASSERT_EQ(ctx_->cartes.benec, 1);
  EXPECT_EQ(ctx_->cartes.identitepatient.mid(0, 2), (QStringList{N("DEMOFAMILLE"), N("Emma")}));
  caresheet::FeuilleSoinsFormsoin& f = *fenetres_->formsoin();
  caresheet::ModeleFormsoin& m = f.modele();
  // Under "Tiers payant", "AMO" and "Comp./Mut." ticked by the card's
  // contract, whose member number the card carries.
  EXPECT_EQ(qobject_cast<QCheckBox*>(w(N("tpamo")))->isChecked(), true);
  EXPECT_EQ(qobject_cast<QCheckBox*>(w(N("tpcomp")))->isChecked(), true);
  EXPECT_EQ(m.c(N("noadh")).texte, N("12345678"));

  // "C" on the first act line, left with the Down key.
  w(N("cp(0)"))->setFocus();
  m.donnerFocus(N("cp(0)"));
  QApplication::processEvents();
  touche(w(N("cp(0)")), Qt::Key_C, N("c"));
  touche(w(N("cp(0)")), Qt::Key_Down);
  ASSERT_EQ(ctx_->feuille.facfse.mttotal, Montant::DepuisCentimes(3000)) << Questions().toStdString();
  EXPECT_EQ(ctx_->feuille.facfse.prest[static_cast<std::size_t>(ctx_->feuille.saisiefse[0].prestfac[0])].presta, N("G"));
  // "je suis le méd. traitant" clicked.
  auto* jemt = qobject_cast<QCheckBox*>(w(N("Checkjemt")));
  ASSERT_TRUE(jemt && jemt->isVisible() && jemt->isEnabled());
  jemt->click();
  QApplication::processEvents();
  ASSERT_EQ(m.c(N("Checkjemt")).valeur, 1);
  // The AMO and the AMC pay it all: nothing left for the patient.
  EXPECT_EQ(m.c(N("Label25")).texte, N("AMO 21,00\nAMC 9,00\nPatient 0,00"));

  // "Enregistrer": the sheet saved and signed, said in the status bar.
  auto* enregistrer = qobject_cast<QPushButton*>(w(N("enregreg")));
  ASSERT_TRUE(enregistrer && enregistrer->isVisible() && enregistrer->isEnabled()) << Questions().toStdString();
  enregistrer->click();
  QApplication::processEvents();
  ASSERT_EQ(Nombre(N("SELECT count(*) FROM stockage_DES WHERE SDES_FSE_SIGNEE <> 0")), 1) << Questions().toStdString();
  const qint32 fse = static_cast<qint32>(Nombre(N("SELECT SDES_CODE FROM stockage_DES")));
  EXPECT_EQ(frm->barreEtat().texte(0), N("FSE n° %1 enregistrée et signée").arg(fse));
  EXPECT_EQ(conventions.vues, 1);
  EXPECT_TRUE(Questions().contains(N("Voulez-vous ajouter le médecin traitant DEMOLIBRE ALICE ?"))) << Questions().toStdString();
  const QStringList attendus = Paiements(fse);

  // "Transmission" › "Préparation des factures": "Sélection auto.", then
  // "Préparer les fact. sélectionnées" (the PIN once more).
  int etape = 0;
  agir_ = [&etape](QWidget* fenetre) {
    auto* s = qobject_cast<transmission::SignFSE*>(fenetre);
    if (!s || !s->modele().fenetrePrete) return;
    if (etape == 0) {
      etape = 1;
      QTimer::singleShot(0, s, [s, &etape] {
        s->boutons[QStringLiteral("bAuto")]->click();
        s->boutons[QStringLiteral("bEnvoi")]->click();
        etape = 2;
      });
    } else if (etape == 2) {
      etape = 3;
      QTimer::singleShot(0, s, &QDialog::reject);
    }
  };
  frm->menu().entree(N("trSign"))->trigger();
  agir_ = nullptr;
  ASSERT_EQ(etape, 3) << Questions().toStdString();
  const qint32 lot = static_cast<qint32>(Nombre(N("SELECT SDES_NO_LOT FROM stockage_DES WHERE SDES_CODE = ?"), {fse}));
  ASSERT_GT(lot, 0) << Questions().toStdString();
  EXPECT_TRUE(Questions().contains(N("Préparation terminée : lot N° %1 (1 facture(s))").arg(lot))) << Questions().toStdString();

  // "Transmettre maintenant": the lot mailed.
  frm->menu().entree(N("mnuTransfert"))->trigger();
  EXPECT_EQ(Nombre(N("SELECT ENV_ETAT FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot}), 3) << Questions().toStdString();
  // scripts/demo-courrier repondre: the insurer reads it and answers.
  QJsonObject recu;
  ASSERT_EQ(Pair("recevoir", &recu), 0);
  EXPECT_EQ(recu.value("messages").toInt(), 1);
  ASSERT_EQ(Pair("repondre"), 0);
  ASSERT_GE(mail_.Messages(prat_, 2).size(), 2u) << "the insurer's answers did not arrive";

  // "Transmettre maintenant" again: the acknowledgement and the payment return taken in.
  frm->menu().entree(N("mnuTransfert"))->trigger();
  EXPECT_EQ(Nombre(N("SELECT ENV_ETAT FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot}), 4) << Questions().toStdString();
  EXPECT_EQ(Nombre(N("SELECT count(*) FROM stockage_DES WHERE SDES_CODE = ? AND SDES_ARL <> 0 AND SDES_ACCEPTEE <> 0"),
                   {fse}),
            1);
  EXPECT_EQ(Nombre(N("SELECT count(*) FROM retourpaiements WHERE fsecreation = ?"), {fse}), 1);

  // "Gestion" › "Tiers payants" › "Gestion des retours / feuilles": the
  // return listed and selected, "Traiter les retours auto" reconciles the
  // insurer's payment with the one expected.
  frm->menu().entree(N("gretoursTP"))->trigger();
  payments::suivi::Fretours* retours = nullptr;
  for (QWidget* fenetre : QApplication::topLevelWidgets())
    if (auto* r = qobject_cast<payments::suivi::Fretours*>(fenetre); r && r->isVisible()) retours = r;
  ASSERT_NE(retours, nullptr) << Questions().toStdString();
  ASSERT_EQ(retours->lignes(), 1) << Questions().toStdString();
  EXPECT_EQ(retours->cellule(1, 2), QString::number(fse));
  retours->toutSelectionner();
  retours->Command3->click();
  QApplication::processEvents();
  retours->close();
  const QStringList payes = Paiements(fse);
  ASSERT_EQ(payes.size(), attendus.size()) << payes.join(u' ').toStdString();
  for (const QString& p : payes) {
    const QStringList c = p.split(u'|');
    EXPECT_EQ(c.value(1), c.value(2)) << p.toStdString() << " expected " << attendus.join(u' ').toStdString();
  }
}

// A CCAM act typed on the care sheet of the demo workspace, the demo cards
// read and the beneficiary chosen: its unit price, base and rate come from
// the CCAM reference's rules; two acts without an association code show the
// C-Base warning once for the sheet.
TEST_F(PremierJour, UnActeCCAMTarifeParLesReglesDuReferentiel) {
  ASSERT_NO_FATAL_FAILURE(Demarrer("pin=1234\n"));
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-famille"}), 0);
  ASSERT_TRUE(Attendre([&] { return ctx_->idpatientcourant != 0; })) << Questions().toStdString();

  caresheet::ModeleFormsoin& m = fenetres_->formsoin()->modele();
  const auto taper = [&](const QString& cp, const QString& texte) {
    w(cp)->setFocus();
    m.donnerFocus(cp);
    QApplication::processEvents();
    for (QChar c : texte) {
      const int cle = c.isDigit() ? Qt::Key_0 + c.digitValue() : c == u'+' ? int(Qt::Key_Plus) : Qt::Key_A + (c.unicode() - u'A');
      touche(w(cp), cle, QString(c));
    }
    touche(w(cp), Qt::Key_Down);
  };
  taper(N("cp(0)"), N("ZBQK002"));
  const auto acte = [&](int ligne, int position) -> const sheet::prestation_facturee& {
    const int k = ctx_->feuille.saisiefse[static_cast<std::size_t>(ligne)].prestfac[static_cast<std::size_t>(position)];
    return ctx_->feuille.facfse.prest[static_cast<std::size_t>(k)];
  };
  const sheet::prestation_facturee& p = acte(0, 0);
  ASSERT_EQ(p.presta, N("ZBQK002")) << Questions().toStdString();
  EXPECT_TRUE(p.prestaCCAM);
  EXPECT_EQ(p.prixunitaire, Decimal(2128, 2)) << p.prixunitaire.texte().toStdString();
  EXPECT_EQ(p.baseremb, Montant::DepuisCentimes(2128));
  EXPECT_EQ(p.tauxremb, 70);
  const QString avant = Questions();
  EXPECT_FALSE(avant.contains(N("Le référentiel CCAM n'a pas pu calculer"))) << avant.toStdString();

  taper(N("cp(1)"), N("ZBQK002+ZCQM001"));
  ASSERT_EQ(acte(1, 1).presta, N("ZCQM001")) << Questions().toStdString();
  m.definirValeur(N("Checkjemt"), 1);
  const QString apres = Questions().mid(avant.size());
  EXPECT_EQ(apres.count(N("Le référentiel CCAM n'a pas pu calculer la base de remboursement")), 1) << apres.toStdString();
}

}  // namespace
