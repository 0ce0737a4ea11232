#pragma once
// The lines of the window "Règlement feuille de soins" (frmreg): one item per
// payment recorded for the sheet in entry (ListeReglements).

#include "caresheet/reglements/etat_reglements.h"

#include <QChar>
#include <QStringList>

namespace velorand::caresheet {

// libellesPayeurs: the items of Combotiers (by payer code position: codes 0
// to 5 at their position, 99 the last item); libellesModes: the items of
// Comboreglement. No payment: the single item "Aucun règlement enregistré".
QStringList ListeReglements(const QList<LigneReglement>& lignes, const QStringList& libellesPayeurs,
                            const QStringList& libellesModes, QChar separateur);

// The items of Combotiers and their payer codes, in list order.
const QStringList& LibellesPayeurs();
const QList<int>& CodesPayeurs();

}  // namespace velorand::caresheet
