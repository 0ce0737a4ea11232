#pragma once
// The SRT controls of one CCAM act (or NGAP code) of the detailed entry, and
// the two rules over all its work lines (compatibility, association). A
// refusal (-99) is never shown; a failure is shown or only logged, as each
// control says. The work lines are ctx.actes.saisiedetail's; errors go to
// ctx.actes.erreursCCAM.

#include <QDate>
#include <QString>

namespace velorand {

struct ContexteApplication;

namespace acts {

// naissance: the beneficiary's birth date as "yyyymmdd0000".
bool CTRLCCAM_AgeModificateur(ContexteApplication& ctx, const QDate& date, const QString& modificateur,
                              const QString& naissance);
// False at once, nothing asked, for a blank act code; failures only logged.
bool CTRLCCAM_Executant(ContexteApplication& ctx, const QDate& date, const QString& specialite, const QString& code,
                        const QString& activite);
bool CTRLCCAM_NatureAssurance(ContexteApplication& ctx, const QDate& date, const QString& nature, const QString& code);
bool CTRLCCAM_AgeActe(ContexteApplication& ctx, const QDate& date, const QString& naissance, const QString& code,
                      const QString& activite, const QString& phase);
// True when the NGAP code may be used.
bool CTRLCCAM_CodageCCAMObligatoire(ContexteApplication& ctx, const QDate& date, const QString& specialite,
                                    const QString& code);
// "C-Radio" only for an act "CCAM-40a" says needs a radiology approval.
bool CTRLCCAM_AgrementRadio(ContexteApplication& ctx, const QDate& date, const QString& code, const QString& activite,
                            const QString& agrement);
// Rule "C-Dent" on the teeth of work line `ligne`: one error (slot 22) per
// refused tooth; false only when the rule could not be applied.
bool CTRLCCAM_NumerosDents(ContexteApplication& ctx, const QDate& date, qint32 ligne);

// "C-Compatibilite" and "C-Association" over every work line: true when the
// rule ran and found no error.
bool CTRLCCAM_CompatibiliteActes(ContexteApplication& ctx, const QDate& date);
bool CTRLCCAM_Association(ContexteApplication& ctx, const QDate& date);

}  // namespace acts
}  // namespace velorand
