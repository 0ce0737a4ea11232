#include <gtest/gtest.h>

#include "velorand_dossiers.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/erreur.h"
#include "common/gestion_erreur_sv.h"
#include "common/groupesv.h"
#include "common/liaison_orvosv32.h"
#include "common/texte_ansi.h"
#include "orvosv32.h"
#include "velorand_processus_neuf.h"
#include "velorand_testing.h"

#include <cstdlib>
#include <filesystem>

using namespace velorand;
namespace fs = std::filesystem;

namespace {

int numeroErreur(const std::function<void()>& f) {
  try {
    f();
  } catch (const Erreur& e) {
    return e.numero();
  }
  return 0;
}

}  // namespace

// With the library missing the call raises the file-not-found error, the
// program goes on, and once the library is in place the next call loads it.
TEST(Liaison, BibliothequeManquantePuisPlacee) {
  velorand::testing::TempWorkspace ws;
  const std::string dossier = ws.path("bin");
  fs::create_directories(dossier);
  BibliothequeSV sv(ws.root(), dossier);

  QString message;
  try {
    sv.ORVOSV_VersionNumber();
    FAIL();
  } catch (const Erreur& e) {
    EXPECT_EQ(e.numero(), numeros::FichierIntrouvable);
    message = e.description();
  }
  EXPECT_TRUE(message.startsWith(QStringLiteral("Fichier introuvable : "))) << message.toStdString();
  EXPECT_TRUE(message.endsWith(QStringLiteral("liborvosv32.so")));
  EXPECT_FALSE(sv.chargee());

  // Not a shared library: a load error, not file-not-found.
  velorand::testing::writeFile(dossier + "/liborvosv32.so", "not a library");
  EXPECT_EQ(numeroErreur([&] { sv.ORVOSV_VersionNumber(); }), numeros::ChargementBibliotheque);

  fs::remove(dossier + "/liborvosv32.so");
  fs::create_symlink(velorand::testing::dossierLib() + "/liborvosv32.so", dossier + "/liborvosv32.so");
  EXPECT_EQ(sv.ORVOSV_VersionNumber(), ORVOSV_VERSION);
  EXPECT_TRUE(sv.chargee());
}

// Without a folder the library is found by name, through the program's
// RUNPATH ($ORIGIN/../lib); the workspace root is handed to it first.
TEST(Liaison, ChargeParNomEtPartageLEspaceDeTravail) {
  velorand::testing::TempWorkspace ws;
  const std::string autre = ws.path("poste");
  fs::create_directories(autre);
  velorand::testing::ContexteEssai essai{{.racine = autre}};
  ContexteApplication& ctx = essai.ctx;
  EXPECT_EQ(ctx.fichierinilocal, QString::fromStdString(autre + "/etc/vlsoin.ini"));
  EXPECT_EQ(ctx.orvosv32.ORVOSV_VersionNumber(), ORVOSV_VERSION);
  EXPECT_STREQ(std::getenv("VELORAND_WORKSPACE"), autre.c_str());

  QByteArray tampon;
  EXPECT_EQ(ctx.orvosv32.ORVOSV_VersionString(tampon, 21), 20);
  EXPECT_EQ(tampon, QByteArray("Version 3.50/32 bits") + '\0');
  EXPECT_EQ(ctx.orvosv32.ORVOSV_VersionString(tampon, 20), ORVOSV_ERR_BUFFER_TROP_PETIT);
  EXPECT_EQ(tampon.size(), 20);
}

// Declared names that the library does not export fail only their own call.
TEST(Liaison, UnExportManquantNeFaitEchouerQueSonAppel) {
  velorand::testing::TempWorkspace ws;
  BibliothequeSV sv(ws.root(), velorand::testing::dossierLib());
  QByteArray tampon;
  for (auto f : std::vector<std::function<void()>>{[&] { sv.ORVOSV_RecupererLot(tampon, 100); },
                                                   [&] { sv.ORVOSV_ZLIB_Compresser("a", "b"); },
                                                   [&] { sv.ORVOSV_ZLIB_Decompresser("a", "b"); }})
    EXPECT_EQ(numeroErreur(f), numeros::PointEntreeIntrouvable);
  try {
    sv.ORVOSV_RecupererLot(tampon, 100);
  } catch (const Erreur& e) {
    EXPECT_EQ(e.description(), QStringLiteral("Point d'entrée ORVOSV_RecupererLot introuvable dans liborvosv32.so"));
  }
  EXPECT_EQ(sv.ORVOSV_VersionNumber(), ORVOSV_VERSION);
}

