// The CCAM grid of the detailed entry: which lines the rows show and where
// the keys move the focus; storing a row into its work line with its line
// control (stored fields, colours, flags); the row handlers (the add row,
// the row menu, the association halving, the copy-down, the prior-agreement
// date keys, the exoneration questions).
#include "acts/detail/tests/detail_test.h"

#include "common/profil.h"

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

// Windows virtual-key codes, as ToucheBas takes them; the values of Qt::Key are different.
constexpr int PageBas = 34, PageHaut = 33, Bas = 40, Haut = 38, Suppr = 46;

// Fixture of the row tests: Lignes builds a grid of known length, and Taper sets one cell's text.
// Where a case depends on focus, a key or leaving the field, the test adds that step itself.
class GrilleCCAM : public AvecSaisieDetaillee {
 protected:
  void SetUp() override {
    AvecSaisieDetaillee::SetUp();
    Situation();
  }
  // n lines of FFFF006 then the grid from line `premiere`.
  void Lignes(int n, int premiere = 1) {
    // Each call opens an empty window, so no line is left from the case before. The scroll bar is
    // brought to the new line count before the grid is drawn.
    OuvrirVide();
    for (int i = 0; i < n; ++i) Ajouter("FFFF006");
    controleur->DETCCAM_AfficherScrollbar();
    controleur->DETCCAM_AffichageDetail(premiere);
  }
  void Taper(const char* colonne, int i, const QString& texte) { modele->definirTexte(Indice(colonne, i), texte); }
};

TEST_F(GrilleCCAM, AffichageEtNavigation) {
  const struct {
    const char* cas;
    int lignes, premiere;
    const char* colonne;
    int rangee, touche;
    int premiereApres;
    const char* focus;  // "" : the focus stays where it was
    int ajout;
  } cas[] = {
      {"no line, Down in the add row", 0, 1, "ccam", 0, Bas, 1, "", 0},
      {"no line, Up in the add row", 0, 1, "ccam", 0, Haut, 1, "", 0},
      {"full grid, Page Down", 5, 1, "act", 2, PageBas, 2, "", 4},
      {"Page Down at the maximum", 5, 2, "act", 2, PageBas, 2, "", 4},
      {"Page Up at the minimum", 5, 1, "act", 2, PageHaut, 1, "", -1},
      {"Down in ccam onto the add row", 2, 1, "ccam", 1, Bas, 1, "ccam(2)", 2},
      {"Down in act, grid at its last position", 5, 2, "act", 3, Bas, 2, "", 4},
      {"Down in act on the last of 3 lines", 3, 1, "act", 2, Bas, 2, "act(1)", 2},
      {"Down on the bottom row, a line below", 6, 1, "act", 4, Bas, 2, "act(4)", -1},
      {"Down in ccam on the bottom row, last line", 5, 1, "ccam", 4, Bas, 2, "ccam(4)", 4},
      {"Down in act on the bottom row, last line", 5, 1, "act", 4, Bas, 2, "act(3)", 4},
      {"Up on the top row with line 1", 5, 1, "act", 0, Haut, 1, "", -1},
      {"Up on the top row with line 7", 10, 7, "act", 0, Haut, 6, "", -1},
      {"Up to the row above", 5, 1, "mod1", 3, Haut, 1, "mod1(2)", -1},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.cas);
    Lignes(k.lignes, k.premiere);
    const QString depart = Indice(k.colonne, k.rangee);
    modele->donnerFocus(depart);
    controleur->ToucheBas(QString::fromLatin1(k.colonne), k.rangee, k.touche);
    EXPECT_EQ(controleur->premiereLigneCCAM(), k.premiereApres);
    EXPECT_EQ(modele->focus(), *k.focus ? QString::fromLatin1(k.focus) : depart);
    EXPECT_EQ(controleur->rangeeAjoutCCAM(), k.ajout);
    // Rows show their lines, the add row "(Ajout)" alone, the rest hidden.
    for (int r = 0; r < controleur->nbRangeesCCAM(); ++r) {
      const int w = k.premiereApres + r;
      EXPECT_EQ(c("act", r).visible, w <= k.lignes) << r;
      EXPECT_EQ(c("ccam", r).visible, w <= k.lignes + 1) << r;
    }
    // The "(Ajout)" text gives way to an empty cell while the add row has the focus, so a code can
    // be typed straight in.
    if (k.ajout >= 0 && modele->focus() != Indice("ccam", k.ajout)) { EXPECT_EQ(T("ccam", k.ajout), N("(Ajout)")); }
    if (k.ajout >= 0 && modele->focus() == Indice("ccam", k.ajout)) { EXPECT_EQ(T("ccam", k.ajout), QString()); }
  }
}

