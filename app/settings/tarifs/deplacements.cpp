/*
 * Keys the travel allowances by speciality plus the convention and number derived from one zone
 * code, then hands reading, writing and deleting to the shared period functions, the last two
 * inside one EnUnePasse on the table.
 */
#include "settings/tarifs/deplacements.h"

namespace velorand::settings::tarifs {

CleTarif CleDeplacement(int specialite, int zone) {
  return {{QStringLiteral("specia"), QStringLiteral("convention"), QStringLiteral("zonetarif")},
          {specialite, ConventionZone(zone), NumeroZone(zone)}};
}

const QStringList& ColonnesDeplacement() {
  // The order binds each amount to its column by position, in reads and writes alike.
  static const QStringList c{QStringLiteral("prixik"),  QStringLiteral("prixikm"), QStringLiteral("prixiks"),
                             QStringLiteral("indemid"), QStringLiteral("indemif"), QStringLiteral("indemifa")};
  return c;
}

QList<PeriodeTarif> LireDeplacement(data::BasesDonnees& b, const QString& suffixeeuro, int specialite, int zone) {
  return LirePeriodes(b, NomTableTarifs("prixdep", suffixeeuro), CleDeplacement(specialite, zone),
                      ColonnesDeplacement());
}

void MajDeplacement(data::BasesDonnees& b, const QString& suffixeeuro, const QList<int>& specialites,
                    const QList<int>& zones, const QList<Decimal>& montants, const QDate& debut, const QDate& fin) {
  const QString table = NomTableTarifs("prixdep", suffixeeuro);
  EnUnePasse(b, table, [&] {
    // Every speciality is paired with every zone: 2 specialities and 3 zones give 6 calls. The
    // final false keeps numero out of the inserts.
    for (int s : specialites)
      for (int z : zones)
        EcrirePeriode(b, table, CleDeplacement(s, z), ColonnesDeplacement(), montants, debut, fin, false);
  });
}

int SupprimerDeplacement(data::BasesDonnees& b, const QString& suffixeeuro, const QList<int>& specialites, int zone,
                         const QDate& debut) {
  const QString table = NomTableTarifs("prixdep", suffixeeuro);
  int n = 0;
  EnUnePasse(b, table, [&] {
    // Reset inside the pass, so that work run again would not add to an earlier count.
    n = 0;
    for (int s : specialites) n += SupprimerPeriode(b, table, CleDeplacement(s, zone), debut) ? 1 : 0;
  });
  return n;
}

}  // namespace velorand::settings::tarifs
