// Packing and received-file processing in a process of their own, killed at
// seeded random instants, then a normal run: no lot in two files, no Out file
// that no lot names left after the normal run, each lot in state 1 or 5 with
// its file whole, each received file applied once or not at all (a returns
// file with all its rows or none), the base intact. VELORAND_TOURS_KILL sets the number of rounds (default 24).
#include "velorand_dossiers.h"
#include "envoi_test.h"

#include <QElapsedTimer>
#include <QProcess>

#include <random>

using namespace velorand;
using namespace velorand::transmission;
using namespace velorand::transmission::test;

namespace {

// Runs the packing and receiving program as a child process on databases and mailbox folders laid
// out by the fixture, then reads what it left from this process. Preparer lays out the lots and
// received files once, and Remettre brings tables and folders back to that start before each
// round. The fixture gives up ctx_->bases before a child starts and takes it back with Rouvrir
// before any query. VerifierCoherence follows both the interrupted run and the normal run that
// resumes from its remains, with stricter expectations the second time.
class EnvoiProcessus : public AvecLotsPrets {
 protected:
  // 200 rows a file make a half-applied file visible; the three files give 600 rows once all are
  // in.
  static constexpr int FichiersRSP = 3, LignesParRSP = 200;
  static QString Programme() { return QString::fromStdString(velorand::testing::dossierBin() + "/velorand_transmission_run"); }
  QStringList Arguments() {
    const data::ParametresBases p = ParametresBases();
    return {QString::fromStdString(ws_.root()), QStringLiteral("sqlite"), p.chemins.facturation, p.chemins.patient};
  }
  void Rouvrir() { ctx_->bases = data::BasesDonnees::ouvrir(ParametresBases()); }

