// The frame's internal operations, run in-process: the output list read by
// ORVOSV_RecupStruct, Completer, output zones, the block trace, the filters
// and the library path.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "codec/tools.h"
#include "frame/bibliotheque_sv.h"
#include "frame/erreurs.h"
#include "frame/structures.h"
#include "frame/zones.h"
#include "mail/comptes.h"
#include "orvosv32.h"
#include "rss/rssmail.h"
#include "traces/tracerbloc.h"
#include "espace_orvosv.h"
#include "velorand/ini.h"
#include "velorand_dossiers.h"
#include "velorand_testing.h"

using namespace orvosv;
using velorand::testing::readFile;

namespace {

// The operations run inside the test process, on lists held by the ContexteBibliotheque instance
// that the tests share. SetUp therefore empties them, and Groupe builds the groups the tests feed
// in.
class Interne : public EspaceOrvosv {
 protected:
  void SetUp() override {
    EspaceOrvosv::SetUp();
    // Groups left by an earlier test would shift the indices and counts checked below, and a zone
    // left begun would let CompleterZone succeed where -5 is expected.
    ViderStructuresSortie();
    for (Zone z : {Zone::FSE, Zone::Lot, Zone::SRT, Zone::STS, Zone::TLA}) ContexteBibliotheque::Instance().JeterZone(z);
  }
  // Fields are added in the order given. An empty string makes an empty field, while an empty list
  // makes a group without fields; the caller owns the result.
  static std::unique_ptr<DataBloc> Groupe(uint16_t type, std::initializer_list<Octets> champs) {
    auto b = std::make_unique<DataBloc>(type);
    for (const auto& c : champs) b->AddField(c);
    return b;
  }

};

}  // namespace

TEST_F(Interne, RecupStructIndicesEtTailles) {
  AjouterStructureSortie(Groupe(7, {"AB", ""}));
  AjouterStructureSortie(Groupe(105, {"01", "", "ABC"}));
  char buffer[64];
  // Two groups are in the list, so 0 and 1 are the valid indices and 2 is the first one refused.
  EXPECT_EQ(ORVOSV_RecupStruct(2, buffer, 64), -4);
  EXPECT_EQ(ORVOSV_RecupStruct(-1, buffer, 64), -4);
  EXPECT_EQ(ORVOSV_RecupStruct(0, buffer, 0), -1);
  // The text of group 0 is 6 digits, a mark of 4, "AB", then two more marks: 6 + 4 + 2 + 4 + 4 =
  // 20 bytes. A size of 19 is therefore refused and 20 accepted.
  EXPECT_EQ(ORVOSV_RecupStruct(0, buffer, 5), -2);
  EXPECT_EQ(ORVOSV_RecupStruct(0, buffer, 19), -2);
  std::memset(buffer, 'Z', sizeof buffer);
  // On success the return value is the type of the group, 7, and not the length of the text.
  EXPECT_EQ(ORVOSV_RecupStruct(0, buffer, 20), 7);
  EXPECT_EQ(std::string(buffer, 22), std::string("000007<#F>AB<#F><#F>\0Z", 22));
  // Reading does not remove: the same index again, then the next one.
  EXPECT_EQ(ORVOSV_RecupStruct(0, buffer, 20), 7);
  // An empty field still writes its closing mark, so two marks in a row after "01" keep "ABC" in
  // third place.
  EXPECT_EQ(ORVOSV_RecupStruct(1, buffer, 64), 105);
  EXPECT_STREQ(buffer, "000105<#F>01<#F><#F>ABC<#F>");
}

TEST_F(Interne, RecupStructGardeLesOctetsNuls) {
  AjouterStructureSortie(Groupe(9, {Octets("a\0b", 3)}));
  char buffer[64];
  ASSERT_EQ(ORVOSV_RecupStruct(0, buffer, 64), 9);
  EXPECT_EQ(std::string(buffer, 17), std::string("000009<#F>a\0b<#F>", 17));
  // The NUL inside the field ends the C string after 6 + 4 + 1 = 11 bytes although 17 were
  // written. A caller that measures the text with strlen would lose the rest of the group.
  EXPECT_EQ(std::strlen(buffer), 11u);
}

