// A new sheet after a confirmation, care-pathway labels.
#include "data/tests/bases_test.h"

#include "caresheet/utilitaires_feuille.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"

using namespace velorand;
using namespace velorand::caresheet;

namespace {

// This form does no work; it notes the name of each call in order, so a test can compare the whole
// sequence. As it leaves the sheet's data alone, typed acts are still there after a new sheet has
// been started.
class FormulaireNote : public FormulaireNouvelleFeuille {
 public:
  void BasculerPanneauActes() override { appels << QStringLiteral("BasculerPanneauActes"); }
  void InitialiserFeuilleSoins() override { appels << QStringLiteral("InitialiserFeuilleSoins"); }
  void AfficherPrescripteur() override { appels << QStringLiteral("AfficherPrescripteur"); }
  void ViderReglement() override { appels << QStringLiteral("ViderReglement"); }
  void PlacerFocusDebut() override { appels << QStringLiteral("PlacerFocusDebut"); }
  // The count is noted with the name, so a change in the number of event loop turns also fails the
  // comparison.
  void Ceder(int fois) override { appels << QStringLiteral("Ceder %1").arg(fois); }
  void CurseurParDefaut() override { appels << QStringLiteral("CurseurParDefaut"); }
  QStringList appels;
};

class EssaiNouvelleFeuille : public ::testing::Test {
 protected:
  EssaiNouvelleFeuille() { data::test::application(); }
  velorand::testing::ContexteEssai essai;
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  FormulaireNote formulaire;
};

// The list is compared as a whole, so a call that is missing, repeated or moved makes the test
// fail.
const QStringList Tout = {QStringLiteral("BasculerPanneauActes"), QStringLiteral("InitialiserFeuilleSoins"),
                          QStringLiteral("AfficherPrescripteur"), QStringLiteral("ViderReglement"),
                          QStringLiteral("PlacerFocusDebut"), QStringLiteral("Ceder 100"),
                          QStringLiteral("CurseurParDefaut")};

}  // namespace

TEST_F(EssaiNouvelleFeuille, FeuilleVideSansQuestion) {
  // The flag is raised first so that its reset can be seen at the end.
  ctx.feuille.prescripteurmodifie = true;
  EXPECT_TRUE(NouvelleFeuille(ctx, formulaire));
  EXPECT_TRUE(boites.questions().empty());
  EXPECT_EQ(formulaire.appels, Tout);
  EXPECT_TRUE(ctx.scrutation.scrutationvitale);
  EXPECT_FALSE(ctx.feuille.prescripteurmodifie);
}

TEST_F(EssaiNouvelleFeuille, ActesSurUneLigneQuelconqueDemandentDAbord) {
  // The set includes the last valid index, so a scan that stops one line short would be caught.
  for (int ligne : {0, 1, 3, DerniereLigne}) {
    SCOPED_TRACE(ligne);
    // All lines are emptied first, which leaves the act on the tested line alone.
    ctx.feuille.saisiefse = {};
    ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)].prestasaisie = QStringLiteral("C");
    EXPECT_TRUE(FeuilleContientActes(ctx.feuille));
    // Cancel: nothing changes.
    formulaire.appels.clear();
    // Questions pile up over the loop, so each round counts from its own starting point.
    const std::size_t avant = boites.questions().size();
    boites.repondre(Dialogues::Annuler);
    EXPECT_FALSE(NouvelleFeuille(ctx, formulaire));
    ASSERT_EQ(boites.questions().size(), avant + 1);
    EXPECT_EQ(boites.questions().back().boutons, Dialogues::Boutons::OkAnnuler);
    EXPECT_EQ(boites.questions().back().texte, QStringLiteral("Attention la feuille précédente va être annulée !"));
    EXPECT_TRUE(formulaire.appels.isEmpty());
    EXPECT_EQ(ctx.feuille.saisiefse[static_cast<std::size_t>(ligne)].prestasaisie, QStringLiteral("C"));
    // OK: the new sheet.
    boites.repondre(Dialogues::Ok);
    // The cancelled call left the act in place, so the question comes again and the count reaches
    // avant + 2.
    EXPECT_TRUE(NouvelleFeuille(ctx, formulaire));
    EXPECT_EQ(boites.questions().size(), avant + 2);
    EXPECT_EQ(formulaire.appels, Tout);
  }
}