  // The received files are written only here. Remettre does not write them again, so every round
  // counts on their still being in the In and Err folders.
  void Preparer() {
    ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
    aEmpaqueter_ = Lots(8);
    // Eight lots over four keys: indexes 0 and 4 share CLE0, 1 and 5 share CLE1, and so on.
    for (int i = 0; i < aEmpaqueter_.size(); ++i)
      ctx_->bases->executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_REGROUP_FIC = ? WHERE ENV_CODE = ?"),
                            {QStringLiteral("CLE%1").arg(i % 4), aEmpaqueter_[i]});
    acquittes_ = Lots(4);
    const QString emetteur = Emetteur(acquittes_[0]);
    const QString in = Dossier(acquittes_[0], DossierBAL::In);
    for (int i = 0; i < acquittes_.size(); ++i) {
      // Index 0 gives "00001", so ARL00001 and its companion ETA00001 belong to acquittes_[0].
      // VerifierCoherence rebuilds the name from the index in the same way.
      const QString n = QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
      Ecrire(in + QStringLiteral("ARL") + n, Bloc(NoLot(acquittes_[i]), emetteur));
      Ecrire(in + QStringLiteral("ETA") + n, Compagnon("arl@cpam961.assurance-maladie.fr"));
    }
    Ecrire(Dossier(acquittes_[0], DossierBAL::Err) + QStringLiteral("MES00001"), "message\r\n");
    Fiche(Dossier(acquittes_[0], DossierBAL::Err) + QStringLiteral("MES00001"), "service@assurance-maladie.fr");
    // Returns files of payment lines, read for the mailbox's practitioner.
    ctx_->bases->executer(QStringLiteral("INSERT INTO praticien (noidentfac, cleidentfac, noidentnat) VALUES (?, ?, "
                                         "'99900011112')"),
                          {NumeroBAL(emetteur), emetteur.mid(8, 1)});
    for (int k = 1; k <= FichiersRSP; ++k) {
      // Records are 128 blanks, and each replacement is as long as what it covers, so the later
      // columns stay in place.
      QByteArray tete(128, ' '), facture(128, ' ');
      tete.replace(0, 3, "000").replace(61, 3, "580").replace(69, 1, "U");
      // File 2 carries "000000002" in bytes 5 to 13, which keeps the files' invoice numbers apart.
      facture.replace(0, 3, "102").replace(5, 9, QByteArray::number(k).rightJustified(9, '0'));
      QByteArray c = tete + "\r\n" + facture + "\r\n";
      for (int i = 0; i < LignesParRSP; ++i) {
        QByteArray l(128, ' ');
        // Values run from "00000100" to "00000299", so no two lines of a file are alike.
        l.replace(0, 3, "210").replace(52, 8, QByteArray::number(100 + i).rightJustified(8, '0')).replace(60, 1, "P");
        c += l + "\r\n";
      }
      const QString n = QStringLiteral("%1").arg(k, 5, 10, QLatin1Char('0'));
      Ecrire(in + QStringLiteral("RSP") + n, c);
      Ecrire(in + QStringLiteral("ETR") + n, Compagnon("rsp@cpam961.assurance-maladie.fr"));
    }
  }
  // Needs the databases open: call it after Rouvrir and before the handle is reset.
  void Remettre() {
    for (DossierBAL d : {DossierBAL::Out, DossierBAL::Div}) {
      QDir dossier(Dossier(aEmpaqueter_[0], d));
      // Hidden files go too, because the count of Out in VerifierCoherence includes them.
      for (const QString& f : dossier.entryList(QDir::Files | QDir::Hidden)) dossier.remove(f);
    }
    data::BasesDonnees& bd = *ctx_->bases;
    bd.enTransaction([&] {
      bd.executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_ETAT = 1, ENV_BAL = '', ENV_FICHIER = '', ENV_FSE_MAJ = 0"));
      // Must follow the UPDATE above, which has no WHERE and puts these lots in state 1 as well.
      // Until its acknowledgement is applied, such a lot is expected in state 3.
      for (qint32 l : acquittes_) Envoye(l);
      bd.executer(QStringLiteral("UPDATE ENVOI_LOT SET ENV_ACCEPTE = 0, ENV_CODE_ARL = NULL"));
      bd.executer(QStringLiteral("UPDATE stockage_DES SET SDES_TRANSMISE = 0, SDES_DATE_TRANS = NULL, SDES_ARL = 0, "
                                 "SDES_ACCEPTEE = 0"));
      bd.executer(QStringLiteral("DELETE FROM ARL"));
      // Registrations are emptied along with the rows they cover: the checks compare totals over
      // whole tables, and a leftover from an earlier round would upset them.
      bd.executer(QStringLiteral("DELETE FROM RECEPTION_ARL"));
      bd.executer(QStringLiteral("DELETE FROM ERREURS_RSP"));
      bd.executer(QStringLiteral("DELETE FROM retourpaiements"));
    });
  }
  // Both failure codes are negative, so they can never equal a number of lots: -1 for a file that
  // does not open (an empty path included), -2 for one whose start or closing ";" is missing, as
  // when cut short.
  static int LotsDansFichier(const QString& chemin) {
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray c = f.readAll();
    if (!c.startsWith("FICHIERDEMO:") || !c.endsWith(";")) return -2;
    // The prefix takes 12 bytes and the ";" one: of 33 bytes, the 20 from offset 12 are decoded.
    return static_cast<int>(QByteArray::fromBase64(c.mid(12, c.size() - 13)).count("LOTDEMO:"));
  }

