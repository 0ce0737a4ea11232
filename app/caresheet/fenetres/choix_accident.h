#pragma once
// The work-accident choice "Choix des accidents travail présents en carte"
// (choixat), shown modally over the care sheet.

#include <QDate>
#include <QStringList>

class QWidget;

namespace velorand::caresheet {

// The card's work-accident group `champs`: 1 or 2 for the card's accident
// chosen, 4 for "Autre AT non présent en carte", 0 for Annuler, Escape or
// the close box. OK with nothing chosen answers 3 (nothing filled but the
// number, key and date emptied).
int ChoisirAccidentTravail(QWidget* parent, const QStringList& champs, const QDate& aujourdhui);

}  // namespace velorand::caresheet
