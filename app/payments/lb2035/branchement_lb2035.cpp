#include "payments/lb2035/branchement_lb2035.h"

#include "common/contexte.h"
#include "payments/lb2035/ecriture_lb2035.h"
#include "payments/lb2035/facture_stockee_lb2035.h"
#include "payments/lb2035/suppression_lb2035.h"
#include "payments/lb2035/tables_lb2035.h"
#include "payments/lb2035/transfert_rsp.h"

namespace velorand::payments::lb2035 {

void BrancherLienLb2035(ServicesAires& services) {
  services.feuille.banquesLb2035 = &ChargerBanquesLb2035;
  services.transmission.transfertRSPLb2035 = [](ContexteApplication& ctx, qint32 identrsp, int mode,
                                                const QString& chenoemie) {
    return TransfertRSPLb2035(ctx, identrsp, mode, CheminLocal(ctx.espace, chenoemie));
  };
  services.transmission.suppressionFSELb2035 = [](ContexteApplication& ctx, qint32 numero) {
    SupprimerFSELb2035(ctx, numero);
  };
  services.tla.transfertFactureLb2035 = &TransfertFactureStockeeLb2035;
}

}  // namespace velorand::payments::lb2035