TEST_F(GrilleCCAM, LaLigneDeGrilleMontreSaLigne) {
  Lignes(6, 2);
  lignetravailCCAM& l = W(5);
  l.donneeforcee[4] = true;
  l.tauxremb = 100;
  l.remboursementexceptionnelCCAM = sheet::Blancs(1);
  controleur->DETCCAM_AffichageDetail(5);
  EXPECT_TRUE(c("plusccam", 0).rouge);
  EXPECT_FALSE(c("plusccam", 1).rouge);
  EXPECT_EQ(T("tauxrccam", 0), N("100,00"));
  EXPECT_EQ(T("RE", 0), sheet::Blancs(1));
  EXPECT_EQ(c("ccam", 0).bulle, N("Long F"));
  // The code of a stored line can no longer be typed over, while its amount stays open to entry.
  EXPECT_TRUE(modele->verrouille(Indice("ccam", 0)));
  EXPECT_FALSE(modele->verrouille(Indice("mtccam", 0)));
  EXPECT_EQ(c("ccam", 2).bulle, N("Saisissez un acte CCAM et appuyez sur la touche TABULATION ou sélectionnez-le dans "
                                   "la partie 'Recherche des actes CCAM'"));
  EXPECT_FALSE(modele->arretTab(Indice("act", 2)));
  // RE takes the focus with its one character selected; Delete empties SC only.
  modele->donnerFocus(Indice("RE", 0));
  EXPECT_EQ(modele->selLongueur(Indice("RE", 0)), 1);
  W(5).supplementchargeCCAM = QStringLiteral("C");
  controleur->DETCCAM_AffichageDetail(5);
  controleur->ToucheBas(QStringLiteral("SC"), 0, Suppr);
  EXPECT_EQ(T("SC", 0), QString());
  // The cell is empty but the work line holds one blank: the stored code keeps its width of one
  // character.
  EXPECT_EQ(W(5).supplementchargeCCAM, sheet::Blancs(1));
  controleur->ToucheBas(QStringLiteral("mod1"), 0, Suppr);
  EXPECT_EQ(T("mod1", 0), sheet::Blancs(1));
}

