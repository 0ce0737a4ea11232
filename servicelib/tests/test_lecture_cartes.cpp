// Card and reader exports through the loaded library and the SSV stand-in:
// CPS and Vitale reads, their error codes, the reader tool's moves seen by a
// read, the CPS presence test, the reader's configuration and clock.

#include <cstring>
#include <vector>

#include "sesam_orvosv.h"

using namespace orvosv_test;
using Cartes = AvecSesam;

// The tests drive the library's exports through ORVOSV(...), which gives the return code to check,
// after Inserer and Retirer have set which simulated cards are in the readers. What a read
// produced is then taken from Sortie as a list of pairs, a group type and its raw record, and
// Champs splits a record into fields. Message boxes and traces come back through Boites, Journal
// and JournalSsv, and Options must be written before the calls it is to affect. The output list
// outlives the call that filled it: a failed read empties it, while the clock exports leave it as
// it was.
TEST_F(Cartes, CpsAUneSituation) {
  Inserer("cps", "cps-medecin");
  EXPECT_EQ(ORVOSV(ORVOSV_LireCartePS)("CPS", "Log_SV", "1234"), 0);
  const auto sortie = Sortie();
  ASSERT_EQ(Types(sortie), (std::vector<int32_t>{1, 2}));
  const auto identite = Champs(sortie[0].second);
  // ASSERT rather than EXPECT: the test must stop here on a short record, since index 6 below
  // needs at least seven fields.
  ASSERT_GE(identite.size(), 7u);
  EXPECT_EQ(identite[2], "10099999012");
  EXPECT_EQ(identite[5], "DEMOLIBRE");
  EXPECT_EQ(identite[6], "Alice");
  const auto situation = Champs(sortie[1].second);
  ASSERT_GE(situation.size(), 21u);
  // The rank is a raw byte of value 1, not the digit "1" that other fields hold.
  EXPECT_EQ(situation[0], "\x01");
  EXPECT_EQ(situation[8], "99100001");   // billing number
  EXPECT_EQ(situation[12], "1");         // convention
  EXPECT_EQ(situation[13], "01");        // speciality
  EXPECT_EQ(situation[14], "24");        // tariff zone
  EXPECT_EQ(situation[20], "1");
}

TEST_F(Cartes, CpsATroisSituations) {
  Inserer("cps", "cps-trois-situations");
  EXPECT_EQ(ORVOSV(ORVOSV_LireCartePS)("CPS", "Log_SV", "4321"), 0);
  const auto sortie = Sortie();
  ASSERT_EQ(Types(sortie), (std::vector<int32_t>{1, 2, 2, 2}));
  for (int i = 1; i <= 3; ++i) {
    // The identity group is at index 0, so situation i is also at index i of the list.
    const auto situation = Champs(sortie[static_cast<size_t>(i)].second);
    ASSERT_GE(situation.size(), 21u);
    EXPECT_EQ(situation[0], std::string(1, static_cast<char>(i)));
  }
  EXPECT_EQ(Champs(sortie[2].second)[7], "Cabinet d\xE9mo du port");  // Windows-1252 bytes
}

TEST_F(Cartes, LesLecturesCpsEchoueesDonnentLeurCodeSansGroupe) {
  struct Cas {
    const char* carte;  // nullptr: the reader is empty
    const char* lecteur;
    int32_t code;
  };
  // Every row is read with the PIN 9999, yet only the first gives the wrong PIN code: the other
  // rows fail for their own reason whatever the PIN.
  const Cas cas[] = {
      {"cps-medecin", "CPS", 0xF003},     // wrong PIN
      {"cps-retiree", "CPS", 0xF005},     // card removed during the read
      {"lecteur-absent", "CPS", 0x0400},  // the reader does not answer
      {nullptr, "CPS", 0xF001},           // no card
      {"cps-medecin", "NOPE", 0xF101},    // no such reader
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.carte ? c.carte : "(vide)");
    // Takes out the card of the previous row, without which the nullptr row would not meet an
    // empty reader.
    Retirer();
    if (c.carte) Inserer("cps", c.carte);
    // A good read first, so that the failed one visibly empties the list.
    ORVOSV(ORVOSV_LireConfiguration)();
    ASSERT_FALSE(Sortie().empty());
    EXPECT_EQ(ORVOSV(ORVOSV_LireCartePS)(c.lecteur, "Log_SV", "9999"), c.code);
    EXPECT_TRUE(Sortie().empty());
  }
  // No option asked for boxes here, so five failures in a row show none.
  EXPECT_EQ(Boites(), "");
  // The wrong PIN counted a try: clear it for the card's next user.
  EXPECT_EQ(LecteurDemo({"debloquer", "cps-medecin"}), 0);
}

