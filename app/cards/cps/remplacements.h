#pragma once
// The replacements a substitute's card situation may bill under (table
// remplacant), as the choice of the replaced practitioner lists them.

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace velorand {
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::cards {

// One replacement row: its key, the replaced practitioner's number and key,
// his situation and practitioner row, his names (empty when table praticien
// has no such practitioner).
struct Remplacement {
  qint32 ident = 0;
  QString identremplace;
  qint32 situationremplace = 0;
  qint32 idps = 0;
  QString nom, prenom;
};

// The replacements of situation `situation` of a substitute known by any of
// `identremplacants` (the card carries two billing numbers), by the replaced
// practitioner's situation.
QList<Remplacement> ChargerRemplacements(data::BasesDonnees& bases, const QStringList& identremplacants,
                                         int situation);

// The answer of the choice when the replacement is not to apply (Annuler, or
// the close box, which counts as Annuler).
constexpr qint32 RemplacementAnnule = -99;

}  // namespace velorand::cards
