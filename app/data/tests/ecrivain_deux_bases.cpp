// Test helper: writes one row to the billing base and one to the patient base
// in one transaction, tells the test through a marker file, then waits to be
// killed. Usage: velorand_data_ecrivain <billing file> <patient file> avant|apres <marker>
#include "data/bases.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

using namespace velorand::data;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <billing> <patient> avant|apres <marker>\n", argv[0]);
    return 2;
  }
  ParametresBases p;
  p.chemins.facturation = QString::fromLocal8Bit(argv[1]);
  p.chemins.patient = QString::fromLocal8Bit(argv[2]);
  auto bases = BasesDonnees::ouvrir(p);
  const bool avant = QByteArray(argv[3]) == "avant";
  {
    UniteDeTravail unite(*bases);
    bases->executer(QStringLiteral("insert into parametres (nom, valeur) values ('CRASH', 'oui')"));
    bases->executer(QStringLiteral("insert into patient (nom, prenom) values ('CRASH', 'TEST')"));
    if (!avant) unite.valider();
    QFile marque(QString::fromLocal8Bit(argv[4]));
    marque.open(QIODevice::WriteOnly);
    marque.write("pret");
    marque.close();
    // Killed here; the sleep is bounded so that a lost test never leaves it behind.
    QThread::sleep(60);
  }
  return 1;
}
