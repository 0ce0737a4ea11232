// The system check at start-up, through the velorand program on a demo
// workspace: each fatal finding shows its box and ends the program with a
// non-zero code; the other findings warn and the start goes on into the main
// window (its start line in the event log) up to the login form, which the
// script gives up, so the run ends there.
#include "espace_demo.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using velorand::essai::Execution;
using velorand::essai::lancerVelorand;
using velorand::essai::remplirEspaceDemo;
using velorand::testing::TempWorkspace;
using velorand::testing::writeFile;

const QString kDemarrage = QStringLiteral("Démarrage de Velorand version ");
const QString kLogin = QStringLiteral("=== Sécurité Velorand\nessai 1 : Annuler\n===\n");
// The start-up's reading of the card: none in the reader.
const QString kCarteAbsente =
    QStringLiteral("=== Velorand [Ok]\nCarte CPS absente\n\rVérifier si elle est bien introduite et recommencez\n===\n");
// The demo reader has no keypad: the PIN form at start-up, given up; without
// the card the care sheet goes to the desynchronised signature.
const QString kPinDemarrage = QStringLiteral("=== Sécurité CPS\nessai 1\n===\n");
const QString kDesynchronise = QStringLiteral(
    "=== Velorand [OkAnnuler]\nATTENTION! Absence de carte CPS : Vous basculez en mode désynchronisé\n===\n");

QString journalEvenements(const TempWorkspace& ws) {
  return QString::fromLatin1(QByteArray::fromStdString(velorand::testing::readFile(ws.path("log/Velorand.log"))));
}

void reponsesEssai(const TempWorkspace& ws, const std::string& reglages) {
  writeFile(ws.path("etc/essai_orvosv32.ini"), "[reponses]\n" + reglages);
}

void forcerConfiguration(const TempWorkspace& ws, const std::string& code) {
  writeFile(ws.path("lecteur/forcer.ini"), "[SSV_LireConfig]\ncode=" + code + "\nzones=1\n");
}

void versionLecteur(const TempWorkspace& ws, const std::string& version) {
  const std::string galss = velorand::testing::readFile(ws.path("etc/galss.ini"));
  std::string modifie = galss;
  modifie.replace(modifie.find("VersionLogiciel=0300"), 20, "VersionLogiciel=" + version);
  writeFile(ws.path("etc/galss.ini"), modifie);
}

struct Cas {
  const char* nom;
  std::function<void(const TempWorkspace&)> preparer;
  bool essai;          // the tests' own library in front of the real one
  int code;            // expected exit code
  const char* attendu; // a piece of the box shown
  bool continue_;      // the start reaches the main window
};

class VerificationSysteme : public ::testing::TestWithParam<Cas> {};

TEST_P(VerificationSysteme, ConstatEtSuite) {
  const Cas& c = GetParam();
  TempWorkspace ws;
  remplirEspaceDemo(ws);
  c.preparer(ws);
  const Execution e = lancerVelorand(ws, {}, c.essai);
  ASSERT_TRUE(e.termine);
  EXPECT_EQ(e.code, c.code) << e.questions.toStdString();
  QString boites = e.questions;
  boites.remove(kLogin);
  boites.remove(kCarteAbsente);
  boites.remove(kPinDemarrage);
  boites.remove(kDesynchronise);
  if (*c.attendu) EXPECT_TRUE(boites.contains(QString::fromUtf8(c.attendu))) << e.questions.toStdString();
  else EXPECT_TRUE(boites.isEmpty()) << e.questions.toStdString();
  EXPECT_EQ(e.questions.contains(kLogin), c.continue_) << e.questions.toStdString();
  EXPECT_EQ(journalEvenements(ws).contains(kDemarrage), c.continue_);
  EXPECT_FALSE(journalEvenements(ws).contains(QStringLiteral("Arrêt de Velorand")));
}

void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

