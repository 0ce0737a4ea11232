#pragma once
// A console report that ends with the ratio of each benchmark named to its
// baseline's time (the median of its repetitions), one line each naming both
// and the goal.

#include <benchmark/benchmark.h>

#include <unistd.h>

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
      if (!r.error_occurred && r.run_type == Run::RT_Iteration) {
        temps_[r.benchmark_name()].push_back(r.GetAdjustedRealTime());
        processeur_[r.benchmark_name()].push_back(r.GetAdjustedCPUTime());
      }
    ConsoleReporter::ReportRuns(runs);
  }

  // The lines, for the pairs that both ran.
  void Imprimer(const std::vector<Ratio>& ratios) {
    for (const Ratio& r : ratios) {
      const double p = Mediane(temps_, r.programme), b = Mediane(temps_, r.base);
      const double pp = Mediane(processeur_, r.programme), pb = Mediane(processeur_, r.base);
      if (p <= 0 || b <= 0 || pb <= 0) continue;
      // The processor time's ratio too: on a loaded machine the wall time waits for the processor.
      std::printf("ratio %s / %s: %.2f (processor %.2f) (goal %.0f)\n", r.programme, r.base, p / b, pp / pb,
                  r.objectif);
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
};

// Runs the benchmarks asked for, then prints the ratios.
inline int Lancer(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Rapport rapport;
  benchmark::RunSpecifiedBenchmarks(&rapport);
  rapport.Imprimer(ratios);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_ratios
