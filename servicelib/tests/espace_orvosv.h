#pragma once
// Test fixture: a fresh workspace with its own etc/orvosv32.ini, and the
// library's boxes journaled into it (ORVOSV_JOURNAL_BOITES).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "velorand_testing.h"

class EspaceOrvosv : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ORVOSV_JOURNAL_BOITES", ws_.path("boites.txt").c_str(), 1);
    Options("");
  }
  void TearDown() override { unsetenv("ORVOSV_JOURNAL_BOITES"); }

  // Replaces orvosv32.ini with section [Options] holding `lignes`.
  void Options(const std::string& lignes) {
    velorand::testing::writeFile(ws_.path("etc/orvosv32.ini"), "[Options]\n" + lignes);
  }
  std::string Boites() const { return velorand::testing::readFile(ws_.path("boites.txt")); }
  void OublierBoites() const { std::filesystem::remove(ws_.path("boites.txt")); }
  std::string Journal() const { return velorand::testing::readFile(ws_.path("log/ORVOsv32.log")); }

  velorand::testing::TempWorkspace ws_;
};
