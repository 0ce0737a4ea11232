// Self tests for the developers: the group codec round trip, an FSE and a lot
// run against the SSV library, and the received-mail decoder. Their effects
// show in the block trace, the output list and the received-file folders.

#include <string>

#include "codec/databloc.h"
#include "codec/tools.h"
#include "frame/erreurs.h"
#include "frame/parametres.h"
#include "mail/decodeur.h"
#include "orvosv32.h"
#include "traces/tracerbloc.h"
#include "velorand/workspace.h"

namespace orvosv {
namespace {

// The nine values of the sample group 1034: their lengths make a field area of 594 bytes.
Octets Valeurs(int i) {
  switch (i) {
    case 0: return "AB123011";
    case 1: return "SESAM-Vitale";
    case 2: return "GIE";
    case 3: return "5 RUE DEMO";     // street line, 10 characters
    case 4: return "";
    case 5: return "99999";          // postcode
    case 6: return "VILLE-DEMO CE";  // town, 13 characters
    case 7: return "0100000000";     // telephone
    default: return "<" + std::string(520, '-') + ">";
  }
}

// The group's BufferSSV bytes written by hand, not by the codec.
Octets GroupeEcritALaMain() {
  Octets b("\x04\x0A\x82\x02\x52", 5);
  for (int i = 0; i < 8; ++i) {
    const Octets v = Valeurs(i);
    b += static_cast<char>(v.size());
    b += v;
  }
  b += Octets("\x82\x02\x0A", 3);
  b += Valeurs(8);
  return b;
}

}  // namespace
}  // namespace orvosv

using namespace orvosv;

extern "C" {

int32_t ORVOSV_TestDataBloc(void) try {
  const Octets octets = GroupeEcritALaMain();
  auto pdb = DataBloc::Lire(octets);
  if (!pdb) {
    RapportDiagnostic("pdb != NULL");
    return 0;
  }
  for (int32_t i = 3; i <= 5 && i < pdb->GetFieldsCount(); ++i) (void)pdb->GetField(i);
  TracerBloc(*pdb, Ansi("Décomposition du bloc original").c_str(), false);

  auto pdb2 = DataBloc::Lire(pdb->GetBuffer());
  if (!pdb2) {
    RapportDiagnostic("pdb2 != NULL");
    return 0;
  }
  TracerBloc(*pdb2, Ansi("Récupération du bloc original et création d'une copie").c_str(), false);
  if (pdb->GetAlphaType() != pdb2->GetAlphaType()) RapportDiagnostic("pdb.GetAlphaType() == pdb2.GetAlphaType()");

  DataBloc manuel(1034);
  for (int i = 0; i < 9; ++i) manuel.AddField(Valeurs(i));
  TracerBloc(manuel, Ansi("Création manuelle d'un bloc identique à l'original").c_str(), false);
  if (auto copie = DataBloc::Lire(manuel.GetBuffer()))
    TracerBloc(*copie, Ansi("Récupération du bloc manuel et création d'une copie").c_str(), false);
  return 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TestDataBloc");
}

int32_t ORVOSV_TestFse(void) try {
  ORVOSV_CommencerFSE();
  ORVOSV_CommencerFSE();
  return ORVOSV_TerminerFSE("CPS", "Vitale", nullptr, 1, 3);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TestFse");
}

int32_t ORVOSV_TestLot(void) try {
  ORVOSV_CommencerLot();
  ORVOSV_CommencerLot();
  return ORVOSV_TerminerLot("CPS1", "SV2", "Hello world");
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TestLot");
}

int32_t ORVOSV_Test(int32_t) try {
  messagerie::DecoderMessagesRecus(velorand::workspace::localPath("C:\\temp\\BAL\\99925072\\In\\"), "et*.*",
                                   "C:\\temp\\BAL.OUT\\00000000\\In\\", "C:\\temp\\BAL.OUT\\00000000\\Err",
                                   "SV/00000", 0);
  return 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_Test");
}

}  // extern "C"
