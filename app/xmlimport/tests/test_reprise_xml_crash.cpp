// A crash at any instant of taking a care-sheet file and saving its sheet
// loses no file and imports none twice: a child takes the files of a drop
// folder one per tick, saves each sheet, and is killed (SIGKILL) at chosen
// instants: as soon as a file shows in xml/encours (between the two moves),
// as soon as a file taken again after a crash shows marked there, as soon as
// a file shows marked for its sheet's save, and after a seeded random delay.
// After each kill every file dropped is, whole, in exactly one place (the
// drop folder, xml/encours or xml/refuses), or gone once its sheet was
// reported saved; no sheet the child reported saved is reported twice, or
// found anywhere but, its save interrupted, set aside in xml/refuses, or,
// killed in that save, still marked for it in xml/encours (set aside at the
// next start). Each sheet saved is an invoice of the workspace's SQLite
// bases, stored with its file's digest; in every third round the first save
// meets a full disk, its file set aside to be taken again at the next start.
// No sheet is ever billed twice. A last run, left to end, empties the drop
// folder and xml/encours, and has billed once every sheet whose save the
// disk failed.
// VELORAND_TOURS_CRASH sets the number of rounds (default 24).
#include "velorand_dossiers.h"
#include "common/profil.h"
#include "data/tests/bases_test.h"
#include "xmlimport/fichier_xml.h"

#include <velorand_testing.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

#include <map>
#include <random>

namespace velorand::xmlimport {
namespace {

class RepriseXmlPlantage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(depot));
    QFile::setPermissions(depot, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(QDir().mkpath(racine + QStringLiteral("/etc")));
    EcrireTexte(racine + QStringLiteral("/etc/vlsoin.ini"), "options", "attentexml", QStringLiteral("0"));
  }

  static QByteArray debut(const QByteArray& nom) { return "<TRFSE><BENEF><NOM>" + nom + "</NOM></BENEF>"; }
  static QByteArray fin() { return QByteArray(6, ' ') + "</TRFSE>\r\n"; }

