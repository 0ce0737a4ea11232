// The main window's timers: created stopped, armed by the Load, their
// handlers' permissions and busy flags, no handler entered twice while it
// yields, the one-shot processing-errors signal and the dial-up countdown.
#include "fenetre_principale_test.h"

using namespace velorand;
using namespace velorand::shell;
using namespace velorand::shell::test;

namespace {

// Calls the timer handlers directly instead of waiting for real ticks, so each test decides the
// exact number and order of ticks. The flags in ctx->scrutation and the current practitioner
// situation decide what a handler may do. Service calls are counted by name in compte, and its
// pendant hook runs during a call, which lets a test re-enter a handler, look at a timer or throw
// in the middle of the work.
class Minuteries : public FenetreTest {};

TEST_F(Minuteries, ToutesDemarrentArreteesAvecLeursIntervallesEtLeChargementEnArmeDeux) {
  ecrire("ParamEnv", "envoiauto", "1");
  FrmMain& f = creer();
  MinuteriesPrincipales& m = f.minuteries();
  struct Cas {
    QTimer* t;
    int intervalle;
  };
  // Building the window must leave these timers stopped, with their intervals in milliseconds
  // already set: Timerconnexion ticks every second, TimerEnvoiAuto every minute.
  for (const Cas& c : {Cas{&m.timercps, 3000}, Cas{&m.timervitale, 4000}, Cas{&m.Timxml, 2},
                       Cas{&m.TimerSignalerRejets, 10000}, Cas{&m.TimerEnvoiAuto, 60000}, Cas{&m.Timerconnexion, 1000},
                       Cas{&m.Timercps2, 3000}}) {
    EXPECT_FALSE(c.t->isActive()) << c.t->objectName().toStdString();
    EXPECT_EQ(c.t->interval(), c.intervalle) << c.t->objectName().toStdString();
  }
  // This call does the arming. Of the seven timers only the error signal and the automatic sending
  // start, the latter with envoiauto set to 1 beforehand; the card, XML and connection timers stay
  // stopped.
  f.ActiveMenus(false);
  EXPECT_TRUE(m.TimerSignalerRejets.isActive());
  EXPECT_TRUE(m.TimerEnvoiAuto.isActive());
  for (QTimer* t : {&m.timercps, &m.timervitale, &m.Timxml, &m.Timerconnexion, &m.Timercps2}) EXPECT_FALSE(t->isActive());
  m.ArreterTout();
  EXPECT_FALSE(m.TimerSignalerRejets.isActive());
  EXPECT_FALSE(m.TimerEnvoiAuto.isActive());
}

TEST_F(Minuteries, LaScrutationCarteSuitSesPermissionsEtRefaitLaFeuilleUneFois) {
  FrmMain& f = creer();
  MinuteriesPrincipales& m = f.minuteries();
  ctx->scrutation.scrutationcps = false;
  m.timercps_Timer();
  EXPECT_EQ(compte->appels.value("LectureCPS"), 0);
  ctx->scrutation.scrutationcps = true;
  ctx->scrutation.reconstruirefeuille = true;
  // reconstruirefeuille is a one-time request: the first tick rebuilds the sheet and clears the
  // flag, so two ticks give two card readings but a single rebuild.
  m.timercps_Timer();
  m.timercps_Timer();
  EXPECT_EQ(compte->appels.value("LectureCPS"), 2);
  EXPECT_EQ(compte->appels.value("ConstruireFeuilleSoins"), 1);
  EXPECT_FALSE(ctx->scrutation.reconstruirefeuille);

  // Permission alone is not enough: while modeimportxml is set, the tick leaves the Vitale card
  // unread even though scrutationvitale is true.
  ctx->scrutation.scrutationvitale = true;
  ctx->scrutation.modeimportxml = true;  // the XML import reads the card itself
  m.timervitale_Timer();
  EXPECT_EQ(compte->appels.value("LectureVitale"), 0);
  ctx->scrutation.modeimportxml = false;
  m.timervitale_Timer();
  EXPECT_EQ(compte->appels.value("LectureVitale"), 1);
}

// A reading yields to the message loop; a tick of the same timer during it
// is dropped, while the other timers still run.
TEST_F(Minuteries, UnGestionnaireQuiCedeLaMainNEstJamaisReentre) {
  FrmMain& f = creer();
  MinuteriesPrincipales& m = f.minuteries();
  ctx->scrutation.scrutationcps = true;
  ctx->scrutation.scrutationvitale = true;
  // The hook plays the ticks that arrive while LectureCPS is yielding. The nested timercps_Timer
  // must return at once, otherwise it would read again, call this hook again and recurse without
  // end. The nested timervitale_Timer goes through, which shows that the busy flag is not shared
  // between the two handlers. Hence one count for each reading.
  compte->pendant = [&](const QString& nom) {
    if (nom == QLatin1String("LectureCPS")) {
      m.timercps_Timer();
      m.timervitale_Timer();
    }
  };
  m.timercps_Timer();
  EXPECT_EQ(compte->appels.value("LectureCPS"), 1);
  EXPECT_EQ(compte->appels.value("LectureVitale"), 1);
  m.timercps_Timer();  // the guard is released afterwards
  EXPECT_EQ(compte->appels.value("LectureCPS"), 2);
}

TEST_F(Minuteries, LeSignalNeSertQuUneFoisEtLeControleDEnvoiNEstPasReentre) {
  FrmMain& f = creer();
  MinuteriesPrincipales& m = f.minuteries();
  // The timer is started by hand because the handler has to stop it: the signal is given once, not
  // every ten seconds.
  m.TimerSignalerRejets.start();
  m.TimerSignalerRejets_Timer();
  EXPECT_FALSE(m.TimerSignalerRejets.isActive());
  EXPECT_EQ(compte->appels.value("SignalerErreursTraitement"), 1);

  // Starts as true so that the false expected below can only come from the hook, which proves both
  // that the check ran and that the timer was stopped during it. The handler then starts the timer
  // again for the next round.
  bool actifPendant = true;
  compte->pendant = [&](const QString& nom) {
    if (nom == QLatin1String("VerifierEnvoiAutomatique")) actifPendant = m.TimerEnvoiAuto.isActive();
  };
  m.TimerEnvoiAuto.start();
  m.TimerEnvoiAuto_Timer();
  EXPECT_FALSE(actifPendant);
  EXPECT_TRUE(m.TimerEnvoiAuto.isActive());
}

// An error raised inside a handler reaches the error routine (box and event
// log), not the event loop, and the handler runs again at the next tick.
TEST_F(Minuteries, UneErreurDansUnGestionnaireEstSignaleeEtLaMinuterieContinue) {
  FrmMain& f = creer();
  MinuteriesPrincipales& m = f.minuteries();
  compte->pendant = [](const QString& nom) {
    if (nom == QLatin1String("VerifierEnvoiAutomatique"))
      throw velorand::Erreur(velorand::numeros::AccesFichier, QStringLiteral("Erreur d'accès au fichier lot"));
  };
  // The test never starts this timer, so finding it active afterwards shows that the handler arms
  // it again even when the check throws. Without that, one failed sending check would end
  // automatic sending for the session.
  m.TimerEnvoiAuto_Timer();
  EXPECT_TRUE(m.TimerEnvoiAuto.isActive());
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].titre, QStringLiteral("Velorand"));
  EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("ERREUR : 75 (Erreur d'accès au fichier lot)"));
  EXPECT_TRUE(journal().contains(QStringLiteral("ERREUR : 75 (Erreur d'accès au fichier lot)")));
  compte->pendant = nullptr;
  m.TimerEnvoiAuto_Timer();
  // The failed call counts too, hence 2. The successful tick adds no box, so the total stays at 1.
  EXPECT_EQ(compte->appels.value("VerifierEnvoiAutomatique"), 2);
  EXPECT_EQ(boites.questions().size(), 1u);
}

