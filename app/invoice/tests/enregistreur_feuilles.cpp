// Test helper: saves sheets of three invoices in a loop, one unit of work per
// sheet (the save's own StockerFeuille, each header taking its number inside
// that unit), each sheet tagged by its patient number; after each commit it
// appends the sheet's tag to a progress file.
// Killed by the crash test at a random instant.
// Usage: velorand_invoice_enregistreur sqlite <billing file> <patient file> <first tag> <progress file> [sheets]
//        velorand_invoice_enregistreur postgres <database> - <first tag> <progress file> [sheets]
// With a number of sheets it stops after them (several workstations at once).
#include "stockage_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "invoice/enregistrement/stockage_feuille.h"
#include "invoice/groups/feuille_en_saisie.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::invoice;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 6 && argc != 7) {
    std::fprintf(stderr, "usage: %s sqlite|postgres <a> <b> <first tag> <progress>\n", argv[0]);
    return 2;
  }
  ParametresBases p;
  if (QByteArray(argv[1]) == "sqlite") {
    p.chemins.facturation = QString::fromLocal8Bit(argv[2]);
    p.chemins.patient = QString::fromLocal8Bit(argv[3]);
  } else {
    ServeurPostgres s = data::test::serveurTest();
    s.base = QString::fromLocal8Bit(argv[2]);
    p.serveur = s;
  }
  velorand::testing::ContexteEssai essai{{.racine = QDir::tempPath().toStdString()}};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ctx.bases = BasesDonnees::ouvrir(p);
  Stockage stockage(*ctx.bases, boites);
  QFile progres(QString::fromLocal8Bit(argv[5]));
  if (!progres.open(QIODevice::Append)) return 3;
  const int premier = QByteArray(argv[4]).toInt();
  const int nombre = argc == 7 ? QByteArray(argv[6]).toInt() : 100000;
  QElapsedTimer t;
  t.start();
  // Bounded, so that a lost test never leaves it behind.
  for (int tag = premier; tag < premier + nombre && t.elapsed() < 60000; ++tag) {
    ctx.idpatientcourant = tag;
    ctx.feuille.facfse.datfse = QDate(2026, 4, 15);
    std::vector<std::vector<SSVbloc>> series(3, invoice::test::GroupesExemple(0));
    try {
      ChantierFSE chantier = ChantierDuContexte(ctx);
      StockerFeuille(FeuilleDuContexte(ctx, FormulaireFacture{}, ReglagesFacture{}), ctx.feuille, chantier, stockage,
                     series, nullptr, {});
    } catch (const Erreur& e) {
      std::fprintf(stderr, "feuille %d : %s\n", tag, e.description().toUtf8().constData());
      return 4;
    }
    progres.write(QByteArray::number(tag) + '\n');
    progres.flush();
  }
  return 0;
}
