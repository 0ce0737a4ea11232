// The group codec on a zone of 10 000 groups of mixed sizes: BufferSSV bytes
// to BufferVB texts (what ORVOSV_RecupStruct does for every output group),
// BufferVB texts back to one BufferSSV zone (what the Completer calls and the
// operations do), beside a plain copy of the same bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "codec/tools.h"

using namespace orvosv;

namespace {

constexpr int NombreGroupes = 10000;

// Mostly small groups of short fields, some with many fields, a few with
// fields of several hundred bytes (length fields of 1, 2 and 3 bytes).
const Octets& Zone() {
  static const Octets zone = [] {
    std::mt19937 alea(20261214);
    DataBlocArray groupes;
    for (int i = 0; i < NombreGroupes; ++i) {
      auto b = std::make_unique<DataBloc>(static_cast<uint32_t>(1 + alea() % 4000));
      const unsigned sorte = alea() % 100;
      const int champs = sorte < 70 ? 1 + alea() % 8 : sorte < 95 ? 20 + alea() % 40 : 1 + alea() % 3;
      for (int c = 0; c < champs; ++c) {
        size_t taille = sorte < 95 ? alea() % 40 : 200 + alea() % 70000;
        Octets v(taille, '\0');
        for (char& o : v) o = static_cast<char>(alea() % 256 == 0 ? 0 : 'A' + alea() % 26);
        b->AddField(std::move(v));
      }
      groupes.Add(std::move(b));
    }
    return groupes.GetBuffer();
  }();
  return zone;
}

std::vector<Octets> Textes() {
  std::vector<Octets> textes;
  ParcourirZone(Zone().data(), Zone().size(), [&](std::unique_ptr<DataBloc> b) { textes.push_back(BufferVB(*b)); });
  return textes;
}

void SSVversVB(benchmark::State& state) {
  const Octets& zone = Zone();
  std::vector<char> buffer(80000);
  for (auto _ : state) {
    int64_t total = 0;
    ParcourirZone(zone.data(), zone.size(), [&](std::unique_ptr<DataBloc> b) {
      total += EcrireBufferVB(*b, buffer.data(), static_cast<int32_t>(buffer.size() - 1));
    });
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(zone.size()));
}
BENCHMARK(SSVversVB)->Unit(benchmark::kMillisecond);

void VBversSSV(benchmark::State& state) {
  const std::vector<Octets> textes = Textes();
  for (auto _ : state) {
    DataBlocArray groupes;
    for (const Octets& t : textes) groupes.Add(LireBufferVB(t.c_str(), static_cast<int32_t>(t.size())));
    Octets zone = groupes.GetBuffer();
    benchmark::DoNotOptimize(zone.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Zone().size()));
}
BENCHMARK(VBversSSV)->Unit(benchmark::kMillisecond);

void AllerRetour(benchmark::State& state) {
  const Octets& zone = Zone();
  for (auto _ : state) {
    DataBlocArray groupes;
    ParcourirZone(zone.data(), zone.size(), [&](std::unique_ptr<DataBloc> b) {
      const Octets texte = BufferVB(*b);
      groupes.Add(LireBufferVB(texte.c_str(), static_cast<int32_t>(texte.size())));
    });
    Octets retour = groupes.GetBuffer();
    if (retour != zone) state.SkipWithError("round trip changed the zone");
    benchmark::DoNotOptimize(retour.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(zone.size()));
}
BENCHMARK(AllerRetour)->Unit(benchmark::kMillisecond);

void CopieSimple(benchmark::State& state) {
  const Octets& zone = Zone();
  std::vector<char> copie(zone.size());
  for (auto _ : state) {
    std::memcpy(copie.data(), zone.data(), zone.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(zone.size()));
}
BENCHMARK(CopieSimple)->Unit(benchmark::kMillisecond);

}  // namespace
