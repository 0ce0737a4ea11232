#pragma once
// A console report that ends with the ratio of each benchmark named to its
// baseline's time (the median of its repetitions), one line each naming both
// and the goal; a ratio past its goal, a pair that did not run or a run
// stopped by a failed check makes the program end with code 1.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include "objectifs.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_ratios {

struct Ratio {
  const char* programme;
  const char* base;
  double objectif;
};

class Rapport : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, as the library's own report.
  Rapport() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.error_occurred) {
        echecs_.push_back(r.benchmark_name() + ": " + r.error_message);
      } else if (r.run_type == Run::RT_Iteration) {
        temps_[r.benchmark_name()].push_back(r.GetAdjustedRealTime());
        processeur_[r.benchmark_name()].push_back(r.GetAdjustedCPUTime());
      }
    ConsoleReporter::ReportRuns(runs);
  }

  // The lines, for the pairs that both ran; each checked against its goal.
  // A pair filtered out by --benchmark_filter is not judged.
  void Imprimer(const std::vector<Ratio>& ratios, const std::string& filtre, velorand::banc::Objectifs& objectifs) {
    for (const std::string& e : echecs_) objectifs.tenu(e, false);
    for (const Ratio& r : ratios) {
      const std::string nom = std::string("ratio ") + r.programme + " / " + r.base;
      const double p = Mediane(temps_, r.programme), b = Mediane(temps_, r.base);
      const double pp = Mediane(processeur_, r.programme), pb = Mediane(processeur_, r.base);
      if (p <= 0 || b <= 0 || pb <= 0) {
        if (filtre.empty()) objectifs.tenu(nom + ": not measured", false);
        continue;
      }
      // The processor time's ratio too: on a loaded machine the wall time waits for the processor.
      std::printf("%s: %.2f (processor %.2f) (goal %.0f)\n", nom.c_str(), p / b, pp / pb, r.objectif);
      objectifs.auPlus(nom, p / b, r.objectif);
    }
  }

 private:
  using Temps = std::map<std::string, std::vector<double>>;
  static double Mediane(const Temps& temps, const std::string& nom) {
    auto it = temps.find(nom);
    if (it == temps.end() || it->second.empty()) return 0;
    std::vector<double> t = it->second;
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
  }
  Temps temps_, processeur_;
  std::vector<std::string> echecs_;
};

// Runs the benchmarks asked for, then prints the ratios; 1 when one passes its goal.
// Unless the command line says otherwise, 9 repetitions of 0.1 s each, the
// benchmarks' repetitions interleaved at random: a program and its baseline
// then meet the machine's load alike.
inline int Lancer(int argc, char** argv, const std::vector<Ratio>& ratios) {
  const std::string programme = argc > 0 ? std::string(argv[0]).substr(std::string(argv[0]).rfind('/') + 1) : "bench";
  std::vector<std::string> options(argv, argv + argc);
  std::string filtre;
  bool repetitions = false;
  for (const std::string& o : options) {
    if (o.rfind("--benchmark_filter=", 0) == 0) filtre = o;
    repetitions = repetitions || o.rfind("--benchmark_repetitions=", 0) == 0;
  }
  if (!repetitions)
    options.insert(options.end(), {"--benchmark_repetitions=9", "--benchmark_enable_random_interleaving=true",
                                   "--benchmark_min_time=0.1"});
  std::vector<char*> arguments;
  for (std::string& o : options) arguments.push_back(o.data());
  int n = static_cast<int>(arguments.size());
  benchmark::Initialize(&n, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(n, arguments.data())) return 1;
  Rapport rapport;
  benchmark::RunSpecifiedBenchmarks(&rapport);
  velorand::banc::Objectifs objectifs(programme);
  rapport.Imprimer(ratios, filtre, objectifs);
  benchmark::Shutdown();
  return objectifs.fin();
}

}  // namespace bench_ratios
