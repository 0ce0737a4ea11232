// The service library's exports on 10 000 groups of short fields (1 to 30
// fields of 0 to 39 bytes), through liborvosv32.so as the program loads it,
// each beside a baseline written here:
//   DatablocVersSSV:   ORVOSV_DATABLOC_Creer, one ORVOSV_DATABLOC_AjouterChampBinaire
//                      per field, ORVOSV_DATABLOC_RecupererBufferSSV, for each group;
//   DatablocVersSSV_C: the same bytes written by a plain C conversion;
//   DatablocVersVB:    ORVOSV_DATABLOC_ChargerBufferSSV then
//                      ORVOSV_DATABLOC_RecupererBufferVB, for each group;
//   DatablocVersVB_C:  the same texts written by a plain C conversion;
//   *_Plancher:        the plain C conversion plus one empty read of an inotify
//                      queue per trace the export makes (one a group for
//                      DatablocVersSSV, two for DatablocVersVB: the load and the
//                      text both trace): the floor left by reading the settings
//                      at every trace;
//   CompleterFSE:      ORVOSV_CommencerFSE and one ORVOSV_CompleterFSE per group;
//   RecupererGroupes:  the 10 000 output groups of an operation fetched and split
//                      through the program's binding (RecupererStructures);
//   Copie:             memcpy of the groups' texts.
// Every result is checked against the plain conversion: a refused call or a
// different byte stops the run.
// The workspace is a temporary one: its orvosv32.ini points repdll at the
// stand-ins and turns no trace on. Each DATABLOC export checks that setting:
// with VELORAND_INI_SANS_SURVEILLANCE=1 the check is a stat of the file
// instead of a read of the folder's watch queue.

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "velorand_dossiers.h"
#include "common/liaison_orvosv32.h"
#include "orvosv32.h"
#include "ratios.h"
#include "velorand_testing.h"

