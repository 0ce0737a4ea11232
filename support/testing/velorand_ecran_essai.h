#pragma once
// Runs the current test again, alone, in a new process of the test program
// whose offscreen screen is `largeur` × `hauteur` pixels: for a test about how
// windows fit a given screen (the offscreen platform's own is 800 × 600, and
// the screen is chosen when the application starts).
//
//   if (velorand::testing::RejoueSurUnEcran(1024, 768)) return;
//
// In the first process it returns true once the new process has run the test
// (its failures are told as this test's); in the new one it returns false and
// the test goes on, its QApplication not made yet.

#include "velorand_processus_neuf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace velorand::testing {

inline bool RejoueSurUnEcran(int largeur, int hauteur) {
  if (std::getenv("VELORAND_ESSAI_PROCESSUS_NEUF") != nullptr) return false;
  // The platform's configuration: one screen of that size.
  char chemin[] = "/tmp/velorand-ecran-XXXXXX";
  const int fd = ::mkstemp(chemin);
  EXPECT_GE(fd, 0) << "mkstemp";
  if (fd < 0) return true;
  const std::string config = "{\"screens\": [{\"name\": \"essai\", \"x\": 0, \"y\": 0, \"width\": " +
                             std::to_string(largeur) + ", \"height\": " + std::to_string(hauteur) +
                             ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}\n";
  const bool ecrit = ::write(fd, config.data(), config.size()) == static_cast<ssize_t>(config.size());
  ::close(fd);
  EXPECT_TRUE(ecrit) << chemin;
  if (ecrit)
    RejoueDansUnProcessusNeuf({{"QT_QPA_PLATFORM", std::string("offscreen:configfile=") + chemin}},
                              "sur un écran de " + std::to_string(largeur) + " × " + std::to_string(hauteur));
  ::unlink(chemin);
  return true;
}

}  // namespace velorand::testing
