// The CMU contract choice: each option's flags and the sheet's CMU
// indicator, the other contract's code and accord question, and Annuler and
// the close box that leave the previous choice as it was, cancelled.

#include "droits_test.h"

using namespace velorand;
using namespace velorand::cards;
using namespace velorand::cards::rights;
using namespace velorand::cards::rights::test;

namespace {

// Plays the CMU contract choice against a scripted user. Each callback in fenetres.cmu acts on the
// dialogue for one opening, boites queues the answers to the message boxes, and the outcome is
// read back from ctx. cmu() hands out a reference to the live state, so a test that compares
// before and after must take a copy.
class EssaiChoixCMU : public DroitsTest {
 protected:
  bool choisir() { return ChoisirCMU(*ctx, fenetres, *feuille); }
  const rules::ChoixCMU& cmu() const { return ctx->complementaires.cmu; }
};

TEST_F(EssaiChoixCMU, ChaqueOptionDonneSesDrapeauxIndicateurEtContrat) {
  const struct {
    // texte is both what is typed in Text2 and what contratcmusaisi must hold afterwards; contrat
    // is what ContratDuChoixCMU derives from the whole choice. Option 2 appears twice because
    // Check5 alone turns its contract from 88888888 into seven blanks and an R.
    int option;
    bool check5;
    const char* texte;
    bool caisse, referencee, autre, sortant, envoidirect, topcmu;
    const char* contrat;
  } cas[] = {
      {0, false, "", false, false, false, false, false, true, ""},
      {1, false, "", true, false, false, false, false, true, "99999997"},
      {2, false, "", false, true, false, false, false, true, "88888888"},
      {2, true, "", false, true, false, false, true, true, "       R"},
      {3, false, "CMU123", false, false, true, false, false, true, "CMU123"},
      {4, false, "", false, false, false, true, false, false, "55555551"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.option * 10 + c.check5);
    boites.repondre(Dialogues::Oui);  // the accord, when asked
    fenetres.cmu = {[&](DialogueCMU& d) {
      EXPECT_TRUE(d.Option3Visible && d.Option4Visible);
      // The dialogue opens on option 0 even when an earlier pass of the loop recorded another
      // choice.
      EXPECT_EQ(d.option(), 0);
      d.choisirOption(c.option);
      d.Check5 = c.check5;
      d.Text2 = QString::fromLatin1(c.texte);
      EXPECT_TRUE(d.ok());
    }};
    EXPECT_TRUE(choisir());
    EXPECT_FALSE(cmu().cmuannule);
    // ctx is kept from one case to the next, so the false values count as much as the true ones:
    // cmucaisse set by option 1 must be cleared again by option 2.
    EXPECT_EQ(cmu().cmucaisse, c.caisse);
    EXPECT_EQ(cmu().cmureferencee, c.referencee);
    EXPECT_EQ(cmu().cmuautrecontrat, c.autre);
    EXPECT_EQ(cmu().cmusortant, c.sortant);
    EXPECT_EQ(cmu().cmuenvoidirect, c.envoidirect);
    EXPECT_EQ(cmu().contratcmusaisi, QString::fromLatin1(c.texte));
    EXPECT_EQ(ctx->feuille.facfse.topcmu, c.topcmu);
    EXPECT_EQ(cartes->indicateurs.topcmu, c.topcmu ? QStringLiteral("TOPCMU") : QString());
    EXPECT_EQ(ContratDuChoixCMU(cmu()), QString::fromLatin1(c.contrat));
    // An option that asks nothing leaves its Oui unused; a fresh script keeps that answer from
    // reaching the next case.
    boites = DialoguesScriptees{};
  }
}

TEST_F(EssaiChoixCMU, LEnvoiDirectCacheResteCoche) {
  fenetres.cmu = {[](DialogueCMU& d) {
    d.choisirOption(2);
    EXPECT_TRUE(d.Check5Visible);
    d.Check5 = true;
    d.choisirOption(1);
    EXPECT_FALSE(d.Check5Visible);
    EXPECT_TRUE(d.ok());
  }};
  EXPECT_TRUE(choisir());
  EXPECT_TRUE(cmu().cmucaisse);
  // Option 1 hides Check5 without unticking it, and the flag follows the tick, not the visibility.
  EXPECT_TRUE(cmu().cmuenvoidirect);
}

TEST_F(EssaiChoixCMU, AutreCodeDeContratEtAccord) {
  // Set beforehand so that the last check shows that a No to the accord clears it.
  ctx->feuille.facfse.topcmu = true;
  boites.repondre(Dialogues::Ok);       // "Entrez le code du contrat CMU"
  boites.repondre(Dialogues::Annuler);  // the accord: Cancel, stays open
  boites.repondre(Dialogues::Non);      // the accord: No, cancelled
  fenetres.cmu = {[](DialogueCMU& d) {
    d.choisirOption(3);
    EXPECT_TRUE(d.Text2Visible);
    // The three calls to ok() use up the queued answers in order: an empty Text2 brings the
    // message, then the accord gets Cancel, then No.
    EXPECT_FALSE(d.ok());
    d.Text2 = QStringLiteral("C1");
    EXPECT_FALSE(d.ok());
    EXPECT_FALSE(d.ferme());
    // A No closes the window, so ok() returns true although the choice as a whole is cancelled and
    // choisir() returns false.
    EXPECT_TRUE(d.ok());
  }};
  EXPECT_FALSE(choisir());
  EXPECT_EQ(boites.questions().size(), 3u);
  EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("Entrez le code du contrat CMU"));
  EXPECT_EQ(boites.questions()[1].texte, QStringLiteral("Confirmez-vous l'accord avec l'organisme complémentaire ?"));
  EXPECT_EQ(boites.questions()[1].boutons, Dialogues::Boutons::OuiNonAnnuler);
  EXPECT_TRUE(cmu().cmuannule);
  EXPECT_FALSE(cmu().cmuautrecontrat);
  EXPECT_TRUE(cmu().contratcmusaisi.isEmpty());
  EXPECT_FALSE(ctx->feuille.facfse.topcmu);
}

TEST_F(EssaiChoixCMU, AnnulerEtLaCaseDeFermetureGardentLeChoixPrecedent) {
  fenetres.cmu = {[](DialogueCMU& d) {
    d.choisirOption(2);
    EXPECT_TRUE(d.ok());
  }};
  ASSERT_TRUE(choisir());
  // A copy, since cmu() refers to the state that the next two openings modify.
  const rules::ChoixCMU avant = cmu();
  // Annuler after a Cancel to the accord question, then the close box.
  boites.repondre(Dialogues::Annuler);
  fenetres.cmu = {[](DialogueCMU& d) {
                    d.choisirOption(3);
                    d.Text2 = QStringLiteral("C1");
                    EXPECT_FALSE(d.ok());
                    d.annuler();
                  },
                  [](DialogueCMU& d) { d.choisirOption(4); }};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(choisir());
    rules::ChoixCMU attendu = avant;
    attendu.cmuannule = true;
    EXPECT_EQ(cmu(), attendu);
    // Unlike a No to the accord, both ways out keep topcmu from the earlier choice.
    EXPECT_TRUE(ctx->feuille.facfse.topcmu);
  }
}

}  // namespace
