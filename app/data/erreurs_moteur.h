#pragma once
// The engines' failures told in French: what happened and what to do, from
// the driver's code (SQLite's result code, primary or extended; PostgreSQL's
// SQLSTATE, its exact code then its class) and, where libpq gives none (a
// connection that could not be made), from the patterns of libpq's text.
// Every path that turns a database error into a message takes its text here;
// the driver's own text, in English, goes to the event log only.
// Tested in tests/test_erreurs_moteur.cpp and tests/test_serveur_refuse.cpp.

#include "data/bases.h"

#include <QSqlError>
#include <QString>

namespace velorand::data {

// code: the SQLSTATE or the SQLite result code as the driver gives it (empty
// when it gave none); texteMoteur: the driver's text; lieu: the base file or
// the server, as the messages name them.
QString TexteEchecMoteur(Moteur moteur, const QString& code, const QString& texteMoteur, const QString& lieu);

inline QString TexteEchecMoteur(Moteur moteur, const QSqlError& erreur, const QString& lieu) {
  return TexteEchecMoteur(moteur, erreur.nativeErrorCode(), erreur.text(), lieu);
}

// The line of the event log: the French text, then the driver's own.
QString LigneJournalEchec(const QString& texte, const QString& texteMoteur);

}  // namespace velorand::data
