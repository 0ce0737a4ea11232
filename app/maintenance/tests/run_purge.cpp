// Test helper: one purge item in a process of its own, killed at random
// instants by the crash test, over the SQLite files of a test workspace
// (bd/sesam32.mdb and its companions, as the tests' bases lay them out).
// Usage: velorand_maintenance_run <workspace> <item> <keeping time> <today yyyy-MM-dd>
// Exit status 0 when the item went through, 1 when it failed, 2 on bad arguments.
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "data/bases.h"
#include "maintenance/execution_purge.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>

using namespace velorand;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments();
  const QDate aujourdhui = a.size() == 5 ? QDate::fromString(a[4], QStringLiteral("yyyy-MM-dd")) : QDate();
  if (!aujourdhui.isValid()) {
    std::fprintf(stderr, "usage: %s <workspace> <item> <keeping time> <yyyy-MM-dd>\n", argv[0]);
    return 2;
  }
  const QString bd = a[1] + QStringLiteral("/bd/");
  data::ParametresBases p;
  p.chemins.facturation = p.chemins.envoi = p.chemins.brouillon = bd + QStringLiteral("sesam32.mdb");
  p.chemins.patient = bd + QStringLiteral("orvomed.mdb");
  p.chemins.ccam = bd + QStringLiteral("CCAM.mdb");
  p.chemins.detail = bd + QStringLiteral("detail.mdb");
  velorand::testing::ContexteEssai essai{{.racine = a[1].toStdString()}};
  ContexteApplication& ctx = essai.ctx;
  ctx.bases = data::BasesDonnees::ouvrir(p);
  maintenance::ExecutionPurge run(ctx);
  const bool ok = run.PurgerElement(a[2].toInt(), a[3].toInt(), aujourdhui);
  std::printf("%d %d\n", run.compteurs.NbEnregSupprimes, run.compteurs.NbFichiersSupprimes);
  return ok ? 0 : 1;
}
