#pragma once
// The SRT pricing rules of the CCAM acts: on the detailed entry's work lines
// (unit price, bases, exoneration of one line or of them all) and on the
// care sheet's act slots (the three invoice-wide rules C-Pu, C-Base and
// C-exofacture, and the two exoneration rules of one act). A rule's answer
// changes only the lines or acts it names, never a value given by hand.

#include "acts/etat_actes.h"
#include "pricing/remboursement_detail.h"
#include "pricing/remboursements_feuille.h"

#include <QDate>
#include <QString>

namespace velorand {

struct ContexteApplication;
struct ServicesAires;

namespace acts {

// Work lines of `detail` (line w is detail.lignesCCAM[w - 1]).

// "C-ExoActe" for line `ligne`: true when the rule ran; the rate and
// justification it gave (0 and empty when none).
bool CTRLCCAM_ExoActeLigne(ContexteApplication& ctx, SaisieDetaillee& detail, const QString& convention, qint32 ligne,
                           const QDate& date, qint16& taux, QString& justification);
// "C-ExoPrevention" for line `ligne`: false at once without a prevention
// action; true when the rule's code was accepted.
bool CTRLCCAM_ExoPreventionLigne(ContexteApplication& ctx, SaisieDetaillee& detail, qint32 ligne, const QDate& date,
                                 qint16& taux, QString& justification);
// "C-Pu" for line `ligne` (sent as line "1"): its unit price unless given by hand.
bool CTRLCCAM_PrixUnitaireLigne(ContexteApplication& ctx, SaisieDetaillee& detail, const QString& convention,
                                qint32 ligne, const QDate& date);
// "C-Base" for every line: the three bases (a base given by hand stays).
bool CTRLCCAM_BaseLigne(ContexteApplication& ctx, SaisieDetaillee& detail, const QString& convention,
                        const QDate& date);
// "C-exofacture" for every line: justification and rate unless given by hand.
// Always false.
bool CTRLCCAM_ExoFactureParametres(ContexteApplication& ctx, SaisieDetaillee& detail, const QDate& date,
                                   const QString& indicateur, const QString& convention);

// The care sheet's CCAM acts (ctx.feuille), with a chosen beneficiary and a
// billing situation. The warnings of C-Pu and C-Base show once per sheet.
void CTRLCCAM_PrixUnitaireFacture(ContexteApplication& ctx, const QString& convention);
void CTRLCCAM_BaseFacture(ContexteApplication& ctx, const QString& convention);
void CTRLCCAM_ExoFacture(ContexteApplication& ctx, const QString& convention);
// One act: true when the rule gave a rate (the out values are set only then).
bool CTRLCCAM_ExoPrevention(ContexteApplication& ctx, const QDate& date, const QString& code, qint16& taux,
                            QString& justification);
// slot: the act's slot, whose topexofacture takes the indicator answered.
bool CTRLCCAM_ExoActe(ContexteApplication& ctx, qint32 slot, const QString& convention, const QDate& date,
                      const QString& code, bool ccam, Montant base, Montant baseHorsForfait, Montant baseTheorique,
                      qint16& taux, QString& justification);

// The convention code of the billing situation (field 12).
QString ConventionSituation(const ContexteApplication& ctx);

// The rules above as the pricing asks them.
class ReglesCCAMSRT : public pricing::ReglesCCAMFeuille, public pricing::ServicesDetailCCAM {
 public:
  explicit ReglesCCAMSRT(ContexteApplication& ctx) : ctx_(ctx) {}
  void PrixUnitaireFacture(sheet::EtatFeuille& etat) override;
  void BaseFacture(sheet::EtatFeuille& etat) override;
  void ExoFacture(sheet::EtatFeuille& etat) override;
  bool ExoPrevention(const QDate& date, const QString& code, int& taux, QString& justification) override;
  bool ExoActe(long ligne, bool emplacement, const QString& convention, const QDate& date, const QString& code, bool ccam,
               Montant base, Montant baseHorsForfait, Montant baseTheorique, int& taux,
               QString& justification) override;
  bool BaseLigne(SaisieDetaillee& detail, const QString& convention, const QDate& date) override;
  bool ExoFactureParametres(SaisieDetaillee& detail, const QDate& date, const QString& indicateur,
                            const QString& convention) override;

 private:
  ContexteApplication& ctx_;
};

// Gives ReglesCCAMSRT to the sheet's computation (services.tarification.reglesCCAM).
void BrancherReglesCCAM(ServicesAires& services);

}  // namespace acts
}  // namespace velorand
