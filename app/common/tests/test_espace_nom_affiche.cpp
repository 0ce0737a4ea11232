// A file as the user is shown it: inside the workspace by its path there,
// anywhere else as it is.
#include <gtest/gtest.h>

#include "common/espace.h"

namespace {

using velorand::EspaceTravail;

TEST(EspaceNomAffiche, RelatifDansLEspaceDeTravailSinonTelQuel) {
  struct Cas {
    const char* racine;
    const char* fichier;
    const char* attendu;
  };
  for (const Cas& c : {
           Cas{"/home/a/velorand", "/home/a/velorand/bd/sesam32.db", "bd/sesam32.db"},
           Cas{"/home/a/velorand/", "/home/a/velorand/log/Velorand.log", "log/Velorand.log"},
           Cas{"/home/a/velorand", "/home/a/velorand/./log/../bd/x.db", "bd/x.db"},
           // A sibling folder sharing the root's name as a prefix is outside.
           Cas{"/home/a/velorand", "/home/a/velorand2/bd/x.db", "/home/a/velorand2/bd/x.db"},
           Cas{"/home/a/velorand", "/tmp/x.txt", "/tmp/x.txt"},
           Cas{"/home/a/velorand", "/home/a/velorand", "/home/a/velorand"},
           Cas{"/home/a/velorand", "", ""},
           Cas{"", "/home/a/velorand/bd/x.db", "/home/a/velorand/bd/x.db"},
       }) {
    const EspaceTravail espace{QString::fromUtf8(c.racine)};
    EXPECT_EQ(espace.nomAffiche(QString::fromUtf8(c.fichier)), QString::fromUtf8(c.attendu)) << c.racine << " " << c.fichier;
  }
}

}  // namespace
