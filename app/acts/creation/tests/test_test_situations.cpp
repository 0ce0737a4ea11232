// The tariff test tools' situations test: the checks in order, the lines by
// regime, ALD code, situation code and pass, and the sheet's state restored
// after a run and after a failure mid-run.
#include "acts/creation/test_tarifs.h"

#include "acts/personnels/tests/personnels_test.h"
#include "common/erreur.h"
#include "velorand/utf8_qt.h"

#include <QFile>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

class TestSituationsTarifs : public AvecActesPersonnels {
 protected:
  void SetUp() override {
    AvecActesPersonnels::SetUp();
    Ouvrir(data::Moteur::SQLite);
    ctx->cartes.benec = 1;
    ctx->cartes.vitale.assure.regime = N("01");
    ngap(1, N("C"), 2500);
    ligne(0, N("C"), {1}).ald = N("N");
  }
  // Splits the file of the last run on line feeds and drops the empty piece after the final one,
  // so the size is the number of lines. Each line keeps its carriage return. A file that cannot be
  // opened gives an empty list.
  QList<QByteArray> lignes() {
    QFile f(FichierTestTarifs(*ctx));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> l = f.readAll().split('\n');
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
  }
  int recalculs = 0;
};

TEST_F(TestSituationsTarifs, ControlesDansLOrdre) {
  // A start of 0, empty or x is refused. An end of 3 is refused for a start of 5, and so is an end
  // of 100.
  struct Cas {
    const char *debut, *fin, *message;
  } cas[] = {{"0", "99", "Régime de début invalide"}, {"", "99", "Régime de début invalide"},
             {"x", "99", "Régime de début invalide"}, {"5", "3", "Régime de fin invalide"},
             {"1", "100", "Régime de fin invalide"}};
  // With benec at 0 the bounds still give their own messages, which proves they are checked before
  // the card. Valid bounds then reach the card check, and only with benec back at 1 is the empty
  // line reported.
  ctx->cartes.benec = 0;
  for (const Cas& c : cas) EXPECT_EQ(VerifierTestSituations(*ctx, N(c.debut), N(c.fin)), N(c.message)) << c.debut;
  EXPECT_EQ(VerifierTestSituations(*ctx, N("1"), N("99")), N("Le test doit etre fait en mode securise en mode vitale"));
  ctx->cartes.benec = 1;
  ctx->feuille.saisiefse[0].prestasaisie.clear();
  EXPECT_EQ(VerifierTestSituations(*ctx, N("1"), N("99")), N("Le test doit etre fait avec une ligne de prestation"));
}

TEST_F(TestSituationsTarifs, LignesParRegimeEtRestaureesApres) {
  struct Cas {
    int regime;
    // Written as products where the count differs by pass: regime 5 gives 105 + 45 = 150 lines,
    // regime 7 gives 154 + 132 = 286.
    int lignes;
  } cas[] = {{1, 110}, {6, 110}, {5, 15 * 7 + 15 * 3}, {8, 0}, {42, 0}, {7, 22 * 7 + 22 * 3 * 2}};
  for (const Cas& c : cas) {
    recalculs = 0;
    TestSituations(*ctx, c.regime, c.regime, [&] { ++recalculs; }, {});
    const QList<QByteArray> l = lignes();
    EXPECT_EQ(l.size(), c.lignes) << c.regime;
    for (const QByteArray& x : l) {
      // Thirteen tabs make fourteen fields, the last holding only the carriage return.
      ASSERT_EQ(x.count('\t'), 13) << x.toStdString();
      ASSERT_TRUE(x.endsWith("\t\r")) << x.toStdString();
    }
    EXPECT_FALSE(ctx->cartes.forcagecouverture);
    EXPECT_EQ(ctx->cartes.vitale.assure.regime, N("01"));
    EXPECT_EQ(ctx->feuille.saisiefse[0].ald, N("N"));
    EXPECT_GT(recalculs, 0);
  }
  TestSituations(*ctx, 5, 5, {}, {});
  const QList<QByteArray> l = lignes();
  ASSERT_FALSE(l.isEmpty());
  EXPECT_TRUE(l.first().contains("\t0500\t"));
  for (const QByteArray& x : l) EXPECT_FALSE(x.contains("\t0511\t") || x.contains("\t0549\t"));
  TestSituations(*ctx, 1, 1, {}, {});
  // Fields 1 to 5, counted from 0; the fifth is empty, hence the closing bar.
  EXPECT_EQ(lignes().value(0).split('\t').mid(1, 5).join('|').toStdString(), "01|C|01|25,00|");
}

TEST_F(TestSituationsTarifs, UnEchecEnCoursDeRouteRestaureLaFeuille) {
  int n = 0;
  bool dernier = false;
  EXPECT_THROW(TestSituations(
                   *ctx, 1, 1,
                   [&] {
                     // Only the 40th call throws. A later call made while the sheet is being
                     // restored goes through and updates dernier, which the throwing call leaves
                     // alone.
                     if (++n == 40) throw Erreur(numeros::ErreurInattendue, N("panne"));
                     dernier = !ctx->cartes.forcagecouverture;
                   },
                   {}),
               Erreur);
  EXPECT_FALSE(ctx->cartes.forcagecouverture);
  EXPECT_TRUE(dernier);  // the last recompute ran with the forcing off
  EXPECT_EQ(ctx->cartes.vitale.assure.regime, N("01"));
  EXPECT_EQ(ctx->feuille.saisiefse[0].ald, N("N"));
}

}  // namespace
