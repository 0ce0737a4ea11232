#pragma once
// The logic of the small choices over the care sheet: the payment mode that
// replaces "to be chosen later" at the save (choixmodereg), the tooth chart and
// the CCAM field viewer. The replaced practitioner's choice belongs to the
// practitioner card's reading.

#include "cards/cps/remplacements.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

namespace velorand::caresheet {

// The payment mode of the list (its item data, the mode's ident) can stand
// for the one "to be chosen later" (ident 10): an entry is selected and it is
// not that mode.
bool ModeReglementChoisi(const QList<QVariant>& identifiants, int index);

// The tooth chart (Formdent): the caption of tooth label `index` (0 to 51),
// the tooth's two-digit ISO 3950 number; empty outside.
QString NumeroDent(int index);

// The CCAM detail's field viewer (CCAMdetailChamp): its window title from the
// field's label (each carriage return and each line feed a blank), and the
// value as its box shows it (each carriage return and each line feed a line
// break of its own).
QString TitreChampCCAM(const QString& champ);
QString ValeurChampCCAM(const QString& valeur);

}  // namespace velorand::caresheet
