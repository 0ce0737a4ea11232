#pragma once
// The travel allowances (prixdep, prixdepE): six amounts per speciality,
// convention, zone and validity period (IK, IKM, IKS, ID, IF, IFA).

#include "settings/tarifs/periodes.h"

namespace velorand::settings::tarifs {

CleTarif CleDeplacement(int specialite, int zone);
// prixik, prixikm, prixiks, indemid, indemif, indemifa.
const QStringList& ColonnesDeplacement();

QList<PeriodeTarif> LireDeplacement(data::BasesDonnees& b, const QString& suffixeeuro, int specialite, int zone);
// montants: the six, in the order of ColonnesDeplacement.
void MajDeplacement(data::BasesDonnees& b, const QString& suffixeeuro, const QList<int>& specialites,
                    const QList<int>& zones, const QList<Decimal>& montants, const QDate& debut, const QDate& fin);
int SupprimerDeplacement(data::BasesDonnees& b, const QString& suffixeeuro, const QList<int>& specialites, int zone,
                         const QDate& debut);

}  // namespace velorand::settings::tarifs
