#pragma once
// The SRT table questions of the CCAM check of a line: each asks one table
// (two for CTRLCCAM_TB1819) at a date and answers a Boolean or a number.
// Failures of the input zone are shown; the operation's code is only logged
// (S), shown and the answer read all the same (G), or shown and ending the
// question (T), as each question says. Where SRT gives no usable answer each
// gives its fixed no-value answer; note those that answer true, so that the
// control they serve passes.

#include "sheet/etat_feuille.h"

#include <QDate>
#include <QString>

namespace velorand {

struct ContexteApplication;

namespace acts {

// "CCAM-2" (S): the activity is among the codes at the even positions of
// the groups; true when the table cannot be asked. libelle, when given,
// receives the label that follows the code.
bool CTRLCCAM_ActiviteActe(ContexteApplication& ctx, const QDate& date, const QString& code, const QString& activite,
                           QString* libelle = nullptr);
// "CCAM-4a" (S): the highest phase (the number of phases minus 1); 0 when
// SRT gives no number of phases.
qint16 CTRLCCAM_PhaseMaximale(ContexteApplication& ctx, const QDate& date, const QString& code,
                              const QString& activite);
// "CCAM-6" (S): the modifier is allowed for the act's activity; true when
// the table cannot be asked.
bool CTRLCCAM_ModificateursActe(ContexteApplication& ctx, const QDate& date, const QString& code,
                                const QString& activite, const QString& modificateur, QString* libelle = nullptr);
// "CCAM-41" (G): the travel allowance ("ID" or "IK") may be billed with the
// act: "A" both, "B" IK only, "C" ID only, "N" and anything else none.
bool CTRLCCAM_FraisDeplacement(ContexteApplication& ctx, const QDate& date, const QString& code,
                               const QString& indemnite);
// "CCAM-24" (G): the act needs a prior agreement.
bool CTRLCCAM_EntentePrealable(ContexteApplication& ctx, const QDate& date, const QString& code);
// "TB08-1" (G): the date is a holiday for the fund (its number, blanks removed).
bool CTRLCCAM_JourFerie(ContexteApplication& ctx, const QDate& date, const QString& caisse);
// "TB09-1" (S): the two modifiers may go together.
bool CTRLCCAM_CompatibiliteModificateurs(ContexteApplication& ctx, const QDate& date, const QString& modificateur1,
                                         const QString& modificateur2);
// "TB10-2" (G): the modifier may be repeated.
bool CTRLCCAM_ModificateurRepetable(ContexteApplication& ctx, const QDate& date, const QString& modificateur);
// "CCAM-9" (G): false only for an act that may not be billed alone ("2")
// when the entry holds one CCAM line (nblignesCCAM).
bool CTRLCCAM_FacturableSeul(ContexteApplication& ctx, const QDate& date, const QString& code, int nblignesCCAM);
// "CCAM-43a" (S): a dental act with its minimum number of teeth (minimum
// set); false for another act (minimum 0) or a dental act without its
// minimum (minimum unchanged); true with 0 when the table cannot be asked.
bool CTRLCCAM_ActeDentaire(ContexteApplication& ctx, const QDate& date, const QString& code, const QString& activite,
                           const QString& phase, qint32& minimum);
// "CCAM-42" (S): the regroupement code (set from the 3118) and its date
// "dd/mm/yyyy" (from the 3130): true when both came.
bool CTRLCCAM_CodeRegroupement(ContexteApplication& ctx, const QDate& date, const QString& code,
                               const QString& activite, QString& regroupement, QString& dateRegroupement);
// "CCAM-18" at the date (S), then "CCAM-19" today (G): the date lies
// between the act's start and end dates, both included; an empty date does
// not restrict. False when "CCAM-18" cannot be asked.
bool CTRLCCAM_TB1819(ContexteApplication& ctx, const QDate& date, const QString& code);
// "TB11-3" (G): the modifier is listed, compared exactly.
bool CTRLCCAM_ModificateurConnu(ContexteApplication& ctx, const QDate& date, const QString& modificateur);
// "CCAM-22" (S): the act's type, rounded; -1 when none.
qint16 CTRLCCAM_TypeActe(ContexteApplication& ctx, const QDate& date, const QString& code);
// "TB15-1" (T) for each of the first `nombre` AMO modifiers not blank:
// modAMC receives its AMC type (a position without one stays blank). False
// at the first failure, the positions filled so far kept.
bool CTRLCCAM_TypesModificateurs(ContexteApplication& ctx, const QDate& date,
                                 sheet::tableaumodificateursCCAM& modificateurs, int nombre);
// "CCAM-39" (S): false when the act carries a practice supplement and the
// supplement column is not "C"; true otherwise and when it cannot be asked.
bool CTRLCCAM_SupplementCharge(ContexteApplication& ctx, const QDate& date, const QString& code,
                               const QString& activite, const QString& phase, const QString& colonne);

// "TB11-3" today (failures shown): true with the label when the code is
// listed, compared exactly; libelle is left as it was otherwise.
bool CCAM_LibelleCodeTB113(ContexteApplication& ctx, const QString& code, QString& libelle);

}  // namespace acts
}  // namespace velorand
