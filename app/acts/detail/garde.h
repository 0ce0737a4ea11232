#pragma once
// A flag of the detailed entry set for a scope and given back its value at
// every way out, a failure included: a failed update or display must not
// leave every later one doing nothing.

namespace velorand::acts {

class Garde {
 public:
  explicit Garde(bool& b) : b_(b), avant_(b) { b_ = true; }
  ~Garde() { b_ = avant_; }
  Garde(const Garde&) = delete;
  Garde& operator=(const Garde&) = delete;

 private:
  bool& b_;
  bool avant_;
};

}  // namespace velorand::acts
