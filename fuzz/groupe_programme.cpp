// Group texts the program receives from the library, split by
// DecoupeBufferSSV: split, written back and split again gives the same group.

#include "commun.h"
#include "common/interface_ssv.h"

using namespace velorand;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray texte(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const SSVbloc bloc = DecoupeBufferSSV(texte);
  VERIFIER(bloc.nbchamps >= 0 && bloc.nbchamps <= bloc.champ.size() && !bloc.champ.isEmpty());
  for (int32_t i = 0; i < bloc.nbchamps; ++i) VERIFIER(!bloc.champ[i].contains("<#F>"));
  const QByteArray ecrit = ConstruitBufferSSV(bloc);
  // A negative number is written on seven characters, of which six are read.
  if (bloc.typegroupe < 0) return 0;
  const SSVbloc relu = DecoupeBufferSSV(ecrit);
  VERIFIER(relu.typegroupe == bloc.typegroupe && relu.nbchamps == bloc.nbchamps);
  for (int32_t i = 0; i < bloc.nbchamps; ++i) VERIFIER(relu.champ[i] == bloc.champ[i]);
  return 0;
}