TEST_F(Cartes, UneLectureEchoueeMontreUneBoiteSiDemande) {
  Options("AffichageMessages=1\n");
  EXPECT_EQ(ORVOSV(ORVOSV_LireCartePS)("CPS", "Log_SV", nullptr), 0xF001);
  // The box is recorded as title, tab, text, and the code is written in hexadecimal then decimal:
  // 0xF001 is 61440 + 1 = 61441.
  EXPECT_EQ(Boites(), "Biblioth\xE8que SESAM-Vitale - [ORVOSV32.DLL]\tERREUR : 0xF001 (61441)\n");
}

TEST_F(Cartes, LeCodePinNAtteintJamaisUneTrace) {
  // All these traces are switched on so that the PIN has every chance to show up in one of them.
  Options("AffichageBlocsSSV=1\nFichierSeul=1\nAffichageBlocsFSE=1\n");
  Inserer("cps", "cps-trois-situations");
  Inserer("vitale", "vitale-famille");
  EXPECT_EQ(ORVOSV(ORVOSV_LireCartePS)("CPS", "Log_SV", "4321"), 0);
  EXPECT_EQ(ORVOSV(ORVOSV_LireDroitsVitale)("CPS", "Log_SV", "4321", "20250115"), 0);
  ORVOSV(ORVOSV_CommencerFSE)();
  // 31 is the length of the text: 6 + 2 + 3 + 4 characters of fields and four <#F> separators of 4
  // characters.
  ORVOSV(ORVOSV_CompleterFSE)("001310<#F>01<#F>999<#F>9999<#F>", 31);
  EXPECT_EQ(ORVOSV(ORVOSV_TerminerFSE)("CPS", "Log_SV", "4321", 1, 3), 0);
  // Shows that the journal was really written; on an empty one the search for the PIN below would
  // prove nothing.
  EXPECT_NE(Journal().find("Bloc en sortie"), std::string::npos);
  for (const std::string& trace : {Journal(), JournalSsv(), Boites()}) EXPECT_EQ(trace.find("4321"), std::string::npos);
}

TEST_F(Cartes, VitaleLueAUneDate) {
  Inserer("vitale", "vitale-mutuelle");
  // Without a CPS the rights still come back, with the warning.
  EXPECT_EQ(ORVOSV(ORVOSV_LireDroitsVitale)("CPS", "Log_SV", nullptr, "20250115"), 0xF001);
  EXPECT_EQ(Types(Sortie()).size(), 11u);
  EXPECT_EQ(Boites(), "");
  Inserer("cps", "cps-medecin");
  EXPECT_EQ(ORVOSV(ORVOSV_LireDroitsVitale)("CPS", "Log_SV", "1234", "20250115"), 0);
  const auto sortie = Sortie();
  EXPECT_EQ(Types(sortie), (std::vector<int32_t>{101, 104, 105, 106, 106, 107, 108, 109, 104, 105, 106}));
  // The SSV trace says that a PIN was given by the word "fourni", without its value, and shows the
  // date as the caller passed it.
  EXPECT_NE(JournalSsv().find("SSV_LireDroitsVitale lecteurs=\"CPS\"/\"Log_SV\" code_porteur=fourni date=\"20250115\""),
            std::string::npos);
}

TEST_F(Cartes, UnAvertissementVitaleDonneQuandMemeLesGroupes) {
  Options("AffichageMessages=1\n");
  Inserer("cps", "cps-medecin");
  Inserer("vitale", "vitale-exoneration-f017");
  EXPECT_EQ(ORVOSV(ORVOSV_LireDroitsVitale)("CPS", "Log_SV", "1234", "20250115"), 0xF017);
  // Boxes are switched on, so their absence shows that 0xF017 is handled as a warning and not as
  // an error.
  EXPECT_EQ(Boites(), "");
  const auto types = Types(Sortie());
  ASSERT_FALSE(types.empty());
  EXPECT_EQ(types[0], 101);
  // A removed Vitale card is an error: one box, no groups.
  Inserer("vitale", "vitale-retiree");
  OublierBoites();
  EXPECT_EQ(ORVOSV(ORVOSV_LireDroitsVitale)("CPS", "Log_SV", "1234", "20250115"), 0xF015);
  EXPECT_EQ(Boites(), "Biblioth\xE8que SESAM-Vitale - [ORVOSV32.DLL]\tERREUR : 0xF015 (61461)\n");
  EXPECT_TRUE(Sortie().empty());
}

