// A demo CPS read through the service library and the SSV stand-in registers
// its practitioner once; the same card with another tariff zone rewrites the
// row once; the password chosen then logs in.
#include "velorand_dossiers.h"
#include "bases_test.h"
#include "praticien_test.h"

#include "common/dialogues_scriptees.h"
#include "common/liaison_orvosv32.h"
#include "data/praticiens.h"

#include <QSqlRecord>

#include <string>
#include <vector>

#include "velorand_lancer.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;

using velorand::testing::lecteurDemo;

// Four card reads share one database, one praticien and the same scripted dialogs, so the counts
// checked between reads are running totals.
TEST(LectureCPSPraticien, LaCarteDemoSEnregistreUneFoisEtUneZoneChangeeReecritUneFois) {
  BasesDeTest b(Moteur::SQLite);
  const auto& ws = b.espace();
  velorand::testing::writeFile(ws.path("etc/orvosv32.ini"),
                               "[Options]\nrepdll=" + velorand::testing::dossierSesam() + "\nSesamini=" + ws.path("etc/sesam.ini") + "\n");
  BibliothequeSV sv(ws.root(), velorand::testing::dossierLib());
  ASSERT_EQ(sv.ORVOSV_InitLIB(), 0);
  const QString ini = QString::fromStdString(ws.path("etc/vlsoin.ini"));
  DialoguesScriptees boites;
  FenetresScriptees fenetres;
  // The same password twice, one answer for each of the two prompts the first registration is
  // expected to raise.
  fenetres.reponses = {QStringLiteral("Alice2024"), QStringLiteral("Alice2024")};
  PraticienCourant praticien;
  QSqlRecord rs;

  // Takes a card from insertion to registration and returns the data read. The checks are EXPECT
  // because a fatal ASSERT cannot be used in a lambda that returns a value, so a failed step does
  // not stop the ones after it.
  auto lireEtEnregistrer = [&](const std::string& carte) {
    EXPECT_EQ(lecteurDemo({"insert", "cps", carte}), 0) << carte;
    EXPECT_EQ(sv.ORVOSV_LireCartePS(QStringLiteral("CPS"), QStringLiteral("Log_SV"), QStringLiteral("1234")), 0);
    DonneesCPS lue;
    EXPECT_EQ(RecupererGroupesCPS(sv, lue), 1);
    // Set once the groups are read, then passed again as its own argument; the checks below look
    // at situcps under the same number, 1.
    lue.situec = 1;
    EXPECT_EQ(EnregistrerPraticienCPS(*b, boites, fenetres, ini, lue, lue.situec, false, praticien, rs),
              ResultatPraticienCPS::Enregistre);
    return lue;
  };

  const DonneesCPS lue = lireEtEnregistrer("cps-medecin");
  EXPECT_EQ(DonneesCPS::champ(lue.bloc1cps, 5), QStringLiteral("DEMOLIBRE"));
  EXPECT_EQ(DonneesCPS::champ(lue.situcps[1], 7), QStringLiteral("Cabinet de démonstration"));
  // Kept to prove later that the zone change touched this row and did not give the practitioner a
  // new number.
  const qint32 idps = praticien.idpscourant;
  EXPECT_GT(idps, 0);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from praticien")), 1);
  EXPECT_EQ(fenetres.invites.size(), 2);
  lireEtEnregistrer("cps-medecin");
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from praticien")), 1);
  EXPECT_TRUE(boites.questions().empty());

  // The same card with another tariff zone.
  std::string texte = velorand::testing::readFile(velorand::testing::dossierSource() + "/data/sesam/cartes/cps-medecin.carte");
  // The text searched for is 18 characters long, the length replaced below. Without the check, a
  // card file lacking it would make replace throw on npos.
  const auto p = texte.find("zonetarifaire = 24");
  ASSERT_NE(p, std::string::npos);
  texte.replace(p, 18, "zonetarifaire = 25");
  velorand::testing::writeFile(ws.path("cps-zone25.carte"), texte);
  lireEtEnregistrer(ws.path("cps-zone25.carte"));
  // The second read finds zone 25 already stored, so the total stays at one question.
  lireEtEnregistrer(ws.path("cps-zone25.carte"));
  EXPECT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from praticien where zonetarifaire = '25' and IdPS = ?"), {idps}), 1);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from praticien")), 1);
  EXPECT_EQ(praticien.idpscourant, idps);

  // The password chosen at the first read logs in; it is not kept in the clear.
  LimiteurConnexions limiteur([](std::chrono::milliseconds) {});
  EXPECT_EQ(IdentifierPraticien(*b, boites, ini, QStringLiteral("DEMOLIBRE"), QStringLiteral("Alice2024"), limiteur, rs), idps);
  // A mere prefix of the right password must be refused, with -1 in place of a practitioner
  // number.
  EXPECT_EQ(IdentifierPraticien(*b, boites, ini, QStringLiteral("DEMOLIBRE"), QStringLiteral("Alice"), limiteur, rs), -1);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from praticien where Password like '%Alice2024%'")), 0);
  EXPECT_EQ(lecteurDemo({"remove"}), 0);
}
