/*
 * Answers pricing's questions about the card coverage at one act's dates, and turns a card fault
 * into an empty answer so that the run can go on. The call operator first tries the single walk
 * that gives both codes, then falls back to one query per code. The text of the first fault stays
 * in the object from call to call until signalerErreur shows and clears it, so that call belongs
 * after the pricing run.
 */
#include "cards/rights/couverture_datee.h"

#include "common/contexte.h"
#include "common/dialogues.h"
#include "common/erreur.h"

namespace velorand::cards::rights {

// When one code is asked for, the other field comes back empty rather than at its usual default,
// so the caller must read just what it asked for.
std::optional<CouvertureCarte> CouvertureDateeCarte::operator()(const QDate& reference, const QDate& date,
                                                                         bool serie, CodesCouverture quoi) {
  ContexteApplication& ctx = source_.ctx;
  const int b = ctx.cartes.benec;
  // Ranks start at 1, so 0 or a rank past the list means there is no one to answer for.
  if (b < 1 || b > ctx.cartes.vitale.benef.size()) return std::nullopt;
  try {
    // Copies of the card fields: a layout-0 re-read replaces the card data
    // and hands the refreshed field back through them.
    CouvertureCarte c{QString(), QString()};
    // Both codes of one period: one date choice and one walk.
    if (quoi == CodesCouverture::LesDeux)
      if (const auto codes = CodesBenefEnUneFois(source_, b, reference, serie, date)) {
        // Padding then cutting gives exactly four characters: "100" becomes "0100", and "00100"
        // also becomes "0100".
        c.situation = codes->second.rightJustified(4, QLatin1Char('0')).right(4);
        c.ald = codes->first.left(1);
        return c;
      }
    if (quoi != CodesCouverture::ALD) {
      QString champSituation = ctx.cartes.vitale.beneficiaire(b).codeSituation;
      QDate ref = reference;
      const QString situation = serie ? CodeSituationBenefSerie(source_, b, champSituation, ref, date)
                                      : CodeSituationBenef(source_, b, champSituation, ref, date);
      c.situation = situation.rightJustified(4, QLatin1Char('0')).right(4);
    }
    if (quoi != CodesCouverture::Situation) {
      QString champALD = ctx.cartes.vitale.beneficiaire(b).codeALD;
      QDate ref = reference;
      const QString ald = serie ? CodeALDBenefSerie(source_, b, champALD, ref, date)
                                : CodeALDBenef(source_, b, champALD, ref, date);
      c.ald = ald.left(1);
    }
    return c;
  } catch (const Erreur& e) {
    // Several acts can meet a fault in one run; keeping the first text gives the user one message
    // instead of the last fault.
    if (erreur_.isEmpty()) erreur_ = e.description();
    return std::nullopt;
  }
}

CouvertureDatee CouvertureDateeCarte::fonction() {
  return [this](const QDate& reference, const QDate& date, bool serie, CodesCouverture quoi) {
    return (*this)(reference, date, serie, quoi);
  };
}

void CouvertureDateeCarte::signalerErreur(Dialogues& dialogues) {
  if (erreur_.isEmpty()) return;
  dialogues.message(QStringLiteral("Velorand"),
                    QStringLiteral("Les droits de la carte Vitale n'ont pas pu être lus à la date des actes ; la "
                                   "couverture lue sur la carte est appliquée.\r\n") +
                        erreur_,
                    Dialogues::Icone::Exclamation);
  erreur_.clear();
}

}  // namespace velorand::cards::rights