TEST_F(Interne, CompleterControleSequenceTypeEtTexte) {
  // The text is well formed; -5 comes from the zone not having been begun.
  EXPECT_EQ(CompleterZone(Zone::SRT, "000012<#F>a<#F>", 15, "t"), -5);
  EXPECT_EQ(CommencerZone(Zone::SRT), 0);
  // Beginning a zone twice is no error, and the zone is there and empty afterwards.
  EXPECT_EQ(CommencerZone(Zone::SRT), 0);
  DataBlocArray* zone = ContexteBibliotheque::Instance().GetZone(Zone::SRT);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->GetCount(), 0);
  // Type 0 is refused with -6, whereas a text too short for the six digits of the type, or a null
  // one, gives -7.
  EXPECT_EQ(CompleterZone(Zone::SRT, "000000<#F>", 10, "t"), -6);
  EXPECT_EQ(CompleterZone(Zone::SRT, "00001", 5, "t"), -7);
  EXPECT_EQ(CompleterZone(Zone::SRT, nullptr, 10, "t"), -7);
  // The optional last argument decides which types a zone takes. Type 5 fails it and gives -6, the
  // same code as type 0; type 150 passes.
  auto seulement150 = [](uint16_t t) { return t == 150; };
  EXPECT_EQ(CompleterZone(Zone::SRT, "000005<#F>x<#F>", 15, "t", seulement150), -6);
  // Five calls have been refused by now, and none of them left a partial group in the zone.
  EXPECT_EQ(zone->GetCount(), 0);
  EXPECT_EQ(CompleterZone(Zone::SRT, "000150<#F>x<#F>", 15, "t", seulement150), 0);
  EXPECT_EQ(CompleterZone(Zone::SRT, "003101<#F>AB<#F>2<#F>", 21, "t"), 0);
  ASSERT_EQ(zone->GetCount(), 2);
  EXPECT_EQ(zone->GetAt(1)->GetType(), 3101);
  // The last mark closes the field "2" and does not open a third, empty one.
  EXPECT_EQ(zone->GetAt(1)->GetFieldsCount(), 2);
  EXPECT_EQ(Boites(), "");  // AffichageMessages is 0
}

TEST_F(Interne, LesZonesDeSortieSeChargentQuelQueSoitLeCode) {
  DataBlocArray zone;
  zone.Add(Groupe(105, {"01"}));
  zone.Add(Groupe(12, {}));
  const Octets octets = zone.GetBuffer();
  AjouterStructureSortie(Groupe(1, {}));
  // The library's code is handed back unchanged and does not stop the load: the two groups of the
  // zone take the place of the one added above.
  EXPECT_EQ(ChargerStructuresSortie(0xF001, octets.data(), octets.size(), true), 0xF001);
  ASSERT_EQ(ContexteBibliotheque::Instance().StructuresSortie().GetCount(), 2);
  // Without replace the groups follow those already there; size 0 empties.
  EXPECT_EQ(ChargerStructuresSortie(0, octets.data(), octets.size(), false), 0);
  EXPECT_EQ(ContexteBibliotheque::Instance().StructuresSortie().GetCount(), 4);
  // The list is emptied here even though replace is false, so a call that returned no data leaves
  // no groups of an earlier call.
  EXPECT_EQ(ChargerStructuresSortie(0, nullptr, 0, false), 0);
  EXPECT_EQ(ContexteBibliotheque::Instance().StructuresSortie().GetCount(), 0);
  // A zone cut in its second group keeps the first and reports the fault.
  const Octets coupee = octets.substr(0, octets.size() - 1);
  // The code passed in is 0, so the fault found in the text becomes the result.
  EXPECT_EQ(ChargerStructuresSortie(0, coupee.data(), coupee.size(), true), ORVOSV_ERR_TEXTE_STRUCTURE);
  EXPECT_EQ(ContexteBibliotheque::Instance().StructuresSortie().GetCount(), 1);
}

