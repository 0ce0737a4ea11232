// The PIN form at start-up against the simulated reader: a wrong PIN is
// asked again, the right one is kept for the card readings, and no PIN
// reaches a log.
#include "velorand_dossiers.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "espace_demo.h"
#include "shell/chargement_parametres.h"
#include "shell/demarrage.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using velorand::shell::FenetresDemarrage;

class PinScripte : public FenetresDemarrage {
 public:
  std::optional<QString> saisie(const QString&, const QString&) override { return std::nullopt; }
  SaisiePin codePin(int) override {
    if (pins.empty()) return {ChoixPin::Annuler, {}};
    SaisiePin s = pins.front();
    pins.pop_front();
    return s;
  }
  std::unique_ptr<velorand::shell::FenetrePrincipale> creerFenetrePrincipale(velorand::ContexteApplication&) override {
    return nullptr;
  }
  std::deque<SaisiePin> pins;
};

TEST(CodePin, FauxPuisBonCodeGardeLeBonSansLeJournaliser) {
  velorand::testing::TempWorkspace ws;
  velorand::essai::remplirEspaceDemo(ws);
  QProcess outil;
  outil.start(QString::fromStdString(velorand::testing::dossierBin() + "/lecteur-demo"), {QStringLiteral("insert"), QStringLiteral("cps"),
                                                                   QStringLiteral("cps-medecin")});
  ASSERT_TRUE(outil.waitForFinished(30000));
  ASSERT_EQ(outil.exitCode(), 0) << outil.readAllStandardError().toStdString();

  velorand::DialoguesScriptees dialogues;
  velorand::ContexteApplication ctx(dialogues, QString::fromStdString(ws.root()), QString::fromStdString(velorand::testing::dossierLib()));
  ctx.cartes.ressourcecps = QStringLiteral("CPS");
  ctx.cartes.ressourcevitale = QStringLiteral("Log_SV");
  PinScripte fenetres;
  fenetres.pins = {{FenetresDemarrage::ChoixPin::Valider, QStringLiteral("9876")},
                   {FenetresDemarrage::ChoixPin::Valider, QStringLiteral("1234")}};
  velorand::shell::DemanderCodePin(ctx, fenetres);

  EXPECT_TRUE(ctx.cartes.codeporteurvalide);
  EXPECT_EQ(ctx.cartes.codeporteur, QStringLiteral("1234"));
  ASSERT_EQ(dialogues.questions().size(), 1u);  // the wrong PIN's message
  EXPECT_TRUE(dialogues.questions()[0].texte.contains(QStringLiteral("0xF003")));
  for (const char* journal : {"log/Velorand.log", "log/ssvw32-demo.log", "log/ORVOsv32.log"}) {
    const std::string texte = velorand::testing::readFile(ws.path(journal));
    EXPECT_EQ(texte.find("1234"), std::string::npos) << journal;
    EXPECT_EQ(texte.find("9876"), std::string::npos) << journal;
  }
}

TEST(CodePin, AnnulerLaisseLeCodeVide) {
  velorand::testing::TempWorkspace ws;
  velorand::DialoguesScriptees dialogues;
  velorand::ContexteApplication ctx(dialogues, QString::fromStdString(ws.root()), QString::fromStdString(velorand::testing::dossierLib()));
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
  velorand::EcrireTexte(ini, "general", "codepinlecteur", QStringLiteral("0"));
  velorand::EcrireTexte(ini, "general", "timercodepinlecteur", QStringLiteral("0"));
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("VELORAND_WORKSPACE"), QString::fromStdString(ws.root()));
  env.remove(QStringLiteral("VELORAND_DIALOGUES"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.start(QString::fromStdString(velorand::testing::dossierBin() + "/velorand"), {ini});
  ASSERT_TRUE(p.waitForStarted(10000));
  const bool fini = p.waitForFinished(60000);
  if (!fini) p.kill();
  ASSERT_TRUE(fini) << p.readAllStandardError().toStdString();
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

}  // namespace
