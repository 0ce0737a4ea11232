#pragma once
// The reference rows of an act code as a reference update leaves them, for
// the invoice check's tests: the act may head a line, every insurance
// nature, quality and expense qualifier allowed, no prescription, travel
// allowances and the night complement allowed, no coefficient or age limit.
// A test changes one column afterwards to spoil it.
#include "data/bases.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace velorand::invoice::test {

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

// The price of `code` for a speciality 1 practitioner in zone 24 under the
// convention, in force from 2000 to 2099, with its night and Sunday majorations.
inline void PoserTarif(data::BasesDonnees& b, const QString& code, double prix, double nuit = 0, double dimanche = 0) {
  for (const char* table : {"prixprest", "prixpreste"})
    b.executer(QStringLiteral("insert into %1 (specia, Prestation, zonetarif, convention, prixconv, prixauto, "
                              "majornuit, majordjf, debutvalid, finvalid) values (1, ?, 24, 1, ?, ?, ?, ?, ?, ?)")
                   .arg(QLatin1String(table)),
               {code, prix, prix, nuit, dimanche, b.valeurDate(QDate(2000, 1, 1)), b.valeurDate(QDate(2099, 12, 31))});
}

}  // namespace velorand::invoice::test
