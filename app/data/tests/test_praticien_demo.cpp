// test-servers: postgres
// The demo practitioner: new bases opened from a main INI with [demo]
// praticien = 1 receive one practitioner row, the demo card's, whose password
// ([demo] motdepasse, default "demo") is kept hashed; without the key, or for
// bases that already exist, nothing is added. Reading the demo card later
// finds that same row.
#include "velorand_dossiers.h"
#include "bases_test.h"
#include "praticien_test.h"

#include "common/dialogues_scriptees.h"
#include "common/liaison_orvosv32.h"
#include "common/pliage.h"
#include "data/praticiens.h"

#include <QSqlRecord>

#include "velorand_lancer.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

const std::string kChemins =
    "[general]\nbasepatient=bd\\patient.mdb\nbasefactu=bd\\sesam32.mdb\nbasebrouillon=bd\\brouillon.mdb\n"
    "baseenvoi=bd\\sesam32.mdb\nbaseccam=bd\\CCAM.mdb\nbasedetail=bd\\detail.mdb\n";

struct Cas {
  const char* nom;
  std::string demo;        // the [demo] section, Windows-1252
  int lignes;              // demo rows expected
  QString bon, mauvais;    // passwords that log in and that do not
};

void PrintTo(const Cas& c, std::ostream* os) { *os << c.nom; }

class PraticienDemo : public ::testing::TestWithParam<Cas> {};

TEST_P(PraticienDemo, NouvellesBasesSelonLeFichierIni) {
  const Cas& c = GetParam();
  application();
  velorand::testing::TempWorkspace ws;
  const QString ini = QString::fromStdString(ws.path("etc/vlsoin.ini"));
  velorand::testing::writeFile(ini.toStdString(), kChemins + c.demo);
  const ParametresBases p = LireParametresBases(ini, {QString::fromStdString(ws.root())});
  auto b = BasesDonnees::ouvrir(p);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from praticien")), c.lignes);
  if (c.lignes == 0) return;

  QSqlQuery q = b->executer(QStringLiteral("select IdPS, Password, noidentfac, prenomps from praticien where nomps = ?"),
                            {QStringLiteral("DEMOLIBRE")});
  ASSERT_TRUE(q.next());
  const qint32 idps = q.value(0).toInt();
  EXPECT_TRUE(EstEmpreinte(q.value(1).toString())) << q.value(1).toString().toStdString();
  EXPECT_FALSE(q.value(1).toString().contains(c.bon));
  EXPECT_EQ(q.value(2).toString(), QStringLiteral("99100001"));
  EXPECT_EQ(q.value(3).toString(), QStringLiteral("ALICE"));
  q.finish();

  DialoguesScriptees boites;
  LimiteurConnexions limiteur([](std::chrono::milliseconds) {});
  QSqlRecord rs;
  EXPECT_EQ(IdentifierPraticien(*b, boites, ini, QStringLiteral("demolibre"), c.bon, limiteur, rs), idps);
  EXPECT_EQ(IdentifierPraticien(*b, boites, ini, QStringLiteral("DEMOLIBRE"), c.mauvais, limiteur, rs), -1);

  // Opened again, the bases are not new: no second row.
  b.reset();
  b = BasesDonnees::ouvrir(p);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from praticien")), 1);
}

