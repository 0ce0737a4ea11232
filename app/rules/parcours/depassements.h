#pragma once
// Which exceeding qualifiers (A0T2) and coordination majorations (T17BIS)
// the care-pathway context of the sheet allows, and the qualifier lines the
// detailed act entry offers. Every value reaches SQL bound.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::rules {

struct FeuilleEtCartes;

namespace parcours {

// The qualifier is allowed for the act: an A0T2 row for the context, then
// the act's own prestaqual permission (da, dm, daed, dmde). A coordination
// option other than "O" is set to "N". declarationMT: ticked treating-doctor
// boxes (only 1 counts as declared).
bool RechercherA0T2(ContexteApplication& ctx, const QString& qualifdep, const QString& specialite,
                    const QString& convention, QString& optioncoordination, bool cmu, int declarationMT,
                    const QString& ips, const QString& code);
// The coordination majoration `code` is allowed (true when no row rules on it).
// s: the sheet in entry and its cards.
bool RechercherT17BIS(ContexteApplication& ctx, const FeuilleEtCartes& s, const QString& convention,
                      const QString& optioncoordination, bool cmu, const QString& ips, const QString& code);
// The first row of a T17BIS search (encmu, horscmu, parcours); none without one.
using LigneT17BIS = std::optional<std::array<QVariant, 3>>;
// The row of the search `sql` for the convention and the code, as the base gives it.
LigneT17BIS LireLigneT17BIS(ContexteApplication& ctx, const QString& sql, int convention, const QString& code);
// The same search, its row read by `lire` (a caller asking for many acts
// may keep the rows it read).
bool RechercherT17BIS(ContexteApplication& ctx, const FeuilleEtCartes& s, const QString& convention,
                      const QString& optioncoordination, bool cmu, const QString& ips, const QString& code,
                      const std::function<LigneT17BIS(const QString& sql, int convention, const QString& code)>& lire);
// The lines of the qualifier list; the first character of each is the code.
QStringList RemplirListeQualificatifs(const QString& categoriepraticien);

}  // namespace parcours
}  // namespace velorand::rules
