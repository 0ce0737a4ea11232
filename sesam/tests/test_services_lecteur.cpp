/*
 * Drives the simulated card reader from three sides: the service library's calls, the CPS library
 * loaded at run time, and the lecteur-demo tool run as a child process. Tests put a card in or
 * rewrite the INI files of the workspace `ws_`, then check that the next call shows the new state
 * without a restart. Return codes are compared exactly where the refusal's reason matters. Zones
 * handed back by the library go through `prendre`, which gives the groups the checks read.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "velorand_dossiers.h"
#include "cpsw32.h"
#include "ssv_test.h"

// POSIX leaves this declaration to the program; it is handed to posix_spawn so that the tool runs
// with the test's own environment.
extern char** environ;

namespace sesam::test {
namespace {

using ServicesLecteur = AvecLecteur;

TEST_F(ServicesLecteur, GroupesDeConfiguration) {
  void* zone = nullptr;
  size_t taille = 0;
  ASSERT_EQ(ssv().SSV_LireConfig(&zone, &taille), 0);
  const auto g = ssv().prendre(zone, taille);
  ASSERT_EQ(types(g), (std::vector<std::uint16_t>{60, 61, 62, 63, 64, 64, 64}));
  EXPECT_GE(std::stoi(g[0].champ(0)), 534);
  EXPECT_GE(std::stoi(g[0].champ(1)), 326);
  EXPECT_GE(std::stoi(g[0].champ(2)), 325);
  // Strictly above 299, so the default can never be mistaken for the 0299 written to galss.ini
  // just below.
  EXPECT_GT(std::stoi(g[1].champ(6)), 299) << "the demo reader handles the newest card layout";
  velorand::testing::writeFile(ws_.path("etc/galss.ini"), "[LECTEUR_DEMO]\nVersionLogiciel=0299\n");
  ASSERT_EQ(ssv().SSV_LireConfig(&zone, &taille), 0);
  EXPECT_EQ(ssv().prendre(zone, taille).at(1).champ(6), "0299");
}

TEST_F(ServicesLecteur, LHorlogeDuLecteurGardeLaDateReglee) {
  // Room for 14 characters and the closing NUL.
  char tampon[15] = {};
  ASSERT_EQ(ssv().SSV_MajDateLecteur("Log_SV", "203001021530"), 0);
  ASSERT_EQ(ssv().SSV_LireDateLecteur("Log_SV", tampon), 0);
  // Compared to the hour only: set at 15:30, the clock may run on between the two calls without
  // failing the test.
  EXPECT_EQ(std::string(tampon).substr(0, 10), "2030010215");
  // In turn: eleven digits, month 13, 30 February, a letter in the day, and hour 24 with minute
  // 60.
  for (const char* faux : {"20300102153", "203013021530", "203002301530", "2030010a1530", "203001022460"})
    EXPECT_EQ(ssv().SSV_MajDateLecteur("Log_SV", faux), 0xF088) << faux;
  EXPECT_EQ(ssv().SSV_LireDateLecteur("Absent", tampon), 0xF101);
}

TEST_F(ServicesLecteur, LeChargementDApplicationPrendLeGroupe51) {
  // `entree` must outlive the call, since tZone holds only a pointer to its bytes. The two arrays
  // run in parallel, one entry for each zone.
  auto charger = [&](const std::vector<Groupe>& groupes) {
    const std::string entree = encoderZone(groupes);
    const void* tZone[1] = {entree.data()};
    const size_t tTaille[1] = {entree.size()};
    return ssv().SSV_ChargerAppli("Log_SV", 1, tZone, tTaille);
  };
  // The explicit length keeps the three bytes: taken as a C string, the leading NUL would make the
  // field empty. The journal check below finds "3 octets", so the length survives the encoding.
  EXPECT_EQ(charger({{51, {"\x01\xFF\xFF", "1234", std::string("\x00\x01\x02", 3)}}}), 0);
  EXPECT_EQ(charger({{51, {"\x01\xFF\xFF", "12345", "x"}}}), 0xF088);
  EXPECT_EQ(charger({{52, {"", "1234", "x"}}}), 0xF088);
  EXPECT_NE(journal().find("application=\"1234\" 3 octets"), std::string::npos);
}

TEST_F(ServicesLecteur, LeFichierDeTraceRecoitLesAppelsMaisPasLeCodePin) {
  const std::string trace = ws_.path("log/api_ssv.log");
  ASSERT_EQ(ssv().SSV_InitTrace(trace.c_str(), "ab", 0, 255), 0);
  inserer("CPS", "cps-medecin");
  void* zone = nullptr;
  size_t taille = 0;
  ASSERT_EQ(ssv().SSV_LireCartePS("CPS", "Log_SV", "1234", &zone, &taille), 0);
  ssv().prendre(zone, taille);
  const std::string texte = velorand::testing::readFile(trace);
  EXPECT_NE(texte.find("SSV_LireCartePS"), std::string::npos);
  // Looks for the four digits anywhere in the trace, so a number that happened to contain 1234
  // would fail it too.
  EXPECT_EQ(texte.find("1234"), std::string::npos);
  EXPECT_EQ(ssv().SSV_InitTrace(trace.c_str(), "r", 0, 255), 0xF802);
  ASSERT_EQ(ssv().SSV_InitTrace(trace.c_str(), "ab", 0, 0), 0);
}

TEST_F(ServicesLecteur, LaPresenceCpsSuitLeLecteur) {
  void* h = charger("libcpsw32.so");
  ASSERT_NE(h, nullptr);
  auto ouvrir = fonction<CPS_OuvrirSession_Fn>(h, "CPS_OuvrirSession");
  auto fermer = fonction<CPS_FermerSession_Fn>(h, "CPS_FermerSession");
  auto echangeLecteur = fonction<CPS_Echange_Fn>(h, "CPS_EchangeLecteur");
  auto echangeCarte = fonction<CPS_Echange_Fn>(h, "CPS_EchangeCarte");
  // The presence test of the service library: 1 present, 0 absent, -1 reader unreachable.
  auto presence = [&](const char* ressource) {
    uint32_t contexte = 0;
    unsigned short session = 0;
    unsigned char etat = 0;
    // A refused opening leaves no session to close, hence the direct return.
    if (ouvrir(ressource, "ORVOSV32DLL", &contexte, &session, &etat)) return -1;
    uint32_t valeur = 0;
    unsigned short longueur = 50;
    unsigned char tampon[50];
    int resultat = 1;
    // The reader is asked before the card: a failed card exchange means "absent" only once the
    // reader itself has answered.
    if (echangeLecteur(session, 0, contexte, &valeur, &longueur, tampon)) resultat = -1;
    else if (longueur = 50; echangeCarte(session, 79, contexte, &valeur, &longueur, tampon)) resultat = 0;
    // Reached after a failed exchange as well, so each opened session is closed. EXPECT is used
    // because ASSERT cannot return from a lambda that gives a value.
    EXPECT_EQ(fermer(session, contexte), 0);
    return resultat;
  };
  EXPECT_EQ(presence("CPS"), 0);
  inserer("CPS", "cps-medecin");
  EXPECT_EQ(presence("CPS"), 1);
  // A card of the wrong kind counts as absent, not as an unreachable reader.
  inserer("CPS", "vitale-famille");
  EXPECT_EQ(presence("CPS"), 0);
  inserer("CPS", "lecteur-absent");
  EXPECT_EQ(presence("CPS"), -1);
  EXPECT_EQ(presence("Inconnu"), -1);
  EXPECT_NE(fermer(999, 0), 0);
  dlclose(h);
}

TEST_F(ServicesLecteur, LOutilLecteurInsereListeEtRetire) {
  const std::string outil = velorand::testing::dossierBin() + "/lecteur-demo";
  // The tool started with an argument list (no shell); its output through a file.
  auto lancer = [&](const std::string& args, std::string* sortie = nullptr) {
    std::vector<std::string> arguments{outil};
    // Cuts at single blanks: "insert cps cps-medecin" gives three arguments, the last one ending
    // at size() when find returns npos. A path with a blank in it would be split.
    for (std::size_t debut = 0; debut < args.size();) {
      const std::size_t fin = std::min(args.find(' ', debut), args.size());
      arguments.push_back(args.substr(debut, fin - debut));
      debut = fin + 1;
    }
    std::vector<char*> argv;
    // Pointers are taken only once `arguments` is complete, as a later push_back could move the
    // strings.
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string journal = ws_.path("sortie-outil.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, journal.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the opening of descriptor 1, so that error output lands in the same file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int statut = -1;
    if (posix_spawn(&pid, outil.c_str(), &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &statut, 0);
    posix_spawn_file_actions_destroy(&actions);
    if (sortie) *sortie = velorand::testing::readFile(journal);
    // The initial -1 does not read as a normal exit, so a failed start gives -1, as does a tool
    // killed by a signal.
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
  };
  velorand::testing::writeFile(ws_.path("etc/galss.ini"), "[A]\nNomLAD=CPS1\n[B]\nNomLAD=Log_SV\n");
  // Sets only the CPS reader's name; "vitale" is still expected to reach Log_SV.
  velorand::testing::writeFile(ws_.path("etc/vlsoin.ini"), "[general]\nrescps=CPS1\n");
  EXPECT_EQ(lancer("insert cps cps-medecin"), 0);
  EXPECT_EQ(lancer("insert vitale " + carte("vitale-famille")), 0);
  std::string liste;
  EXPECT_EQ(lancer("list", &liste), 0);
  EXPECT_NE(liste.find("CPS1 : CPS démo : Dr Alice DEMOLIBRE"), std::string::npos) << liste;
  EXPECT_NE(liste.find("Log_SV : Vitale démo"), std::string::npos) << liste;
  Carte c;
  EXPECT_EQ(lecteur::lireCarte("CPS1", c), lecteur::Etat::Carte);
  EXPECT_NE(lancer("insert cps " + ws_.path("etc/galss.ini")), 0) << "not a card";
  EXPECT_NE(lancer("insert Inconnu cps-medecin"), 0);
  EXPECT_EQ(lancer("remove cps"), 0);
  EXPECT_EQ(lecteur::lireCarte("CPS1", c), lecteur::Etat::Vide);
  // Without a reader name, the Vitale card goes too.
  EXPECT_EQ(lancer("remove"), 0);
  EXPECT_EQ(lecteur::lireCarte("Log_SV", c), lecteur::Etat::Vide);

  // --ini names another workspace's settings: its reader receives the card.
  const std::string autre = ws_.path("cabinet");
  velorand::testing::writeFile(autre + "/etc/galss.ini", "[B]\nNomLAD=Log_SV\n");
  velorand::testing::writeFile(autre + "/etc/vlsoin.ini", "[general]\nresvitale=Log_SV\n");
  EXPECT_EQ(lancer("--ini " + autre + "/etc/vlsoin.ini insert vitale " + carte("vitale-famille")), 0);
  // Both workspaces have a reader called Log_SV; this process's own must stay empty.
  EXPECT_EQ(lecteur::lireCarte("Log_SV", c), lecteur::Etat::Vide);
  EXPECT_EQ(lancer("--ini " + autre + "/etc/vlsoin.ini list", &liste), 0);
  EXPECT_NE(liste.find("Log_SV : Vitale démo"), std::string::npos) << liste;
  EXPECT_EQ(lancer("list", &liste), 0);
  EXPECT_EQ(liste.find("Vitale démo"), std::string::npos) << liste;
}

}  // namespace
}  // namespace sesam::test
