// Memory of a receive that meets a decompression bomb: a message whose "/Z"
// part of about 250 KB inflates to 256 MiB, beside a plain ARL part. The
// decoder runs in a child process (its peak resident size is measured by the
// parent), next to the baseline of the same part inflated whole in memory, as
// the decoder did before it streamed. Checks its own results: the ARL stored,
// the bomb in Err as XXX, the decoder's peak far below the bomb's size.
// Run by hand: ninja -C <build> bench_reception && <build>/bin/bench_reception

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "mail/canal.h"
#include "mail/decodeur.h"
#include "velorand_gzip.h"
#include "objectifs.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kMio = 256;

void Ecrire(const std::string& chemin, const std::string& octets) {
  fs::create_directories(fs::path(chemin).parent_path());
  std::ofstream(chemin, std::ios::binary) << octets;
}

std::string Partie(const std::string& description, const std::string& octets) {
  std::string m = "--L\r\nContent-Type: Application/EDI-consent\r\nContent-Transfer-Encoding: base64\r\n"
                  "Content-Description: " + description + "\r\n\r\n";
  const std::string b64 = orvosv::internet::Base64(octets);
  for (std::size_t i = 0; i < b64.size(); i += 76) m += b64.substr(i, 76) + "\r\n";
  return m;
}

// Peak resident size of `travail` run in a child, in KiB; -1 on failure.
long Pic(const std::function<int()>& travail) {
  const pid_t p = fork();
  if (p == 0) _exit(travail());
  int statut = 0;
  rusage r{};
  if (wait4(p, &statut, 0, &r) != p || !WIFEXITED(statut) || WEXITSTATUS(statut) != 0) return -1;
  return r.ru_maxrss;
}

}  // namespace

int main() {
  char modele[] = "/tmp/velorand-bench-XXXXXX";
  const std::string racine = mkdtemp(modele);
  setenv("VELORAND_WORKSPACE", racine.c_str(), 1);
  Ecrire(racine + "/etc/orvosv32.ini", "[Options]\nTailleMaxDecompression=64\n");
  const std::string bombe = velorand::testing::GzipZeros(kMio);
  const std::string message = "From: c@example.invalid\r\nSubject: SV/000000123456789/ARL\r\nMIME-Version: 1.0\r\n"
                              "Content-Type: multipart/mixed; boundary=\"L\"\r\n\r\n" +
                              Partie("ARL/SV140601/001", "ARL en clair") + Partie("RSP/SV140601/002/Z", bombe) +
                              "--L--\r\n";
  const std::string source = racine + "/recus/", in = racine + "/bal/In/", err = racine + "/bal/Err/";
  Ecrire(source + "ORVOsv3.tmp", message);

  const long base = Pic([] { return 0; });
  const long decodeur = Pic([&] {
    return orvosv::messagerie::DecoderMessagesRecus(source, "ORVOsv3.tmp", in, err, "SV/000000123456789", 0) == 2
               ? 0
               : 1;
  });
  // Baseline: the same part inflated whole in memory.
  const long enMemoire = Pic([&] {
    std::string tout;
    z_stream z{};
    inflateInit2(&z, 15 + 16);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bombe.data()));
    z.avail_in = static_cast<uInt>(bombe.size());
    char tampon[1 << 16];
    int r = Z_OK;
    while (r == Z_OK) {
      z.next_out = reinterpret_cast<Bytef*>(tampon);
      z.avail_out = sizeof tampon;
      r = inflate(&z, Z_NO_FLUSH);
      tout.append(tampon, sizeof tampon - z.avail_out);
    }
    inflateEnd(&z);
    return tout.size() == (std::size_t{kMio} << 20) ? 0 : 1;
  });

  std::printf("message: %zu bytes, part inflating to %u MiB, bound 64 MiB\n", message.size(), kMio);
  std::printf("peak resident size, KiB: empty child %ld, decoder %ld, inflated in memory %ld\n", base, decodeur,
              enMemoire);
  velorand::banc::Objectifs objectifs("bench_reception");
  objectifs.tenu("every child ran", base > 0 && decodeur > 0 && enMemoire > 0);
  objectifs.tenu("the ARL stored in In, the bomb in Err as XXX",
                 fs::exists(in + "ARL00001") && fs::exists(err + "XXX00001") && !fs::exists(in + "RSP00001"));
  // Flat: the decoder's peak stays far below the part's inflated size.
  objectifs.auPlus("the decoder's peak above the empty child's, KiB", static_cast<double>(decodeur - base), 48 * 1024);
  objectifs.tenu("the baseline inflated the whole part", enMemoire - base > static_cast<long>(kMio) * 1024 / 2);
  std::error_code ec;
  fs::remove_all(racine, ec);
  const int code = objectifs.fin();
  std::printf("%s\n", code == 0 ? "OK" : "FAILED");
  return code;
}
