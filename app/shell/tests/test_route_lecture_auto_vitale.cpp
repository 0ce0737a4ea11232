// The Vitale card put in the reader while the program runs on a new demo
// workspace (offscreen, the simulated reader, automatic reading on as the demo
// ships it): the polling that found the reader empty keeps watching, and the
// card inserted afterwards is read by itself: the beneficiary choice opens and
// its beneficiary comes to the sheet, with no command and no click.
#include "shell/tests/guet_fenetre.h"
#include "programme_demo.h"
#include "velorand_dossiers.h"

#include "common/contexte.h"
#include "shell/fenetres/minuteries.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QEvent>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace velorand;
using essai::Attendre;

using GuetFenetre = shell::test::GuetFenetre;

TEST(RouteLectureAutoVitale, LaCarteInsereeEnCoursDeRouteEstLue) {
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\nOk\n"));
  ContexteApplication& ctx = *demo.ctx;
  auto* minuteries = demo.frm->findChild<shell::MinuteriesPrincipales*>();
  ASSERT_NE(minuteries, nullptr);
  ASSERT_TRUE(minuteries->timervitale.isActive());  // the demo's automatic reading
  int tours = 0;
  QObject::connect(&minuteries->timervitale, &QTimer::timeout, [&tours] { ++tours; });
  // The polling finds the reader empty first.
  ASSERT_TRUE(Attendre([&] { return tours >= 2; }, 30)) << demo.questions();
  ASSERT_EQ(ctx.cartes.benec, 0);

  GuetFenetre choix(QStringLiteral("Choix bénéficiaire carte Vitale"));
  ASSERT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", "vitale-famille"}), 0);
  EXPECT_TRUE(Attendre([&] { return ctx.cartes.benec > 0 && ctx.idpatientcourant != 0; }, 40)) << demo.questions();
  EXPECT_EQ(choix.vues, 1);
  EXPECT_TRUE(ctx.cartes.vitalelue);
}

// Three cards in turn, each read as it goes in: the first billed and saved
// while it stays in the reader (the beneficiary choice does not open again
// for it), taken out, a second card read by itself, saved, taken out, and
// the first one read again once back in.
TEST(RouteLectureAutoVitale, ChaqueCarteEstLueQuandElleEntre) {
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\nOk\n"));
  ContexteApplication& ctx = *demo.ctx;
  auto* minuteries = demo.frm->findChild<shell::MinuteriesPrincipales*>();
  ASSERT_NE(minuteries, nullptr);
  int tours = 0;
  QObject::connect(&minuteries->timervitale, &QTimer::timeout, [&tours] { ++tours; });
  const auto attendreTours = [&](int n) {
    const int depart = tours;
    return Attendre([&] { return tours >= depart + n; }, 60);
  };
  // Another family's card: the demo family's with its own serial number and insured person.
  const std::string autreCarte = essai::CarteVoisine(demo);
  GuetFenetre choix(QStringLiteral("Choix bénéficiaire carte Vitale"));
  caresheet::FeuilleSoinsFormsoin& fs = *demo.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  const auto lue = [&](const char* carte, int vues) {
    EXPECT_EQ(velorand::testing::lecteurDemo({"insert", "vitale", carte}), 0);
    return Attendre([&] { return choix.vues == vues && ctx.cartes.benec > 0 && ctx.idpatientcourant != 0; }, 60);
  };
  const auto facturer = [&] {
    m.definirValeur(QStringLiteral("tpamo"), 0);
    m.definirValeur(QStringLiteral("tpcomp"), 0);
    essai::TaperActeC(fs);
    m.definirValeur(QStringLiteral("Checkjemt"), 1);
    essai::EnregistrerFeuille(demo);
  };
  const auto retirer = [&] {
    EXPECT_EQ(velorand::testing::lecteurDemo({"remove", "vitale"}), 0);
    return attendreTours(3);
  };

  ASSERT_TRUE(lue("vitale-famille", 1)) << demo.questions();
  ASSERT_NO_FATAL_FAILURE(facturer());
  // Still in the reader after the save: not offered again.
  ASSERT_TRUE(attendreTours(3));
  EXPECT_EQ(choix.vues, 1) << demo.questions();
  ASSERT_TRUE(retirer());

  ASSERT_TRUE(lue(autreCarte.c_str(), 2)) << demo.questions();
  EXPECT_EQ(ctx.cartes.vitale.assure.nir.left(13), QStringLiteral("1850399654321"));
  ASSERT_NO_FATAL_FAILURE(facturer());
  ASSERT_TRUE(retirer());

  ASSERT_TRUE(lue("vitale-famille", 3)) << demo.questions();
  EXPECT_EQ(ctx.cartes.vitale.assure.nir.left(13), QStringLiteral("2850399123456"));
}

// A consultation saved: the empty sheet that follows shows no share of the
// sheet just saved under its total of 0.
TEST(RouteFeuilleApresEnregistrement, LaFeuilleVideNeMontrePlusLesParts) {
  essai::ProgrammeDemo p;
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n"));
  ASSERT_NO_FATAL_FAILURE(p.lireVitale());
  caresheet::FeuilleSoinsFormsoin& fs = *p.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  m.definirValeur(N("tpamo"), 1);
  m.definirValeur(N("tpcomp"), 0);
  essai::TaperActeC(fs);
  m.definirValeur(N("Checkjemt"), 1);
  ASSERT_EQ(p.ctx->feuille.facfse.mttotal, Montant::DepuisCentimes(3000)) << p.questions();
  EXPECT_TRUE(m.c(N("Label25")).texte.startsWith(N("AMO "))) << m.c(N("Label25")).texte.toStdString();
  ASSERT_NO_FATAL_FAILURE(essai::EnregistrerFeuille(p));
  QSqlQuery q = p.ctx->bases->executer(N("SELECT count(*) FROM stockage_DES"));
  ASSERT_TRUE(q.next());
  ASSERT_EQ(q.value(0).toInt(), 1) << p.questions();
  q.finish();
  EXPECT_EQ(m.c(N("Label25")).texte, QString()) << m.c(N("c(5)")).texte.toStdString();
}

}  // namespace