namespace {

constexpr int NombreGroupes = 10000;

[[noreturn]] void Arreter(const std::string& message) {
  std::fprintf(stderr, "bench_exports: %s\n", message.c_str());
  std::exit(1);
}

struct Groupe {
  uint16_t type;
  std::vector<std::string> champs;
};

struct Jeu {
  std::vector<Groupe> groupes;
  std::vector<std::string> octets;  // BufferSSV of each group (plain conversion)
  std::vector<std::string> textes;  // BufferVB of each group (plain conversion)
  std::string zone;                 // every group's bytes
  std::string texteContigu;         // every text, each followed by a NUL
  std::vector<size_t> debuts;       // of each text in texteContigu
  size_t plusLong = 0;
};

// The plain C conversions the exports are compared with.
size_t EcrireLongueur(unsigned char* p, size_t l) {
  if (l < 128) {
    *p = static_cast<unsigned char>(l);
    return 1;
  }
  const size_t n = l <= 0xFF ? 1 : l <= 0xFFFF ? 2 : l <= 0xFFFFFF ? 3 : 4;
  *p++ = static_cast<unsigned char>(0x80 + n);
  for (size_t i = n; i-- > 0;) *p++ = static_cast<unsigned char>(l >> (8 * i));
  return 1 + n;
}

size_t GroupeVersSSV_C(const Groupe& g, unsigned char* p) {
  size_t aire = 0;
  unsigned char longueur[5];
  for (const auto& c : g.champs) aire += EcrireLongueur(longueur, c.size()) + c.size();
  unsigned char* d = p;
  *d++ = static_cast<unsigned char>(g.type >> 8);
  *d++ = static_cast<unsigned char>(g.type);
  d += EcrireLongueur(d, aire);
  for (const auto& c : g.champs) {
    d += EcrireLongueur(d, c.size());
    std::memcpy(d, c.data(), c.size());
    d += c.size();
  }
  return static_cast<size_t>(d - p);
}

// Bytes of one group to its text; 0 when the bytes break the format.
size_t SSVVersVB_C(const unsigned char* o, size_t n, char* t) {
  if (n < 3) return 0;
  const unsigned type = (static_cast<unsigned>(o[0]) << 8) | o[1];
  size_t pos = 2;
  auto lire = [&](size_t& l) {
    if (pos >= n) return false;
    const unsigned b = o[pos++];
    if (b < 0x80) {
      l = b;
      return true;
    }
    const unsigned k = b - 0x80;
    if (k > 4 || pos + k > n) return false;
    l = 0;
    for (unsigned i = 0; i < k; ++i) l = (l << 8) | o[pos++];
    return true;
  };
  size_t aire = 0;
  if (!lire(aire) || n - pos < aire) return 0;
  const size_t fin = pos + aire;
  std::snprintf(t, 7, "%06u", type);
  char* d = t + 6;
  while (pos < fin) {
    size_t l = 0;
    if (!lire(l) || fin - pos < l) return 0;
    std::memcpy(d, "<#F>", 4);
    std::memcpy(d + 4, o + pos, l);
    d += 4 + l;
    pos += l;
  }
  std::memcpy(d, "<#F>", 4);
  d[4] = '\0';
  return static_cast<size_t>(d + 4 - t);
}

Jeu Construire() {
  std::mt19937 alea(20261216);
  Jeu j;
  std::vector<unsigned char> tampon(4096);
  std::vector<char> texte(4096);
  for (int i = 0; i < NombreGroupes; ++i) {
    // Types the SSV stand-in hands back unchanged (not its invoices 150-169, nor 73).
    Groupe g{static_cast<uint16_t>(1000 + alea() % 3000), {}};
    const int champs = 1 + static_cast<int>(alea() % 30);
    for (int c = 0; c < champs; ++c) {
      std::string v(alea() % 40, '\0');
      // No NUL: ORVOSV_DATABLOC_ChargerBufferSSV is given no length.
      for (char& o : v) o = static_cast<char>('A' + alea() % 26);
      g.champs.push_back(std::move(v));
    }
    const size_t n = GroupeVersSSV_C(g, tampon.data());
    j.octets.emplace_back(reinterpret_cast<const char*>(tampon.data()), n);
    const size_t m = SSVVersVB_C(tampon.data(), n, texte.data());
    if (m == 0) Arreter("conversion C refusée");
    j.textes.emplace_back(texte.data(), m);
    j.plusLong = std::max(j.plusLong, m);
    j.zone += j.octets.back();
    j.debuts.push_back(j.texteContigu.size());
    j.texteContigu += j.textes.back();
    j.texteContigu += '\0';
    j.groupes.push_back(std::move(g));
  }
  return j;
}

Jeu* g_jeu = nullptr;
int g_file = -1;  // an inotify queue on a folder nothing changes

// One read of the queue, as a trace's check of its settings makes; it finds nothing.
void LireFile() {
  alignas(inotify_event) char tampon[4096];
  if (::read(g_file, tampon, sizeof tampon) >= 0) Arreter("file inotify non vide");
}
velorand::BibliothequeSV* g_sv = nullptr;

// The exports, from the library the binding loaded.
template <typename F>
F Export(const char* nom) {
  void* h = dlopen((velorand::testing::dossierLib() + "/liborvosv32.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  void* f = h ? dlsym(h, nom) : nullptr;
  if (!f) Arreter(std::string("export introuvable : ") + nom);
  return reinterpret_cast<F>(f);
}

void DatablocVersSSV(benchmark::State& state) {
  const Jeu& j = *g_jeu;
  static const auto creer = Export<decltype(&ORVOSV_DATABLOC_Creer)>("ORVOSV_DATABLOC_Creer");
  static const auto ajouter = Export<decltype(&ORVOSV_DATABLOC_AjouterChampBinaire)>("ORVOSV_DATABLOC_AjouterChampBinaire");
  static const auto recuperer = Export<decltype(&ORVOSV_DATABLOC_RecupererBufferSSV)>("ORVOSV_DATABLOC_RecupererBufferSSV");
  std::string sortie(j.zone.size() + 4096, '\0');
  size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (const Groupe& g : j.groupes) {
      bool ok = creer(g.type) == 0;
      for (const auto& c : g.champs) ok = ok && ajouter(c.data(), static_cast<int32_t>(c.size())) == 0;
      const int32_t n = recuperer(sortie.data() + total, 4096);
      if (!ok || n <= 0) Arreter("groupe refusé");
      total += static_cast<size_t>(n);
    }
    benchmark::DoNotOptimize(sortie.data());
  }
  if (total != j.zone.size() || std::memcmp(sortie.data(), j.zone.data(), total) != 0) Arreter("octets différents");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(j.zone.size()));
}

// The plain conversion, with `lectures` reads of the queue a group.
void ConversionSSV_C(benchmark::State& state, int lectures) {
  const Jeu& j = *g_jeu;
  std::string sortie(j.zone.size() + 4096, '\0');
  size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (const Groupe& g : j.groupes) {
      for (int i = 0; i < lectures; ++i) LireFile();
      total += GroupeVersSSV_C(g, reinterpret_cast<unsigned char*>(sortie.data()) + total);
    }
    benchmark::DoNotOptimize(sortie.data());
  }
  if (total != j.zone.size() || std::memcmp(sortie.data(), j.zone.data(), total) != 0) Arreter("octets C différents");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(j.zone.size()));
}