TEST_F(GrilleCCAM, LaMiseAJourStockeLaLigneEtLaColore) {
  OuvrirVide();
  Ajouter("AAAA001");  // type 1
  Ajouter("FFFF006");  // type 3
  // The cases run in order on the same two lines, with no reset, so the stored fields checked
  // afterwards are the last values typed. champRouge is separate from colonne because the fault
  // may show elsewhere: EP 4 without a date reddens epdateccam.
  const struct {
    const char* cas;
    int rangee;
    const char* colonne;
    const char* texte;
    const char* champRouge;
    bool rouge;
  } cas[] = {
      {"RE N on type 3", 1, "RE", "N", "RE", false},
      {"RE blank on type 3", 1, "RE", " ", "RE", true},
      {"RE N on type 1", 0, "RE", "N", "RE", true},
      {"RE blank on type 1", 0, "RE", " ", "RE", false},
      {"SC other than C", 0, "SC", "X", "SC", true},
      {"SC C", 0, "SC", "C", "SC", false},
      {"qualifier empty", 0, "qdccam", "", "qdccam", true},
      {"qualifier D", 0, "qdccam", "D", "qdccam", false},
      {"EP 4 without date", 0, "epccam", "4", "epdateccam", true},
      {"EP X", 0, "epccam", "X", "epccam", true},
      {"justification 7", 0, "just1", "7", "just1", false},
      {"teeth not teeth", 0, "dentccam", "99", "dentccam", true},
      {"phase 9 of a one-phase act", 0, "ph", "9", "ph", true},
  };
  boites.limiter(100);
  for (const auto& k : cas) {
    SCOPED_TRACE(k.cas);
    modele->donnerFocus(Indice(k.colonne, k.rangee));
    Taper(k.colonne, k.rangee, QString::fromLatin1(k.texte));
    // The teeth are checked after the field is left, so this column needs one more step than the
    // others.
    if (QLatin1String(k.colonne) == QLatin1String("dentccam")) modele->quitter(Indice(k.colonne, k.rangee));
    EXPECT_EQ(c(k.champRouge, k.rangee).rouge, k.rouge);
  }
  // Empties the list of boxes, so that none from the table stays for a later check.
  Boites();
  // The stored fields: codes in their fixed widths.
  EXPECT_EQ(W(2).remboursementexceptionnelCCAM, sheet::Blancs(1));
  EXPECT_EQ(W(1).remboursementexceptionnelCCAM, sheet::Blancs(1));
  EXPECT_EQ(W(1).supplementchargeCCAM, N("C"));
  EXPECT_EQ(W(1).qualifdep, N("D"));
  // Red does not stop the storing: X, phase 9 and teeth 99 were all marked red above and are in
  // the work line all the same.
  EXPECT_EQ(W(1).ep, N("X"));
  EXPECT_EQ(W(1).phasetraitementCCAM, N("9"));
  EXPECT_EQ(W(1).detaildent, N("99"));

  // An emptied activity takes the default, stored; modifiers move left.
  Taper("act", 0, QString());
  EXPECT_EQ(T("act", 0), N("1"));
  EXPECT_EQ(W(1).activiteCCAM, N("1"));
  // modAMO counts from 1 like the cells. F typed in mod2 closes up to place 1, then U typed in
  // mod4 to place 2, which leaves place 3 blank.
  Taper("mod2", 0, QStringLiteral("F"));
  Taper("mod4", 0, QStringLiteral("U"));
  EXPECT_EQ(W(1).modCCAM.modAMO[1], N("F"));
  EXPECT_EQ(W(1).modCCAM.modAMO[2], N("U"));
  EXPECT_EQ(W(1).modCCAM.modAMO[3], sheet::Blancs(1));
  // F and U may not go together: both red.
  EXPECT_TRUE(c("mod1", 0).rouge);
  EXPECT_TRUE(c("mod2", 0).rouge);
}

