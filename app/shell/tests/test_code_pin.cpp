// The PIN form at start-up against the simulated reader: the form reads the
// card itself, as it does from the main window; a wrong PIN gets its own
// warning and the form stays open; no PIN is kept after the read nor reaches
// a log.
#include "velorand_dossiers.h"
#include "cards/cps/lecture_cps.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "espace_demo.h"
#include "shell/chargement_parametres.h"
#include "shell/demarrage.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using velorand::shell::FenetresDemarrage;

// Runs the start-up PIN request, DemanderCodePin(), against a simulated card reader, and once in
// the real program. This class replaces the window: it hands queued answers to RepondreCodePin(),
// which works on the SaisiePinCPS it receives. The fixture prepares a demo workspace and sets the
// reader's resource names and the empty PIN itself, because the settings loader is not run. A test
// puts the card in with lecteurDemo(), queues its answers, makes the request, then looks at the
// context, the dialogs and the logs.
class PinScripte : public FenetresDemarrage {
 public:
  std::optional<QString> saisie(const QString&, const QString&) override { return std::nullopt; }
  ChoixPin codePin(velorand::cards::cps::SaisiePinCPS& saisie) override {
    // Counts the openings of the form, not the tries: RepondreCodePin() may ask for several
    // answers within one opening.
    ++ouvertures;
    return RepondreCodePin(saisie, [this](int) -> SaisiePin {
      // Once the queue is empty the answer is to cancel, so a form that stays open after the last
      // scripted PIN still ends.
      if (pins.empty()) return {ChoixPin::Annuler, {}};
      SaisiePin s = pins.front();
      pins.pop_front();
      return s;
    });
  }
  std::unique_ptr<velorand::shell::FenetrePrincipale> creerFenetrePrincipale(velorand::ContexteApplication&) override {
    return nullptr;
  }
  std::deque<SaisiePin> pins;
  int ouvertures = 0;
};

int lecteurDemo(const QStringList& arguments) {
  QProcess outil;
  outil.start(QString::fromStdString(velorand::testing::dossierBin() + "/lecteur-demo"), arguments);
  // Gives -1 when the tool cannot be started or takes more than 30 seconds; otherwise the result
  // is the tool's exit code, 0 being what the tests expect.
  if (!outil.waitForFinished(30000)) return -1;
  return outil.exitCode();
}

class CodePinDemarrage : public ::testing::Test {
 protected:
  CodePinDemarrage() {
    velorand::essai::remplirEspaceDemo(ws);
    ctx = velorand::testing::ContexteSurEspace(
        {.racine = ws.root(), .dialogues = &dialogues, .dossierBibliotheque = velorand::testing::dossierLib()});
    ctx->cartes.ressourcecps = QStringLiteral("CPS");
    ctx->cartes.ressourcevitale = QStringLiteral("Log_SV");
    ctx->cartes.codeporteur = velorand::cards::cps::PinVide();
  }
  // The event log, written in the Windows code page.
  QString evenements() const {
    // Read as UTF-8, the accented bytes of this log would not match the French texts; Latin-1 has
    // the same codes for those letters.
    return QString::fromLatin1(QByteArray::fromStdString(velorand::testing::readFile(ws.path("log/Velorand.log"))));
  }
  QStringList textes() const {
    QStringList t;
    for (const auto& q : dialogues.questions()) t << q.texte;
    return t;
  }
  velorand::testing::TempWorkspace ws;
  velorand::DialoguesScriptees dialogues;
  std::unique_ptr<velorand::ContexteApplication> ctx;
  PinScripte fenetres;
};

// 9876 and 9875 each bring the warning, then 1234 is accepted, all within one opening of the form.
// The right code comes third, so the card is not yet blocked.
TEST_F(CodePinDemarrage, LesMauvaisCodesPreviennentDansLaFenetrePuisLeBonOuvreLaCarteSansEtreGarde) {
  ASSERT_EQ(lecteurDemo({QStringLiteral("insert"), QStringLiteral("cps"), QStringLiteral("cps-medecin")}), 0);
  fenetres.pins = {{FenetresDemarrage::ChoixPin::Valider, QStringLiteral("9876")},
                   {FenetresDemarrage::ChoixPin::Valider, QStringLiteral("9875")},
                   {FenetresDemarrage::ChoixPin::Valider, QStringLiteral("1234")}};
  velorand::shell::DemanderCodePin(*ctx, fenetres);

  EXPECT_EQ(fenetres.ouvertures, 1);
  EXPECT_TRUE(ctx->cartes.codeporteurvalide);
  // The PIN is marked as valid but its text is already the empty one again, so later code must
  // rely on codeporteurvalide and not on codeporteur.
  EXPECT_EQ(ctx->cartes.codeporteur, velorand::cards::cps::PinVide());
  const QString avertissement = QStringLiteral(
      "Attention code porteur invalide\n\rVérifiez-le et réessayez\n\rAttention vous risquez de bloquer votre carte "
      "au bout de trois tentatives\n\rSinon annulez l'opération");
  EXPECT_EQ(textes(), QStringList({avertissement, avertissement}));
  EXPECT_TRUE(evenements().contains(QStringLiteral("Erreur retournée par lire carte CPS sur saisie code pin : 61443")));
  for (const char* journal : {"log/Velorand.log", "log/ssvw32-demo.log", "log/ORVOsv32.log"}) {
    const std::string texte = velorand::testing::readFile(ws.path(journal));
    for (const char* pin : {"1234", "9876", "9875"}) EXPECT_EQ(texte.find(pin), std::string::npos) << journal << pin;
  }
  // The card stays open to the readings that follow, without the PIN.
  EXPECT_EQ(ctx->orvosv32.ORVOSV_LireCartePS(ctx->cartes.ressourcecps, ctx->cartes.ressourcevitale,
                                             ctx->cartes.codeporteur),
            0);
}

