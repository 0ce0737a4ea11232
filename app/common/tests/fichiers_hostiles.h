#pragma once
// Hostile files handed to a reader of imported files: each is written under
// `dossier` and comes with the words its refusal must hold. The reading of
// each runs under a guard that ends a reader stuck on a pipe (the test then
// fails instead of hanging).

#include "velorand_testing.h"

#include <gtest/gtest.h>

#include <QString>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velorand::test {

struct FichierHostile {
  std::string nom;    // written as dossier/nom
  QString attendu;    // a word of the refusal
};

// `lignes` are well-formed Windows-1252 lines (without their ends) that the
// cut, the encodings and the bad bytes are built around.
inline std::vector<FichierHostile> EcrireFichiersHostiles(const std::string& dossier, const std::string& lignes) {
  namespace fs = std::filesystem;
  fs::create_directories(dossier);
  const auto p = [&](const char* n) { return dossier + "/" + n; };
  std::vector<FichierHostile> f;
  if (::mkfifo(p("tube.csv").c_str(), 0600) == 0) f.push_back({"tube.csv", QStringLiteral("tube")});
  fs::create_symlink("/dev/zero", p("zero.csv"));
  f.push_back({"zero.csv", QStringLiteral("périphérique")});
  fs::create_directories(p("dossier.csv"));
  f.push_back({"dossier.csv", QStringLiteral("dossier")});
  // The last line without its end: the file was cut.
  velorand::testing::writeFile(p("coupe.csv"), lignes + "\r\n" + lignes.substr(0, lignes.size() / 2));
  f.push_back({"coupe.csv", QStringLiteral("ligne 2 : la dernière ligne n'a pas de fin de ligne")});
  velorand::testing::writeFile(p("bom8.csv"), "\xEF\xBB\xBF" + lignes + "\r\n");
  f.push_back({"bom8.csv", QStringLiteral("UTF-8")});
  std::string utf16 = "\xFF\xFE";
  for (char c : lignes + "\r\n") utf16 += std::string{c, '\0'};
  velorand::testing::writeFile(p("utf16.csv"), utf16);
  f.push_back({"utf16.csv", QStringLiteral("UTF-16")});
  velorand::testing::writeFile(p("utf16nu.csv"), utf16.substr(2));
  f.push_back({"utf16nu.csv", QStringLiteral("ligne 1 : octet nul")});
  velorand::testing::writeFile(p("utf8.csv"), lignes + ";Sécurité sociale\r\n" + lignes + "\r\n");
  f.push_back({"utf8.csv", QStringLiteral("encodé en UTF-8")});
  // UTF-8 with one stray byte: not valid UTF-8, still mostly UTF-8.
  velorand::testing::writeFile(p("utf8errant.csv"),
                               lignes + "\r\n" + lignes + ";Mutuelle g\xC3\xA9n\xC3\xA9rale\xE9\r\n");
  f.push_back({"utf8errant.csv", QStringLiteral("ligne 2 : il est encodé en UTF-8")});
  // Binary junk that avoids NUL and the bytes Windows-1252 lacks.
  std::string junk = lignes + "\r\n";
  for (int i = 1; i < 256; ++i)
    if (i != 0x81 && i != 0x8D && i != 0x8F && i != 0x90 && i != 0x9D && i != '\n') junk += static_cast<char>(i);
  velorand::testing::writeFile(p("binaire.csv"), junk + "\r\n");
  f.push_back({"binaire.csv", QStringLiteral("ligne 2 : octet de contrôle 0x01")});
  velorand::testing::writeFile(p("indefini.csv"), lignes + "\r\n" + lignes + "\r\n\x8D" + lignes + "\r\n");
  f.push_back({"indefini.csv", QStringLiteral("ligne 3 : octet 0x8d")});
  std::mt19937 alea(1234);
  std::string octets(64 * 1024, '\0');
  for (char& c : octets) c = static_cast<char>(alea() & 0xFF);
  velorand::testing::writeFile(p("alea.csv"), octets);
  f.push_back({"alea.csv", QStringLiteral("Windows-1252")});
  // Beyond the bound of the imports, without writing its bytes.
  velorand::testing::writeFile(p("enorme.csv"), lignes + "\r\n");
  fs::resize_file(p("enorme.csv"), 40LL * 1024 * 1024);
  f.push_back({"enorme.csv", QStringLiteral("trop volumineux")});
  return f;
}

// Runs `lire` on another thread; a reading still stuck after a minute is
// released by opening the pipe for writing, and the test fails.
inline void SansBlocage(const std::string& tube, const std::function<void()>& lire) {
  auto fin = std::async(std::launch::async, lire);
  if (fin.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "la lecture attend sur le tube " << tube;
    const int fd = ::open(tube.c_str(), O_RDWR | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  fin.get();
}

}  // namespace velorand::test