TEST_F(GrilleCCAM, MontantsSaisisALaMain) {
  OuvrirVide();
  Ajouter("AAAA001");
  const Montant base = W(1).baseremb;
  ASSERT_EQ(base, m("12.83"));
  // A unit price typed with a point is stored and kept by the recomputation.
  modele->donnerFocus(Indice("puccam", 0));
  // The key is sent before the text, as in real typing. Once the field is left, donneeforcee[3]
  // marks the unit price as set by hand, and 12.50 stands in place of the computed 12.83.
  controleur->ToucheSaisie(QStringLiteral("puccam"), 0, '5');
  Taper("puccam", 0, QStringLiteral("12.5"));
  modele->quitter(Indice("puccam", 0));
  EXPECT_EQ(T("puccam", 0), N("12,50"));
  EXPECT_EQ(W(1).prixunitaire, m("12.50"));
  EXPECT_TRUE(W(1).donneeforcee[3]);
  // A unit price that is no number is never stored as one.
  controleur->ToucheSaisie(QStringLiteral("puccam"), 0, 'x');
  Taper("puccam", 0, QStringLiteral("abc"));
  modele->quitter(Indice("puccam", 0));
  // Text that is no number takes the mark off again, and the computed 12.83 comes back instead of
  // the earlier 12.50.
  EXPECT_FALSE(W(1).donneeforcee[3]);
  EXPECT_EQ(W(1).prixunitaire, m("12.83"));
  // An amount typed below the base lowers the base.
  controleur->ToucheSaisie(QStringLiteral("mtccam"), 0, '9');
  // A decimal comma is read like the point used above, and the cell is rewritten with two
  // decimals.
  Taper("mtccam", 0, QStringLiteral("9,5"));
  modele->quitter(Indice("mtccam", 0));
  EXPECT_EQ(W(1).montantpaye, m("9.50"));
  EXPECT_EQ(W(1).baseremb, m("9.50"));
  EXPECT_EQ(T("mtccam", 0), N("9,50"));
  // Emptied and left: the amount follows the base again.
  Taper("mtccam", 0, QString());
  modele->quitter(Indice("mtccam", 0));
  EXPECT_FALSE(W(1).donneeforcee[1]);
  EXPECT_EQ(W(1).montantpaye, W(1).baseremb);
  EXPECT_EQ(T("mtccam", 0), FormatMontant(W(1).baseremb));
  // The flag of an update in progress must be down after the whole series of typed, refused and
  // emptied amounts.
  EXPECT_FALSE(controleur->majEnCours());
}

TEST_F(GrilleCCAM, ActeLibreEtRetour) {
  OuvrirVide();
  Ajouter("AAAA001");
  const Montant base = W(1).baseremb;
  // Qualifier G makes the act free: 0,00 is paid, the 12.83 moves to montantavantgratuit and the
  // base is untouched. D then brings the paid amount back without leaving it marked as forced.
  Taper("qdccam", 0, QStringLiteral("G"));
  EXPECT_EQ(T("mtccam", 0), N("0,00"));
  EXPECT_EQ(W(1).montantpaye, Montant());
  EXPECT_EQ(W(1).montantavantgratuit, base);
  EXPECT_EQ(W(1).baseremb, base);
  EXPECT_FALSE(c("qdccam", 0).rouge);
  Taper("qdccam", 0, QStringLiteral("D"));
  EXPECT_EQ(W(1).montantpaye, base);
  EXPECT_FALSE(W(1).donneeforcee[1]);
}

TEST_F(GrilleCCAM, ExonerationQuestions) {
  const QString q80 = N("Velorand|Forçage exonération ticket modérateur : voulez-vous forcer le taux de remboursement à 80%?");
  const QString q100 = N("Velorand|Forçage exonération ticket modérateur : voulez-vous forcer le taux de remboursement à 100%?");
  const QString q70 = N("Velorand|Forçage exonération ticket modérateur : voulez-vous forcer le taux de remboursement à 70%?");
  // The rate asked for depends on the change: 0 to 9 asks 80%, 0 to 4 asks 100%, 4 back to 0 asks
  // 70%. Code 3, in either direction, and an emptied field ask nothing. donneeforcee[0] is set
  // wherever the question was put, even when the answer is Non.
  const struct {
    const char *avant, *apres;
    Dialogues::Reponse reponse;
    QStringList boites;
    bool force;
  } cas[] = {
      {"0", "9", Dialogues::Oui, {q80}, true},
      {"0", "4", Dialogues::Non, {q100}, true},
      {"0", "3", Dialogues::Oui, {}, false},
      {"3", "0", Dialogues::Oui, {}, false},
      {"4", "0", Dialogues::Oui, {q70}, true},
      {"0", "", Dialogues::Oui, {}, false},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(std::string(k.avant) + " -> " + k.apres);
    OuvrirVide();
    Ajouter("AAAA001");
    W(1).codjustifCCAM = QString::fromLatin1(k.avant);
    W(1).tauxremb = 100;
    // Cleared beforehand, so that a mark found at the end comes from the typing alone.
    W(1).donneeforcee[0] = false;
    controleur->DETCCAM_AffichageDetail(1);
    modele->donnerFocus(Indice("just1", 0));
    Boites();
    // An answer is queued only where a box is expected; the count of answers left at the end shows
    // that it was used.
    if (!k.boites.isEmpty()) boites.repondre(k.reponse);
    Taper("just1", 0, QString::fromLatin1(k.apres));
    EXPECT_EQ(Boites(), k.boites);
    EXPECT_EQ(W(1).donneeforcee[0], k.force);
    // A forced justification is the one typed (the rule gives the others).
    if (k.force) { EXPECT_EQ(W(1).codjustifCCAM, QString::fromLatin1(k.apres)); }
    if (k.reponse == Dialogues::Oui && QLatin1String(k.apres) == QLatin1String("9")) { EXPECT_EQ(W(1).tauxremb, 80); }
    EXPECT_EQ(boites.reponsesRestantes(), 0u);
  }
}

