// The workspace's reference base (ref/radid32iv.mdb): a new workspace's start
// creates it with the reference rows its bases received, at the update's
// highest schema level (tables parametres and A0T2 there); the start of an
// existing workspace creates nothing, and a file already in its place is
// never replaced.
#include "bases_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "data/ouverture.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

const std::string kIni =
    "[general]\nbasepatient=bd\\patient.mdb\nbasefactu=bd\\sesam32.mdb\nbasebrouillon=bd\\brouillon.mdb\n"
    "baseenvoi=bd\\sesam32.mdb\nbaseccam=bd\\CCAM.mdb\nbasedetail=bd\\detail.mdb\n";

class BaseReference : public ::testing::Test {
 protected:
  BaseReference() {
    application();
    ini_ = QString::fromStdString(ws_.path("etc/vlsoin.ini"));
    velorand::testing::writeFile(ini_.toStdString(), kIni);
    reference_ = QString::fromStdString(ws_.path("ref/radid32iv.mdb"));
  }
  void demarrer() {
    const auto contexte =
        velorand::testing::ContexteSurEspace({.racine = ws_.root(), .dialogues = &boites_, .bases = OuvrirBases});
    ContexteApplication& ctx = *contexte;
    ASSERT_TRUE(ctx.bases);
  }
  // Runs a count on the file alone, through a connection of its own.
  qint64 compterDans(const QString& fichier, const QString& sql) {
    qint64 n = -1;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lecture-reference"));
      db.setDatabaseName(fichier);
      db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
      if (db.open()) {
        InstallerComparaisonTextes(db);
        QSqlQuery q(db);
        if (q.exec(sql) && q.next()) n = q.value(0).toLongLong();
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lecture-reference"));
    return n;
  }

  velorand::testing::TempWorkspace ws_;
  DialoguesScriptees boites_;
  QString ini_, reference_;
};

TEST_F(BaseReference, UnNouvelEspaceRecoitSaBaseDeReference) {
  demarrer();
  ASSERT_TRUE(QFileInfo::exists(reference_));
  EXPECT_FALSE(QFileInfo::exists(reference_ + QStringLiteral(".creation")));
  // The update's level 160: both tables that tell it are there.
  EXPECT_EQ(compterDans(reference_, QStringLiteral("select count(*) from sqlite_master where type = 'table' and "
                                                   "upper(name) in ('PARAMETRES', 'A0T2')")),
            2);
  const QString factu = QString::fromStdString(ws_.path("bd/sesam32.mdb"));
  for (const char* table : {"prestations", "prestadiv", "prestaqual", "prixprestE", "prixdepE", "saisie_actesE",
                            "tauremb1", "orgadest", "typedest", "parametres"}) {
    const QString sql = QStringLiteral("select count(*) from ") + QLatin1String(table);
    const qint64 n = compterDans(reference_, sql);
    EXPECT_GT(n, 0) << table;
    EXPECT_EQ(n, compterDans(factu, sql)) << table;
  }
  // Nobody logs in on a reference base: it holds no practitioner.
  EXPECT_EQ(compterDans(reference_, QStringLiteral("select count(*) from praticien")), 0);
  EXPECT_TRUE(boites_.questions().empty());
}

TEST_F(BaseReference, UnEspaceExistantNEnRecoitPas) {
  demarrer();
  ASSERT_TRUE(QFile::remove(reference_));
  demarrer();
  EXPECT_FALSE(QFileInfo::exists(reference_));
}

TEST_F(BaseReference, UnFichierEnPlaceNEstJamaisRemplace) {
  velorand::testing::writeFile(reference_.toStdString(), "la base de la pratique");
  demarrer();
  EXPECT_EQ(velorand::testing::readFile(reference_.toStdString()), "la base de la pratique");
}

TEST_F(BaseReference, UnEchecEstDitEtLeDemarrageContinue) {
  // A folder where the reference file should go: it cannot be created.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(ws_.path("ref"))));
  velorand::testing::writeFile(ws_.path("ref/radid32iv.mdb.creation/bloque"), "x");
  demarrer();
  EXPECT_FALSE(QFileInfo(reference_).isFile());
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_TRUE(boites_.questions()[0].texte.contains(QStringLiteral("n'a pas pu être créée")))
      << boites_.questions()[0].texte.toStdString();
}

}  // namespace
