#pragma once
// The mail legs' test fixture: lots built from signed invoices, the
// practitioner's account on the test mail service (scripts/testservers),
// and the insurers' domain of this test alone (a sub-domain of the test
// domain: tests run side by side), with what reached an insurer's mailbox.
#include "velorand_dossiers.h"
#include "transmission/tests/jambe_sans_echange.h"
#include "envoi_test.h"
#include "serveurs_mail.h"

#include "common/journal.h"
#include "transmission/envoi/teletransmission.h"
#include "transmission/messagerie/transferts.h"

#include <QElapsedTimer>
#include <QProcess>

#include <random>

namespace velorand::transmission::messagerie::test {

using namespace velorand::transmission::test;

class Jambes : public AvecLotsPrets {
 protected:
  void SetUp() override {
    AvecLotsPrets::SetUp();
    ASSERT_TRUE(mail_.Prets()) << "mail servers not started";
    setenv("ORVOSV_JOURNAL_BOITES", ws_.path("boites.txt").c_str(), 1);
    // The insurers' domain of this test alone: tests run side by side.
    prat_ = ServeursMail::NouveauNom("ps");
    domaine_ = QString::fromStdString(prat_ + "." + mail_.Env("MAIL_DOMAIN"));
    EcrireTexte(ctx_->fichierinilocal, "general", "domainedefaut", domaine_);
    EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "protocole", QStringLiteral("2"));
    EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "situationcourante", QStringLiteral("0"));
    EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "pasdelecturecps", QStringLiteral("1"));
    QSqlQuery q = ctx_->bases->executer(
        QStringLiteral("INSERT INTO praticien (nomps, prenomps, noidentfac, cleidentfac, noidentnat) VALUES "
                       "('DEMO', 'ALICE', '99900011', '4', '899900011') RETURNING IdPS"));
    ASSERT_TRUE(q.next());
    ctx_->cartes.praticien.idpscourant = q.value(0).toInt();
    mail_.AjouterUtilisateurs({{prat_, mdp_}});
    Compte("0999000114", mdp_);
  }
  void TearDown() override {
    ctx_->orvosv32.ORVOSV_INTERNETclose();
    ctx_->orvosv32.ORVOSV_WANADOOclose();
    unsetenv("ORVOSV_JOURNAL_BOITES");
    AvecLotsPrets::TearDown();
  }

  // The practitioner's account section of orvosv32.ini, written into the file the workspace has.
  void Compte(const std::string& section, const std::string& motDePasse, const std::string& smtp = {}) {
    const QString f = ctx_->espace.profil(QStringLiteral("orvosv32.ini"));
    const QByteArray s = QByteArray::fromStdString(section);
    auto ecrire = [&](const char* nomSection, const char* cle, const std::string& valeur) {
      EcrireTexte(f, nomSection, cle, QString::fromStdString(valeur));
    };
    ecrire("Wanadoo", "EntreeRAS", "[Connexion par réseau local]");
    ecrire(s.constData(), "SmtpServer", smtp.empty() ? mail_.Smtp() : smtp);
    ecrire(s.constData(), "Pop3Server", mail_.Pop3());
    ecrire(s.constData(), "Pop3Login", mail_.Adresse(prat_));
    ecrire(s.constData(), "Pop3Password", motDePasse);
    ecrire(s.constData(), "MailAddr", mail_.Adresse(prat_));
    ecrire(s.constData(), "Smtplogin", "0");
  }

  // The insurer's address of a lot (its grouping key) and its mailbox, made on the server.
  std::string Caisse(qint32 lot) {
    const QString cle = Texte(QStringLiteral("SELECT ENV_REGROUP_FIC FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot});
    const QString regime = cle.mid(16, 2), caisse = cle.mid(20, 3);
    const std::string adresse = (regime + caisse + QLatin1Char('@') + caisse + QLatin1Char('.') + regime +
                                 QLatin1Char('.') + domaine_)
                                    .toStdString();
    // mail-adduser keeps an address under a sub-domain of the test domain as it is.
    EXPECT_EQ(velorand::testing::lancer(velorand::testing::dossierSource() + "/scripts/testservers/mail-adduser",
                                        {velorand::testing::dossierServeursEssai() + "/mail", adresse, "mdp-caisse"}),
              0);
    EXPECT_TRUE(mail_.ConnexionPop(adresse, "mdp-caisse")) << "the POP3 server does not know " << adresse;
    return adresse;
  }
  std::vector<std::string> Recus(const std::string& adresse, std::size_t nombre) {
    const auto a = adresse.find('@');
    const std::string md =
        mail_.Env("MAIL_DIR") + "/mail/" + adresse.substr(a + 1) + "/" + adresse.substr(0, a) + "/Maildir";
    std::vector<std::string> textes;
    for (int i = 0; i < 100; ++i) {
      textes.clear();
      for (const char* d : {"/new", "/cur"})
        for (const auto& nom : ServeursMail::Fichiers(md + d)) textes.push_back(velorand::testing::readFile(md + d + "/" + nom));
      if (textes.size() >= nombre) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return textes;
  }
  static std::string Entete(const std::string& message, const std::string& nom) {
    const auto p = message.find("\n" + nom + ": ");
    if (p == std::string::npos) return {};
    const auto debut = p + nom.size() + 3;
    return message.substr(debut, message.find_first_of("\r\n", debut) - debut);
  }
  QString Journal() {
    QFile f(CheminJournal(ctx_->espace));
    return f.open(QIODevice::ReadOnly) ? depuisAnsi(f.readAll()) : QString();
  }
  QString Resultat() { return LireTexte(ctx_->fichierinilocal, "ParamEnv", "resultatdernierenvoi"); }

  // One run of the leg alone, after the lots were packed by a run.
  bool Internet(CompteursRun& run, bool interactif = false) {
    run.prefixesujet = QStringLiteral("SV140601/");
    return TransfertInternet(*ctx_, interactif, run);
  }
  void Empaqueter() {
    transmission::test::JambeSansEchange rien;
    LancerTeletransmission(*ctx_, false, rien);
  }
  // One lot through a whole run with the real legs: sent (state 3), one
  // message in its insurer's mailbox, and `ligne` in the journal (the leg's).
  void UnLotEnvoye(const QString& ligne) {
    const QList<qint32> lots = Lots(1);
    const std::string caisse = Caisse(lots[0]);
    JambeMessagerieReelle jambe;
    LancerTeletransmission(*ctx_, false, jambe);
    EXPECT_EQ(Etat(lots[0]), 3) << velorand::testing::readFile(ws_.path("boites.txt"));
    EXPECT_EQ(Recus(caisse, 1).size(), 1u);
    EXPECT_TRUE(Journal().contains(ligne)) << ligne.toStdString();
  }

  ServeursMail mail_;
  std::string prat_, mdp_ = "Mdp-ps-secret";
  QString domaine_;
};

// Whole runs with the Internet leg in a process of their own (the crash tests
// kill them); the bases go and come back around each.
class JambesProcessus : public Jambes {
 protected:
  static QString Programme() { return QString::fromStdString(velorand::testing::dossierBin() + "/velorand_transmission_run_messagerie"); }
  QStringList Arguments() {
    const data::ParametresBases p = ParametresBases();
    return {QString::fromStdString(ws_.root()), QStringLiteral("sqlite"), p.chemins.facturation, p.chemins.patient};
  }
  // The store of invoices works on the open bases: it goes and comes back with them.
  void Rouvrir() {
    ctx_->bases = data::BasesDonnees::ouvrir(ParametresBases());
    stockage_ = std::make_unique<invoice::Stockage>(*ctx_->bases, boites_);
  }

  // One run; tuerApres >= 0: killed after that many milliseconds when still running. True when killed.
  bool Lancer(int tuerApres) {
    stockage_.reset();
    ctx_->bases.reset();
    QProcess p;
    p.start(Programme(), Arguments());
    EXPECT_TRUE(p.waitForStarted(10000));
    bool tue = false;
    if (!p.waitForFinished(tuerApres < 0 ? 120000 : tuerApres)) {
      p.kill();
      EXPECT_TRUE(p.waitForFinished(10000));
      tue = true;
    } else {
      EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    Rouvrir();
    return tue;
  }
  // The first call makes a whole run and keeps its length as the span the
  // kills are drawn in; each later one kills a run at a random instant of
  // that span, then makes a whole run. True when a run was killed.
  bool TuerPuisRelancer(std::mt19937& hasard) {
    if (span_ == 0) {
      QElapsedTimer duree;
      duree.start();
      Lancer(-1);
      span_ = std::max(50, static_cast<int>(duree.elapsed()));
      return false;
    }
    std::uniform_int_distribution<int> delai(0, span_);
    const bool tue = Lancer(delai(hasard));
    Lancer(-1);
    return tue;
  }

  int span_ = 0;
};

}  // namespace velorand::transmission::messagerie::test
