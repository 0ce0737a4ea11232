// The run and its callers: the run guard (a second caller is told, the
// automatic check passes silently, released at every end), the workstation
// check and the question, a whole run that packs and processes the received
// files, ConnexionRAS's program and countdown, the automatic sending's
// decision table.
#include "transmission/tests/jambe_sans_echange.h"
#include "envoi_test.h"

#include "transmission/envoi/empaquetage.h"
#include "transmission/envoi/teletransmission.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::test;

namespace {

// Stands in for a mailbox leg whose exchange fails. Only the transfer is overridden, so the run's
// own handling of the exception is what gets tested.
class JambeQuiEchoue : public JambeMessagerie {
 public:
  // The count rises before the throw, so a test can tell a leg that was reached and failed from
  // one that was never called.
  void Transferer(ContexteApplication&, int, bool, CompteursRun&) override {
    ++appels;
    throw Erreur(numeros::ErreurInattendue, QStringLiteral("connexion refusée"));
  }
  int appels = 0;
};

class PassageTeletransmission : public AvecLotsPrets {
 protected:
  // A log that cannot be opened reads as an empty string. A check that some text is absent
  // therefore also holds when nothing has been logged yet.
  QString Journal() {
    QFile f(CheminJournal(ctx_->espace));
    return f.open(QIODevice::ReadOnly) ? depuisAnsi(f.readAll()) : QString();
  }
};

TEST_F(PassageTeletransmission, UnSecondAppelantTrouveLaGardePrise) {
  transmission::test::JambeSansEchange jambe;
  // The returned object is the guard itself: it must stay in a variable for as long as the guard
  // is to be held, here until the reset at the end of the test.
  auto garde = PrendreGardeTransmission(*ctx_);
  ASSERT_TRUE(garde);
  EXPECT_FALSE(PrendreGardeTransmission(*ctx_));
  EXPECT_FALSE(TransmettreMaintenant(*ctx_, Appelant::MenuPrincipal, nullptr, jambe));
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].texte, TexteTransmissionEnCours());
  // The automatic check passes silently.
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "envoiauto", QStringLiteral("1"));
  // The callback counts its calls and would answer true, so a count of 0 proves that the check
  // stopped before the countdown and not because the countdown was cancelled.
  int comptes = 0;
  EXPECT_FALSE(VerifierEnvoiAutomatique(*ctx_, [&] { return ++comptes > 0; }, nullptr, jambe, {},
                                        QDateTime(QDate(2026, 4, 20), QTime(23, 30))));
  EXPECT_EQ(comptes, 0);
  EXPECT_EQ(boites_.questions().size(), 1u);
  // Letting go of the guard is enough to clear the shared flag; no other call is needed.
  garde.reset();
  EXPECT_FALSE(ctx_->scrutation.transmissionencours);
}

TEST_F(PassageTeletransmission, PosteNonConfigureOuQuestionRefuseeRienNeSePasse) {
  transmission::test::JambeSansEchange jambe;
  const QList<qint32> lots = Lots(1);
  // With the workstation setting at 0 the caller gets false and a box whose wording depends on
  // where the command came from: the outgoing tray for the main menu, the incoming one for the
  // inbox.
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "posteenvoi", QStringLiteral("0"));
  EXPECT_FALSE(TransmettreMaintenant(*ctx_, Appelant::MenuPrincipal, nullptr, jambe));
  EXPECT_TRUE(boites_.questions().back().texte.contains(QStringLiteral("corbeille départ")));
  EXPECT_FALSE(TransmettreMaintenant(*ctx_, Appelant::InBox, nullptr, jambe));
  EXPECT_TRUE(boites_.questions().back().texte.contains(QStringLiteral("corbeille arrivée")));
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "posteenvoi", QStringLiteral("1"));
  // The workstation is now accepted, so this answer goes to the confirmation question. Refusing it
  // must leave the batch in state 1 and the guard free.
  boites_.repondre(Dialogues::Non);
  EXPECT_FALSE(TransmettreMaintenant(*ctx_, Appelant::MenuPrincipal, nullptr, jambe));
  EXPECT_EQ(Etat(lots[0]), 1);
  EXPECT_FALSE(ctx_->scrutation.transmissionencours);
}

