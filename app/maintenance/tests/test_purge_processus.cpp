// Items 3, 7 and 9, and the common end's received ARL files no
// acknowledgement names (item 6), in a process of their own, killed at seeded
// random instants: each item whole or not at all, no received file left
// without its row, the base intact; a normal run afterwards ends the work,
// no ETA or ETR companion left behind.
// VELORAND_TOURS_KILL sets the number of rounds per item (default 12).
#include "velorand_dossiers.h"
#include "purge_test.h"

#include <QElapsedTimer>
#include <QProcess>

#include <random>

namespace velorand::maintenance::test {
namespace {

class PurgeProcessus : public AvecPurge {
 protected:
  static constexpr int N = 150;
  static QString Programme() { return QString::fromStdString(velorand::testing::dossierBin() + "/velorand_maintenance_run"); }

  // Purgeable lots with their invoices and files, or received files of the item's kind.
  void Preparer(int item) {
    data::BasesDonnees& b = bd();
    b.enTransaction([&] {
      b.executer(QStringLiteral("DELETE FROM ENVOI_LOT"));
      b.executer(QStringLiteral("DELETE FROM stockage_DES"));
      b.executer(QStringLiteral("DELETE FROM stockage_FSE"));
      b.executer(QStringLiteral("DELETE FROM stockage_STS"));
      b.executer(QStringLiteral("DELETE FROM RECEPTION_ARL"));
    });
    const QString out = Boite(QStringLiteral("12345678"), "Out");
    const QString in = Boite(QStringLiteral("12345678"), "In");
    for (const QString& d : {out, in}) {
      QDir(d).removeRecursively();
      QDir().mkpath(d);
    }
    b.enTransaction([&] {
      for (int i = 0; i < N; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        if (item == 3) {
          const QString fichier = QStringLiteral("F00") + n;
          Fichier(out + fichier, kAvant);
          const qint64 lot = AjouterLot({.receptARL = kAvant, .bal = out, .fichier = fichier});
          for (int k = 0; k < 2; ++k) AjouterFacture({.acceptee = true, .arl = kAvant, .lot = lot});
        } else {
          const QString nom = Prefixe(item) + n;
          AjouterReception(QStringLiteral("12345678"), Fichier(in + nom), kAvant);
          if (item != 9) Fichier(in + (item == 7 ? QStringLiteral("ETR") : QStringLiteral("ETA")) + n);
        }
      }
    });
  }

  static QString Prefixe(int item) {
    return item == 7 ? QStringLiteral("RSP") : item == 6 ? QStringLiteral("ARL") : QStringLiteral("MES");
  }

  void Verifier(int item, const std::string& tour) {
    QSqlQuery i = bd().executer(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(i.next());
    EXPECT_EQ(i.value(0).toString(), QStringLiteral("ok")) << tour;
    if (item == 3) {
      const qint64 lots = Nombre(QStringLiteral("SELECT count(*) FROM ENVOI_LOT"));
      EXPECT_TRUE(lots == 0 || lots == N) << tour << " lots " << lots;
      EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES")), 2 * lots) << tour;
      EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_FSE")), 4 * lots) << tour;
      return;
    }
    const qint64 lignes = Nombre(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL"));
    EXPECT_TRUE(lignes == 0 || lignes == N) << tour << " rows " << lignes;
    // Every received file still there has its row: the transmission run would take it again otherwise.
    const QString in = Boite(QStringLiteral("12345678"), "In");
    for (const QString& f : QDir(in).entryList({Prefixe(item) + QLatin1Char('*')}, QDir::Files))
      EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL WHERE REC_NOM_FICHIER = ?"), {f}), 1)
          << tour << " " << f.toStdString();
  }

  bool Lancer(int item, int tuerApres, bool* tue = nullptr) {
    ctx_->bases.reset();
    QProcess p;
    p.start(Programme(), {QString::fromStdString(ws_.root()), QString::number(item), QString::number(kSixMois),
                          kAujourdhui.toString(QStringLiteral("yyyy-MM-dd"))});
    EXPECT_TRUE(p.waitForStarted(10000));
    bool fini = p.waitForFinished(tuerApres);
    if (!fini) {
      p.kill();
      EXPECT_TRUE(p.waitForFinished(10000));
      if (tue) *tue = true;
    } else {
      EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    ctx_->bases = data::BasesDonnees::ouvrir(parametres_);
    return fini;
  }
};

TEST_P(PurgeProcessus, TueAuHasardPuisRelance) {
  const int tours =
      qEnvironmentVariableIsSet("VELORAND_TOURS_KILL") ? qEnvironmentVariableIntValue("VELORAND_TOURS_KILL") : 12;
  std::mt19937 hasard(9696);
  int enCours = 0;
  for (int item : {3, 7, 9, 6}) {
    Preparer(item);
    QElapsedTimer duree;
    duree.start();
    ASSERT_TRUE(Lancer(item, 60000));
    const int span = static_cast<int>(duree.elapsed());
    Verifier(item, "run entier");
    std::uniform_int_distribution<int> delai(0, span);
    for (int tour = 0; tour < tours && !HasFailure(); ++tour) {
      Preparer(item);
      const int ms = delai(hasard);
      bool tue = false;
      Lancer(item, ms, &tue);
      // Killed while its files were going: some gone, the rows all there.
      const QString dossier = Boite(QStringLiteral("12345678"), item == 3 ? "Out" : "In");
      const qint64 fichiers = QDir(dossier).entryList(QDir::Files).size();
      const qint64 lignes = Nombre(item == 3 ? QStringLiteral("SELECT count(*) FROM ENVOI_LOT")
                                             : QStringLiteral("SELECT count(*) FROM RECEPTION_ARL"));
      if (lignes == N && fichiers < (item == 3 || item == 9 ? N : 2 * N)) ++enCours;
      const std::string nom = "item " + std::to_string(item) + " tour " + std::to_string(tour) + " tué à " +
                              std::to_string(ms) + " ms";
      Verifier(item, nom);
      ASSERT_TRUE(Lancer(item, 60000)) << nom;
      Verifier(item, nom + " puis run normal");
      EXPECT_EQ(Nombre(item == 3 ? QStringLiteral("SELECT count(*) FROM ENVOI_LOT")
                                 : QStringLiteral("SELECT count(*) FROM RECEPTION_ARL")),
                0)
          << nom;
      // Nothing left behind, companions included.
      EXPECT_EQ(QDir(dossier).entryList(QDir::Files), QStringList{}) << nom;
      (void)tue;
    }
  }
  std::printf("tués pendant la suppression des fichiers : %d\n", enCours);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, PurgeProcessus, ::testing::Values(data::Moteur::SQLite), NomMoteur);

}  // namespace
}  // namespace velorand::maintenance::test
