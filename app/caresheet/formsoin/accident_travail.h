#pragma once
// The work accidents of the Vitale card's group 103 as the work-accident
// choice (choixat) shows and reads them: field 0 the default organism, fields
// 3 to 5 the first accident (organism, kind of identifier, identifier),
// fields 6 to 8 the second.

#include <QDate>
#include <QString>
#include <QStringList>

namespace velorand::caresheet {

// Regime (2), fund (3) and centre (4) of a 9-digit organism.
struct OrganismeAT {
  QString regime, caisse, centre;
};
OrganismeAT OrganismeAccident(const QString& champ);

// The identifier read as an accident number: its 8 digits, its key, and its
// date (yymmdd at its start) as dd/mm/yyyy, a two-digit year past this
// year's being of the last century; a date that is no date stays dd/mm/yy.
struct NumeroAT {
  QString numero, cle, date;
};
NumeroAT LectureNumero(const QString& identifiant, const QDate& aujourdhui);
// The identifier read as a date yyyymmdd: dd/mm/yyyy (not checked).
QString LectureDate(const QString& identifiant);

// The caption of accident 1 or 2; empty when the card has no second one.
QString LibelleAccident(const QStringList& champs, int accident, const QDate& aujourdhui);
// "Flux envoyé par défaut à ..." on opening; "Flux envoyé à ..." for an accident chosen.
QString FluxAccident(const QStringList& champs, int accident);

}  // namespace velorand::caresheet