const Cas kCas[] = {
    {"demo", [](const TempWorkspace&) {}, false, 0, "", true},
    {"version33349", [](const TempWorkspace& ws) { reponsesEssai(ws, "version=33349\n"); }, true, 2,
     "DEMARRAGE IMPOSSIBLE : \r\n\r\nLe fichier ORVOSV32.DLL installé sur votre système n'est pas de la bonne version.",
     false},
    {"version33350", [](const TempWorkspace& ws) { reponsesEssai(ws, "version=33350\n"); }, true, 0, "", true},
    {"ssv533", [](const TempWorkspace& ws) { reponsesEssai(ws, "groupe60=0533|0326|0325\n"); }, true, 2,
     "( 533:534 /  326:326 /  325:325)", false},
    {"composantsMinimaux", [](const TempWorkspace& ws) { reponsesEssai(ws, "groupe60=0534|0326|0325\n"); }, true, 0,
     "", true},
    {"lecteur299", [](const TempWorkspace& ws) { versionLecteur(ws, "0299"); }, false, 2,
     "Votre lecteur ne contient pas la bonne version du logiciel lecteur.", false},
    {"tla199", [](const TempWorkspace& ws) { reponsesEssai(ws, "groupe61=V|T|S|OS|1|TLA 2|0199|d|c\n"); }, true, 2,
     "logiciel lecteur", false},
    {"tla200", [](const TempWorkspace& ws) { reponsesEssai(ws, "groupe61=V|T|S|OS|1|TLA 2|0200|d|c\n"); }, true, 0,
     "", true},
    {"telemiseSecondPaquet",
     [](const TempWorkspace& ws) { reponsesEssai(ws, "groupe61=V|T|S|OS|2|Telemise|0500|d|c|APPLI|0299|d|c\n"); },
     true, 2, "logiciel lecteur", false},
    {"protocole512", [](const TempWorkspace& ws) { forcerConfiguration(ws, "0200"); }, false, 2,
     "Erreur de protocole pendant un échange avec le lecteur :  512\r\nVous devez relancer Velorand", false},
    {"lecteurMuet", [](const TempWorkspace& ws) { forcerConfiguration(ws, "800C"); }, false, 0,
     "Pas de réponse du lecteur :  32780", true},
    {"galssInaccessible", [](const TempWorkspace& ws) { forcerConfiguration(ws, "8FFF"); }, false, 0,
     "Fonctionnalites du galss inaccessibles", true},
    {"autreErreur", [](const TempWorkspace& ws) { forcerConfiguration(ws, "F101"); }, false, 0,
     "Erreur acces galss :  61697", true},
    {"srtModificationsGardees", [](const TempWorkspace& ws) { reponsesEssai(ws, "srt=0xD621\n"); }, true, 0,
     "Erreur SESAM-Vitale 0xD621", true},
    {"stsAutreReponse", [](const TempWorkspace& ws) { reponsesEssai(ws, "sts=0xD674\n"); }, true, 0,
     "Erreur SESAM-Vitale 0xD674", true},
};

INSTANTIATE_TEST_SUITE_P(Constats, VerificationSysteme, ::testing::ValuesIn(kCas),
                         [](const auto& infoCas) { return std::string(infoCas.param.nom); });

// Both failed configuration reads are logged with their code as it stands.
TEST(VerificationSystemeJournal, LesDeuxLecturesEchoueesSontNotees) {
  TempWorkspace ws;
  remplirEspaceDemo(ws);
  forcerConfiguration(ws, "8FFF");
  const Execution e = lancerVelorand(ws, {});
  ASSERT_TRUE(e.termine);
  const QString journal = journalEvenements(ws);
  EXPECT_TRUE(journal.contains(QStringLiteral(" : Erreur retournée par lire configuration : 36863\r\n"))) << journal.toStdString();
  EXPECT_TRUE(journal.contains(QStringLiteral(" : Erreur retournée par lire configuration 2eme essai : 36863\r\n")))
      << journal.toStdString();
}

// The billing base cannot be read: the error box, then a clean end.
TEST(DemarrageBase, BaseIllisibleFinitParUnMessage) {
  TempWorkspace ws;
  remplirEspaceDemo(ws);
  writeFile(ws.path("bd/sesam32.mdb"), std::string(4096, 'x'));
  const Execution e = lancerVelorand(ws, {});
  ASSERT_TRUE(e.termine);
  EXPECT_EQ(e.code, 3);
  EXPECT_TRUE(e.questions.contains(QStringLiteral("ERREUR : "))) << e.questions.toStdString();
  EXPECT_FALSE(journalEvenements(ws).contains(kDemarrage));
  EXPECT_FALSE(e.questions.contains(kLogin));
}

}  // namespace
