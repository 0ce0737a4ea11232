// The workspace kept to its user whatever the umask: folders made 0700, new
// atomically written files 0600, and once makePrivate ran, whatever the
// process creates.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "velorand/ini.h"
#include "velorand/workspace.h"
#include "velorand_testing.h"

using velorand::testing::TempWorkspace;
namespace ws = velorand::workspace;

namespace {

unsigned Mode(const std::string& chemin) {
  struct stat st {};
  return ::stat(chemin.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
}

TEST(EspaceDeTravail, DossiersEtFichiersAtomiquesPrivesSousUnUmaskOrdinaire) {
  const mode_t avant = ::umask(022);
  TempWorkspace w;
  ASSERT_TRUE(ws::makeDirs(w.path("a/b/c")));
  EXPECT_EQ(Mode(w.path("a")), 0700u);
  EXPECT_EQ(Mode(w.path("a/b/c")), 0700u);
  ASSERT_TRUE(velorand::ini::writeFileAtomically(w.path("a/nouveau"), "x"));
  EXPECT_EQ(Mode(w.path("a/nouveau")), 0600u);
  // A file replaced keeps the mode its owner gave it.
  ::chmod(w.path("a/nouveau").c_str(), 0640);
  ASSERT_TRUE(velorand::ini::writeFileAtomically(w.path("a/nouveau"), "y"));
  EXPECT_EQ(Mode(w.path("a/nouveau")), 0640u);
  ::umask(avant);
}

TEST(EspaceDeTravail, RendrePriveFermeLaRacineEtLaSuite) {
  const mode_t avant = ::umask(022);
  TempWorkspace w;
  ::chmod(w.root().c_str(), 0755);
  ASSERT_TRUE(ws::makePrivate());
  EXPECT_EQ(Mode(w.root()), 0700u);
  if (FILE* f = std::fopen(w.path("log/journal").c_str(), "w")) std::fclose(f);
  EXPECT_EQ(Mode(w.path("log/journal")), 0600u);
  // Without `create`, an absent workspace is not made.
  setenv("VELORAND_WORKSPACE", w.path("absent").c_str(), 1);
  EXPECT_TRUE(ws::makePrivate(false));
  EXPECT_EQ(Mode(w.path("absent")), 0xFFFFu);
  EXPECT_TRUE(ws::makePrivate());
  EXPECT_EQ(Mode(w.path("absent")), 0700u);
  setenv("VELORAND_WORKSPACE", w.root().c_str(), 1);
  ::umask(avant);
}

}  // namespace
