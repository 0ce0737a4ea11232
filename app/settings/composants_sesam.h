#pragma once
// The lines of the workstation report that the SESAM-Vitale components give
// about themselves: the reader and the SSV library ([SSV]), the sesam.ini in
// use and the SRT library ([SRT]), the STS modules ([STS]), the portable
// terminal ([TLA]) and the card libraries ([CPS]).

#include "common/interface_ssv.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <exception>

namespace velorand {
struct ContexteApplication;
struct DonneesCPS;
}  // namespace velorand

namespace velorand::settings {

// Runs one step of the report: a step that fails (a library that cannot be
// loaded, a base that does not answer) leaves its own lines out and the
// report goes on.
template <typename F>
void EtapeRapport(F&& f) {
  try {
    f();
  } catch (const std::exception&) {
    // Erreur included: the step's lines are left out, nothing is shown.
  }
}

// "AB.CD" from a field ABCD: its first two characters, a dot, its last two
// ("123" gives "12.23", "7" gives "7.7", "" a lone dot).
QString FormeVersion(const QString& champ);
// Field i of a group as text; nothing when the group has no such field.
std::optional<QString> ChampGroupe(const SSVbloc& groupe, int i);

// The lines of each step from what the component answered: its code and its
// output groups in their order.
QStringList LignesSSV(int code, const QList<SSVbloc>& groupes);
QStringList LignesSRT(int code, const QList<SSVbloc>& groupes, const QString& versionFichier);
QStringList LignesSTS(int code, const QList<SSVbloc>& groupes);
QStringList LignesTLA(int code, const QList<SSVbloc>& groupes);

// The key of orvosv32.ini [options] that names the sesam.ini of the
// practitioner's convention: "sesamini" for convention 1, or 2 and 3 with the
// coordination option "O", and while no situation is current; else "sesamini2".
QString CleSesamIni(const DonneesCPS& cps, const QString& optioncoordination);

// Asks each component in turn and appends its lines. A step that fails
// (a library that cannot be loaded) leaves only its own lines out.
void LignesComposantsSesam(ContexteApplication& ctx, const std::function<void(const QString&)>& ajouter);

}  // namespace velorand::settings
