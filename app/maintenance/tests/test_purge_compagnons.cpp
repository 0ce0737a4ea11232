// test-servers: postgres
// Every purge item removes the ETA and ETR companions and the hidden sender
// records that sit beside no received file (a run stopped between the two,
// or a purge of the file, left them), and keeps those whose file is there.
#include "purge_test.h"

#include "maintenance/execution_purge.h"

namespace velorand::maintenance::test {
namespace {

class Compagnons : public AvecPurge {};

TEST_P(Compagnons, UnCompagnonSansSonFichierRecuPartAuPassageSuivant) {
  const QString in = Boite(QStringLiteral("12345678"), "In");
  const QString err = Boite(QStringLiteral("12345678"), "Err");
  // A run stopped after the acknowledgement's file went: its row (rolled
  // back) names a file that is gone, its companion stayed.
  const QString eta1 = Fichier(in + QStringLiteral("ETA00001"));
  AjouterReception(QStringLiteral("12345678"), in + QStringLiteral("ARL00001"), kAvant);
  const QString etr3 = Fichier(in + QStringLiteral("ETR00003"));
  const QString eta5 = Fichier(err + QStringLiteral("ETA00005"));
  // Kept: beside their file, processed or not yet, and what is not a companion.
  QStringList gardes;
  for (const char* n : {"ARL00002", "ETA00002", "RSP00004", "ETR00004", "ARL00006", "ETA00006", "ETATLOTS.TXT", "MES00007"})
    gardes << Fichier(in + QLatin1String(n));
  const qint64 arl2 = AjouterReception(QStringLiteral("12345678"), in + QStringLiteral("ARL00002"), kApres);
  AjouterARL(arl2);
  AjouterReception(QStringLiteral("12345678"), in + QStringLiteral("RSP00004"), kApres);

  const QString fic8 = Fichier(in + QStringLiteral(".FIC00008.expediteur"));
  const QString arl9 = Fichier(err + QStringLiteral(".ARL00009.expediteur"));
  gardes << Fichier(in + QStringLiteral(".MES00007.expediteur")) << Fichier(in + QStringLiteral(".RSP00004.expediteur"));

  ExecutionPurge run(*ctx_);
  ASSERT_TRUE(run.PurgerElement(8, kSixMois, kAujourdhui));
  for (const QString& f : {eta1, etr3, eta5, fic8, arl9}) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
  for (const QString& f : gardes) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
  EXPECT_EQ(run.compteurs.NbFichiersSupprimes, 5);
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL")), 2);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Compagnons, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL), NomMoteur);

}  // namespace
}  // namespace velorand::maintenance::test
