#pragma once
// Test fixture: a fresh workspace in a private temporary folder, named by
// VELORAND_WORKSPACE for as long as the object lives, removed afterwards.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

#include "velorand/ini.h"
#include "velorand/workspace.h"

namespace velorand::testing {

class TempWorkspace {
 public:
  TempWorkspace() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velorand-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    root_ = tmpl;
    const char* old = std::getenv("VELORAND_WORKSPACE");
    if (old) previous_ = old, hadPrevious_ = true;
    setenv("VELORAND_WORKSPACE", root_.c_str(), 1);
    workspace::makeDirs(workspace::windowsDir());
    workspace::makeDirs(workspace::logDir());
  }
  ~TempWorkspace() {
    if (hadPrevious_) setenv("VELORAND_WORKSPACE", previous_.c_str(), 1);
    else unsetenv("VELORAND_WORKSPACE");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempWorkspace(const TempWorkspace&) = delete;
  TempWorkspace& operator=(const TempWorkspace&) = delete;

  const std::string& root() const { return root_; }
  std::string path(const std::string& rel) const { return root_ + "/" + rel; }

 private:
  std::string root_;
  std::string previous_;
  bool hadPrevious_ = false;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

inline std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Until the INI reader's watching thread has told a change after `before`
// (ini::changeCount()); bounded, false when it never did.
inline bool waitForWatch(std::uint64_t before) {
  for (int i = 0; i < 20000; ++i) {
    if (ini::changeCount() != before) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace velorand::testing