  // A sheet large enough for its reading to leave a window between the moves.
  void deposer() {
    const QByteArray nom = "F" + QByteArray::number(static_cast<int>(deposes.size()) + 100);
    const QByteArray octets = debut(nom) + QByteArray(TailleMaxFichierXML - 100, ' ') + fin();
    QFile f(depot + u'/' + QString::fromLatin1(nom) + QStringLiteral(".xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(octets), octets.size());
    deposes[nom] = octets.size();
  }

  QString xml(const char* sous) const { return racine + QStringLiteral("/xml/") + QLatin1String(sous); }
  static QStringList fichiers(const QString& dossier) {
    return QDir(dossier).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }

  // Where each sheet is: its name -> the folders holding it.
  std::map<QByteArray, QStringList> places() const {
    std::map<QByteArray, QStringList> ou;
    for (const QString& dossier : {depot, xml("encours"), xml("refuses")})
      for (const QString& n : fichiers(dossier)) {
        // The name, the size and both ends: enough to tell a sheet whole.
        QFile f(dossier + u'/' + n);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << n.toStdString();
        const QByteArray tete = f.read(64);
        f.seek(f.size() - fin().size());
        const QByteArray nom = tete.mid(19, 4);
        const auto d = deposes.find(nom);
        EXPECT_TRUE(d != deposes.end() && d->second == f.size() && tete.startsWith(debut(nom)) && f.readAll() == fin())
            << "fichier altéré : " << n.toStdString();
        // A file marked for its sheet's save counts apart: killed in that save.
        ou[nom] << (dossier == xml("encours") && n.endsWith(QLatin1String(MarqueEnregistrement))
                        ? dossier + QLatin1String(MarqueEnregistrement)
                        : dossier);
      }
    return ou;
  }

  static std::map<QByteArray, int> lignes(const QString& chemin) {
    std::map<QByteArray, int> l;
    QFile f(chemin);
    if (f.open(QIODevice::ReadOnly))
      for (const QByteArray& ligne : f.readAll().split('\n'))
        if (!ligne.isEmpty()) ++l[ligne];
    return l;
  }
  // The invoices stored, by the beneficiary's name they carry.
  std::map<QByteArray, int> factures() const {
    std::map<QByteArray, int> n;
    if (!QFileInfo::exists(racine + QStringLiteral("/bd/sesam32.mdb"))) return n;
    auto b = data::BasesDonnees::ouvrir(data::test::parametresSQLite(espace.root()));
    QSqlQuery q = b->executer(QStringLiteral("SELECT SDES_NOMPATIENT, SDES_EMPREINTE_XML FROM stockage_DES"));
    while (q.next()) {
      ++n[q.value(0).toString().trimmed().toLatin1()];
      EXPECT_EQ(q.value(1).toString().size(), 64) << "the invoice keeps its file's digest";
    }
    return n;
  }

  void verifier(const char* quand) {
    SCOPED_TRACE(quand);
    const auto ou = places();
    const std::map<QByteArray, int> importes = lignes(progres);
    const std::map<QByteArray, int> stockees = factures();
    for (const auto& [nom, fois] : stockees) EXPECT_EQ(fois, 1) << nom.toStdString() << " facturé " << fois << " fois";
    for (const auto& [nom, fois] : importes) EXPECT_TRUE(stockees.count(nom)) << nom.toStdString() << " non stocké";
    for (const auto& [nom, taille] : deposes) {
      const auto p = ou.find(nom);
      if (p == ou.end()) {
        EXPECT_TRUE(importes.count(nom)) << nom.toStdString() << " perdu";
        continue;
      }
      EXPECT_EQ(p->second.size(), 1) << nom.toStdString() << " : " << p->second.join(u' ').toStdString();
    }
    for (const auto& [nom, fois] : importes) {
      EXPECT_EQ(fois, 1) << nom.toStdString() << " importé " << fois << " fois";
      const auto p = ou.find(nom);
      const QStringList enregistrement{xml("encours") + QLatin1String(MarqueEnregistrement)};
      EXPECT_TRUE(p == ou.end() || p->second == QStringList{xml("refuses")} || p->second == enregistrement)
          << nom.toStdString() << " : " << p->second.join(u' ').toStdString();
    }
  }

  QProcess* lancer(bool panne = false) {
    enfant = std::make_unique<QProcess>();
    QStringList arguments{racine, depot + QStringLiteral("/*.xml"), progres};
    if (panne) arguments << QStringLiteral("panne") << pannes;
    enfant->start(QString::fromStdString(velorand::testing::dossierBin() + "/velorand_xmlimport_preneur"), arguments);
    EXPECT_TRUE(enfant->waitForStarted(10000));
    return enfant.get();
  }

  // Waits, bounded, for a file of xml/encours whose name ends so.
  bool attendreEnCours(const QString& fin) const {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000 && enfant->state() == QProcess::Running) {
      for (const QString& n : fichiers(xml("encours")))
        if (n.endsWith(fin)) return true;
      QThread::usleep(200);
    }
    return false;
  }

  velorand::testing::TempWorkspace espace;
  const QString racine = QString::fromStdString(espace.root());
  const QString depot = racine + QStringLiteral("/depot");
  const QString progres = racine + QStringLiteral("/progres.txt");
  const QString pannes = racine + QStringLiteral("/pannes.txt");
  std::map<QByteArray, qint64> deposes;  // name -> size
  std::unique_ptr<QProcess> enfant;
};

TEST_F(RepriseXmlPlantage, AucunFichierPerduNiImporteDeuxFois) {
  const int tours = qEnvironmentVariableIsSet("VELORAND_TOURS_CRASH") ? qEnvironmentVariableIntValue("VELORAND_TOURS_CRASH") : 24;
  std::mt19937 alea(33);
  std::uniform_int_distribution<int> delai(0, 60);
  int entreDeuxMouvements = 0, pendantLaReprise = 0, pendantLEnregistrement = 0;
  for (int tour = 0; tour < tours; ++tour) {
    while (fichiers(depot).size() < 3) deposer();
    const bool panne = tour % 3 == 2;
    lancer(panne);
    if (panne) {
      // The kill comes after the failed save, at the round's instant.
      const qint64 avant = QFileInfo(pannes).size();
      QElapsedTimer t;
      t.start();
      while (QFileInfo(pannes).size() == avant && t.elapsed() < 10000 && enfant->state() == QProcess::Running)
        QThread::usleep(200);
    }
    const QString marque = QLatin1String(MarqueReprise);
    bool dansLaFenetre = false;
    if (tour % 4 == 0) {
      dansLaFenetre = attendreEnCours(QStringLiteral(".xml"));
    } else if (tour % 4 == 1) {
      dansLaFenetre = attendreEnCours(marque);
    } else if (tour % 4 == 3) {
      dansLaFenetre = attendreEnCours(QLatin1String(MarqueEnregistrement));
    } else {
      QThread::msleep(static_cast<unsigned long>(delai(alea)));
    }
    enfant->kill();
    ASSERT_TRUE(enfant->waitForFinished(10000));
    ASSERT_NE(enfant->exitStatus() == QProcess::NormalExit ? enfant->exitCode() : 0, 2)
        << enfant->readAllStandardError().toStdString();
    // Killed before the file left xml/encours.
    if (dansLaFenetre && !fichiers(xml("encours")).isEmpty())
      ++(tour % 4 == 0 ? entreDeuxMouvements : tour % 4 == 1 ? pendantLaReprise : pendantLEnregistrement);
    verifier(("tour " + std::to_string(tour)).c_str());
  }

  lancer();
  ASSERT_TRUE(enfant->waitForFinished(45000));
  EXPECT_EQ(enfant->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(enfant->exitCode(), 0) << enfant->readAllStandardError().toStdString();
  verifier("fin");
  EXPECT_TRUE(fichiers(depot).isEmpty());
  EXPECT_TRUE(fichiers(xml("encours")).isEmpty());
  // Every sheet whose save the disk failed was taken again by a later
  // start, and billed once unless kills set it aside after that (the
  // crashes' own rule: taken again once).
  const std::map<QByteArray, int> echecs = lignes(pannes), stockees = factures();
  QFile j(racine + QStringLiteral("/log/Velorand.log"));
  ASSERT_TRUE(j.open(QIODevice::ReadOnly));
  const QList<QByteArray> journal = j.readAll().split('\n');
  EXPECT_GT(echecs.size(), 0u);
  int facturees = 0;
  for (const auto& [nom, fois] : echecs) {
    const QByteArray fichier = "-" + nom + ".xml";
    qsizetype repris = -1, ecarte = -1;
    QByteArray trace;
    for (qsizetype i = 0; i < journal.size(); ++i) {
      if (!journal[i].contains(fichier)) continue;
      trace += journal[i].left(300) + '\n';
      if (repris < 0 && journal[i].contains(" est repris : il avait \xe9t\xe9 mis de c\xf4t\xe9")) repris = i;
      if (repris >= 0 && journal[i].contains(" n'est pas import")) ecarte = i;
    }
    EXPECT_GE(repris, 0) << nom.toStdString() << " mis de côté, jamais repris\n" << trace.toStdString();
    const auto s = stockees.find(nom);
    if (s != stockees.end() && s->second == 1)
      ++facturees;
    else
      EXPECT_GE(ecarte, 0) << nom.toStdString() << " repris, jamais facturé\n" << trace.toStdString();
  }
  EXPECT_GT(facturees, 0);
  EXPECT_TRUE(fichiers(xml("refuses")).filter(QLatin1String(MarqueInterruption)).isEmpty())
      << fichiers(xml("refuses")).join(u' ').toStdString();
  // Killed while taking a file, and again while taking it back: set aside, not lost.
  EXPECT_GT(entreDeuxMouvements, 0);
  EXPECT_GT(pendantLaReprise, 0);
  EXPECT_GT(pendantLEnregistrement, 0);
  EXPECT_FALSE(fichiers(xml("refuses")).isEmpty());
}

}  // namespace
}  // namespace velorand::xmlimport
