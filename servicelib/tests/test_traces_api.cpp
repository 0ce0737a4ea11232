// API traces switched on from orvosv32.ini, seen from the SSV stand-in's
// journal and the library's boxes.

#include "velorand_dossiers.h"
#include "sesam_orvosv.h"

using namespace orvosv_test;
using TracesApi = AvecSesam;

namespace {
// Expected box text in the form the boxes helper gives it: caption, a tab, the message, then a
// newline. The accented letters are single Latin-1 bytes written as hex escapes, so the comparison
// is made byte for byte.
const char* const Avertissement =
    "Biblioth\xE8que SESAM-Vitale - [ORVOSV32.DLL]\tATTENTION : un mode trace des API SESAM-Vitale a \xE9t\xE9 "
    "activ\xE9 dans le fichier ORVOSV32.INI. Ce mode de fonctionnement p\xE9nalise les temps de r\xE9ponse de "
    "l'application et est tr\xE8s consommateur d'espace disque. N'oubliez pas de d\xE9sactiver cette option "
    "lorsque vous aurez termin\xE9 vos tests.\n";
}

TEST_F(TracesApi, RienDemandeRienFait) {
  // Here -1 means that no trace was started. The empty journal search and the empty box list show
  // that this outcome is silent.
  EXPECT_EQ(ORVOSV(ORVOSV_ActiverTrace)(), -1);
  EXPECT_EQ(JournalSsv().find("InitTrace"), std::string::npos);
  EXPECT_EQ(Boites(), "");
}

TEST_F(TracesApi, TraceSsvDefautsEtBornes) {
  struct Cas {
    std::string section;
    std::string appel;
  };
  const std::string log = ws_.path("log/");
  const Cas cas[] = {
      {"Trace=1\n", "fichier=\"" + log + "api_ssv.log\" mode=\"ab\" module=0 niveau=255"},
      {"Trace=1\nModule=12\nNiveau=300\n", "module=0 niveau=255"},
      {"Trace=1\nModule=7\nNiveau=-1\n", "module=7 niveau=255"},
      {"Trace=1\nModule=65537\n", "module=1 niveau=255"},
      {"Trace=1\nModule=-1\n", "module=0 niveau=255"},
      {"Trace=1\nNiveau=258\n", "niveau=255"},
      {"Trace=1\nNiveau=17\nModeOuverture=w\nNomFichier=C:\\traces\\ssv.txt\n",
       "fichier=\"" + ws_.path("traces/ssv.txt") + "\" mode=\"w\" module=0 niveau=17"},
  };
  std::filesystem::create_directories(ws_.path("traces"));
  for (const auto& c : cas) {
    SCOPED_TRACE(c.section);
    // Several cases expect the same text, so a journal kept from the previous round could satisfy
    // the search below.
    std::filesystem::remove(ws_.path("log/ssvw32-demo.log"));
    OublierBoites();
    velorand::testing::writeFile(ws_.path("etc/orvosv32.ini"),
                                 "[Options]\nrepdll=" + velorand::testing::dossierSesam() + "\n[Trace]\n" + c.section);
    EXPECT_EQ(ORVOSV(ORVOSV_ActiverTrace)(), 0);
    // The result code is part of the searched text, so the call must have succeeded and the level
    // must end where expected: 25 would not match 255.
    EXPECT_NE(JournalSsv().find(c.appel + " -> 0x0000"), std::string::npos) << JournalSsv();
    EXPECT_EQ(Boites(), Avertissement);
  }
  // The stand-in writes its trace where it was told.
  EXPECT_TRUE(std::filesystem::exists(ws_.path("log/api_ssv.log")));
  EXPECT_TRUE(std::filesystem::exists(ws_.path("traces/ssv.txt")));
}

TEST_F(TracesApi, TraceSsvRefusee) {
  velorand::testing::writeFile(ws_.path("etc/orvosv32.ini"), "[Options]\nrepdll=" + velorand::testing::dossierSesam() +
                                                             "\nAffichageMessages=1\n[Trace]\nTrace=1\n"
                                                             "ModeOuverture=zz\n");
  // The refused open mode gives -1, not the library's own code. That code appears only in the box,
  // in hexadecimal and decimal: 0xF802 is 63490.
  EXPECT_EQ(ORVOSV(ORVOSV_ActiverTrace)(), -1);
  EXPECT_EQ(Boites(), "Biblioth\xE8que SESAM-Vitale - [ORVOSV32.DLL]\tERREUR : 0xF802 (63490)\n");
}

TEST_F(TracesApi, TraceStsSansSaBibliotheque) {
  // The STS library is not there: its settings are still shown, then nothing starts.
  std::filesystem::create_directories(ws_.path("vide"));
  velorand::testing::writeFile(ws_.path("etc/orvosv32.ini"),
                               "[Options]\nrepdll=" + ws_.path("vide") + "\n[TraceSTS]\nTrace=1\nModule=3\nNiveau=9\n");
  EXPECT_EQ(ORVOSV(ORVOSV_ActiverTrace)(), -1);
  // No file name or open mode was set, so the box shows the defaults, api_sts.log and ab, followed
  // by the module and level from the file in brackets.
  EXPECT_EQ(Boites(), "Biblioth\xE8que SESAM-Vitale - [ORVOSV32.DLL]\tTrace STS : " + ws_.path("log/api_sts.log") +
                          " / ab /  (3) /  (9)\n");
}
