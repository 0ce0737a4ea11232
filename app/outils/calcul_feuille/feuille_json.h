#pragma once
// The calcul-feuille command: a care sheet described in JSON is priced on a
// workspace's reference tables by the care sheet's own computation (act
// binding, reimbursement computation, totals) and the result is given back
// as JSON.

#include <QByteArray>
#include <QString>

namespace velorand::outils {

// Exit codes of the command.
namespace sorties {
constexpr int Succes = 0;
constexpr int Echec = 1;          // the workspace or its bases could not be used
constexpr int EntreeInvalide = 2; // bad JSON, an unknown field, a value of the wrong kind
}  // namespace sorties

// Prices the sheet `json` on the workspace of the main INI `fichierIni`.
// On success `sortie` holds the result (indented JSON); otherwise `erreur`
// says in French what was wrong and the exit code tells which kind.
int CalculerFeuilleJSON(const QString& fichierIni, const QByteArray& json, QByteArray& sortie, QString& erreur);

}  // namespace velorand::outils
