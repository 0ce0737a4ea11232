// The table questions of a CCAM line through the SRT stand-in loaded by name,
// on the test's own small reference: each as a table of cases.
#include "acts/controles_tables.h"

#include "acts/tests/referentiel_test.h"
#include "sheet/etat_feuille.h"

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

// Puts the table questions of a CCAM line (act, activity, phase, modifier, holiday) to the small
// reference loaded before each test. What a question answers when the table knows nothing of the
// act depends on the question: some refuse, some let the line pass, and the numeric ones return a
// value of their own. Whether that failure opens a box or is merely recorded in the context
// differs too. Boites() empties what it returns, so checks for silence stand before the calls that
// are expected to show a message.
class ControlesTables : public AvecReferentielCCAM {
 protected:
  // This override replaces the base class's SetUp, so that one is called explicitly, and before
  // the reference is loaded.
  void SetUp() override {
    AvecReferentielCCAM::SetUp();
    Referentiel(kReferentielTest);
  }
  // The day for questions that do not test dates themselves. CCCC003 is already out of force on
  // it, its last valid day being 31/12/2019.
  const QDate date{2025, 6, 1};
};

// "B" allows IK only, "C" ID only.
TEST_F(ControlesTables, IndemnitesDeDeplacement) {
  // The four acts cover each combination of the two answers, so swapping ID and IK, or treating
  // them as one, fails on EEEE005 or FFFF006.
  const struct {
    const char* code;
    bool id, ik;
  } cas[] = {{"AAAA001", true, true}, {"DDDD004", false, false}, {"EEEE005", false, true}, {"FFFF006", true, false}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(CTRLCCAM_FraisDeplacement(*ctx, date, QString::fromLatin1(c.code), QStringLiteral("ID")), c.id);
    EXPECT_EQ(CTRLCCAM_FraisDeplacement(*ctx, date, QString::fromLatin1(c.code), QStringLiteral("IK")), c.ik);
  }
  // A refusal by the rule itself is silent. This must be checked before the unknown act below,
  // which does show a box.
  EXPECT_TRUE(Boites().isEmpty());
  // An act the table cannot answer: false, its failure shown (G).
  EXPECT_FALSE(CTRLCCAM_FraisDeplacement(*ctx, date, QStringLiteral("ZZZZ999"), QStringLiteral("ID")));
  EXPECT_EQ(Boites().size(), 1);
}

// DDDD004 is refused with 1 and accepted with 2, while AAAA001 passes with 1: the count matters
// just for an act that may not be billed alone.
TEST_F(ControlesTables, FactureSeulDependDesLignes) {
  EXPECT_FALSE(CTRLCCAM_FacturableSeul(*ctx, date, QStringLiteral("DDDD004"), 1));
  EXPECT_TRUE(CTRLCCAM_FacturableSeul(*ctx, date, QStringLiteral("DDDD004"), 2));
  EXPECT_TRUE(CTRLCCAM_FacturableSeul(*ctx, date, QStringLiteral("AAAA001"), 1));
}

TEST_F(ControlesTables, ActeDentaireEtSonMinimum) {
  // Starting from -1, and going back to it before each call, proves that the function writes the
  // minimum itself, even when the value is 0.
  qint32 minimum = -1;
  EXPECT_TRUE(CTRLCCAM_ActeDentaire(*ctx, date, QStringLiteral("DDDD004"), QStringLiteral("1"), QStringLiteral("0"), minimum));
  EXPECT_EQ(minimum, 2);
  minimum = -1;
  EXPECT_FALSE(CTRLCCAM_ActeDentaire(*ctx, date, QStringLiteral("AAAA001"), QStringLiteral("1"), QStringLiteral("0"), minimum));
  EXPECT_EQ(minimum, 0);
  // The table cannot answer: the control passes, minimum 0, only logged.
  minimum = -1;
  EXPECT_TRUE(CTRLCCAM_ActeDentaire(*ctx, date, QStringLiteral("ZZZZ999"), QStringLiteral("1"), QStringLiteral("0"), minimum));
  EXPECT_EQ(minimum, 0);
  EXPECT_TRUE(Boites().isEmpty());
  // The failure leaves its trace in the context's last message, the box list having stayed empty.
  EXPECT_FALSE(ctx->DernierMessageSV.isEmpty());
}

