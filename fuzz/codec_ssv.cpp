// BufferSSV bytes from outside: the zone walk agrees with a plain walk by
// DataBloc::Lire, and every group read comes back the same through its byte
// form and its text form. The list of groups kept as one zone (the output
// list) takes the same groups and writes the same texts, nothing past them.

#include <algorithm>
#include <cstring>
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

  DataBlocArray liste;
  VERIFIER(liste.AjouterZone(data, size) == ok);
  VERIFIER(liste.GetCount() == static_cast<int32_t>(parcourus.size()));
  Octets zone;
  for (size_t i = 0; i < parcourus.size(); ++i) {
    const auto k = static_cast<int32_t>(i);
    const DataBloc& g = *parcourus[i];
    g.AjouterBuffer(zone);
    VERIFIER(liste.GetType(k) == g.GetType() && liste.GetAt(k) && MemeGroupe(*liste.GetAt(k), g));
    const Octets vb = BufferVB(g);
    // Both the processor's wide path and the portable one.
    for (const bool larges : {true, false}) {
      ChoisirInstructionsLarges(larges);
      // Exactly the text's size, then one byte more: the NUL, then nothing.
      std::vector<char> tampon(vb.size() + 2, '\x55');
      VERIFIER(liste.EcrireBufferVB(k, tampon.data(), static_cast<int32_t>(vb.size())) ==
               static_cast<int32_t>(vb.size()));
      VERIFIER(std::memcmp(tampon.data(), vb.data(), vb.size()) == 0 && tampon[vb.size()] == '\0' &&
               tampon[vb.size() + 1] == '\x55');
      if (!vb.empty()) VERIFIER(liste.EcrireBufferVB(k, tampon.data(), static_cast<int32_t>(vb.size()) - 1) == -2);
      // With room after the text: not a byte past its NUL touched.
      std::vector<char> large(vb.size() + 66, '\x55');
      VERIFIER(liste.EcrireBufferVB(k, large.data(), static_cast<int32_t>(vb.size()) + 64) ==
               static_cast<int32_t>(vb.size()));
      VERIFIER(std::memcmp(large.data(), vb.data(), vb.size()) == 0 && large[vb.size()] == '\0' &&
               std::count(large.begin() + static_cast<std::ptrdiff_t>(vb.size()) + 1, large.end(), '\x55') == 65);
    }
    ChoisirInstructionsLarges(true);
  }
  VERIFIER(liste.GetBuffer() == zone);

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
