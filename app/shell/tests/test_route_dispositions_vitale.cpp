// Every layout of Vitale card the card stand-in ships (groups 4/5, 40/41 and
// 101 to 111), put in the reader in turn on a new demo workspace as the
// program runs it (offscreen, the simulated reader) and read by "Lire carte
// Vitale": each opens the beneficiary choice and its beneficiary becomes the
// sheet's patient.
#include "programme_demo.h"
#include "velorand_dossiers.h"

#include "common/contexte.h"
#include "data/bases.h"
#include "shell/tests/guet_fenetre.h"
#include "velorand/utf8_qt.h"

#include <QAction>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using namespace velorand;
using essai::Attendre;

TEST(RouteDispositionsVitale, ChaqueDispositionDeCarteEstLueEtMontree) {
  essai::ProgrammeDemo p;
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n"));
  ContexteApplication& ctx = *p.ctx;
  shell::test::GuetFenetre choix(QStringLiteral("Choix bénéficiaire carte Vitale"));
  struct Cas {
    const char* carte;
    const char* nom;  // the first beneficiary's name
    int disposition;
  };
  const Cas cas[] = {{"vitale-disposition0", "DEMOVIEUX", 0},
                     {"vitale-disposition1", "DEMOANCIEN", 1},
                     {"vitale-famille", "DEMOFAMILLE", 2}};
  int vues = 0;
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.carte);
    ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", k.carte}), 0);
    p.frm->menu().entree(N("entvitale"))->trigger();
    ++vues;
    EXPECT_TRUE(Attendre([&] { return choix.vues >= vues && ctx.cartes.benec > 0 && ctx.idpatientcourant != 0; }, 40))
        << "choix " << choix.vues << "\n" << p.questions();
    EXPECT_EQ(ctx.cartes.positions.dispositionvitale, k.disposition);
    QSqlQuery q = ctx.bases->executer(N("SELECT nom FROM patient WHERE identifiant = ?"), {ctx.idpatientcourant});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), N(k.nom));
    q.finish();
    ASSERT_EQ(velorand::testing::lecteurDemo({"remove", "vitale"}), 0);
  }
}

}  // namespace

namespace {

// The test card the stand-in ships (caisse 349) bills a consultation as the
// demo card does: its beneficiary has a period of coverage.
TEST(RouteDispositionsVitale, LaCarteDeTestSeFacture) {
  essai::ProgrammeDemo p;
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n"));
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-test"}), 0);
  p.frm->menu().entree(QStringLiteral("entvitale"))->trigger();
  ASSERT_TRUE(Attendre([&] { return p.ctx->idpatientcourant != 0; }, 30)) << p.questions();
  caresheet::FeuilleSoinsFormsoin& fs = *p.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  m.definirValeur(QStringLiteral("tpamo"), 0);
  m.definirValeur(QStringLiteral("tpcomp"), 0);
  essai::TaperActeC(fs);
  m.definirValeur(QStringLiteral("Checkjemt"), 1);
  ASSERT_NO_FATAL_FAILURE(essai::EnregistrerFeuille(p));
  EXPECT_EQ(p.questions().find("aucune période de droits"), std::string::npos) << p.questions();
  QSqlQuery q = p.ctx->bases->executer(QStringLiteral("SELECT SDES_NOMPATIENT FROM stockage_DES"));
  ASSERT_TRUE(q.next()) << p.questions();
  EXPECT_EQ(q.value(0).toString().trimmed(), QStringLiteral("DEMOTEST"));
}

}  // namespace