// A group built in the library and taken out as text comes back as an
// SSVbloc with the card fix-ups applied; texts cross as Windows-1252.
TEST(Liaison, GroupesDeLaBibliothequeVersSSVbloc) {
  velorand::testing::ContexteEssai essai{{.dossierBibliotheque = velorand::testing::dossierLib()}};
  ContexteApplication& ctx = essai.ctx;
  BibliothequeSV& sv = ctx.orvosv32;

  // Group 105 with an 11-digit NIR, a NUL inside a field and an accented name.
  ASSERT_EQ(sv.ORVOSV_DATABLOC_Creer(105), 0);
  ASSERT_EQ(sv.ORVOSV_DATABLOC_AjouterChamp("01"), 0);
  ASSERT_EQ(sv.ORVOSV_DATABLOC_AjouterChamp("12345678901"), 0);
  ASSERT_EQ(sv.ORVOSV_DATABLOC_AjouterChampBinaire(QByteArray("a\0b", 3), 3), 0);
  ASSERT_EQ(sv.ORVOSV_DATABLOC_AjouterChamp(versAnsi(QStringLiteral("Hélène"))), 0);

  QByteArray ssv;
  const int octets = sv.ORVOSV_DATABLOC_RecupererBufferSSV(ssv, 64000);
  ASSERT_GT(octets, 0);
  ssv.truncate(octets);

  // Loaded back from its bytes, then out as the text the program splits.
  ASSERT_EQ(sv.ORVOSV_DATABLOC_Creer(7), 0);
  ASSERT_EQ(sv.ORVOSV_DATABLOC_ChargerBufferSSV(ssv), 0);
  QByteArray tampon;
  const int longueur = sv.ORVOSV_DATABLOC_RecupererBufferVB(tampon, 64000);
  const QByteArray texte = QByteArray("000105<#F>01<#F>12345678901<#F>") + QByteArray("a\0b", 3) + "<#F>H\xE9l\xE8ne<#F>";
  ASSERT_EQ(longueur, texte.size());
  EXPECT_EQ(tampon.size(), 64000);
  EXPECT_EQ(tampon.left(longueur), texte);
  EXPECT_EQ(tampon[longueur], '\0');
  EXPECT_EQ(tampon.back(), ' ');

  const SSVbloc bloc = DecoupeBufferSSV(tampon);
  EXPECT_EQ(bloc.typegroupe, 105);
  EXPECT_EQ(bloc.nbchamps, 4);
  EXPECT_EQ(bloc.champ[1], "012345678901");
  EXPECT_EQ(bloc.champ[2], QByteArray("a\0b", 3));
  EXPECT_EQ(depuisAnsi(bloc.champ[3]), QStringLiteral("Hélène"));

  GroupeSV g;
  g.Buffer(tampon);
  EXPECT_EQ(g.Champ(1), "012345678901");

  // A buffer too small: -2, and the error routine's text for it.
  EXPECT_EQ(sv.ORVOSV_DATABLOC_RecupererBufferVB(tampon, 20), ORVOSV_ERR_BUFFER_TROP_PETIT);
  EXPECT_EQ(GestionErreurSV(ctx, sv.ORVOSV_DATABLOC_RecupererBufferVB(tampon, 20), false), -2);
  EXPECT_TRUE(ctx.DernierMessageSV.endsWith(QStringLiteral("Buffer trop petit")));
}

// Bytes that are not one whole group never reach the library.
TEST(Liaison, LesOctetsDeGroupeTronquesSontRefuses) {
  velorand::testing::TempWorkspace ws;
  BibliothequeSV sv(ws.root(), velorand::testing::dossierLib());
  const QByteArray groupe("\x00\x69\x08\x02\x30\x31\x00\x03\x41\x42\x43", 11);
  ASSERT_EQ(sv.ORVOSV_DATABLOC_ChargerBufferSSV(groupe), 0);
  for (int n : {0, 2, 3, 6, 10}) EXPECT_EQ(sv.ORVOSV_DATABLOC_ChargerBufferSSV(groupe.left(n)), ORVOSV_ERR_TEXTE_STRUCTURE) << n;
  // A field longer than the group's own length.
  EXPECT_EQ(sv.ORVOSV_DATABLOC_ChargerBufferSSV(QByteArray("\x00\x69\x02\x05\x30", 5)), ORVOSV_ERR_TEXTE_STRUCTURE);
  // The group loaded first is still the current one.
  QByteArray tampon;
  ASSERT_EQ(sv.ORVOSV_DATABLOC_RecupererBufferVB(tampon, 100), 27);
  EXPECT_EQ(tampon.left(27), QByteArray("000105<#F>01<#F><#F>ABC<#F>"));
}

// The output-group loop: no operation yet, so no group and no error.
TEST(Liaison, LaBoucleDeSortieFinitAuDernierGroupe) {
  // The library keeps its output groups for the process: a fresh one, whatever ran before.
  if (velorand::testing::RejoueDansUnProcessusNeuf()) return;
  velorand::testing::TempWorkspace ws;
  BibliothequeSV sv(ws.root(), velorand::testing::dossierLib());
  QByteArray tampon;
  EXPECT_EQ(sv.ORVOSV_RecupStruct(0, tampon, tailles::Groupes), ORVOSV_ERR_STRUCTURE_ABSENTE);
  EXPECT_EQ(sv.ORVOSV_RecupStruct(0, tampon, 0), ORVOSV_ERR_TAILLE);
  QList<SSVbloc> groupes;
  EXPECT_EQ(RecupererStructures(sv, tailles::Groupes, groupes), 0);
  EXPECT_TRUE(groupes.isEmpty());
  EXPECT_EQ(RecupererStructures(sv, 0, groupes), ORVOSV_ERR_TAILLE);
}
