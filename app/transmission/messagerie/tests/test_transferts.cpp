// test-servers: mail
// The mail legs against the test mail service (OpenSMTPD and Dovecot on
// loopback): signed invoices are built into lots, a run packs and mails them
// to the insurer's address (a sub-domain of the test domain of this test's
// own), and what reached the insurer's mailbox, the lot states, the result
// texts and the journal lines are checked; then the failures of the run,
// each stopping it with its text and leaving the lots packed.
#include "transmission/tests/jambe_sans_echange.h"
#include "messagerie_test.h"

#include <QApplication>
#include <QDialog>
#include <QRegularExpression>
#include <QTimer>

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::messagerie;
using namespace velorand::transmission::test;
using namespace velorand::transmission::messagerie::test;

namespace {

TEST_F(Jambes, UnPassageEnvoieChaqueFichierUneFoisEtLeSuivantNeLeRenvoiePas) {
  const QList<qint32> lots = Lots(2);
  const std::string caisse = Caisse(lots[0]);
  JambeMessagerieReelle jambe;
  LancerTeletransmission(*ctx_, false, jambe);
  for (qint32 lot : lots) {
    EXPECT_EQ(Etat(lot), 3);
    EXPECT_EQ(Nombre(QStringLiteral("SELECT NB_TRANS FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot}), 1);
    EXPECT_EQ(Texte(QStringLiteral("SELECT ENV_RSS_DEST FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot}).toStdString(), caisse);
    EXPECT_TRUE(Texte(QStringLiteral("SELECT ENV_DEBUT_ENVOI_SUJET FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot}).isEmpty());
  }
  const QString sujet = Texte(QStringLiteral("SELECT ENV_RSS_SUJET FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lots[0]});
  // Prefix, the 14-character emitter, date and time, first lot on 5 digits, invoice count.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z0-9]+/00000999000114/\\d{14}%1/00002$")
                                     .arg(lots[0], 5, 10, QLatin1Char('0')))
                  .match(sujet)
                  .hasMatch())
      << sujet.toStdString();
  const std::vector<std::string> recus = Recus(caisse, 1);
  ASSERT_EQ(recus.size(), 1u) << "both lots packed in one file, one message";
  EXPECT_EQ(Entete(recus[0], "Subject"), sujet.toStdString());
  EXPECT_NE(Entete(recus[0], "From").find(mail_.Adresse(prat_)), std::string::npos);
  EXPECT_NE(recus[0].find("FSE"), std::string::npos);
  EXPECT_EQ(Resultat(), QStringLiteral("Transmission effectuée correctement"));
  const QString journal = Journal();
  for (const char* ligne : {"Réception des fichiers : no de cps = 999000114", "Traitement des ARL et RSP : no de cps = 999000114",
                            "Envoi des fichiers : no de cps = 999000114", "internet lot="})
    EXPECT_TRUE(journal.contains(QString::fromUtf8(ligne))) << ligne;
  EXPECT_TRUE(journal.contains(QStringLiteral(" Destinataire=%1 Contenu=FSE").arg(QString::fromStdString(caisse))));

  // A second run: nothing packed, nothing mailed again.
  LancerTeletransmission(*ctx_, false, jambe);
  EXPECT_EQ(Recus(caisse, 2).size(), 1u);
  EXPECT_EQ(Etat(lots[0]), 3);
}

// A sending cut after its mark (the message may or may not have left): the
// next run neither records it sent nor mails it; it waits for the user.
TEST_F(Jambes, UnEnvoiCommenceEtInterrompuNEstNiEnregistreNiRenvoye) {
  const QList<qint32> lots = Lots(1);
  const std::string caisse = Caisse(lots[0]);
  Empaqueter();
  ASSERT_EQ(Etat(lots[0]), 5);
  // As a crash between the mark and the recording leaves it.
  ctx_->bases->executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_DEBUT_ENVOI_SUJET = 'SV140601/00000999000114/x', "
                                       "ENV_DEBUT_ENVOI_DEST = ?, ENV_DEBUT_ENVOI_DATE = ? WHERE ENV_CODE = ?"),
                        {QString::fromStdString(caisse), ctx_->bases->valeurDateHeure(QDateTime::currentDateTime()), lots[0]});
  CompteursRun run;
  EXPECT_TRUE(Internet(run));
  EXPECT_EQ(Etat(lots[0]), 5);
  EXPECT_EQ(run.nblotsenvoyes, 0);
  EXPECT_EQ(run.nouvelleserreurs, 1);
  EXPECT_EQ(Texte(QStringLiteral("SELECT ENV_DEBUT_ENVOI_SUJET FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lots[0]}),
            QStringLiteral("SV140601/00000999000114/x"));
  EXPECT_TRUE(Journal().contains(QStringLiteral("envoi interrompu, à envoyer à nouveau depuis la corbeille départ")));
  EXPECT_TRUE(Recus(caisse, 1).empty()) << "never mailed by a run";
}

// Every failure stops the run with its text, leaves the lots packed and no
// sending mark behind.
TEST_F(Jambes, ChaqueEchecArreteLePassageAvecSonTexte) {
  struct Cas {
    const char* nom;
    std::function<void()> preparer;
    QString texte;
    bool journal;
  };
  const QString compte = QStringLiteral("0999000114");
  const std::vector<Cas> cas = {
      {"POP login refused", [&] { Compte("0999000114", "pas-le-bon"); },
       QStringLiteral("Erreur de connexion POP, login=") + compte, true},
      {"SMTP server down", [&] { Compte("0999000114", mdp_, "127.0.0.1:1"); },
       QStringLiteral("Erreur de connexion SMTP, login=") + compte, true},
      {"recipient refused",
       [&] {
         Compte("0999000114", mdp_);
         EcrireTexte(ctx_->fichierinilocal, "general", "domainedefaut", QStringLiteral("ailleurs.example"));
       },
       QStringLiteral("Erreur d'envoi des fichiers : no de cps = 999000114"), true},
      {"noidentnat null",
       [&] {
         Compte("0999000114", mdp_);
         ctx_->bases->executer(QStringLiteral("UPDATE praticien SET noidentnat = NULL"));
       },
       QStringLiteral("Enregistrement PRATICIEN non valide (Champ noidentnat invalide), télétransmission IMPOSSIBLE : "
                      "contactez le support technique Velorand"),
       false},
  };
  const QList<qint32> lots = Lots(static_cast<int>(cas.size()));
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    ctx_->bases->executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_ETAT = 1 WHERE ENV_ETAT = 5"));
    Empaqueter();
    c.preparer();
    const qsizetype avant = Journal().size();
    CompteursRun run;
    EXPECT_FALSE(Internet(run));
    EXPECT_FALSE(run.transmissionok);
    EXPECT_EQ(run.resultattransmission, c.texte);
    EXPECT_EQ(Resultat(), c.texte);
    EXPECT_EQ(Journal().mid(avant).contains(c.texte), c.journal);
    for (qint32 lot : lots) {
      EXPECT_EQ(Etat(lot), 5);
      EXPECT_TRUE(Texte(QStringLiteral("SELECT ENV_DEBUT_ENVOI_SUJET FROM ENVOI_LOT WHERE ENV_CODE = ?"), {lot}).isEmpty());
    }
  }
  EXPECT_TRUE(Titres().join(u'\n').contains(QStringLiteral("Télétransmission IMPOSSIBLE")));
}

TEST_F(Jambes, SansCompteRienNestOuvertEtUneBoiteLeDitEnInteractif) {
  EcrireTexte(ctx_->espace.profil(QStringLiteral("orvosv32.ini")), "0999000114", "Pop3Login", QString());
  const QList<qint32> lots = Lots(1);
  Empaqueter();
  CompteursRun run;
  EXPECT_TRUE(Internet(run, true));
  EXPECT_EQ(Etat(lots[0]), 5);
  EXPECT_TRUE(Titres().join(u'\n').contains(QStringLiteral("L'accès à internet n'a pas été paramétré correctement.")));
  EXPECT_FALSE(Journal().contains(QStringLiteral("Réception des fichiers")));
}

TEST_F(Jambes, WanadooEnvoieParLaMemeConnexion) {
  Compte("WS_0999000114", mdp_);
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "protocole", QStringLiteral("3"));
  UnLotEnvoye(QStringLiteral("Wanadoo Santé lot="));
  EXPECT_FALSE(Journal().contains(QStringLiteral("Traitement des ARL et RSP")));
}

TEST_F(Jambes, LeReseauSanteSocialPrendLaSection8QuandLa0EstVide) {
  // The "0" section without login nor password: the "8" one serves; login and password both needed.
  velorand::testing::writeFile(ws_.path("etc/rss.ini"),
                               "[0899900011]\nPop3Login=\n[8899900011]\nSmtpServer=" + mail_.Smtp() + "\nPop3Server=" +
                                   mail_.Pop3() + "\nPop3Login=" + mail_.Adresse(prat_) + "\nPop3Password=" + mdp_ +
                                   "\nMailAddr=" + mail_.Adresse(prat_) + "\n");
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "protocole", QStringLiteral("1"));
  UnLotEnvoye(QStringLiteral("RSS lot="));

  // Without its password the practitioner takes no part: nothing is opened.
  velorand::testing::writeFile(ws_.path("etc/rss.ini"), "[0899900011]\nPop3Login=" + mail_.Adresse(prat_) + "\n");
  Lots(1);
  CompteursRun run;
  EXPECT_TRUE(TransfertRSS(*ctx_, true, run));
  EXPECT_TRUE(Titres().join(u'\n').contains(QStringLiteral("n'a pas été paramétré correctement")));
}

TEST_F(Jambes, LesActualitesApresLePassageSeulementEnAgrementEtQuandElleNeSontPasCoupees) {
  struct Cas {
    const char* agrement;
    const char* aucune;
    int attendu;
  } cas[] = {{"1", "0", 1}, {"0", "0", 0}, {"1", "1", 0}};
  for (const Cas& c : cas) {
    EcrireTexte(ctx_->fichierinilocal, "general", "encoursagrement", QString::fromLatin1(c.agrement));
    EcrireTexte(ctx_->fichierinilocal, "actualites", "aucune", QString::fromLatin1(c.aucune));
    int montrees = 0;
    OptionsRun o;
    o.actualites = [&] { ++montrees; };
    transmission::test::JambeSansEchange rien;
    LancerTeletransmission(*ctx_, false, rien, o);
    EXPECT_EQ(montrees, c.attendu) << c.agrement << c.aucune;
  }
}

TEST_F(Jambes, WanadooSansLaBonneCarteLePraticienEstSauteSansConnexion) {
  Compte("WS_0999000114", mdp_);
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "pasdelecturecps", QStringLiteral("0"));
  const QList<qint32> lots = Lots(1);
  Empaqueter();
  // The card in the reader is not the practitioner's: the user gives up.
  boites_.repondre(Dialogues::Annuler);
  CompteursRun run;
  EXPECT_FALSE(TransfertWanadoo(*ctx_, true, run));
  EXPECT_EQ(Etat(lots[0]), 5);
  EXPECT_FALSE(Journal().contains(QStringLiteral("Réception des fichiers")));
  const QString boites = Titres().join(u'\n');
  EXPECT_TRUE(boites.contains(QStringLiteral("Insérez la carte CPS numéro 899900011 (DEMO ALICE)"))) << boites.toStdString();
  EXPECT_FALSE(boites.contains(QStringLiteral("paramétré correctement")));
}

}  // namespace

namespace {

// The access profile of the ISP health mail is no longer known and its choice
// is cancelled: the run stops before any connection, says so when
// interactive, and the lots stay packed.
TEST_F(Jambes, WanadooProfilAbandonneArreteSansConnexion) {
  Compte("WS_0999000114", mdp_);
  EcrireTexte(ctx_->espace.profil(QStringLiteral("orvosv32.ini")), "Wanadoo", "EntreeRAS", QStringLiteral("Ancien profil"));
  const QList<qint32> lots = Lots(1);
  const std::string caisse = Caisse(lots[0]);
  Empaqueter();
  for (const bool interactif : {true, false}) {
    SCOPED_TRACE(interactif);
    const std::size_t boites = boites_.questions().size();
    const qsizetype journal = Journal().size();
    CompteursRun run;
    // The user abandons the library's profile choice (a window under a windowed program).
    QTimer abandon;
    int tours = 0;
    abandon.setInterval(10);
    QObject::connect(&abandon, &QTimer::timeout, [&] {
      if (++tours > 3000) abandon.stop();
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
          d && d->objectName() == u"DialogueProfilWanadoo")
        d->reject();
    });
    abandon.start();
    EXPECT_FALSE(TransfertWanadoo(*ctx_, interactif, run));
    abandon.stop();
    const QString texte = QStringLiteral("Transmission annulée par l'utilisateur.");
    EXPECT_EQ(run.resultattransmission, texte);
    EXPECT_EQ(Resultat(), texte);
    EXPECT_EQ(Etat(lots[0]), 5);
    EXPECT_FALSE(Journal().mid(journal).contains(QStringLiteral("Réception des fichiers")));
    ASSERT_EQ(boites_.questions().size(), boites + (interactif ? 1 : 0));
    if (interactif) {
      EXPECT_EQ(boites_.questions().back().texte, texte);
      EXPECT_EQ(boites_.questions().back().icone, Dialogues::Icone::Exclamation);
    }
  }
  EXPECT_TRUE(Recus(caisse, 1).empty());
}

// In approval mode a subject prefix of the lot that differs from the
// library's is pointed out; the message leaves all the same.
TEST_F(Jambes, EnAgrementUnSujetQuiChangeEstSignale) {
  for (const int agrement : {1, 0}) {
    SCOPED_TRACE(agrement);
    ctx_->parametres.agrementencours = agrement;
    const QList<qint32> lots = Lots(1);
    Empaqueter();
    const std::size_t avant = boites_.questions().size();
    CompteursRun run;
    EXPECT_TRUE(Internet(run));
    EXPECT_EQ(Etat(lots[0]), 3);
    const QStringList nouvelles = Titres().mid(static_cast<qsizetype>(avant));
    if (agrement) {
      ASSERT_EQ(nouvelles.size(), 1);
      EXPECT_EQ(nouvelles[0], QStringLiteral(": Attention : changement du sujet des messages, vérifier ORVOSV32.dll\r\n"
                                             "Sujet fourni par les SSV : \r\nSujet défini dans ORVOSV32.DLL : 140601"));
    } else {
      EXPECT_TRUE(nouvelles.isEmpty()) << nouvelles.join(u'\n').toStdString();
    }
  }
}

}  // namespace
