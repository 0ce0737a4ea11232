// The forcing lists of the care sheet and the forcings of maternity and ALD
// rights in the coverage periods of the card data (layouts 1 and 2).

#include "cards/rights/droits_amo.h"
#include "cards/rights/forcages.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "jours_test.h"
#include "velorand_testing.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::cards;
using namespace velorand::cards::rights;

namespace {

const QString kIntrouvable = QStringLiteral("On n'a jamais trouvé la situation correspondante");

class Forcages : public ::testing::Test {
 protected:
  Forcages() : formulaire(ctx.feuille) {
    ctx.cartes.praticien.categoriepraticien = QStringLiteral("R");
    ctx.feuille.facfse.datfse = jour("15/04/2026");
    ctx.feuille.saisiefse[0].datesaisie = QStringLiteral("15/04/2026");  // line 0 dated, as the form dates it
  }

  void carte2(const QList<PeriodeCouvertureCarte>& periodes) {
    ctx.cartes.positions = PositionsDisposition(2);
    ctx.cartes.vitale = CarteVitale{};
    BeneficiaireVitale b;
    b.percc = periodes;
    ctx.cartes.vitale.benef = {b};
    ctx.cartes.benec = 1;
  }
  QList<PeriodeCouvertureCarte>& percc() { return ctx.cartes.vitale.beneficiaire(1).percc; }
  std::pair<QString, QString> codes(const QDate& d) {
    SourceDroits s{ctx, ctx.feuille, formulaire, nullptr};
    QString a, b;
    QDate ref = d;
    return {CodeALDBenef(s, 1, a, ref, d), CodeSituationBenef(s, 1, b, ref, d)};
  }

  velorand::testing::ContexteEssai essai;
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  FormulaireCartesDonnees formulaire;
};

TEST_F(Forcages, LesListesGardentChaqueCodeUneFoisDansLOrdre) {
  sheet::facture f;
  AjouteForcageAMO(f, "M");
  AjouteForcageAMO(f, "M");
  AjouteForcageAMO(f, "m");
  AjouteForcageAMO(f, "N");
  const sheet::ListeCodes& amo = f.forcageFACAMO;
  EXPECT_EQ(amo.nb, 3);
  EXPECT_EQ(amo.elements, (QStringList{"", "M", "m", "N"}));
  AjouteForcageAMC(f, "D");
  EXPECT_FALSE(ForcageAMOPresent(f, "D"));
  EXPECT_TRUE(ForcageAMOPresent(f, "N"));
  RazForcagesAMO(f);
  EXPECT_EQ(amo.nb, 0);
  EXPECT_EQ(amo.elements, QStringList{QString()});
  EXPECT_FALSE(ForcageAMOPresent(f, "M"));
  EXPECT_EQ(f.forcageFACAMC.nb, 1);
  RazForcagesAMC(f);
  EXPECT_EQ(f.forcageFACAMC.nb, 0);
}

TEST_F(Forcages, ForcagesMaternite) {
  const QList<PeriodeCouvertureCarte> deux = {{"202601010000", "202603310000", "0", "0103"},
                                              {"202604010000", "202606300000", "0", "0100"}};
  carte2(deux);
  EXPECT_TRUE(MaterniteAvantDernierePeriode(ctx, 1));
  EXPECT_EQ(codes(jour("15/05/2026")).second, "0100");
  EXPECT_TRUE(ForcerDroitsMaternite(ctx, 1));
  EXPECT_EQ(percc()[0].fin, "202606300000");
  EXPECT_EQ(percc()[1].fin, "202606300000");
  EXPECT_EQ(codes(jour("15/05/2026")).second, "0103");
  // Forced again: nothing changes, and it says so.
  EXPECT_FALSE(ForcerDroitsMaternite(ctx, 1));

  // Fewer than two periods: nothing changes, nothing breaks.
  for (const QList<PeriodeCouvertureCarte>& l : {QList<PeriodeCouvertureCarte>{}, deux.mid(0, 1)}) {
    carte2(l);
    EXPECT_FALSE(MaterniteAvantDernierePeriode(ctx, 1));
    EXPECT_FALSE(ForcerDroitsMaternite(ctx, 1));
    EXPECT_EQ(percc(), l);
  }
  carte2({deux[0], deux[0]});
  EXPECT_FALSE(MaterniteAvantDernierePeriode(ctx, 1));
  carte2({deux[1], deux[0]});
  EXPECT_FALSE(MaterniteAvantDernierePeriode(ctx, 1));

  // The end of the maternity period covering the date; a non-maternity
  // period covering it does not count.
  carte2(deux);
  EXPECT_TRUE(ForcerFinMaternite(ctx, 1, "15/07/2026", jour("31/03/2026")));
  EXPECT_EQ(percc()[0].fin, "202607150000");
  carte2(deux);
  EXPECT_FALSE(ForcerFinMaternite(ctx, 1, "15/07/2026", jour("15/05/2026")));
  EXPECT_EQ(percc(), deux);
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte, kIntrouvable);
}