TEST_F(Minuteries, LeCompteAReboursDeNumerotationSArreteAZero) {
  FrmMain& f = creer();
  MinuteriesPrincipales& m = f.minuteries();
  // With 2 to count down, the first tick leaves the timer running; the second brings the counter
  // to 0 and stops it.
  ctx->scrutation.compteurattenteconnexion = 2;
  m.Timerconnexion.start();
  m.Timerconnexion_Timer();
  EXPECT_TRUE(m.Timerconnexion.isActive());
  m.Timerconnexion_Timer();
  EXPECT_EQ(ctx->scrutation.compteurattenteconnexion, 0);
  EXPECT_FALSE(m.Timerconnexion.isActive());
}

// Follows the XML polling through three conditions: no practitioner, a file whose patient is not
// in the base, and a changed setting. Having no practitioner only postpones the detection and the
// timer keeps running, whereas a gestionxml other than 1 stops it.
TEST_F(Minuteries, LImportXmlAttendUnPraticienSArreteAvecSonReglageEtLacheUnPatientInconnu) {
  FrmMain& f = creer();
  MinuteriesPrincipales& m = f.minuteries();
  ecrire("general", "gestionxml", "1");
  m.Timxml.start();
  compte->detecter = 0;
  m.Timxml_Timer();
  EXPECT_EQ(compte->appels.value("DetecterFichierXML"), 0);  // no practitioner yet
  EXPECT_TRUE(m.Timxml.isActive());

  // A current situation lifts the wait, so the next tick goes as far as the patient search. When
  // nobody is found, the import flag must be cleared, or the import would still look in progress.
  ctx->cartes.cps.situec = 1;
  compte->xml.benefnom = QStringLiteral("MARTIN");
  compte->xml.benefprenom = QStringLiteral("Paul");
  compte->xml.modeforce = 1;
  ctx->scrutation.importxmlencours = true;
  ctx->cartes.derniernirvitale = QStringLiteral("1500175123456");  // the card of the sheet before
  m.Timxml_Timer();
  EXPECT_EQ(compte->appels.value("RechercherPatientXML"), 1);
  EXPECT_FALSE(ctx->scrutation.importxmlencours);
  EXPECT_EQ(ctx->cartes.derniernirvitale, QStringLiteral("99999")) << "the next Vitale reading decodes the card anew";
  EXPECT_TRUE(journal().contains(QStringLiteral("Patient non trouvé dans la base MARTIN Paul")));

  // Any value but 1 stops the polling, the tick itself still done.
  for (const auto& [valeur, actif] : {std::pair{"1", true}, std::pair{"2", false}, std::pair{"0", false},
                                      std::pair{"oui", false}}) {
    // Started again on each pass, since the value before may have stopped it. The setting is
    // written after the start, so the handler has to read it at the tick itself.
    m.Timxml.start();
    ecrire("general", "gestionxml", valeur);
    const int avant = compte->appels.value("DetecterFichierXML");
    m.Timxml_Timer();
    EXPECT_EQ(m.Timxml.isActive(), actif) << valeur;
    EXPECT_EQ(compte->appels.value("DetecterFichierXML"), avant + 1) << valeur;
  }
}

}  // namespace
