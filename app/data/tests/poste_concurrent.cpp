// Test helper: one workstation among several started together. It waits for
// the start signal (a file appearing), then opens the bases of its main INI
// ("ouvrir") or, with the bases already open, adds the same banks and
// prescribers as the other workstations ("noms <prefix> <count>").
// Usage: velorand_data_poste <main INI> <migrations folder> <ready marker> <start file> ouvrir|noms [prefix [count]]
// Exit status 0 when everything worked, 1 with the error on stderr.
#include "data/bases.h"
#include "data/codes_praticien.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

using namespace velorand::data;

namespace {

bool attendreDepart(const QString& pret, const QString& depart) {
  QFile marque(pret);
  if (!marque.open(QIODevice::WriteOnly)) return false;
  marque.close();
  QElapsedTimer t;
  t.start();
  while (!QFileInfo::exists(depart) && t.elapsed() < 30000) QThread::msleep(2);
  return QFileInfo::exists(depart);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s <ini> <migrations> <ready> <start> ouvrir|noms [prefix [count]]\n", argv[0]);
    return 2;
  }
  const QStringList a = app.arguments();
  ParametresBases p = LireParametresBases(a[1], velorand::EspaceTravail{QFileInfo(QFileInfo(a[1]).absolutePath()).absolutePath()});
  p.dossierMigrations = a[2];
  try {
    if (a[5] == QLatin1String("ouvrir")) {
      if (!attendreDepart(a[3], a[4])) return 3;
      auto bases = BasesDonnees::ouvrir(p);
      return bases->versionSchema() > 0 ? 0 : 1;
    }
    auto bases = BasesDonnees::ouvrir(p);
    if (!attendreDepart(a[3], a[4])) return 3;
    const QString prefixe = argc > 6 ? a[6] : QStringLiteral("NOM");
    const int noms = argc > 7 ? a[7].toInt() : 10;
    for (int i = 0; i < noms; ++i) {
      AjouteBanque(*bases, QStringLiteral("%1 %2").arg(prefixe).arg(i));
      AjoutePrescripteur(*bases, QStringLiteral("%1 %2").arg(prefixe).arg(i), QString::number(i));
    }
    return 0;
  } catch (const ErreurBase& e) {
    std::fprintf(stderr, "%s\n", e.description().toUtf8().constData());
    return 1;
  }
}
