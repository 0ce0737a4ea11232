#pragma once
// Two maintenance runs over the personal act list: the check of the acts that
// still use a withdrawn code (saisie_actesE), and the rebuild of the
// speciality's biology tariffs from the national biology table tnb.

#include <QString>
#include <QStringList>

#include <array>
#include <utility>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::settings::refupdate {

// The 45 withdrawn codes with the code that replaces them (empty: none).
extern const std::array<std::pair<const char*, const char*>, 45> kCodesRemplaces;

// The act's correction, code by code between its "+" signs: "" when it uses
// no withdrawn code, "<DELETE>" when nothing is left of it, else the corrected
// act. For an act concerned, its report line is appended to `lignes`.
QString CorrectionActePersonnel(const QString& acteSaisi, const QString& acte, bool coefAutorise, QStringList& lignes);

// The report file in `dossier`.
inline const QString kRapportCorrections = QStringLiteral("CorrectionsActesV2Bis.txt");

// The check on the billing base, with its questions; the report written in
// dossier and opened with the desktop's handler; the corrections in one unit.
void VerifierTarifsPersonnels(ContexteApplication& ctx, const QString& dossier);

// "B" and the four digits of each tnb act, priced for the current
// situation's speciality with its own price of B (else the ALL one), in one unit.
void MajTarifsBiologie(ContexteApplication& ctx);

}  // namespace velorand::settings::refupdate
