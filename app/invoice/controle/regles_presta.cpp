/*
 * Adapts the check's own types to the rule functions in data. Rules and agreement coefficients can
 * be asked straight from the tables or through the walk's lectures, which answers repeated codes
 * without a new read. The agreement functions also extend the caller's list, so an act already
 * signalled is not signalled again.
 */
#include "invoice/controle/regles_presta.h"

#include "sheet/etat_feuille.h"
#include "common/contexte.h"
#include "data/bases.h"
#include "invoice/controle/lectures_controle.h"

namespace velorand::invoice {

void ChargerReglesPresta(ContexteApplication& ctx, ReglesPresta& regles, const QString& code) {
  data::ChargerReglesPresta(*ctx.bases, regles, code);
}

void ChargerReglesPresta(ContexteApplication& ctx, ReglesPresta& regles, const QString& code,
                         LecturesControle& lectures) {
  // Empty rules never count as loaded, so a code without rules goes back to lectures each time.
  if (!regles.codeprestation.isEmpty() && code == regles.codeprestation) return;
  regles = lectures.regles(ctx, code);
}

bool NatureInterditePresta(const ReglesPresta& regles, const sheet::facture& f) {
  return data::NatureInterditePresta(regles, {f.smgfse, f.matfse, f.acctfse});
}

int LireCoefficientEntente(ContexteApplication& ctx, ActesEntente& actes, const QString& code,
                           const QString& specialite, float coefficient) {
  // The speciality is compared as a number ("01" is 1); one that is no number matches none.
  bool ok = false;
  const int specia = specialite.trimmed().toInt(&ok);
  if (!ok) return 0;
  QList<data::EntenteSignalee> signalees;
  for (const auto& a : actes) signalees.append({a.first, a.second});
  const qint16 r = data::LireCoefficientEntente(*ctx.bases, signalees, code, specia, coefficient);
  // Only entries added beyond the original size are copied back; those already in the list stay
  // untouched.
  for (qsizetype i = actes.size(); i < signalees.size(); ++i)
    actes.append({signalees[i].codeprestation, signalees[i].coefficient});
  return r;
}

int LireCoefficientEntente(ContexteApplication& ctx, ActesEntente& actes, const QString& code,
                           const QString& specialite, float coefficient, LecturesControle& lectures) {
  // As above and as data::LireCoefficientEntente, the rows from the walk's reads.
  const std::optional<int> specia = lectures.numeroSpecialite(specialite);
  if (!specia) return 0;
  for (const auto& a : actes)
    if (a.first == code && a.second == coefficient) return 0;
  const int r = data::ReponseCoefficientEntente(lectures.coefficientsEntente(ctx, code, *specia), coefficient);
  // Both -1 and -2 list the act, so the same code at the same coefficient gets 0 from the loop
  // above next time.
  if (r != 0) actes.append({code, coefficient});
  return r;
}

}  // namespace velorand::invoice
