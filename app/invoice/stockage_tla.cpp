/*
 * Fills the two storage hooks of the terminal's return of visit: one adds a header row on base
 * "stockage", blank but for a "0" key, and returns its number, or 0 on failure; the other records
 * the payments of an invoice. Both dereference ctx.bases, so the bases must be set before either
 * runs.
 */
#include "invoice/stockage_tla.h"

#include "caresheet/references_actes.h"
#include "common/contexte.h"
#include "common/journal.h"
#include "data/bases.h"
#include "invoice/paiements_facture.h"
#include "invoice/stockage.h"

namespace velorand::invoice {

void BrancherStockageTLA(ServicesAires& aires) {
  tla::CrochetsRetourVisite& c = aires.tla.retourVisite;
  c.creerStockage = [](ContexteApplication& ctx) {
    EnteteStockage vide;
    vide.cleidentps = QStringLiteral("0");
    Stockage stockage(*ctx.bases, ctx.dialogues, [&ctx](const QString& l) { EcrireJournal(ctx, l); });
    return stockage.CreerStockage(BaseStockage::Stockage, vide);
  };
  c.enregistrerPaiements = [](ContexteApplication& ctx, qint32 code, qint32 idps) {
    ServicesPaiementsFacture services;
    services.acteDentaireCMU = [&ctx](const QString& acte) { return caresheet::EstActeDentaireCMU(*ctx.bases, acte); };
    services.journal = [&ctx](const QString& l) { EcrireJournal(ctx, l); };
    qint32 numero = code;
    EnregistrerPaiementsFacture(*ctx.bases, ctx.dialogues, numero, idps, services);
  };
}

}  // namespace velorand::invoice
