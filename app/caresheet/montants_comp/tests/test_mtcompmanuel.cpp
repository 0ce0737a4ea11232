// MtCompManuel on the care sheet's working data, driven through its model:
// the default of a responsible contract and its four cases, an "HN" act, the
// amount box's three refusals and the amount taken when it is left, the
// recording as forced amounts with the code "1" once, an empty sheet.
#include "caresheet/donnees_feuille.h"
#include "caresheet/montants_comp/mtcompmanuel.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "velorand_testing.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::caresheet;

namespace {

// Amounts are built from text with a point as the decimal mark, which keeps the expected values
// exact.
Montant E(const char* euros) { return Montant::DepuisTexte(N(euros)); }

// Builds a sheet directly in the context and drives the controller through its model's events, as
// a window would.
class EssaiMtCompManuel : public ::testing::Test {
 protected:
  // Act `code` on entry line `ligne`, in the next free slot.
  prestation_facturee& Acte(int ligne, const char* code, const char* paye, const char* base, const char* amo,
                            const char* comp = "0", const char* mtm = "0") {
    EtatFeuille& f = ctx.feuille;
    lignesaisie& l = f.saisiefse.at(static_cast<std::size_t>(ligne));
    l.datesaisie = N("05/03/2026");
    // Codes on the same line are joined with a plus sign: "C" then "V" gives "C+V".
    l.prestasaisie = l.prestasaisie.isEmpty() ? N(code) : l.prestasaisie + u'+' + N(code);
    // Slots are searched from 1, because 0 in prestfac marks the end of a line's acts.
    int k = 1;
    while (!f.facfse.prest.at(static_cast<std::size_t>(k)).presta.isEmpty()) ++k;
    int rang = 0;
    while (l.prestfac.at(static_cast<std::size_t>(rang)) != 0) ++rang;
    l.prestfac[static_cast<std::size_t>(rang)] = static_cast<qint16>(k);
    prestation_facturee& a = f.facfse.prest[static_cast<std::size_t>(k)];
    a.presta = N(code);
    a.quantite = Decimal::Entier(1);
    a.coefficient = Decimal::Entier(1);
    a.tauxremb = 70;
    a.montantpaye = E(paye);
    a.baseremb = E(base);
    a.rembamo = E(amo);
    a.rembcomp = E(comp);
    a.mtm = E(mtm);
    return a;
  }
  prestation_facturee& Slot(int k) { return ctx.feuille.facfse.prest.at(static_cast<std::size_t>(k)); }
  // Types an amount in the box of the act shown and leaves it.
  void Saisir(const char* texte) {
    // Focus goes to the box, then to the list, so that the box's LostFocus runs and the amount is
    // checked.
    m().donnerFocus(N("G1610C15"));
    m().definirTexte(N("G1610C15"), N(texte));
    m().donnerFocus(N("Lactes"));
  }
  ModeleMtCompManuel& m() { return c->modele(); }
  void Ouvrir() {
    // A fresh controller each time: its working list is read again from the sheet, so only what
    // was recorded survives a reopening.
    c = std::make_unique<ControleurMtCompManuel>(ctx);
    c->Activer();
  }

