// One-entry zip archives from outside: a failed extraction leaves the target
// as it was and no temporary file beside it; what is zipped unzips to itself.

#include "commun.h"
#include "orvosv32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dossier = fuzz::DossierVide("zip");
  const std::string octets(reinterpret_cast<const char*>(data), size);
  const std::string archive = dossier + "/recu.zip", cible = dossier + "/lot";
  fuzz::Ecrire(archive, octets);
  fuzz::Ecrire(cible, "ancien lot");
  const int32_t r = ORVOSV_ZLIB_Decompresser_ZIP(archive.c_str(), cible.c_str());
  VERIFIER(fuzz::Lire(archive) == octets);
  VERIFIER(fuzz::NombreDeFichiers(dossier) == 2);
  if (r != 0) VERIFIER(fuzz::Lire(cible) == "ancien lot");

  const std::string lot = dossier + "/a-envoyer", zip = dossier + "/envoi.zip", retour = dossier + "/retour";
  fuzz::Ecrire(lot, octets);
  VERIFIER(ORVOSV_ZLIB_Compresser_ZIP(lot.c_str(), zip.c_str()) == 0);
  VERIFIER(ORVOSV_ZLIB_Decompresser_ZIP(zip.c_str(), retour.c_str()) == 0);
  VERIFIER(fuzz::Lire(retour) == octets);
  return 0;
}
