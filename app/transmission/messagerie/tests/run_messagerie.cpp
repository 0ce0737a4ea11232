// Test helper: one whole transmission run with the Internet mail leg, in a
// process of its own, killed at random instants by the crash test.
// Usage: velorand_transmission_run_messagerie <workspace> sqlite <billing file> <patient file>
// Exit status 0 when the run went through, 2 on bad arguments.
#include "../../tests/processus_run.h"
#include "transmission/envoi/teletransmission.h"
#include "transmission/messagerie/transferts.h"

#include <QCoreApplication>

#include <cstdio>

using namespace velorand;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  DialoguesScriptees boites;
  const std::unique_ptr<ContexteApplication> run = transmission::test::ContexteDuRun(boites, app.arguments(), argv[0]);
  if (!run) return 2;
  ContexteApplication& ctx = *run;
  if (const int r = ctx.orvosv32.ORVOSV_InitLIB()) {
    std::fprintf(stderr, "ORVOSV_InitLIB: %d\n", r);
    return 2;
  }
  transmission::messagerie::JambeMessagerieReelle jambe;
  transmission::LancerTeletransmission(ctx, false, jambe);
  transmission::test::EcrireBoites(boites);
  return 0;
}
