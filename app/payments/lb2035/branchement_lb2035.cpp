#include "payments/lb2035/branchement_lb2035.h"

#include "caresheet/formsoin/listes_paiement.h"
#include "common/contexte.h"
#include "payments/lb2035/ecriture_lb2035.h"
#include "payments/lb2035/facture_stockee_lb2035.h"
#include "payments/lb2035/suppression_lb2035.h"
#include "payments/lb2035/tables_lb2035.h"
#include "payments/lb2035/transfert_rsp.h"
#include "transmission/retours/tables_rsp.h"
#include "tla/comptabilite_tla.h"
#include "transmission/suppression_facture.h"

namespace velorand::lb2035 {

void BrancherLienLb2035() {
  DefinirBanquesLb2035(&ChargerBanquesLb2035);
  transmission::retours::DefinirTransfertRSPLb2035(
      [](ContexteApplication& ctx, qint32 identrsp, int mode, const QString& chenoemie) {
        return TransfertRSPLb2035(ctx, identrsp, mode, CheminLocal(ctx.espace, chenoemie));
      });
  transmission::DefinirSuppressionFSELb2035(
      [](ContexteApplication& ctx, qint32 numero) { SupprimerFSELb2035(ctx, numero); });
  tla::DefinirTransfertFactureStockeeLb2035(&TransfertFactureStockeeLb2035);
}

}  // namespace velorand::lb2035