TEST_F(PassageTeletransmission, UnPassageEmpaqueteTraiteLesFichiersRecusEtRendLaGarde) {
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  const QList<qint32> lots = Lots(2);
  // The two batches take different paths through one run: the first is still to be packed, the
  // second has a reply waiting in its In folder.
  Envoye(lots[1]);
  const QString in = Dossier(lots[1], DossierBAL::In);
  // The reply and its companion share the number 00001. The final box counts the two together as
  // one received file.
  Ecrire(in + QStringLiteral("ARL00001"), Bloc(NoLot(lots[1]), Emetteur(lots[1])));
  Ecrire(in + QStringLiteral("ETA00001"), Compagnon("arl@cpam961.assurance-maladie.fr"));
  JambeQuiEchoue jambe;
  boites_.repondre(Dialogues::Oui);
  int signalements = 0;
  OptionsRun o;
  o.signalerErreurs = [&] { ++signalements; };
  // True means that the run took place, not that the exchange succeeded: the leg throws, yet
  // packing and the processing of received files both complete. The failure shows in the log, in
  // the single error signal and in dernierenvoiok, which is set to 0.
  EXPECT_TRUE(TransmettreMaintenant(*ctx_, Appelant::MenuPrincipal, nullptr, jambe, o));
  EXPECT_EQ(jambe.appels, 1);
  EXPECT_EQ(Etat(lots[0]), 5);
  EXPECT_EQ(Etat(lots[1]), 4);
  EXPECT_EQ(signalements, 1);
  EXPECT_FALSE(ctx_->scrutation.transmissionencours);
  ASSERT_FALSE(boites_.questions().empty());
  EXPECT_EQ(boites_.questions().back().titre, QStringLiteral("Transmission terminée"));
  EXPECT_TRUE(boites_.questions().back().texte.contains(QStringLiteral("Fichiers reçus traités : 1")));
  EXPECT_TRUE(Journal().contains(QStringLiteral("ERREUR programme : connexion refusée")));
  EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "ParamEnv", "dernierenvoiok"), QStringLiteral("0"));
}

TEST_F(PassageTeletransmission, ProtocoleNonParametreRienNEstEmpaquete) {
  const QList<qint32> lots = Lots(1);
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "protocole", QStringLiteral("0"));
  transmission::test::JambeSansEchange jambe;
  // Called directly, without the confirmation question of TransmettreMaintenant, so the only box
  // expected is the one about the protocol.
  LancerTeletransmission(*ctx_, true, jambe);
  EXPECT_EQ(Etat(lots[0]), 1);
  EXPECT_FALSE(ctx_->scrutation.transmissionencours);
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_TRUE(boites_.questions()[0].texte.contains(QStringLiteral("protocole")));
}

TEST_F(PassageTeletransmission, ConnexionRASLanceLeProgrammeSansLeJournaliserPuisAttend) {
  // A QTimer fires only through a Qt event loop, so the application object is obtained before the
  // countdown starts.
  data::test::application();
  const QString temoin = QString::fromStdString(ws_.path("connecte"));
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "RASconnexion", QStringLiteral("1"));
  // The first path is the witness that the program ran. The second only puts a password-like word
  // on the command line, to check that the line never reaches the log.
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "chaineconnexion", QStringLiteral("touch \"%1\" \"%2\"").arg(temoin, QString::fromStdString(ws_.path("secret=motdepasse"))));
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "attenteconnexion", QStringLiteral("3"));
  QTimer minuterie;
  minuterie.setInterval(50);
  int ticks = 0;
  // The handler does the counting and stops the timer. With a wait of 3 the counter goes 2, 1, 0
  // and the timer stops on the third tick, which lets ConnexionRAS return.
  QObject::connect(&minuterie, &QTimer::timeout, [&] {
    ++ticks;
    if (--ctx_->scrutation.compteurattenteconnexion <= 0) minuterie.stop();
  });
  ConnexionRAS(*ctx_, &minuterie);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(minuterie.isActive());
  // The program runs on its own and may finish after ConnexionRAS has returned, so the file is
  // awaited for up to 100 times 20 ms, about two seconds.
  for (int i = 0; i < 100 && !QFile::exists(temoin); ++i) QThread::msleep(20);
  EXPECT_TRUE(QFile::exists(temoin));
  EXPECT_FALSE(Journal().contains(QStringLiteral("motdepasse")));
  // Off: nothing is started and nothing waits.
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "RASconnexion", QStringLiteral("0"));
  ticks = 0;
  ConnexionRAS(*ctx_, &minuterie);
  EXPECT_EQ(ticks, 0);
}

TEST_F(PassageTeletransmission, EnvoiAutomatiqueEcritSaDateAvantLeCompteAReboursEtAnnulerArreteLaJournee) {
  transmission::test::JambeSansEchange jambe;
  EcrireTexte(ctx_->fichierinilocal, "ParamEnv", "envoiauto", QStringLiteral("1"));
  const QDateTime soir(QDate(2026, 4, 20), QTime(23, 5));
  int comptes = 0;
  // The date is read from inside the callback because the order matters: it must already be stored
  // when the countdown begins, so that a cancelled countdown still counts as that day's sending.
  EXPECT_FALSE(VerifierEnvoiAutomatique(*ctx_, [&] {
    ++comptes;
    EXPECT_EQ(LireTexte(ctx_->fichierinilocal, "ParamEnv", "dateheuredernierenvoi"), QStringLiteral("20/04/2026 23:05:00"));
    return false;
  }, nullptr, jambe, {}, soir));
  EXPECT_EQ(comptes, 1);
  // One minute later, at 23:06, the stored 23:05 makes the sending no longer due. This callback
  // would accept, but the count stays at 1 because it is not called.
  EXPECT_FALSE(VerifierEnvoiAutomatique(*ctx_, [&] { return ++comptes > 0; }, nullptr, jambe, {}, soir.addSecs(60)));
  EXPECT_EQ(comptes, 1);
  // The next evening it runs, without a box.
  const QList<qint32> lots = Lots(1);
  EXPECT_TRUE(VerifierEnvoiAutomatique(*ctx_, [&] { return ++comptes > 0; }, nullptr, jambe, {}, soir.addDays(1)));
  EXPECT_EQ(Etat(lots[0]), 5);
  EXPECT_TRUE(boites_.questions().empty());
  EXPECT_FALSE(ctx_->scrutation.transmissionencours);
}

