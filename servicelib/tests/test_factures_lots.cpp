// FSE, lot, file and acknowledgement exports through the loaded library and
// the SSV stand-in: sequences, their order errors, what the stand-in receives
// (its journal) and what comes back.

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "codec/datablocarray.h"

#include "sesam_orvosv.h"

using namespace orvosv_test;

namespace {

// Standard base64 (the stand-in's packing of what it received).
std::string Base64(const std::string& texte) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string octets;
  unsigned valeur = 0;
  int bits = 0;
  for (char c : texte) {
    const auto p = alphabet.find(c);
    if (p == std::string::npos) continue;
    valeur = (valeur << 6) | static_cast<unsigned>(p);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      octets += static_cast<char>((valeur >> bits) & 0xFF);
    }
  }
  return octets;
}

class Factures : public AvecSesam {
 protected:
  void SetUp() override {
    AvecSesam::SetUp();
    Inserer("cps", "cps-medecin");
  }
  static int32_t CompleterFSE(const std::string& texte) {
    return ORVOSV(ORVOSV_CompleterFSE)(texte.c_str(), static_cast<int32_t>(texte.size()));
  }
  static int32_t CompleterLot(const std::string& texte) {
    return ORVOSV(ORVOSV_CompleterLot)(texte.c_str(), static_cast<int32_t>(texte.size()));
  }
  // The output groups of one FSE built from a 1310 group.
  std::vector<std::pair<int32_t, std::string>> Fse(int32_t document) {
    EXPECT_EQ(ORVOSV(ORVOSV_CommencerFSE)(), 0);
    EXPECT_EQ(CompleterFSE("001310<#F>01<#F>999<#F>9999<#F>"), 0);
    EXPECT_EQ(ORVOSV(ORVOSV_TerminerFSE)("CPS", "Log_SV", "1234", document, 3), 0);
    return Sortie();
  }
};

}  // namespace

TEST_F(Factures, LaSequenceFseRenvoieSesGroupes) {
  EXPECT_EQ(Types(Fse(1)), (std::vector<int32_t>{150}));
  EXPECT_NE(JournalSsv().find("SSV_FormaterFactures lecteurs=\"CPS\"/\"Log_SV\" code_porteur=fourni document=1 mode=3"),
            std::string::npos);
  EXPECT_EQ(Types(Fse(3)), (std::vector<int32_t>{150, 160}));
}

