// The DATABLOC exports fed from outside: a group built field by field, taken
// out as bytes and as text into buffers of the size given (never written
// past), loaded back from its bytes, and bytes loaded as they come.

#include <cstring>
#include <vector>

#include "codec/tools.h"
#include "commun.h"
#include "orvosv32.h"

using namespace orvosv;

namespace {

// The current group as the exports give it back, through roomy buffers.
std::string TexteCourant() {
  std::vector<char> t(1 << 17);
  const int32_t n = ORVOSV_DATABLOC_RecupererBufferVB(t.data(), static_cast<int32_t>(t.size()) - 1);
  return n < 0 ? std::string() : std::string(t.data(), static_cast<size_t>(n));
}

}  // namespace

// Input: one mode byte, two bytes of buffer size, then the data. Mode even:
// the data are fields (cut at each 0xFF byte) of a group of type 1000 + mode;
// odd: the data are BufferSSV bytes to load.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Espace();
  if (size < 3) return 0;
  const int mode = data[0];
  const int32_t taille = data[1] | (data[2] << 8);
  const std::string octets(reinterpret_cast<const char*>(data) + 3, size - 3);

  if (mode % 2 == 0) {
    VERIFIER(ORVOSV_DATABLOC_Creer(1000 + mode) == 0);
    DataBloc attendu(static_cast<uint32_t>(1000 + mode));
    for (size_t debut = 0; debut <= octets.size();) {
      size_t fin = octets.find('\xff', debut);
      if (fin == std::string::npos) fin = octets.size();
      const std::string champ = octets.substr(debut, fin - debut);
      VERIFIER(ORVOSV_DATABLOC_AjouterChampBinaire(champ.data(), static_cast<int32_t>(champ.size())) == 0);
      attendu.AddField(champ);
      debut = fin + 1;
    }
    // Bytes into a buffer of exactly `taille` bytes.
    std::vector<char> ssv(static_cast<size_t>(taille) + (taille == 0 ? 1 : 0));
    const int32_t n = ORVOSV_DATABLOC_RecupererBufferSSV(ssv.data(), taille);
    const Octets& voulu = attendu.GetBuffer();
    if (taille <= 0) {
      VERIFIER(n < 0);
    } else if (static_cast<int64_t>(voulu.size()) > taille) {
      VERIFIER(n == ORVOSV_ERR_BUFFER_TROP_PETIT);
    } else {
      VERIFIER(n == static_cast<int32_t>(voulu.size()) && std::memcmp(ssv.data(), voulu.data(), voulu.size()) == 0);
      // Loaded back: the same group.
      const std::string texte = TexteCourant();
      VERIFIER(ORVOSV_DATABLOC_ChargerBufferSSV(ssv.data()) == 0);
      VERIFIER(TexteCourant() == texte);
    }
    // Text into taille + 1 bytes (the NUL after it).
    std::vector<char> vb(static_cast<size_t>(taille) + 1);
    const int32_t m = ORVOSV_DATABLOC_RecupererBufferVB(vb.data(), taille);
    const Octets texte = BufferVB(attendu);
    if (taille <= 0) VERIFIER(m < 0);
    else if (taille < 6 || static_cast<int64_t>(texte.size()) > taille) VERIFIER(m == -2);
    else VERIFIER(m == static_cast<int32_t>(texte.size()) && std::memcmp(vb.data(), texte.data(), texte.size()) == 0);
    return 0;
  }

  // Loading: the caller's bytes hold the whole group its header announces,
  // which is all the export may read.
  DataLen entete;
  if (octets.size() < 3 ||
      !DataLen::Decoder(reinterpret_cast<const unsigned char*>(octets.data()) + 2, octets.size() - 2, entete))
    return 0;
  const size_t annonce = 2 + static_cast<size_t>(entete.GetTaille()) + static_cast<size_t>(entete.GetLen());
  if (annonce > octets.size()) return 0;
  std::vector<char> exact(octets.begin(), octets.begin() + static_cast<std::ptrdiff_t>(annonce));
  VERIFIER(ORVOSV_DATABLOC_Creer(7) == 0);
  const std::string avant = TexteCourant();
  auto reference = DataBloc::Lire(reinterpret_cast<const unsigned char*>(exact.data()), exact.size());
  const int32_t r = ORVOSV_DATABLOC_ChargerBufferSSV(exact.data());
  if (!reference) {
    VERIFIER(r < 0 && TexteCourant() == avant);
  } else {
    VERIFIER(r == 0 && TexteCourant() == BufferVB(*reference));
  }
  return 0;
}
