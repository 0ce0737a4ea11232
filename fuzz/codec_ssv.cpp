// BufferSSV bytes from outside: the zone walk agrees with a plain walk by
// DataBloc::Lire, and every group read comes back the same through its byte
// form and its text form.

#include <memory>
#include <vector>

#include "codec/tools.h"
#include "commun.h"
#include "meme_groupe.h"

using namespace orvosv;

using fuzz::MemeGroupe;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::unique_ptr<DataBloc>> parcourus;
  const bool ok = ParcourirZone(data, size, [&](std::unique_ptr<DataBloc> b) { parcourus.push_back(std::move(b)); });

  // The reference walk: one group after the other, by the bytes each took.
  std::vector<std::unique_ptr<DataBloc>> reference;
  bool okReference = true;
  for (size_t pos = 0; pos < size;) {
    size_t pris = 0;
    auto b = DataBloc::Lire(data + pos, size - pos, &pris);
    if (!b) {
      okReference = false;
      break;
    }
    VERIFIER(pris >= 3 && pris <= size - pos);
    VERIFIER(static_cast<int64_t>(pris) >= b->GetBlocLen());
    reference.push_back(std::move(b));
    pos += pris;
  }
  VERIFIER(ok == okReference);
  VERIFIER(parcourus.size() == reference.size());
  for (size_t i = 0; i < parcourus.size(); ++i) VERIFIER(MemeGroupe(*parcourus[i], *reference[i]));

  for (auto& g : parcourus) {
    // Bytes: re-encoded in the shortest form, read back whole.
    const Octets ssv = g->GetBuffer();
    VERIFIER(static_cast<int64_t>(ssv.size()) == g->GetBlocLen());
    size_t pris = 0;
    auto relu = DataBloc::Lire(reinterpret_cast<const unsigned char*>(ssv.data()), ssv.size(), &pris);
    VERIFIER(relu && pris == ssv.size() && MemeGroupe(*g, *relu));
    // Text: the same group, unless a field holds the marker itself.
    bool marqueur = false;
    for (int32_t i = 0; i < g->GetFieldsCount(); ++i)
      marqueur = marqueur || g->GetField(i).find("<#F>") != std::string_view::npos;
    const Octets vb = BufferVB(*g);
    VERIFIER(static_cast<int64_t>(vb.size()) == g->GetLongueurVB());
    if (!marqueur) {
      auto depuisTexte = LireBufferVB(vb.c_str(), static_cast<int32_t>(vb.size()));
      VERIFIER(depuisTexte && MemeGroupe(*g, *depuisTexte));
    }
  }
  return 0;
}
