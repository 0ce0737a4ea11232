// test-servers: postgres
// The convention and regroupement imports on both engines, handed hostile
// files: each refused in French naming the file (and the line), a pipe
// without waiting on it, and nothing written to either table.
#include "imports_test.h"

#include "common/erreur.h"
#include "common/tests/fichiers_hostiles.h"
#include "rules/imports/conventions_csv.h"
#include "rules/imports/regroupements_csv.h"

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::complementaires;
using namespace velorand::rules::complementaires::test;

namespace {

// The suite runs once per engine, and GoogleTest builds a new fixture for each run, so f brings
// its own bases opened on the engine under test.
class ImportsHostiles : public ::testing::TestWithParam<data::Moteur> {
 protected:
  // Returns -1 when the count gives no row, which cannot be mistaken for an empty table.
  qint64 Lignes(const char* table) {
    QSqlQuery q = f.ctx.bases->executer(N("select count(*) from %1").arg(QLatin1String(table)));
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  FichiersImport f{GetParam()};
};

TEST_P(ImportsHostiles, RefuseChaqueFichierHostileEtNeStockeRien) {
  const std::string dossier = f.b.espace().path("hostiles");
  const auto fichiers = velorand::test::EcrireFichiersHostiles(dossier, LigneConv({{1, "C"}, {6, "SIG"}}).toStdString());
  // The counts are taken before the first import and compared after the last, so a row left by any
  // file on either path shows up.
  const qint64 conventions = Lignes("mutuelles4"), regroupements = Lignes("mutregroup");
  for (const auto& h : fichiers) {
    SCOPED_TRACE(h.nom);
    const QString chemin = QString::fromStdString(dossier + "/" + h.nom);
    // Pass 0 takes the convention path, pass 1 the regroupement path, over the same file.
    for (int import = 0; import < 2; ++import) {
      velorand::test::SansBlocage(dossier + "/tube.csv", [&] {
        // The readers take the path by reference and may write to it, so each pass starts from its
        // own copy.
        QString fichier = chemin;
        try {
          const CartesRegles cartes = cards::CartesPourRegles(f.ctx.cartes);
          if (import == 0) {
            const LectureConventions r = LireConventionsCSV(f.ctx, cartes, fichier, {});
            MajConventionsCSV(f.ctx, cartes, r.lignes, r.liste);
          } else {
            const LectureRegroupements r = LireRegroupementsCSV(f.ctx, cartes, fichier, {});
            MajRegroupementsCSV(f.ctx, r.lignes, r.liste);
          }
          // Reached only when both the reading and the apply went through without an Erreur, which
          // is the failure looked for here.
          ADD_FAILURE() << "importé sans refus";
        } catch (const Erreur& e) {
          // The message must hold the full path as well as the text expected for this kind of
          // file.
          EXPECT_TRUE(e.description().contains(chemin)) << e.description().toStdString();
          EXPECT_TRUE(e.description().contains(h.attendu)) << e.description().toStdString();
        }
      });
    }
  }
  EXPECT_EQ(Lignes("mutuelles4"), conventions);
  EXPECT_EQ(Lignes("mutregroup"), regroupements);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, ImportsHostiles, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL));

}  // namespace
