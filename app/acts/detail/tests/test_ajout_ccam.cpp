// Adding CCAM acts to the detailed entry and resetting its CCAM lines, on
// the test's own reference through the SRT stand-in (its demo rules price
// the lines) and local acts in a real billing base.
#include "acts/detail/tests/detail_test.h"

#include "common/profil.h"

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

// Exercises the addition of CCAM acts to an open entry and the reset of its lines, through the
// real controller and form model. The fixture sets a billing situation before each test so that
// the reference can price the acts. Tests open an empty dated line, add acts as the entry would,
// then compare the work lines, the grid's texts and the recorded message boxes. Several run a
// table of cases and reopen the entry for each one, so settings the opening reads must be in place
// before it.
class AjoutCCAM : public AvecSaisieDetaillee {
 protected:
  void SetUp() override {
    AvecSaisieDetaillee::SetUp();
    Situation();
  }
};

// Checks which amount wins and what gets flagged as forced. For an act priced 12.83, a list amount
// of 12.83 flags nothing, while 20 is kept as the amount paid, leaves the unit price at 12.83 and
// sets flag 1. A local act sets flags 1 to 3, whether or not the caller announces it as local.
TEST_F(AjoutCCAM, MontantsDUnActeAjoute) {
  ActeLocal("LOCA001", "30", "ATM");
  const struct {
    const char* cas;
    const char* code;
    std::optional<Montant> montant;
    bool local;
    Montant montantpaye, prixunitaire;
    std::array<bool, 4> forces;  // donneeforcee 0 to 3
    const char* regroupement;
  } cas[] = {
      {"reference act, no amount", "AAAA001", std::nullopt, false, m("12.83"), m("12.83"), {false, false, false, false}, "ADE "},
      {"list amount equal to the price", "AAAA001", m("12.83"), false, m("12.83"), m("12.83"), {false, false, false, false}, "ADE "},
      {"list amount not the price", "AAAA001", m("20"), false, m("20"), m("12.83"), {false, true, false, false}, "ADE "},
      {"local act", "LOCA001", m("30"), true, m("30"), m("30"), {false, true, true, true}, "ATM "},
      {"local act found by the entry", "LOCA001", m("30"), false, m("30"), m("30"), {false, true, true, true}, "ATM "},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.cas);
    OuvrirVide();
    Ajouter(k.code, k.montant, k.local);
    ASSERT_EQ(detail().lignesCCAM.size(), 1);
    const lignetravailCCAM& l = W(1);
    EXPECT_EQ(l.presta, QString::fromLatin1(k.code));
    EXPECT_EQ(l.numprest, 0);
    EXPECT_EQ(l.activiteCCAM, N("1"));
    EXPECT_EQ(l.phasetraitementCCAM, N("0"));
    EXPECT_EQ(l.montantpaye, k.montantpaye);
    EXPECT_EQ(l.prixunitaire, k.prixunitaire);
    // Padding to four characters lets "ADE" and "ADE " compare equal, so the test does not depend
    // on trailing blanks.
    EXPECT_EQ(l.regroupementCCAM.leftJustified(4), QString::fromLatin1(k.regroupement));
    for (int f = 0; f < 4; ++f) EXPECT_EQ(l.donneeforcee[static_cast<std::size_t>(f)], k.forces[static_cast<std::size_t>(f)]) << f;
    // An amount that is not forced must follow the computed bases; a forced one becomes the
    // practitioner's own amount as well.
    if (!l.donneeforcee[1]) {
      EXPECT_EQ(l.montantpaye, l.baseremb);
      EXPECT_EQ(l.montantpersonnelpresta, l.baserembhorsforfait);
    } else {
      EXPECT_EQ(l.montantpersonnelpresta, l.montantpaye);
    }
    EXPECT_EQ(T("ccam", 0), QString::fromLatin1(k.code));
    // Grid rows count from 0, so after one act in row 0 the row for the next addition is 1.
    EXPECT_EQ(controleur->rangeeAjoutCCAM(), 1);
    EXPECT_EQ(T("ccam", 1), N("(Ajout)"));
  }
}

TEST_F(AjoutCCAM, ActeInconnuOuDateDeSoinsNAjouteRien) {
  OuvrirVide();
  Ajouter("CCCC003");
  EXPECT_TRUE(detail().lignesCCAM.isEmpty());
  EXPECT_EQ(Boites(), QStringList{N("Velorand|Ajout impossible : cet acte n'existe pas dans le référentiel CCAM au 01/06/2025")});
  // No such day exists, so the addition is refused, this time with no message box. The act itself
  // is valid, which leaves the date as the sole cause.
  modele->definirTexte(Indice("datprest", 0), QStringLiteral("31/02/2025"));
  Ajouter("AAAA001");
  EXPECT_TRUE(detail().lignesCCAM.isEmpty());
  EXPECT_TRUE(Boites().isEmpty());
}

