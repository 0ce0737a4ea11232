#pragma once
// The windows of the small choices over the care sheet.

#include "caresheet/formsoin/petits_choix.h"

#include <QStringList>

class QWidget;

namespace velorand {

// "Choix Praticien remplacé": the chosen row's key, RemplacementAnnule for
// Annuler, Escape or the close box. OK with no row selected takes the first.
qint32 ChoisirPraticienRemplace(QWidget* parent, const QList<Remplacement>& remplacements);

// "Choix du mode de règlement": the index chosen among `libelles` (item data
// `identifiants`). The window closes only on a mode that is not the one to be
// chosen later: its close box and Escape are refused.
int ChoisirModeReglement(QWidget* parent, const QStringList& libelles, const QList<QVariant>& identifiants);

}  // namespace velorand
