// The service library's boxes go through the program's own boxes, also the
// traces' warning raised while the library loads under a windowed program:
// an unattended start is not held by a box of the library's own.
#include "velorand_dossiers.h"
#include "../../../servicelib/tests/espace_orvosv.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "velorand_application.h"
#include "velorand_processus_neuf.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <memory>

using namespace velorand;

namespace {

class BoitesBibliotheque : public EspaceOrvosv {};

TEST_F(BoitesBibliotheque, LAvertissementDesTracesPasseParLesBoitesDuProgramme) {
  // The warning is given when the library is first loaded into a process.
  if (velorand::testing::RejoueDansUnProcessusNeuf()) return;
  velorand::testing::writeFile(ws_.path("etc/orvosv32.ini"),
                               "[Options]\nrepdll=" + velorand::testing::dossierSesam() +
                                   "\nSesamini=c:\\windows\\sesam.ini\n[Trace]\nTrace=1\n");
  velorand::testing::ApplicationTests();
  // A box of the library's own would wait for a user: closed, and the test fails.
  bool boitePropre = false;
  QTimer garde;
  QObject::connect(&garde, &QTimer::timeout, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      boitePropre = true;
      w->close();
    }
  });
  garde.start(20);

  DialoguesScriptees boites;
  {
    velorand::testing::ContexteEssai essai{
        {.racine = ws_.root(), .dialogues = &boites, .dossierBibliotheque = velorand::testing::dossierLib()}};
    ContexteApplication& ctx = essai.ctx;
    EXPECT_EQ(ctx.orvosv32.ORVOSV_VersionNumber(), 33350);
  }
  garde.stop();
  EXPECT_FALSE(boitePropre);
  bool vue = false;
  for (const auto& q : boites.questions())
    vue = vue || q.texte.startsWith(QStringLiteral("ATTENTION : un mode trace des API SESAM-Vitale a été activé"));
  EXPECT_TRUE(vue) << boites.questions().size();
  // The library's journal of boxes still has it.
  EXPECT_NE(Boites().find("ATTENTION : un mode trace"), std::string::npos);
}

}  // namespace