TEST_F(PassageTeletransmission, UnDossierImpossibleACreerEstNommeEtLeProgrammeContinue) {
  const QString fichier = QString::fromStdString(ws_.path("bloque"));
  // A plain file takes the place of the parent folder, so creating anything beneath it fails
  // whatever the rights of the account running the test.
  Ecrire(fichier, "un fichier, pas un dossier");
  EcrireTexte(ctx_->fichierinilocal, "general", "balpath", fichier + QStringLiteral("/BAL/"));
  EXPECT_FALSE(CreerBoitesAuxLettres(*ctx_));
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].texte,
            QStringLiteral("Impossible de créer le répertoire boite aux lettres '%1/BAL/'.").arg(fichier));
  EcrireTexte(ctx_->fichierinilocal, "general", "balpath", racine_);
  EXPECT_TRUE(CreerBoitesAuxLettres(*ctx_));
  EXPECT_TRUE(QDir(racine_).exists());
  // The practitioner's folder is named by the number followed by its key: 12345678 and 9 give
  // 123456789. The root already exists by this call, which must still succeed.
  ctx_->bases->executer(QStringLiteral("INSERT INTO praticien (noidentfac, cleidentfac) VALUES ('12345678', '9')"));
  EXPECT_TRUE(CreerBoitesAuxLettres(*ctx_));
  EXPECT_TRUE(QDir(CheminsBALPraticien(*ctx_, QStringLiteral("123456789"), DossierBAL::Conv)).exists());
}

TEST(EnvoiAutomatique, TableDeDecision) {
  ReglagesEnvoiAuto r;
  r.envoiauto = true;
  r.posteenvoi = true;
  r.heure = QTime(23, 0);
  const QDate lundi(2026, 4, 20);
  struct Cas {
    QTime heure;
    int jour;  // days after Monday
    QDateTime dernier;
    bool poste, encours, lundiActif, attendu;
  };
  // The last sending is judged against today's hour, not just today's date: 23:01 is past 23:00
  // and blocks a new run, while 09:00 the same day does not.
  const QDateTime hier(lundi.addDays(-1), QTime(23, 10)), cesoir(lundi, QTime(23, 1)), cematin(lundi, QTime(9, 0));
  const Cas cas[] = {
      {QTime(22, 59), 0, hier, true, false, true, false},  // before the hour
      {QTime(23, 0), 0, hier, true, false, true, true},    // at the hour
      {QTime(23, 30), 0, {}, true, false, true, true},     // never sent
      {QTime(23, 30), 0, cesoir, true, false, true, false},  // already sent tonight
      {QTime(23, 30), 0, cematin, true, false, true, true},  // sent this morning, before the hour
      {QTime(23, 30), 0, hier, false, false, true, false},   // not the sending workstation
      {QTime(23, 30), 0, hier, true, true, true, false},     // a run under way
      {QTime(23, 30), 0, hier, true, false, false, false},   // Monday switched off
      {QTime(23, 30), 1, hier, true, false, false, true},    // Tuesday still on
  };
  for (const Cas& c : cas) {
    ReglagesEnvoiAuto x = r;
    x.dernier = c.dernier;
    x.posteenvoi = c.poste;
    // Index 0 is Monday. Only that day is switched, so the Tuesday row, one day later, stays due.
    x.jours[0] = c.lundiActif;
    EXPECT_EQ(EnvoiAutomatiqueDu(x, QDateTime(lundi.addDays(c.jour), c.heure), c.encours), c.attendu)
        << c.heure.toString().toStdString() << " +" << c.jour;
  }
  // Same moment as the "never sent" row, which is due; only the main switch differs.
  ReglagesEnvoiAuto eteint = r;
  eteint.envoiauto = false;
  EXPECT_FALSE(EnvoiAutomatiqueDu(eteint, QDateTime(lundi, QTime(23, 30)), false));
}

// Below 32270 the short prefix is used whatever the other numbers. From 32270 on, the pair 2, 4
// gives 601 while 2, 1 and 3, 0 give 600, so a higher second number alone does not bring 601.
TEST(PrefixeSujet, SelonLesVersions) {
  EXPECT_EQ(PrefixeSujet(32270, 2, 4), QStringLiteral("SV140601/"));
  EXPECT_EQ(PrefixeSujet(32270, 2, 1), QStringLiteral("SV140600/"));
  EXPECT_EQ(PrefixeSujet(32270, 3, 0), QStringLiteral("SV140600/"));
  EXPECT_EQ(PrefixeSujet(32269, 2, 4), QStringLiteral("SV/"));
}

}  // namespace