TEST_F(CodePinDemarrage, UneCarteInvalideeEstLueDeuxFoisPuisDiteEtLaFenetreResteOuverte) {
  ASSERT_EQ(lecteurDemo({QStringLiteral("insert"), QStringLiteral("cps"), QStringLiteral("cps-medecin")}), 0);
  // Forces the reading function to answer hexadecimal F004, which is 61440 + 4 = 61444, the number
  // looked for in the log below.
  ASSERT_EQ(lecteurDemo({QStringLiteral("forcer"), QStringLiteral("SSV_LireCartePS"), QStringLiteral("F004")}), 0);
  fenetres.pins = {{FenetresDemarrage::ChoixPin::Valider, QStringLiteral("1234")}};
  velorand::shell::DemanderCodePin(*ctx, fenetres);

  EXPECT_FALSE(ctx->cartes.codeporteurvalide);
  EXPECT_EQ(ctx->cartes.codeporteur, velorand::cards::cps::PinVide());
  // One PIN leads to two readings, each with its own log line, but to a single dialog. The form
  // then asks again, finds the queue empty and is cancelled.
  ASSERT_EQ(textes().size(), 1);
  EXPECT_TRUE(textes()[0].startsWith(QStringLiteral("Votre carte semble invalidée.\n\rVérifiez-la avant de continuer.")))
      << textes()[0].toStdString();
  const QString journal = evenements();
  EXPECT_TRUE(journal.contains(QStringLiteral("Erreur retournée par lire carte CPS sur saisie code pin : 61444")));
  EXPECT_TRUE(journal.contains(QStringLiteral("Erreur retournée par lire carte CPS 2e fois sur saisie code pin : 61444")));
  EXPECT_TRUE(journal.contains(QStringLiteral("Date et heure du lecteur : ")));
}

// Quitting is not a return value: it leaves DemanderCodePin() as an exception, which the caller
// must let through or handle as the end of the program.
TEST_F(CodePinDemarrage, QuitterTermineLeProgramme) {
  fenetres.pins = {{FenetresDemarrage::ChoixPin::Quitter, {}}};
  EXPECT_THROW(velorand::shell::DemanderCodePin(*ctx, fenetres), velorand::shell::FinProgramme);
}

// With no answer queued the first one is to cancel. The single NUL character set beforehand must
// still be there afterwards, and no card is needed.
TEST(CodePin, AnnulerLaisseLeCodeVide) {
  velorand::testing::ContexteEssai essai{{.dossierBibliotheque = velorand::testing::dossierLib()}};
  ContexteApplication& ctx = essai.ctx;
  ctx.cartes.codeporteur = QString(QChar(u'\0'));
  PinScripte fenetres;
  velorand::shell::DemanderCodePin(ctx, fenetres);
  EXPECT_FALSE(ctx.cartes.codeporteurvalide);
  EXPECT_EQ(ctx.cartes.codeporteur, QString(QChar(u'\0')));
}

// The real PIN window at start-up, left alone: with [general]
// timercodepinlecteur = 0 the program ends at its first idle tick.
TEST(CodePin, FenetreDeDemarrageLaisseeSeuleArreteLeProgramme) {
  velorand::testing::TempWorkspace ws;
  velorand::essai::remplirEspaceDemo(ws);
  const QString ini = QString::fromStdString(ws.path("etc/vlsoin.ini"));
  // 0 asks for the PIN in the program's window rather than on the reader, so there is a window to
  // leave alone.
  velorand::EcrireTexte(ini, "general", "codepinlecteur", QStringLiteral("0"));
  velorand::EcrireTexte(ini, "general", "timercodepinlecteur", QStringLiteral("0"));
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VELORAND_WORKSPACE"), QString::fromStdString(ws.root()));
  // Removed so that a value inherited from the test run does not reach the program, which must
  // show its real window.
  env.remove(QStringLiteral("VELORAND_DIALOGUES"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.start(QString::fromStdString(velorand::testing::dossierBin() + "/velorand"), {ini});
  ASSERT_TRUE(p.waitForStarted(10000));
  const bool fini = p.waitForFinished(60000);
  // The kill comes before the ASSERT, which leaves the test, so a program that hangs for the whole
  // minute is not left running.
  if (!fini) p.kill();
  ASSERT_TRUE(fini) << p.readAllStandardError().toStdString();
  // A normal exit with code 0 tells an end chosen by the program from a crash.
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

}  // namespace