void DatablocVersSSV_C(benchmark::State& state) { ConversionSSV_C(state, 0); }
void DatablocVersSSV_Plancher(benchmark::State& state) { ConversionSSV_C(state, 1); }

void DatablocVersVB(benchmark::State& state) {
  const Jeu& j = *g_jeu;
  static const auto charger = Export<decltype(&ORVOSV_DATABLOC_ChargerBufferSSV)>("ORVOSV_DATABLOC_ChargerBufferSSV");
  static const auto recuperer = Export<decltype(&ORVOSV_DATABLOC_RecupererBufferVB)>("ORVOSV_DATABLOC_RecupererBufferVB");
  std::string sortie(j.texteContigu.size() + 4096, '\0');
  size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (const std::string& o : j.octets) {
      const int32_t r = charger(o.data());
      const int32_t n = recuperer(sortie.data() + total, 4096);
      if (r != 0 || n <= 0) Arreter("groupe refusé");
      total += static_cast<size_t>(n) + 1;
    }
    benchmark::DoNotOptimize(sortie.data());
  }
  if (total != j.texteContigu.size() || std::memcmp(sortie.data(), j.texteContigu.data(), total) != 0)
    Arreter("textes différents");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(j.zone.size()));
}

void ConversionVB_C(benchmark::State& state, int lectures) {
  const Jeu& j = *g_jeu;
  std::string sortie(j.texteContigu.size() + 4096, '\0');
  size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (const std::string& o : j.octets) {
      for (int i = 0; i < lectures; ++i) LireFile();
      total += SSVVersVB_C(reinterpret_cast<const unsigned char*>(o.data()), o.size(), sortie.data() + total) + 1;
    }
    benchmark::DoNotOptimize(sortie.data());
  }
  if (total != j.texteContigu.size() || std::memcmp(sortie.data(), j.texteContigu.data(), total) != 0)
    Arreter("textes C différents");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(j.zone.size()));
}

void DatablocVersVB_C(benchmark::State& state) { ConversionVB_C(state, 0); }
void DatablocVersVB_Plancher(benchmark::State& state) { ConversionVB_C(state, 2); }

void CompleterFSE(benchmark::State& state) {
  const Jeu& j = *g_jeu;
  static const auto commencer = Export<decltype(&ORVOSV_CommencerFSE)>("ORVOSV_CommencerFSE");
  static const auto completer = Export<decltype(&ORVOSV_CompleterFSE)>("ORVOSV_CompleterFSE");
  for (auto _ : state) {
    bool ok = commencer() == 0;
    for (size_t i = 0; i < j.textes.size(); ++i)
      ok = ok && completer(j.texteContigu.data() + j.debuts[i], static_cast<int32_t>(j.textes[i].size())) == 0;
    if (!ok) Arreter("groupe refusé par CompleterFSE");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(j.texteContigu.size()));
}

