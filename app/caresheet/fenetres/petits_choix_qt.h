#pragma once
// The windows of the small choices over the care sheet.

#include "caresheet/formsoin/petits_choix.h"
#include "cards/dialogs/choix_remplace_qt.h"

#include <QPoint>
#include <QStringList>

class QWidget;

namespace velorand::caresheet {

// "Choix du mode de règlement": the index chosen among `libelles` (item data
// `identifiants`). The window closes only on a mode that is not the one to be
// chosen later: its close box and Escape are refused.
int ChoisirModeReglement(QWidget* parent, const QStringList& libelles, const QList<QVariant>& identifiants);

// "SCHEMA DES DENTS" (Formdent), its top-left at `coin` (the host places it
// over its act boxes): the number of the tooth clicked; empty when the window
// was closed without one.
QString ChoisirDent(QWidget* parent, const QPoint& coin = {});

// "Libellé du champ" (CCAMdetailChamp): one field of the CCAM reference
// detail, its label as the title, its value read-only in a scrolling box;
// "&Fermer", Enter or Escape close it.
void AfficherChampCCAM(QWidget* parent, const QString& champ, const QString& valeur);

}  // namespace velorand::caresheet
