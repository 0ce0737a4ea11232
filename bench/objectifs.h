#pragma once
// The goals a benchmark checks. Each measure past its goal is said at once on
// stderr, naming it, and again at the end; the program's exit code is then 1.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace velorand::banc {

class Objectifs {
 public:
  explicit Objectifs(std::string programme) : programme_(std::move(programme)) {}

  // `mesure` (a ratio, a time) at most `objectif`; false when past it (a
  // measure that is no number is past any goal).
  bool auPlus(const std::string& quoi, double mesure, double objectif) {
    if (mesure <= objectif) return true;
    char texte[64];
    std::snprintf(texte, sizeof texte, " %.2f (goal <= %.2f)", mesure, objectif);
    return manque(quoi + texte);
  }

  // A cost's growth from a small store to a large one: at most `objectif`,
  // or no more than the bare side's own growth.
  bool croissance(const std::string& quoi, double croissance, double croissanceNue, double objectif = 1.25) {
    if (croissance <= objectif || croissance <= croissanceNue) return true;
    char texte[96];
    std::snprintf(texte, sizeof texte, " %.2f (goal <= %.2f, or <= the bare side's %.2f)", croissance, objectif,
                  croissanceNue);
    return manque(quoi + texte);
  }

  // A goal that is no figure: held or not.
  bool tenu(const std::string& quoi, bool tenu) { return tenu || manque(quoi); }

  // 0 when every goal was met; else the misses said again, and 1.
  int fin() const {
    if (manques_.empty()) return 0;
    std::fprintf(stderr, "%s: %zu goal(s) missed:\n", programme_.c_str(), manques_.size());
    for (const std::string& m : manques_) std::fprintf(stderr, "  %s\n", m.c_str());
    return 1;
  }

 private:
  bool manque(const std::string& texte) {
    std::fprintf(stderr, "%s: goal missed: %s\n", programme_.c_str(), texte.c_str());
    manques_.push_back(texte);
    return false;
  }

  std::string programme_;
  std::vector<std::string> manques_;
};

}  // namespace velorand::banc