  // Declaration order matters: the two references below bind to this object, and the controller,
  // declared last, is destroyed before the context it refers to.
  velorand::testing::ContexteEssai essai;
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  std::unique_ptr<ControleurMtCompManuel> c;
};

TEST_F(EssaiMtCompManuel, LeMontantParDefautDUnContratResponsableEstEnregistreForce) {
  // 25 of base less 17.50 of AMO leaves the 7.50 expected in the box.
  Acte(0, "C", "25", "25", "17.5");
  Ouvrir();
  ASSERT_EQ(m().c(N("Lactes")).elements, QStringList{N("05/03/2026 - C")});
  EXPECT_EQ(c->acteCourant(), 1);
  EXPECT_TRUE(m().c(N("G1610C15")).actif);
  EXPECT_EQ(m().c(N("G1610C15")).texte, N("7,50"));
  EXPECT_EQ(m().c(N("G1610C10")).texte, N("25,00"));
  EXPECT_EQ(m().c(N("G1610C14")).texte, N("17,50"));
  EXPECT_EQ(m().c(N("G1610C13")).texte, N("70"));
  EXPECT_EQ(m().c(N("G1610C4")).texte, N("C"));
  bool ferme = false;
  c->fermer = [&] { ferme = true; };
  m().cliquer(N("Command1"));
  EXPECT_TRUE(ferme);
  EXPECT_EQ(Slot(1).rembcomp, E("7.5"));
  EXPECT_TRUE(Slot(1).rembcompforce);
  EXPECT_TRUE(Slot(1).forcageAMC.contient(N("1")));
  EXPECT_EQ(Slot(1).forcageAMC.nb, 1);
  // Recorded again: "1" stays once.
  Ouvrir();
  m().cliquer(N("Command1"));
  EXPECT_EQ(Slot(1).forcageAMC.nb, 1);
  // Neither opening nor recording may raise a message when the amounts are acceptable.
  EXPECT_TRUE(boites.questions().empty());
}

// Each row gives the billed amount, the AMC amount found, the increase, then the amount and flag
// expected. The base stays at 25 and AMO at 17.50, so the default is 7.50, or 5.50 with the
// increase of 2. A negative amount is below the default and is therefore loaded as it stands,
// unflagged.
TEST_F(EssaiMtCompManuel, LesQuatreCasDuMontantLu) {
  struct Cas {
    const char* nom;
    const char* paye;
    const char* comp;
    const char* mtm;
    const char* propose;
    bool modifie;
  } cas[] = {
      {"aucun", "25", "0", "0", "7.5", true},
      {"sous le defaut", "25", "5", "0", "5", false},
      {"au-dessus mais dans le facture", "30", "9", "0", "9", true},
      {"au-dessus du facture", "25", "9", "0", "7.5", true},
      {"hors parcours", "25", "0", "2", "5.5", true},
      {"negatif", "25", "-1", "0", "-1", false},
  };
  for (const Cas& x : cas) {
    SCOPED_TRACE(x.nom);
    ctx.feuille = EtatFeuille{};
    Acte(0, "C", x.paye, "25", "17.5", x.comp, x.mtm);
    Ouvrir();
    ASSERT_EQ(c->elements().size(), 1);
    EXPECT_EQ(c->elements()[0].montant, E(x.propose));
    EXPECT_EQ(c->elements()[0].modifie, x.modifie);
  }
}

// Both acts hold less than the default of 7.50, so they load unflagged and only a visit to their
// box can get them recorded.
TEST_F(EssaiMtCompManuel, UnMontantSousLeDefautNEstEnregistreQueQuandSaBoiteEstQuittee) {
  Acte(0, "C", "25", "25", "17.5", "5");
  Acte(0, "V", "25", "25", "17.5", "4");
  Ouvrir();
  m().definirIndex(N("Lactes"), 1);  // V shown, C left alone
  EXPECT_EQ(m().c(N("G1610C15")).texte, N("4,00"));
  m().donnerFocus(N("G1610C15"));
  m().donnerFocus(N("Lactes"));  // left unchanged: flagged all the same
  m().definirIndex(N("Lactes"), 0);
  m().cliquer(N("Command2"));
  EXPECT_FALSE(Slot(1).rembcompforce);
  EXPECT_FALSE(Slot(2).rembcompforce);  // cancel writes nothing
  Ouvrir();
  m().definirIndex(N("Lactes"), 1);
  m().donnerFocus(N("G1610C15"));
  m().donnerFocus(N("Lactes"));
  // Showing C again makes its box the one "&Enregistrer" reads, and that reading flags C.
  m().definirIndex(N("Lactes"), 0);
  m().cliquer(N("Command1"));  // C is shown: recorded too
  EXPECT_TRUE(Slot(2).rembcompforce);
  EXPECT_EQ(Slot(2).rembcomp, E("4"));
  EXPECT_TRUE(Slot(1).rembcompforce);
}

TEST_F(EssaiMtCompManuel, LesMontantsRefusesRendentLAncienMontant) {
  Acte(0, "C", "30", "25", "17.5");
  Ouvrir();
  // 13 brings the total to 30.50, over the bill of 30. -1 passes that check with 16.50 and is
  // stopped by the sign check. 1e300 exceeds the ceiling set on typed amounts.
  struct Cas {
    const char* saisi;
    const char* message;
  } cas[] = {
      {"13", "Le montant des remboursements AMO+AMC ne peut pas être supérieur au montant facturé de 30,00"},
      {"-1", "Le montant des remboursements AMC ne peut pas être négatif."},
      {"abc", "Le montant saisi est invalide..."},
      {"1e300", "Le montant saisi est invalide..."},
  };
  for (const Cas& x : cas) {
    SCOPED_TRACE(x.saisi);
    const std::size_t avant = boites.questions().size();
    Saisir(x.saisi);
    // Exactly one message per refusal: the amount put back must not set off a second check.
    ASSERT_EQ(boites.questions().size(), avant + 1);
    EXPECT_EQ(boites.questions().back().texte, N(x.message));
    EXPECT_EQ(boites.questions().back().titre, N("Velorand"));
    EXPECT_EQ(boites.questions().back().icone, Dialogues::Icone::Exclamation);
    EXPECT_EQ(m().c(N("G1610C15")).texte, N("7,50"));
    EXPECT_EQ(c->elements()[0].montant, E("7.5"));
  }
  // The upper limit itself: 17.50 + 12.50 equals the 30 billed. The point is accepted and shown
  // back as a comma.
  Saisir("12.5");
  EXPECT_EQ(m().c(N("G1610C15")).texte, N("12,50"));
  EXPECT_EQ(c->elements()[0].montant, E("12.5"));
  // Leaving the box empty records a zero amount without a message.
  Saisir("");
  EXPECT_EQ(m().c(N("G1610C15")).texte, N("0,00"));
  Saisir("12,5");
  m().cliquer(N("Command1"));
  EXPECT_EQ(Slot(1).rembcomp, E("12.5"));
}

// Zero is a valid state for "HN": no default replaces it and it is not flagged by loading alone.
TEST_F(EssaiMtCompManuel, UnActeHNSansMontantNEstEnregistreQueSiOnLuiEnDonneUn) {
  Acte(0, "HN", "40", "0", "0");
  Ouvrir();
  EXPECT_EQ(c->elements()[0].montant, Montant());
  EXPECT_FALSE(c->elements()[0].modifie);
  m().cliquer(N("Command2"));
  Ouvrir();
  // Deselecting does not reset the current act, which is still 1; it is the disabled box that
  // keeps "&Enregistrer" from taking a zero for it.
  m().definirIndex(N("Lactes"), -1);
  // Nothing shown: the box is locked and the recording leaves the act alone.
  c->EffacerMontants();
  m().cliquer(N("Command1"));
  EXPECT_FALSE(Slot(1).rembcompforce);
  Ouvrir();
  // With nothing paid by AMO, the 10 typed only has to fit within the 40 billed.
  Saisir("10");
  m().cliquer(N("Command1"));
  EXPECT_TRUE(Slot(1).rembcompforce);
  EXPECT_EQ(Slot(1).rembcomp, E("10"));
}

TEST_F(EssaiMtCompManuel, UneFeuilleSansPremiereLigneDonneUneListeVide) {
  Acte(1, "C", "25", "25", "17.5");  // line 0 empty: the lines end there
  Ouvrir();
  // The slot is filled, yet the act is not listed: acts are reached through the entry lines, not
  // by scanning the slots.
  EXPECT_TRUE(m().c(N("Lactes")).elements.isEmpty());
  EXPECT_FALSE(m().c(N("G1610C15")).actif);
  m().cliquer(N("Command1"));
  EXPECT_FALSE(Slot(1).rembcompforce);
}

TEST_F(EssaiMtCompManuel, LesTouchesDeLaRangeeDesChiffres) {
  // On the French digit row, the unshifted keys for 2 and 1 give é and &; a digit already typed as
  // such passes unchanged.
  EXPECT_EQ(ControleurMtCompManuel::Touche(u'\u00e9'), u'2');
  EXPECT_EQ(ControleurMtCompManuel::Touche(u'&'), u'1');
  EXPECT_EQ(ControleurMtCompManuel::Touche(u'5'), u'5');
}

}  // namespace