TEST_F(GrilleCCAM, UneMiseAJourEchoueeLaisseLesSuivantesFonctionner) {
  OuvrirVide();
  Ajouter("AAAA001");
  // Row 7 does not exist: the update fails, and the next one still stores.
  EXPECT_ANY_THROW(controleur->DETCCAM_MAJwork(7, 1, true, false));
  // The exception must not leave the update flag up. The typing that follows goes through the
  // usual path and proves that rows are still stored.
  EXPECT_FALSE(controleur->majEnCours());
  Taper("qdccam", 0, QStringLiteral("D"));
  EXPECT_EQ(W(1).qualifdep, N("D"));
}

TEST_F(GrilleCCAM, DateDeSoinsQuiNEstPasUneDate) {
  OuvrirVide();
  Ajouter("AAAA001");
  modele->definirTexte(Indice("datprest", 0), QStringLiteral("99/99/2025"));
  // The grid is drawn again so that the line control sees the new date. Without a valid date of
  // care the stored line turns red and its menu offers neither detail nor removal.
  controleur->DETCCAM_AffichageDetail(1);
  EXPECT_TRUE(c("ccam", 0).rouge);
  EXPECT_FALSE(controleur->MenuActe(0).detail);
  EXPECT_FALSE(controleur->MenuActe(0).supprimer);
  modele->donnerFocus(Indice("ccam", 1));
  Taper("ccam", 1, QStringLiteral("AAAA001"));
  EXPECT_TRUE(c("ccam", 1).rouge);
  // Leaving the add row is what would add the act. Here it stays at one line, with the typed code
  // in red and no box.
  modele->donnerFocus(QStringLiteral("NoFINESS"));
  EXPECT_EQ(detail().lignesCCAM.size(), 1);
  EXPECT_TRUE(Boites().isEmpty());
}

TEST_F(GrilleCCAM, LesEcrituresDAffichageNeSontJamaisStockees) {
  OuvrirVide();
  Ajouter("AAAA001");
  // The work line is given values that the display shows differently: the blank activity appears
  // as 1 and the modifier of place 3 appears in mod1. Filling the cells must not count as typing,
  // or the default and the moved modifier would be stored and the amount of 40 could be
  // recomputed.
  W(1).activiteCCAM = sheet::Blancs(1);
  W(1).modCCAM.modAMO[3] = QStringLiteral("F");
  W(1).montantpaye = m("40");
  W(1).donneeforcee[1] = true;
  controleur->DETCCAM_AffichageDetail(1);
  EXPECT_EQ(T("act", 0), N("1"));
  EXPECT_EQ(T("mod1", 0), N("F"));
  EXPECT_EQ(W(1).activiteCCAM, sheet::Blancs(1));
  EXPECT_EQ(W(1).modCCAM.modAMO[3], N("F"));
  EXPECT_EQ(W(1).montantpaye, m("40"));
}

}  // namespace
