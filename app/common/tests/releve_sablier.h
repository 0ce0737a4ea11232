#pragma once
// Test helper: records each change of the busy pointer (common/sablier.h),
// "+" when shown and "-" when put back, each followed by what `etat` says at
// that instant; uninstalled at the end.

#include "common/sablier.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace velorand::test {

class ReleveSablier {
 public:
  explicit ReleveSablier(std::function<QString()> etat = {}) : etat_(std::move(etat)) {
    Sablier::installer([this](bool occupe) {
      profondeur += occupe ? 1 : -1;
      changements << QString(occupe ? u'+' : u'-') + (etat_ ? etat_() : QString());
    });
  }
  ~ReleveSablier() { Sablier::installer({}); }
  ReleveSablier(const ReleveSablier&) = delete;
  ReleveSablier& operator=(const ReleveSablier&) = delete;

  QStringList changements;
  int profondeur = 0;  // shown and not yet put back

 private:
  std::function<QString()> etat_;
};

}  // namespace velorand::test