TEST_F(Interne, LeMotifDAppelRemplaceOuVideLaListe) {
  DataBlocArray zone;
  zone.Add(Groupe(105, {"01"}));
  Octets octets = zone.GetBuffer();
  AjouterStructureSortie(Groupe(1, {}));
  // Two groups are put in first so that a count of 1 after the call can come from replacement
  // alone, not from adding to the list.
  AjouterStructureSortie(Groupe(2, {}));
  EXPECT_EQ(TraiterSortieSV(DllSSV, 0, true, octets.data(), octets.size()), 0);
  ASSERT_EQ(ContexteBibliotheque::Instance().StructuresSortie().GetCount(), 1);
  EXPECT_EQ(ContexteBibliotheque::Instance().StructuresSortie().GetAt(0)->GetType(), 105);
  Options("AffichageMessages=1\n");
  // With the flag false the zone is not loaded although it holds a valid group: the list ends up
  // empty. The code comes back unchanged and is shown in hexadecimal and decimal, 0x8001 being
  // 32769.
  EXPECT_EQ(TraiterSortieSV(DllSSV, 0x8001, false, octets.data(), octets.size()), 0x8001);
  EXPECT_EQ(ContexteBibliotheque::Instance().StructuresSortie().GetCount(), 0);
  EXPECT_EQ(Boites(), "Biblioth\xE8que SESAM-Vitale - [ORVOSV32.DLL]\tERREUR : 0x8001 (32769)\n");
}

TEST_F(Interne, LesFiltresMontrentDesBoitesSeulementSurDemande) {
  Options("AffichageMessages=1\n");
  // Four calls give two boxes. ErreurBibliothequeSV is silent for 0, ErreurInterneSV for a
  // positive value such as 5, and each call returns its argument as it came.
  EXPECT_EQ(ErreurBibliothequeSV(0), 0);
  EXPECT_EQ(ErreurBibliothequeSV(0xF001), 61441);
  EXPECT_EQ(ErreurInterneSV(5), 5);
  EXPECT_EQ(ErreurInterneSV(-6), -6);
  EXPECT_EQ(Boites(),
            "Biblioth\xE8que SESAM-Vitale - [ORVOSV32.DLL]\tERREUR : 0xF001 (61441)\n"
            "Biblioth\xE8que SESAM-Vitale - [ORVOSV32.DLL]\tERREUR INTERNE  (-6)\n");
}

// The ISP mail layer's codes: a known one by its text, any other by the
// advice to check the configuration, each with the code in parentheses.
TEST_F(Interne, LesCodesDeLaMessagerieDuFournisseurEtLeCodeInconnu) {
  // Nothing in this test turns AffichageMessages on, yet both boxes are expected, and the code
  // passes through unchanged.
  EXPECT_EQ(orvosv::messagerie::AfficherErreurWanadoo("WANADOOsend", -99), -99);
  EXPECT_EQ(orvosv::messagerie::AfficherErreurWanadoo("WANADOOlogin", -1001), -1001);
  EXPECT_EQ(Boites(),
            "Biblioth\xE8que SESAM-Vitale - [ORVOSV32.DLL]\tErreur dans la fonction WANADOOsend : v\xE9rifiez votre "
            "configuration (-99)\n"
            "Biblioth\xE8que SESAM-Vitale - [ORVOSV32.DLL]\tErreur dans la fonction WANADOOlogin : Connexion annul\xE9"
            "e par l'utilisateur. (-1001)\n");
}

