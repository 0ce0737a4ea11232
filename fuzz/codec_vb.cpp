// BufferVB text from outside: read, written and read again gives the same
// group; written into a caller's buffer, never past the size given. Added
// straight to a list of groups, it gives the same bytes and the same text.

#include <cstring>
#include <memory>
#include <vector>

#include "codec/tools.h"
#include "commun.h"
#include "meme_groupe.h"

using namespace orvosv;

using fuzz::MemeGroupe;

// The first two bytes: the caller's buffer size; the rest: the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int32_t taille = data[0] | (data[1] << 8);
  // A C string, as callers give it (the type is read up to its first non-digit).
  const std::string texte(reinterpret_cast<const char*>(data) + 2, size - 2);
  auto g = LireBufferVB(texte.c_str(), static_cast<int32_t>(texte.size()));
  VERIFIER(g != nullptr);

  const Octets vb = BufferVB(*g);
  VERIFIER(static_cast<int64_t>(vb.size()) == g->GetLongueurVB());
  auto relu = LireBufferVB(vb.c_str(), static_cast<int32_t>(vb.size()));
  VERIFIER(relu && MemeGroupe(*g, *relu));
  VERIFIER(BufferVB(*relu) == vb);

  DataBlocArray liste;
  liste.AjouterTexteVB(texte.c_str(), static_cast<int32_t>(texte.size()));
  Octets ssv;
  g->AjouterBuffer(ssv);
  VERIFIER(liste.GetCount() == 1 && liste.GetBuffer() == ssv && liste.GetType(0) == g->GetType());

  // The group's own writer, then the list's with the processor's wide path and the portable one.
  for (int chemin = 0; chemin < 3; ++chemin) {
    ChoisirInstructionsLarges(chemin != 2);
    // Exactly taille + 1 bytes: one more written would be past the block;
    // nothing is written after the NUL.
    std::vector<char> tampon(static_cast<size_t>(taille) + 1, '\x55');
    const int32_t n = chemin == 0 ? EcrireBufferVB(*g, tampon.data(), taille) : liste.EcrireBufferVB(0, tampon.data(), taille);
    if (taille < 6 || static_cast<int64_t>(vb.size()) > taille) {
      VERIFIER(n == -2);
    } else {
      VERIFIER(n == static_cast<int32_t>(vb.size()));
      VERIFIER(std::memcmp(tampon.data(), vb.data(), vb.size()) == 0 && tampon[static_cast<size_t>(n)] == '\0');
      for (size_t k = static_cast<size_t>(n) + 1; k < tampon.size(); ++k) VERIFIER(tampon[k] == '\x55');
    }
  }
  ChoisirInstructionsLarges(true);
  return 0;
}
