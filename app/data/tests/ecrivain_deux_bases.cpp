// Test helper: writes one row to the billing base and one to the patient base
// in one transaction (or, with "une", one row to the patient base in a unit
// that writes that base alone), tells the test through a marker file, then
// waits to be killed.
// Usage: velorand_data_ecrivain <billing file> <patient file> avant|apres <marker> [une]
#include "data/bases.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

using namespace velorand::data;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: %s <billing> <patient> avant|apres <marker> [une]\n", argv[0]);
    return 2;
  }
  ParametresBases p;
  p.chemins.facturation = QString::fromLocal8Bit(argv[1]);
  p.chemins.patient = QString::fromLocal8Bit(argv[2]);
  auto bases = BasesDonnees::ouvrir(p);
  const bool avant = QByteArray(argv[3]) == "avant";
  const bool une = argc == 6 && QByteArray(argv[5]) == "une";
  {
    UniteDeTravail unite(*bases, une ? QStringList{QStringLiteral("patient")} : QStringList{});
    if (!une) bases->executer(QStringLiteral("insert into parametres (nom, valeur) values ('CRASH', 'oui')"));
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