  // With apresRunNormal false, work not yet done is accepted but half-done work is not; with true,
  // everything must also be finished.
  void VerifierCoherence(const QString& contexte, bool apresRunNormal) {
    const std::string ctxt = contexte.toStdString();
    QSqlQuery i = ctx_->bases->executer(QStringLiteral("PRAGMA integrity_check"));
    ASSERT_TRUE(i.next());
    EXPECT_EQ(i.value(0).toString(), QStringLiteral("ok")) << ctxt;
    // Packing: state 1 with no file, or 5 with its whole file holding exactly the lots that name it.
    QMap<QString, int> parFichier;
    for (qint32 lot : aEmpaqueter_) {
      const int etat = Etat(lot);
      // The two columns joined give the file's path. COALESCE is needed because NULL joined to
      // text gives NULL in SQL.
      const QString fichier =
          Texte(QStringLiteral("SELECT COALESCE(ENV_BAL, '') || COALESCE(ENV_FICHIER, '') FROM ENVOI_LOT WHERE ENV_CODE = ?"),
                {lot});
      // Each lot here holds one invoice, so the count is 0 or 1 and must change together with the
      // lot's state.
      const qint64 transmises =
          Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES WHERE SDES_NO_LOT = ? AND SDES_TRANSMISE <> 0"), {lot});
      if (apresRunNormal) {
        EXPECT_EQ(etat, 5) << ctxt << " lot " << lot;
      }
      if (etat == 1) {
        EXPECT_TRUE(fichier.isEmpty()) << ctxt << " lot " << lot;
        EXPECT_EQ(transmises, 0) << ctxt << " lot " << lot;
      } else {
        EXPECT_EQ(etat, 5) << ctxt << " lot " << lot;
        EXPECT_EQ(transmises, 1) << ctxt << " lot " << lot;
        // Two lots naming the same path give 2, and that file must then hold exactly two lots.
        parFichier[fichier] += 1;
      }
    }
    for (auto it = parFichier.begin(); it != parFichier.end(); ++it)
      EXPECT_EQ(LotsDansFichier(it.key()), it.value()) << ctxt << " " << it.key().toStdString();
    if (apresRunNormal) {
      // As many files as distinct paths means none is left unnamed. This is checked only after a
      // normal run, since a killed one may leave such a file behind.
      const QStringList out = QDir(Dossier(aEmpaqueter_[0], DossierBAL::Out)).entryList(QDir::Files | QDir::Hidden);
      EXPECT_EQ(out.size(), parFichier.size()) << ctxt << " " << out.join(u' ').toStdString();
    }
    // Received files: once or not at all.
    qint64 enregistres = 0;
    for (int k = 0; k < acquittes_.size(); ++k) {
      const QString nom = QStringLiteral("ARL%1").arg(k + 1, 5, 10, QLatin1Char('0'));
      const qint64 n = Nombre(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL WHERE REC_NOM_FICHIER = ?"), {nom});
      EXPECT_LE(n, 1) << ctxt << " " << nom.toStdString();
      enregistres += n;
      // State 4 and the registration go together: either one without the other means the file was
      // half applied.
      EXPECT_EQ(Etat(acquittes_[k]), n == 1 ? 4 : 3) << ctxt << " " << nom.toStdString();
      if (apresRunNormal) {
        EXPECT_EQ(n, 1) << ctxt << " " << nom.toStdString();
      }
    }
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ARL")), enregistres) << ctxt;
    // Returns files: all their rows under their registration, or none of them.
    qint64 rsp = 0;
    for (int k = 1; k <= FichiersRSP; ++k) {
      const QString nom = QStringLiteral("RSP%1").arg(k, 5, 10, QLatin1Char('0'));
      const qint64 n = Nombre(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL WHERE REC_NOM_FICHIER = ?"), {nom});
      EXPECT_LE(n, 1) << ctxt << " " << nom.toStdString();
      if (apresRunNormal) {
        EXPECT_EQ(n, 1) << ctxt << " " << nom.toStdString();
      }
      // Without a registration the subquery yields NULL and matches no row; the total below covers
      // that case.
      if (n == 1) {
        EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements WHERE identrsp = (SELECT REC_CODE FROM "
                                        "RECEPTION_ARL WHERE REC_NOM_FICHIER = ?)"),
                         {nom}),
                  LignesParRSP)
            << ctxt << " " << nom.toStdString();
      }
      rsp += n;
    }
    // Two registered files require 400 rows in all, so rows whose registration is absent show up
    // here.
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM retourpaiements")), rsp * LignesParRSP) << ctxt;
    const qint64 mes = Nombre(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL WHERE REC_NOM_FICHIER = 'MES00001'"));
    // The message's error row and its registration must both be there or both be absent.
    EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM ERREURS_RSP WHERE ERSP_NOM_FICHIER = 'MES00001'")), mes) << ctxt;
  }

  QList<qint32> aEmpaqueter_, acquittes_;
};

TEST_F(EnvoiProcessus, TueAuHasardPuisPassageNormal) {
  Preparer();
  // An ASSERT in Preparer leaves only Preparer, so the test has to stop itself.
  if (HasFatalFailure()) return;
  Remettre();
  // A value that is not a number reads as 0: only the whole run is then checked.
  const int tours =
      qEnvironmentVariableIsSet("VELORAND_TOURS_KILL") ? qEnvironmentVariableIntValue("VELORAND_TOURS_KILL") : 24;
  // One whole run gives the span the kills are drawn in.
  ctx_->bases.reset();
  QElapsedTimer duree;
  duree.start();
  QProcess entier;
  entier.start(Programme(), Arguments());
  ASSERT_TRUE(entier.waitForFinished(60000));
  const int span = static_cast<int>(duree.elapsed());
  EXPECT_EQ(entier.exitCode(), 0) << entier.readAllStandardError().toStdString();
  Rouvrir();
  VerifierCoherence(QStringLiteral("run entier"), true);
  // The seed is fixed, but the delays still scale with the measured span. For 200 ms they run from
  // 0 to 220, the extra tenth letting some runs finish by themselves.
  std::mt19937 hasard(4545);
  std::uniform_int_distribution<int> delai(0, span + span / 10);
  int tues = 0, enCours = 0;
  // Stops at the first failing round, so that Remettre does not wipe the state it left.
  for (int tour = 0; tour < tours && !HasFailure(); ++tour) {
    Remettre();
    ctx_->bases.reset();
    QProcess p;
    p.start(Programme(), Arguments());
    ASSERT_TRUE(p.waitForStarted(10000));
    const int ms = delai(hasard);
    if (!p.waitForFinished(ms)) {
      p.kill();
      // Waits for the killed process to be really gone before its databases are opened again.
      ASSERT_TRUE(p.waitForFinished(10000));
      ++tues;
    }
    Rouvrir();
    const qint64 empaquetes = Nombre(QStringLiteral("SELECT count(*) FROM ENVOI_LOT WHERE ENV_ETAT = 5"));
    const qint64 recus = Nombre(QStringLiteral("SELECT count(*) FROM RECEPTION_ARL"));
    // Eight receptions are expected: four acknowledgements, one message, three returns files.
    // Eight lots packed with seven received counts; eight with eight does not, nor does a round
    // with nothing packed.
    if (empaquetes > 0 && (empaquetes < aEmpaqueter_.size() || recus < acquittes_.size() + 1 + FichiersRSP)) ++enCours;
    VerifierCoherence(QStringLiteral("tour %1 tué à %2 ms").arg(tour).arg(ms), false);
    // No Remettre here: the normal run has to start from exactly what the interrupted one left.
    ctx_->bases.reset();
    QProcess normal;
    normal.start(Programme(), Arguments());
    ASSERT_TRUE(normal.waitForFinished(60000));
    EXPECT_EQ(normal.exitCode(), 0) << normal.readAllStandardError().toStdString();
    Rouvrir();
    VerifierCoherence(QStringLiteral("tour %1 puis run normal").arg(tour), true);
  }
  // How the kills fell, for whoever tunes the delays: killed, and killed between the first packed group and the last received file.
  std::fprintf(stderr, "%d tours : %d tués, dont %d entre le premier fichier empaqueté et le dernier fichier reçu\n", tours,
               tues, enCours);
}

}  // namespace
