/*
 * Gathers the acts billed on one entry line, sends them to the "C-Base" rule as numbered groups
 * and writes the bases it answers back into those same acts. The position of an act in the local
 * list, counted from 1, is the only link between what is sent and what comes back. Nothing is
 * written to the sheet until the answer code has been found to be 0.
 */
#include "xmlimport/actes_xml.h"

#include "acts/question_srt.h"
#include "common/contexte.h"

#include <cmath>

namespace velorand::xmlimport {

namespace {

Montant Centimes(const std::optional<QByteArray>& champ) {
  // An absent field counts as 0 cents.
  return Montant::DepuisCentimes(champ ? std::llround(acts::NombreTete(*champ)) : 0);
}

}  // namespace

bool AppliquerRegleBaseXML(ContexteApplication& ctx, int d, const QString& convention, const QDate& date) {
  if (ctx.cartes.cps.situec <= 0 || d < 0 || d > sheet::DerniereLigne) return false;
  sheet::EtatFeuille& feuille = ctx.feuille;
  const sheet::lignesaisie& l = feuille.saisiefse[static_cast<std::size_t>(d)];
  QList<sheet::prestation_facturee*> actes;
  // A 0 ends the slots, and a slot out of range is skipped without using up a number: with 4, 7,
  // 0, act 1 is prest[4] and act 2 is prest[7].
  for (qint16 k : l.prestfac) {
    if (k == 0) break;
    if (k >= 1 && k <= sheet::DernierEmplacementLibre) actes << &feuille.facfse.prest[static_cast<std::size_t>(k)];
  }
  QString numero = l.executantligne.numident.trimmed(), cle = l.executantligne.cleident.trimmed();
  // Number and key are replaced together, so that both come from the same source.
  if (numero.isEmpty()) {
    numero = ctx.cartes.cps.champSituation(8);
    cle = ctx.cartes.cps.champSituation(9);
  }
  QList<acts::GroupeRegle> zone{
      {acts::Groupe(3400, {convention, QString::number(ctx.cartes.praticien.caissepraticien)}), true}};
  const QString jour = acts::DateRegleSRT(date);
  for (int n = 1; n <= actes.size(); ++n) {
    const sheet::prestation_facturee& p = *actes[n - 1];
    const QString rang = QString::number(n);
    zone.append({acts::Groupe(3420, {rang, jour, QString::number(l.lieuexec), QString(), p.presta, p.activiteCCAM,
                                      p.phasetraitementCCAM, p.modCCAM.modAMO[1].trimmed(),
                                      p.modCCAM.modAMO[2].trimmed(), p.modCCAM.modAMO[3].trimmed(),
                                      p.modCCAM.modAMO[4].trimmed(), p.associationCCAM.trimmed(),
                                      p.remboursementexceptionnelCCAM.trimmed(), p.supplementchargeCCAM.trimmed(),
                                      numero, cle}),
                 false});
    zone.append({acts::Groupe(3411, {rang, QString::number(Montant::ArrondiMontant(p.prixunitaire).centimes())}),
                 true});
  }
  const acts::ReponseSRT r = acts::AppliquerRegleSRT(ctx, QStringLiteral("C-Base"), zone);
  if (r.code != 0) return false;
  // Each base goes to the act its group names.
  for (int j = 0; j < r.groupes.size(); ++j) {
    if (r.type(j) != 3421) continue;
    const std::optional<qint32> n = acts::EntierSRT(r.champ(j, 0));
    // The number comes from the answer and is checked before it indexes actes, which counts from
    // 0.
    if (!n || *n < 1 || *n > actes.size()) continue;
    sheet::prestation_facturee& p = *actes[*n - 1];
    if (p.donneeforcee[2]) {
      p.baserembthAMO = p.baseremb;
    } else {
      p.baseremb = Centimes(r.champ(j, 1));
      p.baserembthAMO = Centimes(r.champ(j, 3));
    }
    p.baserembhorsforfait = Centimes(r.champ(j, 2));
  }
  return true;
}

}  // namespace velorand::xmlimport