TEST_F(Cartes, LOutilLecteurDeplaceLesCartesEtLesLecturesLeVoient) {
  EXPECT_EQ(ORVOSV(ORVOSV_LireCartePS)("CPS", "Log_SV", "1234"), 0xF001);
  EXPECT_EQ(ORVOSV(ORVOSV_TestPresenceCPS)("CPS"), 0);
  Inserer("cps", "cps-medecin");
  EXPECT_EQ(ORVOSV(ORVOSV_LireCartePS)("CPS", "Log_SV", "1234"), 0);
  EXPECT_EQ(ORVOSV(ORVOSV_TestPresenceCPS)("CPS"), 1);
  // Inserting over a card replaces it, with no Retirer between. The four groups counted below can
  // only come from the new card, as cps-medecin gives two.
  Inserer("cps", "cps-trois-situations");
  EXPECT_EQ(ORVOSV(ORVOSV_LireCartePS)("CPS", "Log_SV", "4321"), 0);
  EXPECT_EQ(Types(Sortie()).size(), 4u);
  Retirer();
  EXPECT_EQ(ORVOSV(ORVOSV_LireCartePS)("CPS", "Log_SV", "4321"), 0xF001);
  EXPECT_EQ(ORVOSV(ORVOSV_TestPresenceCPS)("CPS"), 0);
  Inserer("vitale", "vitale-famille");
  // With the Vitale card in, the missing CPS is only a warning, 0xF001. Once Retirer has taken the
  // Vitale card out too, its absence decides the code, 0xF011, and no group is left.
  EXPECT_EQ(ORVOSV(ORVOSV_LireDroitsVitale)("CPS", "Log_SV", nullptr, "20250115"), 0xF001);
  Retirer();
  EXPECT_EQ(ORVOSV(ORVOSV_LireDroitsVitale)("CPS", "Log_SV", nullptr, "20250115"), 0xF011);
  EXPECT_TRUE(Sortie().empty());
}

TEST_F(Cartes, LeTestDePresenceFermeChaqueSession) {
  // The card library holds at most 64 sessions: a leaked one would show here.
  Inserer("cps", "cps-medecin");
  // 80 calls exceed the 64 sessions in each loop by itself, so a session left open is caught both
  // when a card is found and when none is.
  for (int i = 0; i < 80; ++i) ASSERT_EQ(ORVOSV(ORVOSV_TestPresenceCPS)("CPS"), 1) << i;
  Retirer();
  for (int i = 0; i < 80; ++i) ASSERT_EQ(ORVOSV(ORVOSV_TestPresenceCPS)("CPS"), 0) << i;
}

TEST_F(Cartes, TestDePresenceDUnLecteurInjoignable) {
  Inserer("cps", "lecteur-absent");
  // The presence test has three answers: 1 for a CPS, 0 for none, -1 when the reader cannot be
  // asked.
  EXPECT_EQ(ORVOSV(ORVOSV_TestPresenceCPS)("CPS"), -1);
  EXPECT_EQ(ORVOSV(ORVOSV_TestPresenceCPS)("NOPE"), -1);
  // A Vitale card answers nothing as a CPS.
  Inserer("cps", "vitale-famille");
  EXPECT_EQ(ORVOSV(ORVOSV_TestPresenceCPS)("CPS"), 0);
}

TEST_F(Cartes, TestDePresenceSansBibliothequeCarte) {
  std::filesystem::create_directories(ws_.path("vide"));
  // repdll points to a folder just created and left empty, so there is no card library to load;
  // the answer is the same -1 as for an unreachable reader.
  EspaceOrvosv::Options("repdll=" + ws_.path("vide") + "\n");
  EXPECT_EQ(ORVOSV(ORVOSV_TestPresenceCPS)("CPS"), -1);
}

TEST_F(Cartes, GroupesDeConfiguration) {
  // No card is inserted: the configuration is read from an empty reader and still succeeds.
  EXPECT_EQ(ORVOSV(ORVOSV_LireConfiguration)(), 0);
  EXPECT_EQ(Types(Sortie()), (std::vector<int32_t>{60, 61, 62, 63, 64, 64, 64}));
}