TEST_F(Interne, InterrupteursEtFormesDeLaTraceDeBloc) {
  auto b = Groupe(105, {"01", "", "ABC"});
  // The last argument forces the trace: false leaves the decision to the settings, which are off
  // here, and true writes to both the log and a box.
  TracerBloc(*b, "Bloc en sortie", false);
  EXPECT_EQ(Journal(), "");
  EXPECT_EQ(Boites(), "");

  TracerBloc(*b, "Bloc en sortie", true);
  // Fields are numbered from 001 and followed by their length in bytes. The log ends its lines
  // with CR LF and closes the block with an empty line, which the box text does not have.
  const std::string attendu =
      "Bloc en sortie [Type 105] : \r\n"
      "   Champ 001 = \"01\" [2]\r\n"
      "   Champ 002 = \"\" [0]\r\n"
      "   Champ 003 = \"ABC\" [3]\r\n\r\n";
  EXPECT_EQ(Journal(), attendu);
  EXPECT_EQ(Boites(),
            "orvosv32.dll\tBloc en sortie [Type 105] : \\n   Champ 001 = \"01\" [2]\\n   Champ 002 = \"\" [0]\\n"
            "   Champ 003 = \"ABC\" [3]\\n\n");

  // File only; a NULL title; NUL bytes shown as 0xA4; a percent sign kept.
  const uint64_t avant = velorand::ini::changeCount();
  Options("AffichageBlocsSSV=1\nFichierSeul=1\norvosv32log=" + ws_.path("trace.log") + "\n");
  ASSERT_TRUE(velorand::testing::waitForWatch(avant));
  // The percent sign must come out as it went in: a value used as a format string would read "%d"
  // as a conversion.
  TracerBloc(*Groupe(3, {Octets("a\0%d", 4)}), nullptr, false);
  TracerBloc(*Groupe(4, {}), nullptr, false);
  EXPECT_EQ(readFile(ws_.path("trace.log")),
            " [Type 3] : \r\n   Champ 001 = \"a\xA4%d\" [4]\r\n\r\n [Type 4] : \r\n\r\n");
  // The box of the forced trace above is still in Boites(), so the check looks for this block's
  // type instead of expecting an empty text.
  EXPECT_EQ(Boites().find("Type 3"), std::string::npos);
}

