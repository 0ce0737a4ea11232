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

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace velorand::testing {

inline bool RejoueSurUnEcran(int largeur, int hauteur) {
  static const char* const kMarque = "VELORAND_ESSAI_ECRAN";
  if (std::getenv(kMarque) != nullptr) return false;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filtre = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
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
  const std::string plateforme = std::string("offscreen:configfile=") + chemin;
  std::fflush(nullptr);
  const pid_t pid = ecrit ? ::fork() : -1;
  if (pid == 0) {
    ::setenv(kMarque, "1", 1);
    ::setenv("QT_QPA_PLATFORM", plateforme.c_str(), 1);
    ::execl("/proc/self/exe", "/proc/self/exe", filtre.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  EXPECT_GT(pid, 0) << "fork";
  int etat = 0;
  if (pid > 0) {
    pid_t r;
    do {
      r = ::waitpid(pid, &etat, 0);
    } while (r < 0 && errno == EINTR);
    EXPECT_TRUE(r == pid && WIFEXITED(etat) && WEXITSTATUS(etat) == 0)
        << info->name() << " sur un écran de " << largeur << " × " << hauteur << " : état " << etat;
  }
  ::unlink(chemin);
  return true;
}

}  // namespace velorand::testing
