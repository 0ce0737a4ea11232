// Test helper: takes the care-sheet files of a drop folder one per tick, as
// the XML timer does, until the drop folder and xml/encours are empty; each
// sheet taken is saved: its beneficiary's name appended to a progress file
// between the marking and the deletion of its file.
// Killed by the crash test at chosen instants.
// Usage: velorand_xmlimport_preneur <workspace> <drop pattern> <progress file>
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "xmlimport/fichier_xml.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <unistd.h>

#include <cstdio>

using namespace velorand;

namespace {
bool Vide(const QString& dossier) { return QDir(dossier).entryList(QDir::Files | QDir::Hidden).isEmpty(); }
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <workspace> <drop pattern> <progress>\n", argv[0]);
    return 2;
  }
  DialoguesScriptees boites;
  ContexteApplication ctx(boites, QString::fromLocal8Bit(argv[1]));
  ctx.fichierinilocal = ctx.espace.windows() + QStringLiteral("/vlsoin.ini");
  xmlimport::SuiviFichierXML suivi;
  suivi.fichierxml = QString::fromLocal8Bit(argv[2]);
  QFile progres(QString::fromLocal8Bit(argv[3]));
  if (!progres.open(QIODevice::Append)) return 3;
  const QString depot = QFileInfo(suivi.fichierxml).path();
  const QString encours = ctx.espace.racine + QStringLiteral("/xml/encours");
  QElapsedTimer t;
  t.start();
  // Bounded, so that a lost test never leaves it behind.
  while (t.elapsed() < 30000) {
    if (xmlimport::DetecterFichierXML(ctx, suivi, t.elapsed()) == 0) {
      // The sheet's save, as the care sheet's: the file marked, the sheet
      // stored (its name in the progress file), the file deleted; a pause on
      // either side of the store leaves the crash test a window there.
      if (!ctx.importxml.fichierEnAttente.isEmpty() && !ctx.importxml.donnees.BENEFNOM.isEmpty()) {
        xmlimport::ClasserFeuilleXML(ctx, invoice::EtapeEnregistrementXML::Avant);
        QThread::msleep(5);
        progres.write(ctx.importxml.donnees.BENEFNOM.toUtf8() + '\n');
        progres.flush();
        ::fsync(progres.handle());
        QThread::msleep(5);
        xmlimport::ClasserFeuilleXML(ctx, invoice::EtapeEnregistrementXML::Faite);
      }
      ctx.scrutation.importxmlencours = false;
    } else if (Vide(depot) && Vide(encours)) {
      return 0;
    }
  }
  return 4;
}
