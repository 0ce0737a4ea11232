// Test helper: takes the care-sheet files of a drop folder one per tick, as
// the XML timer does, until the drop folder and xml/encours are empty; each
// sheet taken is saved as the care sheet saves it: its file marked, an
// invoice of its beneficiary's name stored with the file's digest in one unit
// of the workspace's SQLite bases, the name appended to a progress file, the
// file deleted. With "panne", the first save in this run of a file not taken
// again after a crash meets a full disk (the bases' own failure, injected
// under SQLite): stored nothing, its file is set aside to be taken again at
// the next start, then its name appended to the failures file.
// Killed by the crash test at chosen instants.
// Usage: velorand_xmlimport_preneur <workspace> <drop pattern> <progress file> [panne <failures file>]
#include "../../data/tests/panne_ecriture.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "invoice/stockage.h"
#include "xmlimport/fichier_xml.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>

using namespace velorand;

namespace {
bool Vide(const QString& dossier) { return QDir(dossier).entryList(QDir::Files | QDir::Hidden).isEmpty(); }

void Ajouter(QFile& f, const QString& nom) {
  f.write(nom.toUtf8() + '\n');
  f.flush();
  ::fsync(f.handle());
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4 && !(argc == 6 && QByteArray(argv[4]) == "panne")) {
    std::fprintf(stderr, "usage: %s <workspace> <drop pattern> <progress> [panne <failures>]\n", argv[0]);
    return 2;
  }
  velorand::testing::ContexteEssai essai{{.racine = argv[1]}};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  data::test::PanneEcriture::installer();
  const QString bd = ctx.espace.racine + QStringLiteral("/bd/");
  QDir().mkpath(bd);
  data::ParametresBases p;
  p.chemins.facturation = p.chemins.envoi = p.chemins.brouillon = bd + QStringLiteral("sesam32.mdb");
  p.chemins.patient = bd + QStringLiteral("orvomed.mdb");
  p.chemins.ccam = bd + QStringLiteral("CCAM.mdb");
  p.chemins.detail = bd + QStringLiteral("detail.mdb");
  ctx.bases = data::BasesDonnees::ouvrir(p);
  xmlimport::SuiviFichierXML suivi;
  suivi.fichierxml = QString::fromLocal8Bit(argv[2]);
  QFile progres(QString::fromLocal8Bit(argv[3]));
  if (!progres.open(QIODevice::Append)) return 3;
  QFile pannes(argc == 6 ? QString::fromLocal8Bit(argv[5]) : QString());
  bool panne = argc == 6;
  if (panne && !pannes.open(QIODevice::Append)) return 3;
  const QString depot = QFileInfo(suivi.fichierxml).path();
  const QString encours = ctx.espace.racine + QStringLiteral("/xml/encours");
  QElapsedTimer t;
  t.start();
  // Bounded, so that a lost test never leaves it behind.
  while (t.elapsed() < 30000) {
    if (xmlimport::DetecterFichierXML(ctx, suivi, t.elapsed()) == 0) {
      const QString nom = ctx.importxml.donnees.BENEFNOM;
      if (!ctx.importxml.fichierEnAttente.isEmpty() && !nom.isEmpty()) {
        // A pause on either side of the store leaves the crash test a window there.
        xmlimport::ClasserFeuilleXML(ctx, invoice::EtapeEnregistrementXML::Avant);
        const bool echoue = panne && !ctx.importxml.fichierEnAttente.contains(QLatin1String(xmlimport::MarqueReprise));
        QThread::msleep(5);
        invoice::Stockage stockage(*ctx.bases, boites);
        stockage.OrigineXML(ctx.feuille.empreintexml);
        invoice::EnteteStockage entete;
        entete.nompatient = nom;
        ctx.feuille.enregistrement.echecenregistrement.clear();
        try {
          if (echoue) data::test::PanneEcriture::armer(0, SQLITE_FULL, 1000000);
          data::UniteDeTravail unite(*ctx.bases, {QStringLiteral("facturation")});
          stockage.CreerStockage(invoice::BaseStockage::Stockage, entete);
          unite.valider();
        } catch (const Erreur& e) {
          ctx.feuille.enregistrement.echecenregistrement = invoice::EchecDesBases(e);
        }
        data::test::PanneEcriture::desarmer();
        if (ctx.feuille.enregistrement.echecenregistrement.isEmpty()) {
          Ajouter(progres, nom);
          QThread::msleep(5);
          xmlimport::ClasserFeuilleXML(ctx, invoice::EtapeEnregistrementXML::Faite);
        } else {
          panne = false;
          xmlimport::ClasserFeuilleXML(ctx, invoice::EtapeEnregistrementXML::Abandonnee);
          xmlimport::MettreDeCoteFeuilleNonEnregistree(ctx, suivi);
          Ajouter(pannes, nom);
        }
      }
      ctx.scrutation.importxmlencours = false;
    } else if (Vide(depot) && Vide(encours)) {
      return 0;
    }
  }
  return 4;
}
