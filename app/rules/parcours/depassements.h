#pragma once
// Which exceeding qualifiers (A0T2) and coordination majorations (T17BIS)
// the care-pathway context of the sheet allows, and the qualifier lines the
// detailed act entry offers. Every value reaches SQL bound.

#include <QString>
#include <QStringList>

namespace velorand {

struct ContexteApplication;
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
// The lines of the qualifier list; the first character of each is the code.
QStringList RemplirListeQualificatifs(const QString& categoriepraticien);

}  // namespace parcours
}  // namespace velorand
