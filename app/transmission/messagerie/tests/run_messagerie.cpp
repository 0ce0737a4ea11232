// Test helper: one whole transmission run with the Internet mail leg, in a
// process of its own, killed at random instants by the crash test.
// Usage: velorand_transmission_run_messagerie <workspace> sqlite <billing file> <patient file>
// Exit status 0 when the run went through, 2 on bad arguments.
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "data/bases.h"
#include "transmission/envoi/teletransmission.h"
#include "transmission/messagerie/transferts.h"

#include <QCoreApplication>

#include <cstdio>

using namespace velorand;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments();
  if (a.size() != 5 || a[2] != QLatin1String("sqlite")) {
    std::fprintf(stderr, "usage: %s <workspace> sqlite <billing> <patient>\n", argv[0]);
    return 2;
  }
  data::ParametresBases p;
  p.chemins.facturation = a[3];
  p.chemins.envoi = a[3];
  p.chemins.brouillon = a[3];
  p.chemins.patient = a[4];
  DialoguesScriptees boites;
  ContexteApplication ctx(boites, a[1], QStringLiteral(VELORAND_LIB_DIR));
  ctx.bases = data::BasesDonnees::ouvrir(p);
  ctx.fichierinilocal = a[1] + QStringLiteral("/etc/vlsoin.ini");
  if (const int r = ctx.orvosv32.ORVOSV_InitLIB()) {
    std::fprintf(stderr, "ORVOSV_InitLIB: %d\n", r);
    return 2;
  }
  transmission::messagerie::JambeMessagerieReelle jambe;
  transmission::LancerTeletransmission(ctx, false, jambe);
  for (const auto& q : boites.questions())
    std::fprintf(stderr, "%s: %s\n", q.titre.toUtf8().constData(), q.texte.toUtf8().constData());
  return 0;
}
