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
// old codec's stops the run with an error. Where the processor has the masked
// 64-byte loads and stores (AVX-512), the library writes texts with them; the
// _portable runs measure the path every other x86-64 processor takes.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>

#include "ancien/tools.h"
#include "codec/tools.h"
#include "ratios.h"

namespace {

constexpr int NombreGroupes = 10000;

struct Jeu {
  orvosv::Octets zone;              // BufferSSV
  std::vector<orvosv::Octets> textes;  // BufferVB of each group
  // The same texts side by side in one buffer, each followed by a NUL, as the
  // zone's bytes are: the runs then compare conversion with copy, not the
  // reach of scattered memory.
  orvosv::Octets texteContigu;
  std::vector<std::string_view> vues;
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
  std::vector<size_t> debuts;
  for (const auto& t : j.textes) {
    debuts.push_back(j.texteContigu.size());
    j.texteContigu += t;
    j.texteContigu += '\0';
  }
  for (size_t k = 0; k < j.textes.size(); ++k) j.vues.emplace_back(j.texteContigu.data() + debuts[k], j.textes[k].size());
  size_t i = 0;
  const bool entiere = orvosv::ParcourirZone(j.zone.data(), j.zone.size(), [&](std::unique_ptr<orvosv::DataBloc> b) {
    if (i >= j.textes.size() || orvosv::BufferVB(*b) != j.textes[i]) Arreter("texte différent de l'ancien codec");
    ++i;
  });
  if (!entiere || i != j.textes.size()) Arreter("zone refusée par le codec");
  orvosv::DataBlocArray retour;
  for (const auto& t : j.textes) retour.Add(orvosv::LireBufferVB(t.c_str(), static_cast<int32_t>(t.size())));
  if (retour.GetBuffer() != j.zone) Arreter("zone différente de l'ancien codec");
  // The library's own paths, both ways.
  orvosv::DataBlocArray sortie;
  if (!sortie.AjouterZone(j.zone.data(), j.zone.size()) || sortie.GetCount() != NombreGroupes)
    Arreter("zone refusée par la liste de sortie");
  std::vector<char> buffer(j.plusLongTexte + 1);
  for (const bool larges : {true, false}) {
    orvosv::ChoisirInstructionsLarges(larges);
    for (int32_t k = 0; k < sortie.GetCount(); ++k) {
      const int32_t n = sortie.EcrireBufferVB(k, buffer.data(), static_cast<int32_t>(j.plusLongTexte));
      if (n < 0 || std::string_view(buffer.data(), static_cast<size_t>(n)) != j.textes[static_cast<size_t>(k)])
        Arreter("texte de la liste différent de l'ancien codec");
    }
  }
  orvosv::ChoisirInstructionsLarges(true);
  orvosv::DataBlocArray entree;
  for (const auto& t : j.textes) entree.AjouterTexteVB(t.c_str(), static_cast<int32_t>(t.size()));
  if (entree.GetBuffer() != j.zone) Arreter("zone d'entrée différente de l'ancien codec");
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

// The library's path: the output zone taken into the output list, then each
// group's text written into the caller's buffer (ORVOSV_RecupStruct).
void SSVversVB(benchmark::State& state) {
  const Jeu& j = JeuDe(state);
  std::vector<char> buffer(j.plusLongTexte + 1);
  const int32_t taille = static_cast<int32_t>(j.plusLongTexte);
  // One list for every run, as the library keeps its output list, filled once
  // before: the first touch of its pages is the system's cost, not the codec's.
  orvosv::DataBlocArray sortie;
  sortie.AjouterZone(j.zone.data(), j.zone.size());
  for (auto _ : state) {
    sortie.RemoveAll();
    const bool entiere = sortie.AjouterZone(j.zone.data(), j.zone.size());
    int64_t total = 0;
    bool ok = true;
    for (int32_t i = 0; i < sortie.GetCount(); ++i) {
      const int32_t n = sortie.EcrireBufferVB(i, buffer.data(), taille);
      ok = ok && n > 0;
      total += n;
    }
    if (!entiere || !ok || sortie.GetCount() != NombreGroupes) state.SkipWithError("conversion refusée");
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(j.zone.size()));
}

// The same on the path of a processor without the masked loads and stores.
void SSVversVB_portable(benchmark::State& state) {
  orvosv::ChoisirInstructionsLarges(false);
  SSVversVB(state);
  orvosv::ChoisirInstructionsLarges(true);
}

// The old codec: each group read into an object, then its text written.
void SSVversVB_ancien(benchmark::State& state) {
  const Jeu& j = JeuDe(state);
  std::vector<char> buffer(j.plusLongTexte + 1);
  const int32_t taille = static_cast<int32_t>(j.plusLongTexte);
  for (auto _ : state) {
    int64_t total = 0;
    bool ok = true;
    const bool entiere = ancien::ParcourirZone(j.zone.data(), j.zone.size(), [&](std::unique_ptr<ancien::DataBloc> b) {
      const int32_t n = ancien::EcrireBufferVB(*b, buffer.data(), taille);
      ok = ok && n > 0;
      total += n;
    });
    if (!entiere || !ok) state.SkipWithError("conversion refusée");
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(j.zone.size()));
}

// The library's path: each text added to the input zone (the Completer
// calls), whose bytes are then handed as they stand to the SESAM-Vitale library.
void VBversSSV(benchmark::State& state) {
  const Jeu& j = JeuDe(state);
  // One zone for every run, as the copy has: a new 35 MB zone each time would
  // measure the first touch of its pages, not the codec.
  orvosv::DataBlocArray groupes;
  for (const auto& t : j.vues) groupes.AjouterTexteVB(t.data(), static_cast<int32_t>(t.size()));
  for (auto _ : state) {
    groupes.RemoveAll();
    for (const auto& t : j.vues) groupes.AjouterTexteVB(t.data(), static_cast<int32_t>(t.size()));
    benchmark::DoNotOptimize(groupes.GetBuffer().data());
  }
  // Checked once, after the timed runs, as the copy is.
  if (groupes.GetBuffer() != j.zone) state.SkipWithError("zone différente");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(j.zone.size()));
}

void VBversSSV_ancien(benchmark::State& state) {
  const Jeu& j = JeuDe(state);
  orvosv::Octets zone;
  zone.reserve(j.zone.size());
  for (auto _ : state) {
    ancien::DataBlocArray groupes;
    for (const auto& t : j.vues) groupes.Add(ancien::LireBufferVB(t.data(), static_cast<int32_t>(t.size())));
    zone.clear();
    for (int32_t i = 0; i < groupes.GetCount(); ++i) groupes.GetAt(i)->AjouterBuffer(zone);
    benchmark::DoNotOptimize(zone.data());
  }
  if (zone != j.zone) state.SkipWithError("zone différente");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(j.zone.size()));
}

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
BENCHMARK(SSVversVB)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(SSVversVB_portable)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(SSVversVB_ancien)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(VBversSSV)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(VBversSSV_ancien)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_ratios::Lancer(argc, argv,
                              {{"SSVversVB/1", "Copie/1", 10}, {"SSVversVB_portable/1", "Copie/1", 10}});
}