void RecupererGroupes(benchmark::State& state) {
  const Jeu& j = *g_jeu;
  // The output list: the groups through the TLA zone, which the SSV stand-in
  // hands back as they came.
  velorand::BibliothequeSV& sv = *g_sv;
  if (sv.ORVOSV_TLA_CommencerZoneEntree() != 0) Arreter("zone TLA refusée");
  for (const std::string& t : j.textes)
    if (sv.ORVOSV_TLA_CompleterZoneEntree(QByteArray::fromRawData(t.data(), static_cast<qsizetype>(t.size())),
                                          static_cast<int>(t.size())) != 0)
      Arreter("groupe refusé par la zone TLA");
  if (const int r = sv.ORVOSV_TLA_TraduireFSE(); r != 0) Arreter("ORVOSV_TLA_TraduireFSE : " + std::to_string(r));
  QList<velorand::SSVbloc> groupes;
  for (auto _ : state) {
    // The list of the run before is let go off the clock: the fetch is measured.
    state.PauseTiming();
    groupes = QList<velorand::SSVbloc>();
    state.ResumeTiming();
    if (velorand::RecupererStructures(sv, velorand::tailles::Groupes, groupes) != 0) Arreter("groupes refusés");
    benchmark::DoNotOptimize(groupes.data());
  }
  if (groupes.size() != NombreGroupes) Arreter("groupes manquants");
  for (int i = 0; i < NombreGroupes; ++i) {
    const velorand::SSVbloc& b = groupes[i];
    const Groupe& g = j.groupes[static_cast<size_t>(i)];
    bool pareil = b.typegroupe == g.type && b.nbchamps == static_cast<int32_t>(g.champs.size());
    for (size_t c = 0; pareil && c < g.champs.size(); ++c)
      pareil = b.champ[static_cast<qsizetype>(c)] == QByteArray::fromStdString(g.champs[c]);
    if (!pareil) Arreter("groupe " + std::to_string(i) + " différent");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(j.texteContigu.size()));
}

void Copie(benchmark::State& state) {
  const Jeu& j = *g_jeu;
  std::string copie(j.texteContigu.size(), '\0');
  for (auto _ : state) {
    std::memcpy(copie.data(), j.texteContigu.data(), j.texteContigu.size());
    benchmark::ClobberMemory();
  }
  if (copie != j.texteContigu) Arreter("copie fausse");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(j.texteContigu.size()));
}

BENCHMARK(DatablocVersSSV)->Unit(benchmark::kMicrosecond);
BENCHMARK(DatablocVersSSV_C)->Unit(benchmark::kMicrosecond);
BENCHMARK(DatablocVersSSV_Plancher)->Unit(benchmark::kMicrosecond);
BENCHMARK(DatablocVersVB)->Unit(benchmark::kMicrosecond);
BENCHMARK(DatablocVersVB_C)->Unit(benchmark::kMicrosecond);
BENCHMARK(DatablocVersVB_Plancher)->Unit(benchmark::kMicrosecond);
BENCHMARK(CompleterFSE)->Unit(benchmark::kMicrosecond);
BENCHMARK(RecupererGroupes)->Unit(benchmark::kMicrosecond);
BENCHMARK(Copie)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  velorand::testing::TempWorkspace espace;
  setenv("ORVOSV_JOURNAL_BOITES", espace.path("boites.txt").c_str(), 1);
  velorand::testing::writeFile(espace.path("etc/orvosv32.ini"),
                               "[Options]\nrepdll=" + velorand::testing::dossierSesam() + "\nSesamini=" + espace.path("etc/sesam.ini") + "\n");
  velorand::BibliothequeSV sv(espace.root(), velorand::testing::dossierLib());
  if (const int r = sv.ORVOSV_InitLIB(); r != 0) Arreter("ORVOSV_InitLIB : " + std::to_string(r));
  Jeu jeu = Construire();
  g_jeu = &jeu;
  velorand::testing::writeFile(espace.path("calme/.garde"), "");
  g_file = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (g_file < 0 || ::inotify_add_watch(g_file, espace.path("calme").c_str(), IN_MODIFY | IN_CREATE | IN_DELETE) < 0)
    Arreter("file inotify impossible");
  g_sv = &sv;
  const int r = bench_ratios::Lancer(argc, argv,
                                     {{"DatablocVersSSV", "DatablocVersSSV_C", 4}, {"DatablocVersVB", "DatablocVersVB_C", 4}});
  sv.ORVOSV_TermLIB();
  ::close(g_file);
  return r;
}