// With drafts and a patient: Oui keeps the sheet in the draft, Non drops it,
// Annuler goes back to it; a draft refused keeps the sheet on screen.
TEST_F(EssaiNouvelleFeuille, AvecBrouillonsLaFeuilleSeGardeSAbandonneOuReste) {
  // The three-way question needs drafts on, a beneficiary and a storing function; without one of
  // them the OK and Cancel box is shown instead.
  ctx.parametres.brouillonsactifs = 1;
  ctx.cartes.benec = 1;
  ctx.feuille.saisiefse[0].prestasaisie = QStringLiteral("C");
  int stockes = 0;
  int resultat = -1;
  // The function captures by reference, so each case can set the result it returns and count its
  // calls. A result of -1 means stored.
  const std::function<int()> stocker = [&] {
    ++stockes;
    return resultat;
  };
  struct Cas {
    Dialogues::Reponse reponse;
    int resultatStockage;
    bool nouvelle;
    int stockes;
  };
  // Annuler and Non must not call the storing function at all. Oui calls it once, and its result
  // decides: -1 lets the new sheet start, 0 keeps the old one and leaves the form untouched.
  for (const Cas& c : {Cas{Dialogues::Annuler, -1, false, 0}, Cas{Dialogues::Non, -1, true, 0},
                       Cas{Dialogues::Oui, -1, true, 1}, Cas{Dialogues::Oui, 0, false, 1}}) {
    SCOPED_TRACE(static_cast<int>(c.reponse));
    stockes = 0;
    resultat = c.resultatStockage;
    formulaire.appels.clear();
    boites.repondre(c.reponse);
    EXPECT_EQ(NouvelleFeuille(ctx, formulaire, stocker), c.nouvelle);
    EXPECT_EQ(stockes, c.stockes);
    EXPECT_EQ(formulaire.appels, c.nouvelle ? Tout : QStringList{});
    ASSERT_FALSE(boites.questions().empty());
    EXPECT_EQ(boites.questions().back().boutons, Dialogues::Boutons::OuiNonAnnuler);
    EXPECT_TRUE(boites.questions().back().texte.startsWith(QStringLiteral("Attention la feuille précédente va être annulée !")));
    EXPECT_TRUE(boites.questions().back().texte.contains(QStringLiteral("garder dans le brouillon")));
  }
  // The program's end asks the same; an empty sheet asks nothing.
  boites.repondre(Dialogues::Annuler);
  EXPECT_FALSE(LaisserFeuilleEnCours(ctx, stocker));
  const std::size_t avant = boites.questions().size();
  // With no act left the function returns before it looks at drafts or dialogues, hence an
  // unchanged count.
  ctx.feuille.saisiefse = {};
  EXPECT_TRUE(LaisserFeuilleEnCours(ctx, stocker));
  EXPECT_EQ(boites.questions().size(), avant);
}

TEST(LibelleParcoursSoins, CodesEtAutres) {
  EXPECT_EQ(LibelleParcoursSoins(QStringLiteral("O")), QStringLiteral("Orienté par médecin traitant"));
  EXPECT_EQ(LibelleParcoursSoins(QStringLiteral("S")), QStringLiteral("Hors parcours ou hors Accès direct spécifique"));
  // Codes are case-sensitive and matched whole: "o" is not "O". An empty code gives an empty
  // label.
  for (const char* autre : {"X", "o", "", "TT"}) EXPECT_EQ(LibelleParcoursSoins(QString::fromLatin1(autre)), QString::fromLatin1(autre));
}
