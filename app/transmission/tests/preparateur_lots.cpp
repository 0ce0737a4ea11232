// Test helper: one workstation preparing lots, as the preparation window
// does, in a process of its own (killed at random instants, or run beside
// another workstation).
// Usage: velorand_transmission_preparateur <workspace> <max per lot> <first>-<last>[,<first>-<last>...]
//          sqlite <billing file> <patient file>
//        | postgres <host> <port> <base> <user>
// The library and the stand-ins are those of the workspace; the PIN is 1234.
// Prints the ENV_CODE of each lot built; exit status 0 when the preparation
// went through, 1 when it rolled back, 2 on bad arguments.
#include "velorand_dossiers.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "data/bases.h"
#include "transmission/lots.h"

#include <QCoreApplication>

#include <cstdio>

using namespace velorand;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments();
  if (a.size() < 6) {
    std::fprintf(stderr, "usage: %s <workspace> <max> <codes> sqlite <billing> <patient> | postgres <host> <port> <base> <user>\n",
                 argv[0]);
    return 2;
  }
  data::ParametresBases p;
  if (a[4] == QLatin1String("sqlite") && a.size() == 7) {
    p.chemins.facturation = a[5];
    p.chemins.envoi = a[5];
    p.chemins.brouillon = a[5];
    p.chemins.patient = a[6];
  } else if (a[4] == QLatin1String("postgres") && a.size() == 9) {
    data::ServeurPostgres s;
    s.hote = a[5];
    s.port = a[6].toInt();
    s.base = a[7];
    s.utilisateur = a[8];
    p.serveur = s;
  } else {
    return 2;
  }
  QList<qint32> codes;
  for (const QString& plage : a[3].split(u',', Qt::SkipEmptyParts)) {
    const QStringList bornes = plage.split(u'-');
    for (qint32 c = bornes.value(0).toInt(); c <= bornes.value(bornes.size() - 1).toInt(); ++c) codes << c;
  }
  velorand::testing::ContexteEssai essai{
      {.racine = a[1].toStdString(), .dossierBibliotheque = velorand::testing::dossierLib()}};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ctx.bases = data::BasesDonnees::ouvrir(p);
  ctx.cartes.ressourcecps = QStringLiteral("CPS");
  ctx.cartes.ressourcevitale = QStringLiteral("Log_SV");
  if (ctx.orvosv32.ORVOSV_InitLIB() != 0) return 2;
  transmission::OptionsPreparation o;
  o.maxfseparlot = a[2].toInt();
  o.aujourdhui = QDate(2026, 4, 20);
  o.demanderCodePorteur = [] { return std::optional<QString>(QStringLiteral("1234")); };
  const transmission::ResultatPreparation r = transmission::EnvoyerFSESelection(ctx, codes, o);
  for (qint32 lot : r.lots) std::printf("%d\n", lot);
  for (const auto& q : boites.questions())
    std::fprintf(stderr, "%s: %s\n", q.titre.toUtf8().constData(), q.texte.toUtf8().constData());
  return r.ok ? 0 : 1;
}
