// Replays seed files through a fuzz target's entry point, without libFuzzer:
// the normal build's tests run every corpus this way.
//   rejouer-<target> <file or folder>...

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<std::filesystem::path> fichiers;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path p(argv[i]);
    if (std::filesystem::is_directory(p)) {
      for (const auto& e : std::filesystem::directory_iterator(p))
        if (e.is_regular_file()) fichiers.push_back(e.path());
    } else {
      fichiers.push_back(p);
    }
  }
  std::sort(fichiers.begin(), fichiers.end());
  if (fichiers.empty()) {
    std::fprintf(stderr, "no seed file given\n");
    return 1;
  }
  for (const auto& f : fichiers) {
    std::ifstream in(f, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot be read\n", f.c_str());
      return 1;
    }
    // Exactly sized, so that a read past the input reaches the end of the block.
    const std::string octets((std::istreambuf_iterator<char>(in)), {});
    std::vector<uint8_t> copie(octets.begin(), octets.end());
    std::printf("%s (%zu bytes)\n", f.c_str(), copie.size());
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(copie.data(), copie.size());
  }
  std::printf("%zu seeds replayed\n", fichiers.size());
  return 0;
}
