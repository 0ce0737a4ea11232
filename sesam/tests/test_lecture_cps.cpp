/*
 * Checks how the library reads the practitioner's card: the groups it returns, the life of the
 * PIN, the codes for each reader fault and the pick-up of changes to the card file. A card is put
 * in by copying a demo file into the reader's folder, so tests can rewrite or remove that file
 * between two calls. The lire helper makes the call, checks that a refusal clears the outputs and
 * returns the code. Tries of the PIN are counted per card identifier and outlast a removal, so a
 * test that blocks a card needs to reset the count to read it again.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "ssv_test.h"
#include "velorand/ini.h"

namespace sesam::test {
namespace {

class LectureCps : public AvecLecteur {
 protected:
  unsigned short lire(const char* pin, std::vector<Groupe>* groupes = nullptr, const char* res = "CPS") {
    // Deliberately wrong start values: after a refusal both must have been reset by the library,
    // which zeros set here could not prove. prendre depends on it, since it would try to decode
    // any pointer that is not null.
    void* zone = reinterpret_cast<void*>(1);
    size_t taille = 99;
    const unsigned short code = ssv().SSV_LireCartePS(res, "Log_SV", pin, &zone, &taille);
    if (code) {
      EXPECT_EQ(zone, nullptr);
      EXPECT_EQ(taille, 0u);
    }
    auto g = ssv().prendre(zone, taille);
    if (groupes) *groupes = g;
    return code;
  }
};

TEST_F(LectureCps, UneSituationDonneLesGroupesIdentiteEtSituation) {
  inserer("CPS", "cps-medecin");
  std::vector<Groupe> g;
  ASSERT_EQ(lire("1234", &g), 0);
  ASSERT_EQ(types(g), (std::vector<std::uint16_t>{1, 2}));
  EXPECT_EQ(g[0].champ(5), "DEMOLIBRE");
  ASSERT_EQ(g[1].champs.size(), 21u);
  // The situation number is a raw byte of value 1, not the character '1'.
  EXPECT_EQ(g[1].champ(0), std::string("\x01"));
  // The number and its key are separate fields, 99100001 and 9, joined here as they stand in
  // invoice keys.
  EXPECT_EQ(g[1].champ(8) + g[1].champ(9), "991000019");
  EXPECT_EQ(g[1].champ(7), "Cabinet de d\xE9monstration");  // Windows-1252
  EXPECT_NE(journal().find("SSV_LireCartePS lecteurs=\"CPS\"/\"Log_SV\" code_porteur=fourni"), std::string::npos);
  EXPECT_EQ(journal().find("1234"), std::string::npos) << "the PIN must never reach the journal";
}

TEST_F(LectureCps, TroisSituationsViennentDansLOrdre) {
  inserer("CPS", "cps-trois-situations");
  std::vector<Groupe> g;
  ASSERT_EQ(lire("4321", &g), 0);
  ASSERT_EQ(types(g), (std::vector<std::uint16_t>{1, 2, 2, 2}));
  // The first byte of each group 2 is its situation number, so at index i of the list, after the
  // identity at index 0, it must equal i.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(static_cast<int>(g[i].champ(0)[0]), i);
}

TEST_F(LectureCps, UneCarteQuiAAccepteSonCodeSeLitSansJusquASonRetrait) {
  inserer("CPS", "cps-medecin");
  // No PIN has been accepted since the card went in, so an empty one is refused; after the right
  // PIN both an empty and a null one pass.
  EXPECT_EQ(lire(""), 0xF003);
  EXPECT_EQ(lire("1234"), 0);
  EXPECT_EQ(lire(""), 0);
  EXPECT_EQ(lire(nullptr), 0);
  EXPECT_EQ(lire("", nullptr, "Log_SV"), 0xF001) << "another resource has its own card";
  lecteur::retirer("CPS");
  inserer("CPS", "cps-medecin");
  EXPECT_EQ(lire(""), 0xF003) << "a card put back asks its PIN again";
  EXPECT_EQ(lire("1234"), 0);
  EXPECT_EQ(lire("0000"), 0xF003);
  EXPECT_EQ(lire(""), 0xF003) << "a wrong PIN closes the card again";
}

TEST_F(LectureCps, LeTroisiemeMauvaisCodeBloqueLaCarteMemeApresRetrait) {
  inserer("CPS", "cps-medecin");
  // The count runs 1, then back to 0 with the right PIN, then 0000 makes 1, the empty and null
  // PINs add nothing, 1111 makes 2 and 2222 makes 3, which blocks the card.
  EXPECT_EQ(lire("0000"), 0xF003);
  EXPECT_EQ(lire("1234"), 0) << "a right PIN clears the tries";
  EXPECT_EQ(lire("0000"), 0xF003);
  EXPECT_EQ(lire(""), 0xF003) << "an empty PIN is no try";
  EXPECT_EQ(lire(nullptr), 0xF003);
  EXPECT_EQ(lire("1111"), 0xF003);
  EXPECT_EQ(lire("2222"), 0xF002);
  lecteur::retirer("CPS");
  inserer("CPS", "cps-medecin");
  // The right PIN is refused on a card freshly put back, so the block does not depend on the copy
  // in the reader.
  EXPECT_EQ(lire("1234"), 0xF002);
  Carte c;
  std::string erreur;
  ASSERT_TRUE(chargerCarte(carte("cps-medecin"), c, erreur));
  // The card is loaded only for its identifier, under which the tries are kept. Setting them to 0
  // lifts the block.
  lecteur::noterEssaisErrones(c.identifiant(), 0);
  EXPECT_EQ(lire("1234"), 0);
}

TEST_F(LectureCps, ReponsesDuLecteur) {
  struct Cas {
    const char* carte;  // nullptr: nothing inserted
    const char* ressource;
    unsigned short code;
  };
  const Cas cas[] = {
      {nullptr, "CPS", 0xF001},            // no card
      {"cps-retiree", "CPS", 0xF005},      // card removed during the read
      {"lecteur-absent", "CPS", 0x0400},   // reader not answering
      {"vitale-famille", "CPS", 0xF004},   // a Vitale card in the CPS slot
      {"cps-medecin", "Inconnu", 0xF101},  // resource unknown to galss.ini
  };
  for (const auto& c : cas) {
    // The slot is emptied before each case, so the one without a card does not find the card of
    // the case before.
    lecteur::retirer("CPS");
    if (c.carte) inserer("CPS", c.carte);
    EXPECT_EQ(lire("1234", nullptr, c.ressource), c.code) << (c.carte ? c.carte : "(vide)");
  }
}

// The reader keeps the card it read last: every later change of the card's
// file must show at the next read, in the program as in the stand-in,
// whether the file was just written or has stood for a while.
TEST_F(LectureCps, UneCarteChangeeDansLeLecteurSeLitAuxAppelsSuivants) {
  inserer("CPS", "cps-medecin");
  const std::string fichier = lecteur::dossier() + "/CPS.carte";
  auto nom = [&] {
    std::vector<Groupe> g;
    EXPECT_EQ(lire("1234", &g), 0);
    Carte c;
    EXPECT_EQ(lecteur::lireCarte("CPS", c), lecteur::Etat::Carte);
    // Both readers look at the same file, one through the library and one through the program's
    // own code. Comparing them at each step catches either one serving an old copy.
    EXPECT_EQ(c.groupes.at(0).champ(5), g.empty() ? "" : g[0].champ(5)) << "the program and the stand-in agree";
    return g.empty() ? std::string() : g[0].champ(5);
  };
  // Same size, same file: only its times and its bytes tell the change.
  auto ecrireSurPlace = [&](const std::string& ancien, const std::string& nouveau) {
    std::string t = velorand::testing::readFile(fichier);
    const auto a = t.find("nomps = " + ancien);
    ASSERT_NE(a, std::string::npos);
    // "nomps = " is 8 characters long, so a + 8 is where the name starts. The new name must have
    // the length of the old one to keep the file size.
    t.replace(a + 8, ancien.size(), nouveau);
    // Without O_CREAT and with O_TRUNC the existing file is rewritten, so it keeps its inode. An
    // atomic replacement would bring a new inode and prove something else.
    const int fd = ::open(fichier.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, t.data(), t.size()), static_cast<ssize_t>(t.size()));
    ::close(fd);
  };
  EXPECT_EQ(nom(), "DEMOLIBRE");
  ecrireSurPlace("DEMOLIBRE", "DEMOLIBRX");
  EXPECT_EQ(nom(), "DEMOLIBRX") << "rewritten at once after a read";

  // A file that has stood two seconds is taken as it was read while its stat stays.
  struct stat st {};
  // Waits at most 60 times 100 ms. Times are compared in whole seconds: a file changed at second
  // 100 has stood long enough once the clock shows 103.
  for (int i = 0; i < 60; ++i) {
    ASSERT_EQ(::stat(fichier.c_str(), &st), 0);
    if (st.st_ctim.tv_sec + 2 < std::time(nullptr)) break;
    ::usleep(100 * 1000);
  }
  EXPECT_EQ(nom(), "DEMOLIBRX");
  EXPECT_EQ(nom(), "DEMOLIBRX");
  ecrireSurPlace("DEMOLIBRX", "DEMOLIBRY");
  EXPECT_EQ(nom(), "DEMOLIBRY") << "rewritten in place after standing";
  std::string remplacant = velorand::testing::readFile(fichier);
  remplacant.replace(remplacant.find("nomps = DEMOLIBRY") + 8, 9, "DEMOLIBRZ");
  // This replaces the file instead of rewriting it, so the change must be seen through another
  // file at the same path.
  ASSERT_TRUE(velorand::ini::writeFileAtomically(fichier, remplacant));
  EXPECT_EQ(nom(), "DEMOLIBRZ") << "replaced by another file";
  lecteur::retirer("CPS");
  Carte c;
  EXPECT_EQ(lecteur::lireCarte("CPS", c), lecteur::Etat::Vide);
  EXPECT_EQ(lire("1234"), 0xF001);
  // The file now exists but holds the escape \q, and it must be reported as unreadable, apart from
  // the empty slot tested just before.
  velorand::testing::writeFile(fichier, "carte = cps\n[1]\nx = \\q\n");
  EXPECT_EQ(lecteur::lireCarte("CPS", c), lecteur::Etat::Illisible);
}

TEST_F(LectureCps, LesRessourcesSuiventGalssIni) {
  // Written after SSV_InitLIB2 has run, so the test holds only if resource names are looked up
  // later than initialisation.
  velorand::testing::writeFile(ws_.path("etc/galss.ini"), "[CANAL1.PAD1.LAD1]\nNomLAD=CPS2\n[CANAL1.PAD1.LAD3]\nNomLAD=Log_SV\n");
  std::string erreur;
  EXPECT_FALSE(lecteur::inserer("CPS", carte("cps-medecin"), erreur));
  inserer("CPS2", "cps-medecin");
  EXPECT_EQ(lire("1234", nullptr, "CPS2"), 0);
  EXPECT_EQ(lire("1234", nullptr, "CPS"), 0xF101);
}

TEST_F(LectureCps, UneReponseForceeRevientSansGroupes) {
  inserer("CPS", "cps-medecin");
  ASSERT_TRUE(lecteur::forcerReponse("SSV_LireCartePS", "F030", 1));
  EXPECT_EQ(lire("1234"), 0xF030);
  ASSERT_TRUE(lecteur::oublierReponse("SSV_LireCartePS"));
  EXPECT_EQ(lire("1234"), 0);
}

TEST_F(LectureCps, UneZoneInconnueEstRefuseeEtRienNEstLibere) {
  // A stack address is a valid pointer that the library did not hand out: it must be refused, not
  // freed.
  int local = 0;
  EXPECT_EQ(ssv().SSV_LibererZoneMem(&local), 0xF800);
  EXPECT_EQ(ssv().SSV_LibererZoneMem(nullptr), 0xF800);
}

}  // namespace
}  // namespace sesam::test
