#pragma once
// The reference rows of an act code as a reference update leaves them, for
// the invoice check's tests: the act may head a line, every insurance
// nature, quality and expense qualifier allowed, no prescription, travel
// allowances and the night complement allowed, no coefficient or age limit.
// A test changes one column afterwards to spoil it.
#include "data/bases.h"

#include <QString>
#include <QStringList>

namespace velorand::facturation::test {

inline void PoserReglesActe(data::BasesDonnees& b, const QString& code, const QString& groupe = {},
                            const QString& type = QStringLiteral("A")) {
  b.executer(QStringLiteral("delete from prestations where code = ?"), {code});
  b.executer(QStringLiteral("delete from prestadiv where codeprestation = ?"), {code});
  b.executer(QStringLiteral("delete from prestaqual where codeprestation = ?"), {code});
  b.executer(QStringLiteral("insert into prestations (code, libelle, Type, groupefonctgeneral) values (?, ?, ?, ?)"),
             {code, code, type, groupe});
  b.executer(QStringLiteral("insert into prestadiv (codeprestation, actnatass, actnatasat, actnatasm, prescription, "
                            "coefficient, coefmin, coefmax, inddepl, majnuit, SDSMG, actnatassmg) "
                            "values (?, 'O', 'O', 'O', 'N', 'O', 0, 0, 'O', 'O', 0, 1)"),
             {code});
  b.executer(QStringLiteral("insert into prestaqual (codeprestation, assure, Conjoint, concubin, enfant, "
                            "autreayantdroit, conjointdivorce, conjointveuf, conjointsepare, collateral, actegratuit, "
                            "deplanp, exigence, entente, nonremb, ageminm, agemaxm, agemina, agemaxa, da, dm, daed, "
                            "dmde) values (?, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1)"),
             {code});
}

inline void PoserReglesActes(data::BasesDonnees& b, const QStringList& codes) {
  for (const QString& c : codes) PoserReglesActe(b, c);
}

}  // namespace velorand::facturation::test
