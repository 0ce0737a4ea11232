/*
 * Binds the application context into three callbacks, through which the convention settings reach
 * the transmission's folders, mail address and file processing.
 */
#include "transmission/messagerie/reglages_conventions.h"

#include "transmission/envoi/boites.h"
#include "transmission/envoi/reception.h"
#include "transmission/messagerie/envoi_lots.h"

namespace velorand::transmission {

rules::complementaires::ServicesImportConventions ServicesReglagesConventions(
    ContexteApplication& ctx, std::function<int(const QString&, int)> importer) {
  rules::complementaires::ServicesImportConventions s;
  // The callbacks keep this bare pointer, so the context must outlive the returned services.
  ContexteApplication* c = &ctx;
  s.dossierConventions = [c](const QString& noidentfac) { return CheminsBALPraticien(*c, noidentfac, DossierBAL::Conv); };
  s.adresseMail = [c](qint32 idps) { return messagerie::AdresseMailPraticien(*c, idps); };
  // The closure owns `importer` from here on, so it stays callable after this function returns.
  s.traiterFichiers = [c, importer = std::move(importer)] { TraiterFichiersConventions(*c, true, importer); };
  return s;
}

}  // namespace velorand::transmission
