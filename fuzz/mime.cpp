// Received messages of the ISP transport, parsed with their MIME parts: any
// bytes parse or are refused; a part is written out only when it is whole
// base64, and nothing is left behind for a part that is refused.

#include "commun.h"
#include "wanadoo/ftua.h"

using namespace orvosv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dossier = fuzz::DossierVide("mime");
  const std::string message = dossier + "/M00001.txt";
  fuzz::Ecrire(message, std::string(reinterpret_cast<const char*>(data), size));
  ftua::MessagePtr m;
  std::string expediteur, sujet, date;
  int parties = -1;
  const int32_t r = ftua::AnalyserMessage(message, m, expediteur, sujet, date, parties);
  if (r != 0) {
    VERIFIER(!m);
    return 0;
  }
  VERIFIER(m && parties >= 0);
  for (int n = 0; n <= parties + 1 && n < 20; ++n) {
    const std::string sortie = dossier + "/partie" + std::to_string(n);
    std::string type, contenu;
    const int32_t e = ftua::ExtrairePartie(m.get(), n, sortie, type, contenu);
    VERIFIER(type.find_first_of("\r\n") == std::string::npos && contenu.find_first_of("\r\n") == std::string::npos);
    if (e == 0) VERIFIER(fuzz::Lire(sortie) != "<absent>");
    else VERIFIER(fuzz::Lire(sortie) == "<absent>");
    if (n > parties) VERIFIER(e == ftua::kPartieInvalide);
  }
  ftua::LibererMessage(m);
  VERIFIER(fuzz::Lire(message).size() == size);
  return 0;
}
