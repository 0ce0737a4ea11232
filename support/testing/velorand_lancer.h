#pragma once
// Runs a program from a test without a shell: the arguments reach it as given.

#include "velorand_dossiers.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace velorand::testing {

// Runs `programme` with `arguments` in the test's environment and waits for it;
// its exit status, -1 when it could not start or did not exit normally.
inline int lancer(const std::string& programme, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), programme);
  std::vector<char*> argv;
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, programme.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int statut = 0;
  if (waitpid(pid, &statut, 0) != pid || !WIFEXITED(statut)) return -1;
  return WEXITSTATUS(statut);
}

// The reader tool of the build (insert, remove, tla...), on the workspace of
// VELORAND_WORKSPACE.
inline int lecteurDemo(std::vector<std::string> arguments) {
  return lancer(dossierBin() + "/lecteur-demo", std::move(arguments));
}

}  // namespace velorand::testing
