#pragma once
// The regulated act prices (prixprest, prixprestE): one row per speciality,
// act, convention, zone and validity period, with the conventioned price, the
// authority price, the night and the Sunday-and-holiday majorations.

#include "settings/tarifs/periodes.h"

namespace velorand::settings::tarifs {

// In the order of the rows' amounts: prixconv, prixauto, majornuit, majordjf.
struct MontantsPrixActe {
  Decimal prixconv, prixauto, majornuit, majordjf;
};

// The key of an act's price; zone is the zone item's code (convention x 100 + zone).
CleTarif ClePrixActe(int specialite, const QString& prestation, int zone);
const QStringList& ColonnesPrixActe();

// Every period of the key, newest first (the act compared without regard to case).
QList<PeriodeTarif> LirePrixActe(data::BasesDonnees& b, const QString& suffixeeuro, int specialite,
                                 const QString& prestation, int zone);

// One pass: the period written for every speciality and every zone, in one
// unit of work; a new row takes its number inside it.
void MajPrixActe(data::BasesDonnees& b, const QString& suffixeeuro, const QList<int>& specialites,
                 const QList<int>& zones, const QString& prestation, const MontantsPrixActe& montants,
                 const QDate& debut, const QDate& fin);

// One pass: for each speciality, the period of the zone that starts on debut.
int SupprimerPrixActe(data::BasesDonnees& b, const QString& suffixeeuro, const QList<int>& specialites, int zone,
                      const QString& prestation, const QDate& debut);

}  // namespace velorand::settings::tarifs
