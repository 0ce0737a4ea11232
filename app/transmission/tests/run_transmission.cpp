// Test helper: the packing and the received-file processing of a run, in a
// process of its own, killed at random instants by the crash test.
// Usage: velorand_transmission_run <workspace> sqlite <billing file> <patient file>
// Exit status 0 when the run went through, 2 on bad arguments.
#include "processus_run.h"
#include "transmission/envoi/empaquetage.h"
#include "transmission/envoi/reception.h"

#include <QCoreApplication>

#include <cstdio>

using namespace velorand;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  DialoguesScriptees boites;
  const std::unique_ptr<ContexteApplication> run = transmission::test::ContexteDuRun(boites, app.arguments(), argv[0]);
  if (!run) return 2;
  ContexteApplication& ctx = *run;
  if (ctx.orvosv32.ORVOSV_InitLIB() != 0) return 2;
  const transmission::ResultatEmpaquetage r = transmission::EmpaqueterLots(ctx, {false, {}});
  transmission::OptionsReception o;
  o.interactif = false;
  const int recus = transmission::TraiterBALArrivee(ctx, o) + transmission::TraiterBALErreurs(ctx, o);
  std::printf("%d %d %d\n", static_cast<int>(r.lots.size()), r.groupesEnEchec, recus);
  transmission::test::EcrireBoites(boites);
  return 0;
}
