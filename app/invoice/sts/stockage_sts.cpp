/*
 * Gathers typed copies of the sheet's STS groups in memory, then writes them as rows of
 * stockage_STS inside a transaction. The list is filled in a fixed order: the invoice formula, the
 * act formulas line by line, the input groups, then the output groups. Rows are inserted in that
 * same order, each block serialised to text by ConstruitBufferSSV.
 */
#include "invoice/sts/stockage_sts.h"

#include "caresheet/parcours_actes.h"
#include "common/contexte.h"
#include "invoice/groups/sources_entete.h"
#include "data/bases.h"
#include "common/texte_ansi.h"

#include <QSqlQuery>

namespace velorand::invoice {

int StockerGroupesSTS(ContexteApplication& ctx, qint32 codestock, const ReglagesFacture& reglages) {
  if (reglages.stockergroupes == 0) return 0;
  QList<QPair<QString, SSVbloc>> lignes;
  const auto entree = [&lignes](const SSVbloc& g) { lignes.append({QStringLiteral("E"), g}); };
  const sheet::facture& f = ctx.feuille.facfse;
  if (f.FormuleSTSfacture.typegroupe != 0) entree(f.FormuleSTSfacture);
  sheet::ParcourirLignes(ctx.feuille.saisiefse, [&](int l) {
    const sheet::lignesaisie& ligne = ctx.feuille.saisiefse[static_cast<std::size_t>(l)];
    for (int j = 0; j < sheet::DerniereLigne; ++j) {
      const qint16 k = ligne.prestfac[static_cast<std::size_t>(j)];
      // A zero ends the line's list of slots: with prestfac 2, 5, 0, the formulas of prest[2] and
      // prest[5] are looked at and the rest is not read.
      if (k == 0) break;
      // An out-of-range slot is skipped before it can index prest, and the slots after it are
      // still read.
      if (k < 1 || k > sheet::DernierEmplacement) continue;
      const SSVbloc& formule = f.prest[static_cast<std::size_t>(k)].FormuleSTSacte;
      if (formule.typegroupe != 0) entree(formule);
    }
    return true;
  });
  for (const SSVbloc& g : ctx.feuille.sts.groupesentreeSTS)
    if (g.typegroupe == 60 || g.typegroupe == 3500 || g.typegroupe == 3700 || g.typegroupe == 3730 ||
        g.typegroupe == 3770)
      entree(g);
  for (const SSVbloc& g : ctx.feuille.sts.groupessortieSTS)
    if (g.typegroupe != 0) lignes.append({QStringLiteral("S"), g});
  if (lignes.isEmpty() || !ctx.bases) return 0;

  int ecrites = 0;
  ctx.bases->enTransaction(
      [&] {
        // Reset inside the body, so that running it again would not add to an earlier count.
        ecrites = 0;
        QSqlQuery q = ctx.bases->executer(QStringLiteral("SELECT COUNT(*) FROM stockage_STS WHERE SSTS_CODE_STOCK = ?"),
                                          {codestock});
        if (q.next() && q.value(0).toInt() > 0) return;
        for (const auto& [type, g] : lignes) {
          ctx.bases->executer(
              QStringLiteral("INSERT INTO stockage_STS (SSTS_CODE_STOCK, SSTS_TYPE, SSTS_SSVBLOC) VALUES (?, ?, ?)"),
              {codestock, type, depuisAnsi(ConstruitBufferSSV(g))});
          ++ecrites;
        }
      },
      {QStringLiteral("facturation")});
  return ecrites;
}

}  // namespace velorand::invoice
