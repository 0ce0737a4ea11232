/*
 * Builds the journal text of the shared exports from the library's prefix and passes it with a
 * status to terminer, whose result goes back to the caller.
 */
#include "exports_communs.h"

#include "journal_commun.h"

namespace sesam {

unsigned short ExportsCommuns::termLib(bool etaitInitialisee) const {
  return terminer(std::string(prefixe) + "_TermLIB", etaitInitialisee ? 0 : nonInitialisee);
}

unsigned short ExportsCommuns::libererZoneMem(void* zone) const {
  // Only a refused zone is journaled; a successful release returns 0 directly.
  if (!liberer(zone)) return terminer(std::string(prefixe) + "_LibererZoneMem zone inconnue", zoneNonAllouee);
  return 0;
}

// A null argument is journaled as NULL before the call is refused.
unsigned short ExportsCommuns::initTrace(const char* cheminFichier, const char* modeOuverture, unsigned short module,
                                         unsigned char niveau) const {
  return terminer(std::string(prefixe) + "_InitTrace fichier=" + texteJournal(cheminFichier) + " mode=" +
                      texteJournal(modeOuverture) + " module=" + std::to_string(module) +
                      " niveau=" + std::to_string(niveau),
                  cheminFichier && modeOuverture ? 0 : parametreIncorrect);
}

}  // namespace sesam
