#pragma once
// A CCAM reference that knows no act, and where no day is a holiday.
#include "caresheet/referentiel_ccam.h"

namespace velorand::test {

class ReferentielVide : public caresheet::ReferentielCCAM {
 public:
  bool EstJourFerie(const QDate&) override { return false; }
};

}  // namespace velorand::test