// The trace setting is read at every call: a change of the file by another
// program is taken by the first call after the folder's watch told it, one by
// this program at once; while nothing changes the call reads nothing.
TEST_F(Interne, LeReglageDeTraceDeBlocEstPrisDesQueLaSurveillanceLeSignale) {
  const std::string ini = ws_.path("etc/orvosv32.ini");
  Options("AffichageBlocsSSV=0\n");
  EXPECT_FALSE(TraceBlocsActive());
  struct Cas {
    const char* nom;
    std::function<void()> changer;
    bool attendu;
  };
  // The cases run in order and each one reverses the answer of the one before, starting from the
  // off state checked above, so a setting kept too long fails in whichever case it happens. The
  // value 2 counts as on, and a deleted file as off.
  const Cas cas[] = {
      {"en place", [&] { Options("AffichageBlocsSSV=1\n"); }, true},
      {"remplacé", [&] {
         velorand::testing::writeFile(ini + ".nouveau", "[Options]\nAffichageBlocsSSV=0\n");
         // The rename puts another file under the same name, so a watch tied to the old file alone
         // would miss the change.
         std::filesystem::rename(ini + ".nouveau", ini);
       }, false},
      {"réécrit", [&] { Options("AffichageBlocsSSV=2\n"); }, true},
      {"supprimé", [&] { std::filesystem::remove(ini); }, false},
      {"recréé", [&] { Options("AffichageBlocsSSV=1\n"); }, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // The counter is read before the change is made. Read after it, the counter might already
    // include the change, and the wait would have nothing left to see.
    const uint64_t avant = velorand::ini::changeCount();
    c.changer();
    ASSERT_TRUE(velorand::testing::waitForWatch(avant));
    EXPECT_EQ(TraceBlocsActive(), c.attendu);
    // The second call comes with nothing changed in between and must repeat the answer, so being
    // told of a change once does not wear off.
    EXPECT_EQ(TraceBlocsActive(), c.attendu);
  }
  // This program's own write: no wait.
  ASSERT_TRUE(velorand::ini::writeString(ini, "Options", "AffichageBlocsSSV", "1"));
  EXPECT_TRUE(TraceBlocsActive());
}

TEST_F(Interne, LaTraceDeBlocCoupeLesValeursLonguesDansLaBoiteSeulement) {
  Options("AffichageBlocsSSV=1\n");
  const Octets v300 = Octets(150, 'a') + Octets(150, 'b');
  // One byte over the limit of 300: the box keeps the first 150 and the last 150 bytes and drops
  // the "X" between them, but still states the full length, 301.
  const Octets v301 = Octets(150, 'a') + "X" + Octets(150, 'b');
  TracerBloc(*Groupe(1, {v300, v301}), "T", false);
  const std::string boites = Boites();
  EXPECT_NE(boites.find("\"" + v300 + "\" [300]"), std::string::npos);
  EXPECT_NE(boites.find("\"" + Octets(150, 'a') + ".../..." + Octets(150, 'b') + "\" [301]"), std::string::npos);
  EXPECT_NE(Journal().find("\"" + v301 + "\" [301]"), std::string::npos);
}

TEST_F(Interne, LAffichageDeLaZoneDEntreeSuitSaCle) {
  DataBlocArray zone;
  zone.Add(Groupe(3101, {"AB"}));
  zone.Add(Groupe(3240, {}));
  const Octets octets = zone.GetBuffer();
  // The key given to TracerZoneEntree is missing from this file and present in the next;
  // FichierSeul is the same in both, so the key alone makes the difference.
  Options("FichierSeul=1\n");
  TracerZoneEntree("Bloc en entrée", "AffichageBlocsSRTConsulterDonnee", octets.data(), octets.size());
  EXPECT_EQ(Journal(), "");
  Options("FichierSeul=1\nAffichageBlocsSRTConsulterDonnee=1\n");
  TracerZoneEntree("E", "AffichageBlocsSRTConsulterDonnee", octets.data(), octets.size());
  // The zone's bytes are taken apart again into groups, each traced as a block of its own under
  // the same title, including the one without fields.
  EXPECT_EQ(Journal(), "E [Type 3101] : \r\n   Champ 001 = \"AB\" [2]\r\n\r\nE [Type 3240] : \r\n\r\n");
}

TEST_F(Interne, CheminDeBibliothequeDepuisRepdll) {
  // Without repdll the bare file name is returned, which leaves the search to the system loader.
  EXPECT_EQ(CheminBibliothequeSV(DllSSV), "libssvw32.so");
  Options("repdll=C:\\SV\n");
  // A Windows path is placed under the workspace root, without its drive letter. The DLL name is
  // put in lower case, with "lib" in front and ".so" in place of ".DLL".
  EXPECT_EQ(CheminBibliothequeSV(DllSSV), ws_.root() + "/SV/libssvw32.so");
  EXPECT_EQ(CheminBibliothequeSV("STSW32.DLL"), ws_.root() + "/SV/libstsw32.so");
  Options("repdll=/opt/sv/\n");
  // An absolute Unix path is used as it stands. Its trailing slash is kept, and the double slash
  // that results means the same as one to the system.
  EXPECT_EQ(CheminBibliothequeSV(DllSRT), "/opt/sv//libsrtw32.so");
  Options("repdll=/opt/sw/\n");  // same size, at once
  EXPECT_EQ(CheminBibliothequeSV(DllSRT), "/opt/sw//libsrtw32.so");
  // Taking repdll away brings the bare name back, so the earlier folder is not remembered.
  Options("AffichageMessages=0\n");
  EXPECT_EQ(CheminBibliothequeSV(DllSRT), "libsrtw32.so");
}

// A function once bound is bound again from the folder of [Options] repdll
// when that setting or the workspace moves it; a folder without the library
// and a name the library lacks are refused at every call.
TEST_F(Interne, UneFonctionLieeSuitLeDossierDeRepdll) {
  int32_t erreur = 0;
  const auto lier = [&erreur](const char* fonction) {
    // The value -1 is set before each call, so a 0 or an error code seen afterwards must have been
    // written by LierFonctionSV.
    erreur = -1;
    return LierFonctionSV(DllSSV, fonction, erreur);
  };
  // Gives the file a function was loaded from, which tells apart copies with identical code; a
  // null function gives an empty string.
  const auto fichierDe = [](void* f) {
    Dl_info info{};
    return f && dladdr(f, &info) != 0 && info.dli_fname ? std::string(info.dli_fname) : std::string();
  };
  const std::string sesam = "repdll=" + velorand::testing::dossierSesam() + "\n";
  Options(sesam);
  void* const original = lier("SSV_LireConfig");
  ASSERT_NE(original, nullptr);
  // Two copies of the stand-in: each is a library of its own for the loader.
  velorand::testing::TempWorkspace autre;
  for (const std::string& racine : {ws_.root(), autre.root()}) {
    std::filesystem::create_directories(racine + "/SV");
    std::filesystem::copy_file(fichierDe(original), racine + "/SV/libssvw32.so");
  }
  velorand::testing::writeFile(autre.path("etc/orvosv32.ini"), "[Options]\nrepdll=C:\\SV\n");
  setenv("VELORAND_WORKSPACE", ws_.root().c_str(), 1);
  // The second round returns to folders that were already bound in the first, and must find the
  // right function again each time, not the last one used.
  for (int tour = 0; tour < 2; ++tour) {
    Options(sesam);
    EXPECT_EQ(lier("SSV_LireConfig"), original);
    Options("repdll=C:\\SV\n");
    void* const ici = lier("SSV_LireConfig");
    EXPECT_EQ(fichierDe(ici), ws_.path("SV/libssvw32.so"));
    // With neither the setting nor the workspace changed, the same address must come back.
    EXPECT_EQ(lier("SSV_LireConfig"), ici);
    // The same setting in another workspace: its own copy.
    setenv("VELORAND_WORKSPACE", autre.root().c_str(), 1);
    EXPECT_EQ(fichierDe(lier("SSV_LireConfig")), autre.path("SV/libssvw32.so"));
    setenv("VELORAND_WORKSPACE", ws_.root().c_str(), 1);
    EXPECT_EQ(lier("SSV_LireConfig"), ici);
    EXPECT_EQ(erreur, 0);
    EXPECT_EQ(lier("SSV_FonctionAbsente"), nullptr);
    EXPECT_EQ(erreur, ORVOSV_ERR_FONCTION_SV_ABSENTE);
    EXPECT_EQ(lier("SSV_FonctionAbsente"), nullptr);
    EXPECT_EQ(erreur, ORVOSV_ERR_FONCTION_SV_ABSENTE);
    // A function was bound from another folder just before. It must not be returned now that the
    // configured folder has no library.
    Options("repdll=C:\\Ailleurs\n");
    EXPECT_EQ(lier("SSV_LireConfig"), nullptr);
    EXPECT_EQ(erreur, ORVOSV_ERR_BIBLIOTHEQUE_SV_ABSENTE);
  }
}

// A delivery report's values go one to a line into the received files: a bare
// CR in a status, or a line end in a decoded subject, must not start a line.
TEST(RapportRss, LesValeursRestentSurUneLigne) {
  const std::string texte =
      "From: MAILER-DAEMON@exemple.fr\r\nTo: ps@exemple.fr\r\n"
      "Subject: =?utf-8?b?" + std::string("UmFwcG9ydA0KW05vdGlmOV0=") + "?=\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/report; report-type=delivery-status; boundary=\"R\"\r\n\r\n"
      "--R\r\nContent-Type: message/delivery-status\r\n\r\nReporting-MTA: dns; mx\r\n\r\n"
      "Final-Recipient: rfc822; a@b.fr\r\nAction: failed\r\nStatus: 5.1.1\r[Notif9]\r\n\r\n--R--\r\n";
  auto r = orvosv::rss::LireRapport(texte);
  ASSERT_TRUE(r);
  // The line end in the decoded subject is turned into spaces, not cut out, so "[Notif9]" stays on
  // the line it belongs to.
  EXPECT_EQ(r->sujet, "Rapport  [Notif9]");
  ASSERT_EQ(r->notifications.size(), 1u);
  // The bare CR becomes one space. Left as it was, it could make "[Notif9]" look like the start of
  // a section in the received file.
  EXPECT_EQ(r->notifications[0].statut, "5.1.1 [Notif9]");
  EXPECT_EQ(r->notifications[0].action, "failed");
}