TEST_F(Forcages, ForcageALDDansLesDeuxFormats) {
  SourceDroits s{ctx, ctx.feuille, formulaire, nullptr};
  // Layout 2 without periods: one period open at both ends, no message.
  carte2({});
  EXPECT_TRUE(ForcerDroitsALD(s, 1, jour("15/05/2026")));
  EXPECT_EQ(codes(jour("01/01/1900")), std::make_pair(QStringLiteral("1"), QStringLiteral("0100")));
  // Two periods cover the date: the first alone.
  const QList<PeriodeCouvertureCarte> deux = {{"202601010000", "", "0", "0100"}, {"", "202612310000", "0", "0103"}};
  carte2(deux);
  EXPECT_TRUE(ForcerDroitsALD(s, 1, jour("15/05/2026")));
  EXPECT_EQ(percc()[0].codeald, "1");
  EXPECT_EQ(percc()[1].codeald, "0");
  // None covers: the message, nothing changed.
  carte2(deux.mid(0, 1));
  EXPECT_FALSE(ForcerDroitsALD(s, 1, jour("15/05/2025")));
  EXPECT_EQ(percc(), deux.mid(0, 1));
  EXPECT_EQ(boites.questions().back().texte, kIntrouvable);

  // Layout 1: every covering period, situation codes unchanged.
  ctx.cartes.positions = PositionsDisposition(1);
  BeneficiaireVitale b;
  b.champs = QStringList{"NOM", "NOM", "PRENOM", "ADRESSE", "19800101", "1", "00", "", "", "1", "202001010000",
                         "203512310000", "0", "3",
                         "202601010000", "", "0", "0100",
                         "", "202612310000", "0", "0103",
                         "202701010000", "", "0", "0200"};
  ctx.cartes.vitale.benef = {b};
  const auto questions = boites.questions().size();
  EXPECT_TRUE(ForcerDroitsALD(s, 1, jour("15/05/2026")));
  const QStringList& f = ctx.cartes.vitale.beneficiaire(1).champs;
  EXPECT_EQ(f.mid(14), (QStringList{"202601010000", "", "1", "0100", "", "202612310000", "1", "0103",
                                    "202701010000", "", "0", "0200"}));
  EXPECT_EQ(boites.questions().size(), questions);
  // A category without a date rule reads at the zero date (30/12/1899): only
  // the period open at its start covers it, whatever the date given.
  ctx.cartes.praticien.categoriepraticien = QStringLiteral("B");
  ctx.cartes.vitale.benef = {b};
  EXPECT_TRUE(ForcerDroitsALD(s, 1, jour("15/05/2026")));
  EXPECT_EQ(ctx.cartes.vitale.beneficiaire(1).champs.mid(14),
            (QStringList{"202601010000", "", "0", "0100", "", "202612310000", "1", "0103", "202701010000", "", "0",
                         "0200"}));
}

}  // namespace
