// Stand-in for the reader counter library lcc: the card counter and presence
// flag of a reader resource, answered from the simulated reader. A card is
// present while <ressource>.carte is in the reader's folder; its counter is
// the insertion time, so it changes with each insertion as a real counter does.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "lecteur.h"

namespace fs = std::filesystem;

extern "C" {

// mode is kept for the call's shape (the program always gives 2). Returns 0,
// or 1 for a missing argument or a resource name that is not one.
__attribute__((visibility("default"))) int LireCompteurCarte(const char* ressource, int /*mode*/,
                                                             std::int32_t* compteur, std::int32_t* presence,
                                                             std::int32_t* valeur) {
  if (!ressource || !compteur || !presence || !valeur) return 1;
  *compteur = *presence = *valeur = 0;
  const std::string nom(ressource);
  if (!sesam::lecteur::nomValide(nom)) return 1;
  std::error_code ec;
  const fs::path carte = fs::path(sesam::lecteur::dossier()) / (nom + ".carte");
  if (!fs::is_regular_file(carte, ec)) return 0;
  const auto date = fs::last_write_time(carte, ec);
  if (ec) return 0;
  const auto secondes = std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count();
  *presence = 1;
  *compteur = static_cast<std::int32_t>(secondes & 0x7fffffff);
  return 0;
}

}  // extern "C"
