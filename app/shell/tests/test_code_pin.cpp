// The PIN form at start-up against the simulated reader: a wrong PIN is
// asked again, the right one is kept for the card readings, and no PIN
// reaches a log.
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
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
  outil.start(QStringLiteral(VELORAND_BIN_DIR "/lecteur-demo"), {QStringLiteral("insert"), QStringLiteral("cps"),
                                                                   QStringLiteral("cps-medecin")});
  ASSERT_TRUE(outil.waitForFinished(30000));
  ASSERT_EQ(outil.exitCode(), 0) << outil.readAllStandardError().toStdString();

  velorand::DialoguesScriptees dialogues;
  velorand::ContexteApplication ctx(dialogues, QString::fromStdString(ws.root()), QStringLiteral(VELORAND_LIB_DIR));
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
  velorand::ContexteApplication ctx(dialogues, QString::fromStdString(ws.root()), QStringLiteral(VELORAND_LIB_DIR));
  ctx.cartes.codeporteur = QString(QChar(u'\0'));
  PinScripte fenetres;
  velorand::shell::DemanderCodePin(ctx, fenetres);
  EXPECT_FALSE(ctx.cartes.codeporteurvalide);
  EXPECT_EQ(ctx.cartes.codeporteur, QString(QChar(u'\0')));
}

}  // namespace
