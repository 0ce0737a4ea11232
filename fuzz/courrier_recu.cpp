// Received mail decoded into the received files: any bytes give received
// files in the In or Err folder or a refusal that keeps the message; nothing
// is written anywhere else and no scratch file stays.

#include "commun.h"
#include "frame/temporaire.h"
#include "mail/decodeur.h"

using namespace orvosv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::DossierVide("tmp");  // the journal of received messages starts empty
  const std::string recus = fuzz::DossierVide("recus");
  const std::string source = recus + "/source", in = recus + "/In/", err = recus + "/Err/";
  std::filesystem::create_directories(source);
  const std::string octets(reinterpret_cast<const char*>(data), size);
  fuzz::Ecrire(source + "/M00001.txt", octets);

  const int32_t r = messagerie::DecoderMessagesRecus(source, "M*.txt", in, err, "", 0);
  const size_t ecrits = fuzz::NombreDeFichiers(in) + fuzz::NombreDeFichiers(err);
  VERIFIER(fuzz::NombreDeFichiers(recus) == ecrits + fuzz::NombreDeFichiers(source));
  VERIFIER(fuzz::Lire(source + "/orvosv5.tmp") == "<absent>");
  if (r < 0) {
    VERIFIER(fuzz::Lire(source + "/M00001.txt") == octets);
  } else {
    VERIFIER(ecrits >= static_cast<size_t>(r));
  }
  for (std::filesystem::recursive_directory_iterator it(recus), fin; it != fin; ++it)
    if (it->is_regular_file()) {
      const std::string nom = it->path().filename().string();
      VERIFIER(nom.find_first_of("\r\n/\\") == std::string::npos);
    }
  return 0;
}
