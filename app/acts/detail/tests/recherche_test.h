#pragma once
// The detailed entry's windows as the search list's tests record them.
#include "acts/detail/tests/detail_test.h"

namespace velorand::acts::test {

// The windows, recorded (the detail windows opened, the acts the search window hands back).
using FenetresRecherche = FenetresEnregistrees;

}  // namespace velorand::acts::test
