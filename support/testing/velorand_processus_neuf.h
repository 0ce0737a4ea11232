#pragma once
// Runs the current test again, alone, in a new process of the test program:
// for a test about what happens when a library is first loaded into a
// process, which an earlier test of the same program may already have done.
//
//   if (velorand::testing::RejoueDansUnProcessusNeuf()) return;
//
// In the first process it returns true once the new process has run the
// test (its failures are told as this test's); in the new one it returns
// false and the test goes on. `environnement` is set in the new process.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace velorand::testing {

inline bool RejoueDansUnProcessusNeuf(const std::vector<std::pair<std::string, std::string>>& environnement = {},
                                      const std::string& quoi = "dans un processus neuf") {
  static const char* const kMarque = "VELORAND_ESSAI_PROCESSUS_NEUF";
  if (std::getenv(kMarque) != nullptr) return false;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filtre = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv(kMarque, "1", 1);
    for (const auto& [nom, valeur] : environnement) ::setenv(nom.c_str(), valeur.c_str(), 1);
    ::execl("/proc/self/exe", "/proc/self/exe", filtre.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  EXPECT_GT(pid, 0) << "fork";
  if (pid <= 0) return true;
  int etat = 0;
  pid_t r;
  do {
    r = ::waitpid(pid, &etat, 0);
  } while (r < 0 && errno == EINTR);
  EXPECT_TRUE(r == pid && WIFEXITED(etat) && WEXITSTATUS(etat) == 0) << info->name() << " " << quoi << " : état " << etat;
  return true;
}

}  // namespace velorand::testing