const Cas kCas[] = {
    {"motDePasseParDefaut", "[demo]\npraticien=1\n", 1, QStringLiteral("demo"), QStringLiteral("autre")},
    {"motDePasseRegle", "[demo]\npraticien=1\nmotdepasse=S\xE9same-42\n", 1, QStringLiteral("Sésame-42"),
     QStringLiteral("demo")},
    {"motDePasseVide", "[demo]\npraticien=1\nmotdepasse=\n", 1, QStringLiteral("demo"), QStringLiteral(" ")},
    {"sansCle", "", 0, {}, {}},
    {"cleAZero", "[demo]\npraticien=0\nmotdepasse=demo\n", 0, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Ini, PraticienDemo, ::testing::ValuesIn(kCas),
                         [](const auto& infoCas) { return std::string(infoCas.param.nom); });

// Bases made before the key was set stay without the demo practitioner.
TEST(PraticienDemoBasesExistantes, RienNestAjoute) {
  BasesDeTest b(Moteur::SQLite);
  b.fermer();
  ParametresBases p = b.parametres();
  p.motdepassedemo = QStringLiteral("demo");
  auto encore = BasesDonnees::ouvrir(p);
  EXPECT_EQ(compter(*encore, QStringLiteral("select count(*) from praticien")), 0);
}

TEST(PraticienDemoPostgres, NouvelleBaseAvecLePraticienDemo) {
  application();
  ParametresBases p;
  p.serveur = nouvelleBasePostgres();
  p.motdepassedemo = QStringLiteral("demo");
  auto b = BasesDonnees::ouvrir(p);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from praticien where nomps = 'DEMOLIBRE' and noidentfac = '99100001'")), 1);
  DialoguesScriptees boites;
  LimiteurConnexions limiteur([](std::chrono::milliseconds) {});
  QSqlRecord rs;
  velorand::testing::TempWorkspace ws;
  EXPECT_GT(IdentifierPraticien(*b, boites, QString::fromStdString(ws.path("etc/vlsoin.ini")), QStringLiteral("DEMOLIBRE"),
                                QStringLiteral("demo"), limiteur, rs),
            0);
}

// The demo card read through the service library and the SSV stand-in is the
// demo practitioner: same row, nothing changed, no password asked.
TEST(PraticienDemoCarte, LaCarteDemoTrouveLaMemeLigne) {
  application();
  velorand::testing::TempWorkspace ws;
  ParametresBases p = parametresSQLite(ws.root());
  p.motdepassedemo = QStringLiteral("demo");
  auto b = BasesDonnees::ouvrir(p);
  QSqlQuery q = b->executer(QStringLiteral("select IdPS from praticien"));
  ASSERT_TRUE(q.next());
  const qint32 idps = q.value(0).toInt();
  q.finish();

  velorand::testing::writeFile(ws.path("etc/orvosv32.ini"),
                               "[Options]\nrepdll=" + velorand::testing::dossierSesam() + "\nSesamini=" + ws.path("etc/sesam.ini") + "\n");
  BibliothequeSV sv(ws.root(), velorand::testing::dossierLib());
  ASSERT_EQ(sv.ORVOSV_InitLIB(), 0);
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "cps", "cps-medecin"}), 0);
  ASSERT_EQ(sv.ORVOSV_LireCartePS(QStringLiteral("CPS"), QStringLiteral("Log_SV"), QStringLiteral("1234")), 0);
  DonneesCPS lue;
  ASSERT_EQ(RecupererGroupesCPS(sv, lue), 1);
  lue.situec = 1;
  // As the card reading normalises a situation: names in capitals without
  // accents, the IK zone on two digits.
  for (int i : {5, 6}) lue.bloc1cps.champ[i] = MajusculeSansAccent(lue.bloc1cps.champ[i]);
  lue.situcps[1].champ[7] = MajusculeSansAccent(lue.situcps[1].champ[7]);
  ASSERT_EQ(lue.situcps[1].champ[15], QByteArray("1"));
  lue.situcps[1].champ[15] = "01";

  DialoguesScriptees boites;
  FenetresScriptees fenetres;
  PraticienCourant praticien;
  praticien.categoriepraticien = QStringLiteral("R");
  QSqlRecord rs;
  EXPECT_EQ(EnregistrerPraticienCPS(*b, boites, fenetres, QString::fromStdString(ws.path("etc/vlsoin.ini")), lue, 1,
                                    false, praticien, rs),
            ResultatPraticienCPS::Enregistre);
  EXPECT_EQ(praticien.idpscourant, idps);
  EXPECT_TRUE(boites.questions().empty());  // no "Certaines caractéristiques de votre carte CPS ont changé"
  EXPECT_TRUE(fenetres.invites.isEmpty());
  // What a practice's first start asks is answered: the options (none), the fund.
  EXPECT_EQ(fenetres.optionsOuvertes, 0);
  EXPECT_EQ(praticien.optioncoordinationpraticien, QStringLiteral("N"));
  EXPECT_EQ(rs.value(QStringLiteral("caisseexecutant")).toInt(), kCaisseDemo);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from praticien")), 1);
  EXPECT_EQ(velorand::testing::lecteurDemo({"remove"}), 0);
}

}  // namespace
