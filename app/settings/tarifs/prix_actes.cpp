/*
 * Expresses operations on act prices, given by speciality, act and zone item, as period operations
 * on the price table named by the suffix. Reading is a direct query, while writing and deleting
 * loop inside a single EnUnePasse unit, so a pass over several specialities is one piece of work.
 * All three build their key in the same way, so a period written for a key is found again by the
 * read and by the delete.
 */
#include "settings/tarifs/prix_actes.h"

namespace velorand::settings::tarifs {

CleTarif ClePrixActe(int specialite, const QString& prestation, int zone) {
  // Columns and values pair up by position. The zone item's code is split in two: 103 gives
  // zonetarif 3 and convention 1.
  return {{QStringLiteral("specia"), QStringLiteral("Prestation"), QStringLiteral("zonetarif"),
           QStringLiteral("convention")},
          {specialite, prestation.trimmed(), NumeroZone(zone), ConventionZone(zone)}};
}

const QStringList& ColonnesPrixActe() {
  // MajPrixActe passes its four amounts in this same order; changing one list without the other
  // would store amounts under the wrong columns.
  static const QStringList c{QStringLiteral("prixconv"), QStringLiteral("prixauto"), QStringLiteral("majornuit"),
                             QStringLiteral("majordjf")};
  return c;
}

QList<PeriodeTarif> LirePrixActe(data::BasesDonnees& b, const QString& suffixeeuro, int specialite,
                                 const QString& prestation, int zone) {
  return LirePeriodes(b, NomTableTarifs("prixprest", suffixeeuro), ClePrixActe(specialite, prestation, zone),
                      ColonnesPrixActe());
}

void MajPrixActe(data::BasesDonnees& b, const QString& suffixeeuro, const QList<int>& specialites,
                 const QList<int>& zones, const QString& prestation, const MontantsPrixActe& m, const QDate& debut,
                 const QDate& fin) {
  const QString table = NomTableTarifs("prixprest", suffixeeuro);
  EnUnePasse(b, table, [&] {
    for (int s : specialites)
      for (int z : zones)
        EcrirePeriode(b, table, ClePrixActe(s, prestation, z), ColonnesPrixActe(),
                      {m.prixconv, m.prixauto, m.majornuit, m.majordjf}, debut, fin, true);
  });
}

int SupprimerPrixActe(data::BasesDonnees& b, const QString& suffixeeuro, const QList<int>& specialites, int zone,
                      const QString& prestation, const QDate& debut) {
  const QString table = NomTableTarifs("prixprest", suffixeeuro);
  int n = 0;
  EnUnePasse(b, table, [&] {
    // Resetting the count inside the work keeps it right even if the callable is run more than
    // once.
    n = 0;
    for (int s : specialites) n += SupprimerPeriode(b, table, ClePrixActe(s, prestation, zone), debut) ? 1 : 0;
  });
  return n;
}

}  // namespace velorand::settings::tarifs
