#pragma once
// The small helpers every area calls: identifier keys (modulo 10, doubled by
// position from the left) and the Null-safe conversions of database and form
// values. A database Null is a null QVariant; a value never assigned (Empty)
// is an invalid QVariant. Numbers are read as a French workstation reads them
// (decimal comma, blanks grouping digits), and a decimal point is accepted too.

#include <QDate>
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace velorand {

// The key digit (0 to 9) of the first n-1 characters of `chiffres` (the last
// is the key position): a non-digit counts 0, even positions are doubled.
int CleModulo10(const QString& chiffres);

// -1 when wrong, 0 when right.
// 9 characters (8 + key, capitals A to I read as 1 to 9) or 11 (10 + key).
int ControleNumeroIdentification(const QString& identifiant);
// 9 digits (8 + key): the work-accident number and its key.
int ControleNumero9(const QString& numero);
// 9 characters, or 11 that read as a number, while a practitioner situation is current (situec > 0).
int ControleLongueurIdentifiant(const QString& identifiant, int situec);

// True for a number, for Empty, and for a text that reads as a number.
bool EstNumerique(const QVariant& valeur);

// A check box's state: true only when checked (1), not greyed (2).
bool EstVrai1(const QVariant& valeur);
// A Yes/No column: true when not 0 (engines and the shipped reference store -1
// or 1); Null false. The one reading of such columns.
bool EstOui(const QVariant& valeur);
QString SupprimerNuls(const QString& texte);
QString NZChaine(const QVariant& valeur);
// yyyymmdd[...] to dd/mm/yyyy; blank or twelve zeros: Null.
QVariant DateJJMMAAAA(const QString& texte);
QVariant ChaineVersNull(const QVariant& valeur);
// Null or not a number: 0; fractions to the nearest, ties to even; outside
// 32 bits raises Erreur (6).
qint32 NZEntier(const QVariant& valeur);
double NZDouble(const QVariant& valeur);
// "" gives 0; Null raises Erreur (94), a text that is not a number Erreur (13).
double NZDoubleVide(const QVariant& valeur);
// Null gives 0; true gives 1; a text that is no truth value raises Erreur (13).
int NZBooleen(const QVariant& valeur);

// A date typed dd/mm/yyyy (day and month on one or two digits); invalid otherwise.
QDate LireDateSaisie(const QString& texte);
// A date as "dd/MM/yyyy", the same text as QDate::toString with that format,
// written by hand for the years 1 to 9999 (each save writes several).
QString TexteDateSaisie(const QDate& date);

// The date whose year, month and day stand as digits at these places of
// `texte` (four, two and two of them); invalid when a place holds anything
// else or the date does not exist. Read by hand: Qt's format parser builds a
// parser at every call, and dates are read many times a save.
QDate DateAuxPlaces(QStringView texte, qsizetype annee, qsizetype mois, qsizetype jour);

}  // namespace velorand
