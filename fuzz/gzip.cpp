// Received parts to decompress: a failed decompression leaves the source and
// the target as they were and no temporary file; a successful one stays
// within the bound; plain data comes out unchanged; and whatever is
// compressed decompresses to itself.

#include "commun.h"
#include "frame/temporaire.h"
#include "zlib/compression.h"

using namespace orvosv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dossier = fuzz::DossierVide("gzip");
  const std::string octets(reinterpret_cast<const char*>(data), size);
  const std::string source = dossier + "/recu.gz", cible = dossier + "/lot";
  fuzz::Ecrire(source, octets);
  fuzz::Ecrire(cible, "ancien lot");
  const std::string temporaire = DossierTemporaire();
  VERIFIER(!temporaire.empty());
  const size_t avant = fuzz::NombreDeFichiers(temporaire);

  const std::uint64_t limite = 1 << 16;
  const ResultatGZ r = ZLIB_DecompresserGZ(source, cible, limite);
  VERIFIER(fuzz::Lire(source) == octets);
  VERIFIER(fuzz::NombreDeFichiers(temporaire) == avant);
  VERIFIER(fuzz::NombreDeFichiers(dossier) == 2);
  if (r != ResultatGZ::Fait) {
    VERIFIER(fuzz::Lire(cible) == "ancien lot");
  } else {
    const std::string sortie = fuzz::Lire(cible);
    VERIFIER(sortie.size() <= limite);
    const bool gzip = size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
    if (!gzip) VERIFIER(sortie == octets);
  }

  // Round trip.
  const std::string lot = dossier + "/lot-a-envoyer";
  fuzz::Ecrire(lot, octets);
  std::string gz;
  VERIFIER(ZLIB_CompresserGZ(lot, gz));
  const std::string retour = dossier + "/retour";
  VERIFIER(ZLIB_DecompresserGZ(gz, retour, size + 1) == ResultatGZ::Fait);
  VERIFIER(fuzz::Lire(retour) == octets);
  std::remove(gz.c_str());
  VERIFIER(fuzz::NombreDeFichiers(temporaire) == avant);
  return 0;
}
