// Test helper: stores two invoices (headers and groups) in one unit of work,
// tells the test through a marker file before or after the commit, then
// waits to be killed.
// Usage: velorand_invoice_ecrivain <billing file> <patient file> avant|apres <marker>
#include "stockage_test.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::invoice;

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
  DialoguesScriptees boites;
  Stockage stockage(*bases, boites);
  {
    UniteDeTravail unite(*bases, {QStringLiteral("facturation")});
    for (int i = 0; i < 2; ++i) {
      const qint32 code = stockage.CreerStockage(BaseStockage::Stockage, invoice::test::EnteteExemple());
      stockage.Stocker(BaseStockage::Stockage, code, invoice::test::GroupesExemple(code));
    }
    if (QByteArray(argv[3]) == "apres") unite.valider();
    QFile marque(QString::fromLocal8Bit(argv[4]));
    marque.open(QIODevice::WriteOnly);
    marque.write("pret");
    marque.close();
    // Killed here; the sleep is bounded so that a lost test never leaves it behind.
    QThread::sleep(60);
  }
  return 1;
}
