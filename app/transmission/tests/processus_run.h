#pragma once
// The run programs the crash tests kill: a context over the SQLite files of
// `<workspace> sqlite <billing file> <patient file>`, and the boxes of the
// run written to stderr at its end.
#include "velorand_dossiers.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "data/bases.h"

#include <QStringList>

#include <cstdio>
#include <memory>

namespace velorand::transmission::test {

// The context of the arguments (the program's first), or null after the
// usage line.
inline std::unique_ptr<ContexteApplication> ContexteDuRun(Dialogues& boites, const QStringList& a,
                                                          const char* programme) {
  if (a.size() != 5 || a[2] != QLatin1String("sqlite")) {
    std::fprintf(stderr, "usage: %s <workspace> sqlite <billing> <patient>\n", programme);
    return nullptr;
  }
  data::ParametresBases p;
  p.chemins.facturation = a[3];
  p.chemins.envoi = a[3];
  p.chemins.brouillon = a[3];
  p.chemins.patient = a[4];
  return velorand::testing::ContexteSurEspace(
      {.racine = a[1].toStdString(),
       .dialogues = &boites,
       .dossierBibliotheque = velorand::testing::dossierLib(),
       .bases = [&p](ContexteApplication& ctx) { ctx.bases = data::BasesDonnees::ouvrir(p); }});
}

inline void EcrireBoites(const DialoguesScriptees& boites) {
  for (const auto& q : boites.questions())
    std::fprintf(stderr, "%s: %s\n", q.titre.toUtf8().constData(), q.texte.toUtf8().constData());
}

}  // namespace velorand::transmission::test
