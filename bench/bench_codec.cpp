// The group codec on two zones of 10 000 groups: the mix of a real output
// (mostly short groups, a few with fields of several hundred bytes to 70 KB)
// and one of short fields only (1 to 30 fields of 0 to 39 bytes, what cards and
// invoices hold). Each conversion runs beside the codec as it stood before
// (bench/ancien) and beside a plain copy of the same bytes:
//   SSVversVB: BufferSSV zone -> one BufferVB text per group (the output list
//              of an operation, then ORVOSV_RecupStruct for each group);
//   VBversSSV: BufferVB texts -> one BufferSSV zone (the Completer calls, then
//              the zone handed to the SESAM-Vitale library);
//   Copie:     memcpy of the zone's bytes.
// Every conversion is checked: a refused group or a text that differs from the
// old codec's stops the run with an error.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "ancien/tools.h"
#include "codec/tools.h"

namespace {

constexpr int NombreGroupes = 10000;

struct Jeu {
  orvosv::Octets zone;              // BufferSSV
  std::vector<orvosv::Octets> textes;  // BufferVB of each group
  size_t plusLongTexte = 0;
};

void Arreter(const char* message) {
  std::fprintf(stderr, "bench_codec: %s\n", message);
  std::exit(1);
}

Jeu Construire(bool courts) {
  std::mt19937 alea(courts ? 20261215 : 20261214);
  ancien::DataBlocArray groupes;
  for (int i = 0; i < NombreGroupes; ++i) {
    auto b = std::make_unique<ancien::DataBloc>(static_cast<uint32_t>(1 + alea() % 4000));
    const unsigned sorte = alea() % 100;
    const int champs = courts ? 1 + static_cast<int>(alea() % 30)
                       : sorte < 70 ? 1 + alea() % 8
                       : sorte < 95 ? 20 + alea() % 40
                                    : 1 + alea() % 3;
    for (int c = 0; c < champs; ++c) {
      const size_t taille = courts || sorte < 95 ? alea() % 40 : 200 + alea() % 70000;
      orvosv::Octets v(taille, '\0');
      for (char& o : v) o = static_cast<char>(alea() % 256 == 0 ? 0 : 'A' + alea() % 26);
      if (!b->AddField(std::move(v))) Arreter("champ refusé");
    }
    groupes.Add(std::move(b));
  }
  Jeu j;
  j.zone = groupes.GetBuffer();
  // The texts by the old codec, and the new one must give the same bytes both ways.
  ancien::ParcourirZone(j.zone.data(), j.zone.size(), [&](std::unique_ptr<ancien::DataBloc> b) {
    j.textes.push_back(ancien::BufferVB(*b));
    j.plusLongTexte = std::max(j.plusLongTexte, j.textes.back().size());
  });
  if (j.textes.size() != NombreGroupes) Arreter("zone mal relue");
  size_t i = 0;
  const bool entiere = orvosv::ParcourirZone(j.zone.data(), j.zone.size(), [&](std::unique_ptr<orvosv::DataBloc> b) {
    if (i >= j.textes.size() || orvosv::BufferVB(*b) != j.textes[i]) Arreter("texte différent de l'ancien codec");
    ++i;
  });
  if (!entiere || i != j.textes.size()) Arreter("zone refusée par le codec");
  orvosv::DataBlocArray retour;
  for (const auto& t : j.textes) retour.Add(orvosv::LireBufferVB(t.c_str(), static_cast<int32_t>(t.size())));
  if (retour.GetBuffer() != j.zone) Arreter("zone différente de l'ancien codec");
  return j;
}

const Jeu& Melange() {
  static const Jeu j = Construire(false);
  return j;
}
const Jeu& Courts() {
  static const Jeu j = Construire(true);
  return j;
}
const Jeu& JeuDe(const benchmark::State& state) { return state.range(0) ? Courts() : Melange(); }

template <typename Ns>
void SSVversVB(benchmark::State& state) {
  const Jeu& j = JeuDe(state);
  std::vector<char> buffer(j.plusLongTexte + 1);
  const int32_t taille = static_cast<int32_t>(j.plusLongTexte);
  for (auto _ : state) {
    int64_t total = 0;
    bool ok = true;
    const bool entiere = Ns::Parcourir(j.zone, [&](const auto& b) {
      const int32_t n = Ns::Ecrire(b, buffer.data(), taille);
      ok = ok && n > 0;
      total += n;
    });
    if (!entiere || !ok) state.SkipWithError("conversion refusée");
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(j.zone.size()));
}

template <typename Ns>
void VBversSSV(benchmark::State& state) {
  const Jeu& j = JeuDe(state);
  // One output buffer for every run, as the copy has: a new 35 MB zone each
  // time would measure the first touch of its pages, not the codec.
  orvosv::Octets zone;
  zone.reserve(j.zone.size());
  for (auto _ : state) {
    typename Ns::Tableau groupes;
    for (const auto& t : j.textes) groupes.Add(Ns::Lire(t.c_str(), static_cast<int32_t>(t.size())));
    zone.clear();
    for (int32_t i = 0; i < groupes.GetCount(); ++i) groupes.GetAt(i)->AjouterBuffer(zone);
    if (zone != j.zone) state.SkipWithError("zone différente");
    benchmark::DoNotOptimize(zone.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(j.zone.size()));
}

struct Nouveau {
  using Tableau = orvosv::DataBlocArray;
  template <typename F>
  static bool Parcourir(const orvosv::Octets& z, F f) {
    return orvosv::ParcourirZone(z.data(), z.size(), [&](std::unique_ptr<orvosv::DataBloc> b) { f(*b); });
  }
  static int32_t Ecrire(const orvosv::DataBloc& b, char* p, int32_t t) { return orvosv::EcrireBufferVB(b, p, t); }
  static auto Lire(const char* t, int32_t n) { return orvosv::LireBufferVB(t, n); }
};
struct Ancien {
  using Tableau = ancien::DataBlocArray;
  template <typename F>
  static bool Parcourir(const orvosv::Octets& z, F f) {
    return ancien::ParcourirZone(z.data(), z.size(), [&](std::unique_ptr<ancien::DataBloc> b) { f(*b); });
  }
  static int32_t Ecrire(const ancien::DataBloc& b, char* p, int32_t t) { return ancien::EcrireBufferVB(b, p, t); }
  static auto Lire(const char* t, int32_t n) { return ancien::LireBufferVB(t, n); }
};

void Copie(benchmark::State& state) {
  const Jeu& j = JeuDe(state);
  std::vector<char> copie(j.zone.size());
  for (auto _ : state) {
    std::memcpy(copie.data(), j.zone.data(), j.zone.size());
    benchmark::ClobberMemory();
  }
  if (std::memcmp(copie.data(), j.zone.data(), j.zone.size()) != 0) state.SkipWithError("copie fausse");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(j.zone.size()));
}

// Argument 0: the mixed zone; 1: short fields only.
BENCHMARK(Copie)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(SSVversVB<Nouveau>)->Name("SSVversVB")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(SSVversVB<Ancien>)->Name("SSVversVB_ancien")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(VBversSSV<Nouveau>)->Name("VBversSSV")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(VBversSSV<Ancien>)->Name("VBversSSV_ancien")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