// The block trace is read once for an FSE's groups: a change of the
// settings file by another program shows in the FSEs after the library's
// watch of the file's folder told it (within a bounded wait), in and out.
TEST_F(Factures, LaTraceDesBlocsSuitLeFichierDUneFseALAutre) {
  const auto fse = [&] { EXPECT_EQ(Types(Fse(1)), (std::vector<int32_t>{150})); };
  Options("FichierSeul=1\nAffichageBlocsSSV=0\n");
  fse();
  EXPECT_EQ(Journal(), "");
  Options("FichierSeul=1\nAffichageBlocsSSV=1\n");
  for (int i = 0; i < 2000 && Journal().empty(); ++i) {
    fse();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_NE(Journal(), "");
  // Every group of the next FSE is traced, in and out.
  std::filesystem::remove(ws_.path("log/ORVOsv32.log"));
  fse();
  for (const char* titre : {"Bloc ajout", "Bloc en sortie", "Structure r"})
    EXPECT_NE(Journal().find(titre), std::string::npos) << titre;
  Options("FichierSeul=1\nAffichageBlocsSSV=0\n");
  bool calme = false;
  for (int i = 0; i < 2000 && !calme; ++i) {
    const std::string avant = Journal();
    fse();
    calme = Journal() == avant;
    if (!calme) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(calme);
  const std::string avant = Journal();
  fse();
  EXPECT_EQ(Journal(), avant);
}

TEST_F(Factures, ErreursDOrdre) {
  // Completer and Terminer before any Commencer.
  ORVOSV(ORVOSV_TerminerFSE)("CPS", "Log_SV", "1234", 1, 3);
  EXPECT_EQ(CompleterFSE("001310<#F>01<#F>"), -5);
  EXPECT_EQ(ORVOSV(ORVOSV_TerminerFSE)("CPS", "Log_SV", "1234", 1, 3), -5);
  ORVOSV(ORVOSV_TerminerLot)("CPS", "Log_SV", "1234");
  EXPECT_EQ(CompleterLot("000006<#F>x<#F>"), -5);
  EXPECT_EQ(ORVOSV(ORVOSV_TerminerLot)("CPS", "Log_SV", "1234"), -5);

  // A second Terminer finds no zone and leaves the output list as the first left it.
  EXPECT_EQ(Types(Fse(1)), (std::vector<int32_t>{150}));
  EXPECT_EQ(ORVOSV(ORVOSV_TerminerFSE)("CPS", "Log_SV", "1234", 1, 3), -5);
  EXPECT_EQ(Types(Sortie()), (std::vector<int32_t>{150}));

  // Refused groups leave the zone as it was.
  ORVOSV(ORVOSV_CommencerLot)();
  EXPECT_EQ(CompleterLot("000005<#F>x<#F>"), -6);
  EXPECT_EQ(CompleterLot("000000<#F>"), -6);
  EXPECT_EQ(CompleterLot("00006"), -7);
  EXPECT_EQ(ORVOSV(ORVOSV_CompleterLot)(nullptr, 10), -7);
  EXPECT_EQ(CompleterLot("000150<#F>a<#F>b<#F>"), 0);
  ORVOSV(ORVOSV_CommencerFSE)();
  EXPECT_EQ(CompleterFSE("000000<#F>"), -6);
  EXPECT_EQ(CompleterFSE("000005<#F>x<#F>"), 0);
}

TEST_F(Factures, FseSansGroupesEnvoieUneZoneVideEtLaJette) {
  ORVOSV(ORVOSV_CommencerFSE)();
  EXPECT_EQ(ORVOSV(ORVOSV_TerminerFSE)("CPS", "Log_SV", "1234", 1, 3), 0xF810);
  EXPECT_NE(JournalSsv().find("document=1 mode=3 entree=0 octets"), std::string::npos);
  EXPECT_EQ(CompleterFSE("001310<#F>01<#F>"), -5);
}

TEST_F(Factures, FseNonSecuriseeAvertissementAvecSesGroupes) {
  Options("AffichageMessages=1\n");
  ASSERT_EQ(LecteurDemo({"forcer", "SSV_FormaterFactures", "E310"}), 0);
  ORVOSV(ORVOSV_CommencerFSE)();
  CompleterFSE("001310<#F>01<#F>999<#F>9999<#F>");
  EXPECT_EQ(ORVOSV(ORVOSV_TerminerFSE)("CPS", "Log_SV", "1234", 1, 3), 58128);
  EXPECT_EQ(Boites(), "");
  EXPECT_EQ(Types(Sortie()), (std::vector<int32_t>{150}));
}

// The stand-in hands back, in the lot group's first field, the zone it was
// given ("LOTDEMO:" + base64 + ";"): its closing group must hold the
// invoice's bytes themselves.
TEST_F(Factures, LeLotRassembleSesFacturesDansLeGroupeDeCloture) {
  const auto fse = Fse(1);
  ASSERT_EQ(fse.size(), 1u);
  const std::string facture = Champs(fse[0].second).at(1);

  ASSERT_EQ(ORVOSV(ORVOSV_CommencerLot)(), 0);
  ASSERT_EQ(CompleterLot("000006<#F>lot<#F>"), 0);
  ASSERT_EQ(CompleterLot(fse[0].second), 0);
  EXPECT_EQ(ORVOSV(ORVOSV_TerminerLot)("CPS", "Log_SV", "1234"), 0);
  const auto sortie = Sortie();
  ASSERT_EQ(Types(sortie), (std::vector<int32_t>{10}));
  const std::string recu = Champs(sortie[0].second).at(0);
  ASSERT_EQ(recu.rfind("LOTDEMO:", 0), 0u);
  const std::string zone = Base64(recu.substr(8, recu.size() - 9));
  std::vector<std::pair<uint16_t, std::string>> groupes;
  ASSERT_TRUE(orvosv::ParcourirZone(zone.data(), zone.size(), [&](std::unique_ptr<orvosv::DataBloc> b) {
    groupes.emplace_back(b->GetType(), b->GetFieldsCount() ? std::string(b->GetField(0)) : std::string{});
  }));
  EXPECT_EQ(groupes, (std::vector<std::pair<uint16_t, std::string>>{{6, "lot"}, {9, facture}}));
}

TEST_F(Factures, GroupeDeClotureDeChaqueFormeDeLot) {
  struct Cas {
    std::vector<std::string> groupes;
    const char* attendu;
    const char* rassemble;  // the closing group's field, as the zone trace shows it
  };
  const Cas cas[] = {
      {{"000006<#F>a<#F>", "000150<#F>x<#F>AB<#F>", "000007<#F>b<#F>", "000160<#F>y<#F>CDE<#F>"},
       "groupes=[6,7,9] groupe_final=9(1 champ(s), 5 octets)", "   Champ 001 = \"ABCDE\" [5]"},
      {{"000086<#F>a<#F>", "000160<#F>y<#F>CDE<#F>", "000150<#F>x<#F>AB<#F>"},
       "groupes=[86,89] groupe_final=89(1 champ(s), 5 octets)", "   Champ 001 = \"CDEAB\" [5]"},
      {{"000006<#F>a<#F>", "000007<#F>b<#F>"}, "groupes=[6,7,0] groupe_final=0(1 champ(s), 0 octets)",
       "   Champ 001 = \"\" [0]"},
  };
  Options("AffichageBlocsLot=1\nFichierSeul=1\n");
  for (const auto& c : cas) {
    SCOPED_TRACE(c.attendu);
    std::filesystem::remove(ws_.path("log/ORVOsv32.log"));
    ORVOSV(ORVOSV_CommencerLot)();
    for (const auto& g : c.groupes) ASSERT_EQ(CompleterLot(g), 0);
    // The stand-in refuses these demo invoices; what it received is the point.
    EXPECT_NE(ORVOSV(ORVOSV_TerminerLot)("CPS", "Log_SV", "1234"), 0);
    EXPECT_TRUE(Sortie().empty());
    EXPECT_NE(JournalSsv().find(c.attendu), std::string::npos) << JournalSsv();
    // The invoices' bytes, in the order the lot received them.
    EXPECT_NE(Journal().find(c.rassemble), std::string::npos) << Journal();
  }
}

TEST_F(Factures, DeuxZonesDeSortieDonnentMoins8EtSontLiberees) {
  const auto fse = Fse(1);
  ASSERT_EQ(LecteurDemo({"forcer", "SSV_FormaterLot", "0", "2"}), 0);
  ORVOSV(ORVOSV_CommencerLot)();
  CompleterLot("000006<#F>lot<#F>");
  CompleterLot(fse.at(0).second);
  EXPECT_EQ(ORVOSV(ORVOSV_TerminerLot)("CPS", "Log_SV", "1234"), -8);
  EXPECT_NE(JournalSsv().find("zones_sortie=2"), std::string::npos);
  EXPECT_TRUE(Sortie().empty());
  EXPECT_EQ(ZonesVivantes(), 0);
  // The zone is gone whatever the result.
  EXPECT_EQ(ORVOSV(ORVOSV_TerminerLot)("CPS", "Log_SV", "1234"), -5);
}

TEST_F(Factures, FormatageDuFichier) {
  const std::string g90 = "000090<#F>emetteur<#F>", g92 = "000092<#F>LOTDEMO:QUJD;<#F>", g94 = "000094<#F>fin<#F>";
  auto formater = [&](const char* t2) {
    return ORVOSV(ORVOSV_FormaterFichier)(g90.c_str(), static_cast<int32_t>(g90.size()), t2,
                                          t2 ? static_cast<int32_t>(std::strlen(t2)) : 0, g94.c_str(),
                                          static_cast<int32_t>(g94.size()));
  };
  EXPECT_EQ(formater(g92.c_str()), 0);
  const auto sortie = Sortie();
  ASSERT_EQ(Types(sortie), (std::vector<int32_t>{95}));
  EXPECT_EQ(Champs(sortie[0].second).at(1), "1");
  const std::string journal = JournalSsv();
  EXPECT_EQ(formater(nullptr), -7);
  EXPECT_EQ(formater("00009"), -7);
  EXPECT_EQ(JournalSsv(), journal);  // the SSV library was not called
  EXPECT_EQ(Types(Sortie()), (std::vector<int32_t>{95}));
}

TEST_F(Factures, TraductionDeLAccuse) {
  const std::string arl = "000030<#F>ARLDEMO\nlot=00042\nemetteur=991000019\ntype=0\ncode=00\nlibelle=Lot accept\xE9\n"
                          "date=20250115\nFIN\n<#F>";
  EXPECT_EQ(ORVOSV(ORVOSV_TraduireARL)(arl.c_str(), static_cast<int32_t>(arl.size())), 0);
  const auto sortie = Sortie();
  ASSERT_EQ(Types(sortie), (std::vector<int32_t>{31}));
  EXPECT_EQ(Champs(sortie[0].second).at(0), "00042");
  const std::string vide = "000030<#F>rien<#F>";
  EXPECT_EQ(ORVOSV(ORVOSV_TraduireARL)(vide.c_str(), static_cast<int32_t>(vide.size())), 0xFD00);
  EXPECT_TRUE(Sortie().empty());
  EXPECT_EQ(ORVOSV(ORVOSV_TraduireARL)("000030", 6), -7);
}
