/*
 * Shows error codes in message boxes when the AffichageMessages option is on, handing each code
 * back unchanged, and turns an exception caught in an export into a return code.
 */
#include "frame/erreurs.h"
#include "orvosv32.h"

#include <cstdio>

#include "frame/parametres.h"
#include "platform/messagebox.h"

namespace orvosv {

const std::string& TitreBoiteSV() {
  static const std::string titre = Ansi("Bibliothèque SESAM-Vitale - [ORVOSV32.DLL]");
  return titre;
}

int32_t ErreurInterneSV(int32_t code) {
  if (code >= 0) return code;
  if (LireOption("AffichageMessages", 0) != 0) {
    char texte[64];
    std::snprintf(texte, sizeof texte, "ERREUR INTERNE  (%ld)", static_cast<long>(code));
    platform::AfficherBoite(TitreBoiteSV(), texte);
  }
  return code;
}

// The unsigned code widens without a sign: 0xF001 returns 61441, never a negative value.
int32_t ErreurBibliothequeSV(uint16_t code) {
  if (code != 0 && LireOption("AffichageMessages", 0) != 0) {
    char texte[64];
    std::snprintf(texte, sizeof texte, "ERREUR : 0x%X (%u)", static_cast<unsigned>(code), static_cast<unsigned>(code));
    platform::AfficherBoite(TitreBoiteSV(), texte);
  }
  return code;
}

void RapportDiagnostic(const char* condition) { std::fprintf(stderr, "orvosv32: condition fausse: %s\n", condition); }

}  // namespace orvosv

namespace orvosv {

int32_t ExceptionDansExport(const char* nomExport) noexcept {
  const char* cause = nullptr;
  try {
    // Rethrown to sort it by type, so call this only from a catch block: with no current
    // exception, the process terminates.
    throw;
  } catch (const std::bad_alloc&) {
    cause = "mémoire insuffisante";
  } catch (const std::exception& e) {
    // Still valid after this handler, since the caller's catch block keeps the exception alive.
    cause = e.what();
  } catch (...) {
    cause = "exception inconnue";
  }
  std::fprintf(stderr, "%s : erreur interne (%s)\n", nomExport, cause);
  return ORVOSV_ERR_INTERNE;
}

}  // namespace orvosv