TEST_F(Cartes, HorlogeDuLecteur) {
  ORVOSV(ORVOSV_LireConfiguration)();
  const size_t groupes = Sortie().size();
  char date[32];
  std::memset(date, 'Z', sizeof date);
  // A size of 14 is refused and 15 is accepted below. The Z filling makes any write to the buffer
  // visible after the refusal.
  EXPECT_EQ(ORVOSV(ORVOSV_LireDateLecteur)("CPS", date, 14), -1);
  EXPECT_EQ(date[0], 'Z');  // the reader was not asked
  // Only a length of 12, year to minute, is taken: 11 and 13 are both refused. The accepted value
  // is a 29 February, which is valid as 2024 is a leap year.
  EXPECT_EQ(ORVOSV(ORVOSV_MajDateLecteur)("CPS", "20240229103", 11), -1);
  EXPECT_EQ(ORVOSV(ORVOSV_MajDateLecteur)("CPS", "2024022910300", 13), -1);
  EXPECT_EQ(ORVOSV(ORVOSV_MajDateLecteur)("CPS", "202402291030", 12), 0);
  EXPECT_EQ(ORVOSV(ORVOSV_LireDateLecteur)("CPS", date, 15), 0);
  // Only year to hour are compared, so minutes that pass between setting and reading the clock do
  // not fail the test.
  EXPECT_EQ(std::string(date, 10), "2024022910");
  // The clock exports leave the output list alone.
  EXPECT_EQ(Sortie().size(), groupes);
}

TEST_F(Cartes, EntreesObsoletes) {
  EXPECT_EQ(ORVOSV(ORVOSV_LireCarteVITALE)("Log_SV", "20250115", "20250110"), 99999);
  EXPECT_EQ(ORVOSV(ORVOSV_ChargerLecteur)("a", "b"), 99999);
  // These boxes appear although AffichageMessages is not set, unlike those of failed reads.
  EXPECT_EQ(Boites(),
            "orvosv32.dll\tLa fonction SSV_LireVITALE n'existe plus dans cette version de ORVOSV32.DLL, utilisez la "
            "fonction ORVOSV_LireDroitsVitale.\n"
            "orvosv32.dll\tLa fonction SSV_ChargerLecteur n'existe plus dans cette version de ORVOSV32.DLL, utilisez "
            "la fonction ORVOSV_ChargerApplication.\n");
}

TEST_F(Cartes, ChargementDApplicationNomsEtRefus) {
  Options("AffichageBlocsSSV=1\nFichierSeul=1\n");
  const std::string dossier = ws_.path("appli");
  struct Cas {
    std::string fichier;
    const char* nom;
    const char* attendu;
  };
  // With an empty name, the last four characters of the file name before its extension are used:
  // LECT1234.MNT gives 1234, and AB.MNT only AB. A dot in a folder name is not taken for an
  // extension, and a name given by the caller wins.
  const Cas cas[] = {
      {"LECT1234.MNT", "", "1234"},
      {"AB.MNT", "", "AB"},
      {"SANSPOINT", "", "OINT"},
      {"dossier.v2/APPLI", "", "PPLI"},
      {"LECT1234.MNT", "XY", "XY"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.fichier);
    // The length 3 is explicit because the zero byte would otherwise end the string after one
    // byte.
    velorand::testing::writeFile(dossier + "/" + c.fichier, std::string("\x01\x00\xFF", 3));
    // The journal is removed for each row, so that a name logged by an earlier one cannot satisfy
    // the search.
    std::filesystem::remove(ws_.path("log/ORVOsv32.log"));
    OublierBoites();
    // Without a screen the question is answered No: nothing reaches the reader.
    EXPECT_EQ(ORVOSV(ORVOSV_ChargerApplication)("CPS", "\x01\xFF\xFF", c.nom, (dossier + "/" + c.fichier).c_str()), 0);
    EXPECT_NE(Journal().find(std::string("   Champ 002 = \"") + c.attendu + "\" ["), std::string::npos) << Journal();
    // 18 is the length of the replacement text, not of the 3-byte file. The literal is cut after
    // \xE9 because the following "e" would be read as another hexadecimal digit.
    EXPECT_NE(Journal().find("   Champ 003 = \"(Donn\xE9" "es binaires)\" [18]"), std::string::npos);
    EXPECT_EQ(Boites(), "Biblioth\xE8que SESAM-Vitale - [ORVOSV32.DLL]\tVoulez-vous commencer le chargement de "
                        "l'application dans le lecteur ?\n");
  }
  OublierBoites();
  // A missing file fails before the question is put, hence no box, and before the SSV library is
  // called.
  EXPECT_EQ(ORVOSV(ORVOSV_ChargerApplication)("CPS", "", "", (dossier + "/absent.mnt").c_str()), -1);
  EXPECT_EQ(Boites(), "");
  EXPECT_EQ(JournalSsv().find("SSV_ChargerAppli"), std::string::npos);
}