TEST_F(AjoutCCAM, LePremierActePrendLALDDeLaFeuilleEtLeQualificatifAME) {
  OuvertureDetail o;
  o.concerneALD = true;
  o.cases.caseAME = true;
  o.codeALD = [](const QDate&) { return QStringLiteral("1"); };
  OuvrirVide(o);
  Ajouter("AAAA001");
  EXPECT_EQ(modele->c(QStringLiteral("ald")).valeur, 1);
  EXPECT_EQ(W(1).qualifdep, N("N"));
  // Cleared by hand between the two additions: the second act must not set it again, which shows
  // that the sheet's value is applied with the first act alone.
  modele->definirValeur(QStringLiteral("ald"), 0);
  Ajouter("FFFF006");
  EXPECT_EQ(modele->c(QStringLiteral("ald")).valeur, 0);
}

TEST_F(AjoutCCAM, ModifierZAndChargeSupplement) {
  const struct {
    const char* cas;
    bool cle;
    bool cabinet;
    const char *mod, *sc;
  } cas[] = {
      {"key and practice", true, true, "Z", "C"},
      {"no key, away", false, false, " ", " "},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.cas);
    // The setting would carry over from one case to the next, so it is removed first and written
    // again only where the case wants it.
    SupprimerCle(ctx->fichierinilocal, "options", "modificateurz");
    if (k.cle) EcrireTexte(ctx->fichierinilocal, "options", "modificateurz", QStringLiteral("1"));
    // Set before opening, since the entry loads the place from the sheet's line.
    ctx->feuille.saisiefse[0].lieuexec = k.cabinet ? 0 : 1;
    OuvrirVide();
    Ajouter("AAAA001");  // allows Z
    Ajouter("DDDD004");  // carries a practice supplement
    EXPECT_EQ(W(1).modCCAM.modAMO[1], QString::fromLatin1(k.mod));
    EXPECT_EQ(W(2).modCCAM.modAMO[1], sheet::Blancs(1));
    EXPECT_EQ(W(2).supplementchargeCCAM, QString::fromLatin1(k.sc));
  }
}

TEST_F(AjoutCCAM, PremiereLigneMontreeApresUnAjout) {
  const struct {
    int avant, rangees, premiere, rangeeNouvelle;
  } cas[] = {{12, 5, 10, 3}, {2, 5, 1, 2}, {0, 5, 1, 0}};
  for (const auto& k : cas) {
    SCOPED_TRACE(k.avant);
    OuvrirVide();
    controleur->definirRangeesCCAM(k.rangees);
    for (int i = 0; i < k.avant; ++i) Ajouter("FFFF006");
    Ajouter("AAAA001");
    EXPECT_EQ(controleur->premiereLigneCCAM(), k.premiere);
    EXPECT_EQ(T("ccam", k.rangeeNouvelle), N("AAAA001"));
  }
}

TEST_F(AjoutCCAM, LaRazNeDemandeQueSiUnForcageExiste) {
  OuvrirVide();
  Ajouter("AAAA001");
  Ajouter("FFFF006");
  // The activity and modifier are changed without setting a forcing flag, so the reset must
  // restore them without asking.
  W(1).activiteCCAM = QStringLiteral("4");
  W(1).modCCAM.modAMO[1] = QStringLiteral("F");
  modele->cliquer(QStringLiteral("Command6"));
  EXPECT_TRUE(Boites().isEmpty());
  EXPECT_EQ(W(1).activiteCCAM, N("1"));
  EXPECT_EQ(W(1).modCCAM.modAMO[1], sheet::Blancs(1));

  W(2).montantpaye = m("50");
  W(2).donneeforcee[1] = true;
  W(1).controles[3].force = true;
  const QString question =
      N("Velorand|ATTENTION : tous les forçages qui ont été effectués sur cette saisie vont être supprimés.\n\n"
        "Voulez-vous vraiment tout réinitialiser ?");
  // The answer is queued before the click, because the question is asked while the click is being
  // handled.
  boites.repondre(Dialogues::Non);
  modele->cliquer(QStringLiteral("Command6"));
  EXPECT_EQ(Boites(), QStringList{question});
  EXPECT_EQ(W(2).montantpaye, m("50"));
  EXPECT_TRUE(W(1).controles[3].force);
  boites.repondre(Dialogues::Oui);
  modele->cliquer(QStringLiteral("Command6"));
  EXPECT_EQ(Boites(), QStringList{question});
  EXPECT_FALSE(W(2).donneeforcee[1]);
  EXPECT_FALSE(W(1).controles[3].force);
  // Once the forcing is gone, the 50 typed earlier gives way to the computed base.
  EXPECT_EQ(W(2).montantpaye, W(2).baseremb);
  // No as the default button.
  EXPECT_EQ(boites.questions().back().boutonParDefaut, 1);
}

}  // namespace
