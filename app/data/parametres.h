#pragma once
// Named program parameters in table parametres of the billing base, shared by
// every workstation of the practice.

#include "data/bases.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace velorand::data {

// The value of parameter `nom` (upper-cased and trimmed; the caller's variable
// receives that form). No row: `defaut`. A row whose value is Null: the empty
// text. A failed read returns `defaut` and is logged.
QString LireParametre(BasesDonnees& base, QString& nom, const QString& defaut);

// Several parameters in one read: their values in the order of `noms` (each
// name normalised as above), `defaut` for a name without a row, the empty
// text for a Null value. A failed read gives `defaut` for each and is logged.
QStringList LireParametres(BasesDonnees& base, const QStringList& noms, const QString& defaut);

// Writes `valeur` as text (Null: the empty text; first 255 characters) under
// `nom`, adding the row when the name has none. The caller's variables receive
// the normalised name and the text written. False (and logged) on failure.
bool EcrireParametre(BasesDonnees& base, QString& nom, QVariant& valeur);

// Sets field `champ` of a record being edited only when `valeur` differs from
// it (Null reads as the empty text; a number and a numeric text compare as
// numbers). A field the record does not have raises Erreur.
void MajChampSiDifferent(QSqlRecord& enregistrement, const QString& champ, const QVariant& valeur);

}  // namespace velorand::data