TEST_F(ControlesTables, EnVigueurEntreJoursDeDebutEtDeFin) {
  // Both bounds are included: 01/01/2010 and 31/12/2019 are in force, the day before and the day
  // after are not.
  const struct {
    QDate date;
    bool attendu;
  } cas[] = {{QDate(2009, 12, 31), false}, {QDate(2010, 1, 1), true}, {QDate(2019, 12, 31), true},
             {QDate(2020, 1, 1), false}};
  for (const auto& c : cas)
    EXPECT_EQ(CTRLCCAM_TB1819(*ctx, c.date, QStringLiteral("CCCC003")), c.attendu) << c.date.toString().toStdString();
  // No end date: no limit after the start.
  EXPECT_TRUE(CTRLCCAM_TB1819(*ctx, QDate(2040, 1, 1), QStringLiteral("AAAA001")));
  // An act the table does not know counts as not in force, whereas the dental and activity
  // controls let it pass.
  EXPECT_FALSE(CTRLCCAM_TB1819(*ctx, date, QStringLiteral("ZZZZ999")));
}

TEST_F(ControlesTables, TypesAmcDesModificateurs) {
  sheet::tableaumodificateursCCAM m;
  m.modAMO = {QStringLiteral(" "), QStringLiteral("F"), QStringLiteral(" "), QStringLiteral("U"), QStringLiteral(" ")};
  // The filler x shows which entries are written: positions 1 to 4 all lose it, those without a
  // modifier becoming a blank. Position 0 is not checked.
  m.modAMC = {QStringLiteral(" "), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x")};
  EXPECT_TRUE(CTRLCCAM_TypesModificateurs(*ctx, date, m, 4));
  EXPECT_EQ(m.modAMC[1], QStringLiteral("F"));
  EXPECT_EQ(m.modAMC[2], QStringLiteral(" "));
  EXPECT_EQ(m.modAMC[3], QStringLiteral("U"));
  EXPECT_EQ(m.modAMC[4], QStringLiteral(" "));
  // An unknown modifier stops at once with its message; what was filled stays.
  m.modAMO[3] = QStringLiteral("Q");
  EXPECT_FALSE(CTRLCCAM_TypesModificateurs(*ctx, date, m, 4));
  EXPECT_EQ(m.modAMC[1], QStringLiteral("F"));
  // This entry held U after the first call, so the blank shows that an entry is cleared when its
  // modifier cannot be resolved, rather than keeping a stale type.
  EXPECT_EQ(m.modAMC[3], QStringLiteral(" "));
  EXPECT_EQ(Boites().size(), 1);
}

// The table answers without a group 3111: the answer is what reading group 0
// gave, -4 when there is none, so that any phase, 0 included, is above it.
TEST_F(ControlesTables, PhaseMaximaleSansGroupeDePhases) {
  // Reloads the reference with one more act that has an activity record but no phase record. The
  // table can then answer, yet has no phase to give, a case distinct from an unknown act, for
  // which the result is 0.
  Referentiel(std::string(kReferentielTest) + "acte|HHHH008|1|20200101||1|1|N|N|0|N||Court H|Long H|\n"
                                              "activite|HHHH008|1|Activité 1||ADE||N|N|0|*|0|0\n");
  EXPECT_EQ(CTRLCCAM_PhaseMaximale(*ctx, date, QStringLiteral("HHHH008"), QStringLiteral("1")), -4);
  EXPECT_EQ(CTRLCCAM_PhaseMaximale(*ctx, date, QStringLiteral("AAAA001"), QStringLiteral("1")), 1);
}

TEST_F(ControlesTables, ParcourtPhasesEtCodes) {
  QString libelle;
  EXPECT_TRUE(CTRLCCAM_ActiviteActe(*ctx, date, QStringLiteral("DDDD004"), QStringLiteral("4"), &libelle));
  EXPECT_EQ(libelle, QStringLiteral("Activité 4"));
  EXPECT_FALSE(CTRLCCAM_ActiviteActe(*ctx, date, QStringLiteral("DDDD004"), QStringLiteral("2")));
  // A label at an odd position is not a code.
  EXPECT_FALSE(CTRLCCAM_ActiviteActe(*ctx, date, QStringLiteral("DDDD004"), QStringLiteral("Activité 1")));
  // The table cannot answer: the control passes.
  EXPECT_TRUE(CTRLCCAM_ActiviteActe(*ctx, date, QStringLiteral("ZZZZ999"), QStringLiteral("1")));
  // U is a known modifier, yet it is refused here: the answer depends on what the act's activity
  // accepts, not on whether the modifier exists.
  EXPECT_TRUE(CTRLCCAM_ModificateursActe(*ctx, date, QStringLiteral("AAAA001"), QStringLiteral("1"), QStringLiteral("Z")));
  EXPECT_FALSE(CTRLCCAM_ModificateursActe(*ctx, date, QStringLiteral("AAAA001"), QStringLiteral("1"), QStringLiteral("U")));

  EXPECT_EQ(CTRLCCAM_PhaseMaximale(*ctx, date, QStringLiteral("DDDD004"), QStringLiteral("1")), 9);
  EXPECT_EQ(CTRLCCAM_PhaseMaximale(*ctx, date, QStringLiteral("AAAA001"), QStringLiteral("1")), 1);
  // The table cannot answer: 0.
  EXPECT_EQ(CTRLCCAM_PhaseMaximale(*ctx, date, QStringLiteral("ZZZZ999"), QStringLiteral("1")), 0);

  // The code must match exactly, so the same letter followed by a space is unknown.
  EXPECT_TRUE(CTRLCCAM_ModificateurConnu(*ctx, date, QStringLiteral("Z")));
  EXPECT_FALSE(CTRLCCAM_ModificateurConnu(*ctx, date, QStringLiteral("Z ")));
  EXPECT_TRUE(CTRLCCAM_CompatibiliteModificateurs(*ctx, date, QStringLiteral("F"), QStringLiteral("Z")));
  EXPECT_FALSE(CTRLCCAM_CompatibiliteModificateurs(*ctx, date, QStringLiteral("F"), QStringLiteral("U")));
  EXPECT_TRUE(CTRLCCAM_ModificateurRepetable(*ctx, date, QStringLiteral("U")));
  EXPECT_FALSE(CTRLCCAM_ModificateurRepetable(*ctx, date, QStringLiteral("F")));
  EXPECT_TRUE(CTRLCCAM_EntentePrealable(*ctx, date, QStringLiteral("DDDD004")));
  EXPECT_FALSE(CTRLCCAM_EntentePrealable(*ctx, date, QStringLiteral("AAAA001")));
  EXPECT_EQ(CTRLCCAM_TypeActe(*ctx, date, QStringLiteral("DDDD004")), 3);
  EXPECT_EQ(CTRLCCAM_TypeActe(*ctx, date, QStringLiteral("ZZZZ999")), -1);
  // The fund code may carry a leading space. The day is the same in both calls, so the fund alone
  // makes the difference.
  EXPECT_TRUE(CTRLCCAM_JourFerie(*ctx, QDate(2025, 4, 18), QStringLiteral(" 571")));
  EXPECT_FALSE(CTRLCCAM_JourFerie(*ctx, QDate(2025, 4, 18), QStringLiteral("751")));

  // With phase 0 and a blank last argument the answer is false; changing either one, to C or to
  // phase 9, is enough to make it true.
  EXPECT_FALSE(CTRLCCAM_SupplementCharge(*ctx, date, QStringLiteral("DDDD004"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral(" ")));
  EXPECT_TRUE(CTRLCCAM_SupplementCharge(*ctx, date, QStringLiteral("DDDD004"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("C")));
  EXPECT_TRUE(CTRLCCAM_SupplementCharge(*ctx, date, QStringLiteral("DDDD004"), QStringLiteral("1"), QStringLiteral("9"), QStringLiteral(" ")));

  // The old text proves that the code is overwritten. It comes back as TDS, without padding.
  QString regroupement = QStringLiteral("old"), jour;
  EXPECT_TRUE(CTRLCCAM_CodeRegroupement(*ctx, date, QStringLiteral("DDDD004"), QStringLiteral("1"), regroupement, jour));
  EXPECT_EQ(regroupement, QStringLiteral("TDS"));
  EXPECT_EQ(jour, QStringLiteral("01/01/2020"));
  // Nothing has emptied the list since the test began, so this also covers the ZZZZ999 questions
  // above: their failures open no box.
  EXPECT_TRUE(Boites().isEmpty());

  QString z = QStringLiteral("inchangé");
  EXPECT_TRUE(CCAM_LibelleCodeTB113(*ctx, QStringLiteral("Z"), z));
  EXPECT_EQ(z, QStringLiteral("Radiologue"));
  // Put back because the call above replaced it. A code that is not found, here the same letter in
  // lower case, must leave the caller's text untouched.
  z = QStringLiteral("inchangé");
  EXPECT_FALSE(CCAM_LibelleCodeTB113(*ctx, QStringLiteral("z"), z));
  EXPECT_EQ(z, QStringLiteral("inchangé"));
}

}  // namespace
