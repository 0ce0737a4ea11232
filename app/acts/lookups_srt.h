#pragma once
// The small questions to the SRT CCAM reference that act entry, pricing and
// invoice building ask: whether an act exists at a date, its labels, unit
// price, regroupement code, practice supplement, activities, phases, the
// modifiers, the association and regroupement codes, its CCAM-10 value.
// Each asks SRT again (nothing is cached) and gives its fixed no-value answer
// when SRT has no usable answer: never an error. Messages appear only where
// a question shows the service library's message (GestionErreurSV).

#include "common/montant.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace velorand {

struct ContexteApplication;

namespace acts {

// Cents given as text by SRT, in euros: the text's leading number / 100
// (0 for a text without a number), rounded to the cent.
Montant CCAM_CentimesEnMontant(const QByteArray& texte);

// "CCAM-37" at the date with (code, activity, phase): the unit price;
// modifie: the answer holds a second group 3130 (the reference was changed).
// 0 and modifie false when SRT cannot answer.
Montant CCAM_PrixUnitaireSRT(ContexteApplication& ctx, const QString& code, const QString& activite,
                             const QString& phase, const QDate& date, bool& modifie);
// "CCAM-8" (long) or "CCAM-7" (short label) today; empty when none.
QString CCAM_LibelleSRT(ContexteApplication& ctx, bool libelleLong, const QString& code);
// "CCAM-1" at the date: the act is in the reference at that date. Failures
// of the input zone are shown; any failure of the question answers false.
bool CCAM_ActeExisteSRT(ContexteApplication& ctx, const QDate& date, const QString& code);
// "CCAM-42" at the date: the regroupement code, trimmed; empty when none.
QString CCAM_CodeRegroupementSRT(ContexteApplication& ctx, const QString& code, const QString& activite,
                                 const QDate& date);
// "CCAM-39" at the date: the practice supplement; 0 when none.
Montant CCAM_SupplementCabinetSRT(ContexteApplication& ctx, const QString& code, const QString& activite,
                                  const QString& phase, const QDate& date);
// The supplement applies (the act's CCAM-22 type is "3" or not given, and
// CCAM-39 gives an amount, 0 included); montant receives it, else 0.
bool CCAM_SupplementCabinetApplicable(ContexteApplication& ctx, const QString& code, const QString& activite,
                                      const QString& phase, const QDate& date, Montant& montant);
// "TB09-1": the two modifiers may go together. Both are trimmed in place; an
// empty one answers true without asking.
bool CCAM_ModificateursCompatibles(ContexteApplication& ctx, QString& modificateur1, QString& modificateur2,
                                   const QDate& date);
// "CCAM-2": the activity is one of the act's (empty: true; more than one
// character once trimmed: false, nothing asked). Failures only logged.
bool CCAM_ActivitesActe(ContexteApplication& ctx, const QDate& date, const QString& activite, const QString& code);
// "CCAM-4a": the phase is below the activity's number of phases (empty:
// true; more than one character: false). Compared as numbers.
bool CCAM_PhasesActe(ContexteApplication& ctx, const QDate& date, const QString& phase, const QString& code,
                     const QString& activite);
// "TB13-1" / "TB02-2": the regroupement / association code is listed (empty:
// true, nothing asked). Failures shown.
bool CCAM_CodesRegroupement(ContexteApplication& ctx, const QString& code, const QDate& date);
bool CCAM_ListeTB022(ContexteApplication& ctx, const QString& code, const QDate& date);
// "TB11-1" and "TB11-2": the modifier changes the price (a flat amount other
// than 0 or a coefficient other than 1000). Failures only logged.
bool CCAM_ModificateurTarifant(ContexteApplication& ctx, const QDate& date, const QString& modificateur);
// "TB15-2": the number of modifier positions; 0 when none. Failures shown.
qint16 CCAM_NombreModificateursSRT(ContexteApplication& ctx, const QDate& date);
// "CCAM-10" today: its first field ("Non pris en charge"...); empty when none.
QString CCAM_ConsulterCCAM10(ContexteApplication& ctx, const QString& code);

}  // namespace acts
}  // namespace velorand
