// The first steps of the system check, which run even when the check is
// switched off (the CCAM convention files), the trace switches, and a
// service library that cannot be found.
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "shell/demarrage.h"
#include "shell/verification_systeme.h"
#include "velorand/ini.h"
#include "velorand_testing.h"

#include <gtest/gtest.h>

namespace {

using velorand::Dialogues;
using velorand::testing::TempWorkspace;
using velorand::testing::writeFile;

// Each test writes an orvosv32.ini in its own temporary workspace, runs the start-up check or the
// trace-switch step on it, then reads the keys back and looks at the boxes shown. Answers are
// queued in the scripted dialogues before the run, because the check asks while it runs.
struct Conventions : ::testing::Test {
  TempWorkspace ws;
  velorand::DialoguesScriptees dialogues;
  // Built from ws, so it has to stay declared after it: members are initialised in declaration
  // order.
  std::string orvosv32 = ws.path("etc/orvosv32.ini");

  // Runs the check with the switch-off set; returns whether it went on.
  void verifier(bool desactivee = true) {
    writeFile(ws.path("etc/vlsoin.ini"), desactivee ? "[general]\ndesactiververifsysteme=1\n" : "[general]\n");
    const auto ctx = velorand::testing::ContexteSurEspace(
        {.racine = ws.root(), .dialogues = &dialogues, .dossierBibliotheque = ws.path("vide")});
    velorand::shell::VerificationSysteme(*ctx);
  }
  // The default text lets a test tell a key that was not written from one set to 0.
  std::string cle(const char* nom) { return velorand::ini::readString(orvosv32, "Options", nom, "<absente>"); }
};

// With sesamini2 missing, the check fills it from sesamini, so both conventions name the same file
// and the box lists it twice. Annuler then stores pasmsgconv=1.
TEST_F(Conventions, SesaminiSeulCopieEtDeuxFichiersIdentiquesSignales) {
  writeFile(orvosv32, "[Options]\nsesamini=c:\\windows\\sesam.ini\nconv1=1\nconv2=1\n");
  dialogues.repondre(Dialogues::Annuler);
  verifier();
  EXPECT_EQ(cle("sesamini2"), "c:\\windows\\sesam.ini");
  ASSERT_EQ(dialogues.questions().size(), 1u);
  EXPECT_TRUE(dialogues.questions()[0].texte.contains(
      QStringLiteral("Fichier pour conv1 : c:\\windows\\sesam.ini\r\nFichier pour conv2 : c:\\windows\\sesam.ini")));
  EXPECT_EQ(cle("pasmsgconv"), "1");
  EXPECT_EQ(cle("DumpAll"), "<absente>");  // switched off: no trace switch added
}

// Non to the first box brings up a second one; Oui there puts conv2 from 1 to 0 and leaves conv1
// alone.
TEST_F(Conventions, ConfigurationSpecialeNonPuisOuiRemetConv2) {
  writeFile(orvosv32, "[Options]\nconv1=1\nconv2=1\n");
  dialogues.repondre(Dialogues::Non);
  dialogues.repondre(Dialogues::Oui);
  verifier();
  ASSERT_EQ(dialogues.questions().size(), 2u);
  EXPECT_EQ(dialogues.questions()[1].titre, QStringLiteral("Réinitialisation des CCAM multiples"));
  EXPECT_EQ(cle("conv2"), "0");
  EXPECT_EQ(cle("conv1"), "1");
}

// Same conv1 and conv2 as the test above, but pasmsgconv=1 is already there, so no answer is
// queued.
TEST_F(Conventions, MessageCoupeNeRevientPas) {
  writeFile(orvosv32, "[Options]\nconv1=1\nconv2=1\npasmsgconv=1\n");
  verifier();
  EXPECT_TRUE(dialogues.questions().empty());
}

TEST_F(Conventions, BibliothequeIntrouvableFinitLeProgramme) {
  writeFile(orvosv32, "[Options]\n");
  try {
    // Passing false leaves out desactiververifsysteme, so the check goes past the convention files
    // to loading the library.
    verifier(false);
    FAIL() << "the check went on";
  } catch (const velorand::shell::FinProgramme& f) {
    EXPECT_NE(f.code(), 0);
  }
  ASSERT_EQ(dialogues.questions().size(), 1u);
  EXPECT_TRUE(dialogues.questions()[0].texte.startsWith(
      QStringLiteral("Le fichier ORVOSV32.DLL nécessaire au fonctionnement de Velorand n'a pas pu être chargé.")));
  EXPECT_EQ(dialogues.questions()[0].icone, Dialogues::Icone::Critique);
}

TEST_F(Conventions, InterrupteursDeTraceCompletes) {
  // One switch set, one empty and two missing: the 1 is kept, the other three become 0.
  writeFile(orvosv32, "[Options]\nDumpAll=1\nDumpLast=\n");
  velorand::shell::ReinitOptionsTraceSSV(
      *velorand::testing::ContexteSurEspace({.racine = ws.root(), .dialogues = &dialogues}));
  EXPECT_EQ(cle("DumpAll"), "1");
  EXPECT_EQ(cle("DumpLast"), "0");
  EXPECT_EQ(cle("AffichageBlocsSSV"), "0");
  EXPECT_EQ(cle("LogErreurSV"), "0");
}

}  // namespace
