#pragma once
// What the mail transport tests share: the practitioner's account, a gzip of some bytes.

#include <gtest/gtest.h>

#include <string>

#include "velorand_lancer.h"
#include "velorand_testing.h"

namespace transport_mail_test {

// The practitioner 123456789: account section "0123456789", awaited subjects
// "SV/00000123456789", lot subjects and envelope IDs "SV140601/00000123456789/...".
inline constexpr const char* kCompte = "0123456789";
inline constexpr const char* kMotif = "SV/00000123456789";

inline std::string Gzip(const std::string& octets, const std::string& dossier) {
  velorand::testing::writeFile(dossier + "/brut", octets);
  EXPECT_EQ(velorand::testing::lancer("/usr/bin/gzip", {"-n", "-f", dossier + "/brut"}), 0);
  return velorand::testing::readFile(dossier + "/brut.gz");
}

}  // namespace transport_mail_test
