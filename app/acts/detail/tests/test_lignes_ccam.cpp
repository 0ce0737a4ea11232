// test-servers: postgres
// The handlers of the CCAM rows on SQLite and PostgreSQL bases: leaving the
// add row, the row menu and the removal of a line, the association halving
// and the copy-down of the association code, the prior-agreement date keys,
// the complementary information of a line, and the choice lists.
#include "acts/detail/tests/detail_test.h"

#include "common/profil.h"

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

// Runs the handlers once per database engine. The base SetUp comes first, and another base is
// opened only when the engine is not SQLite. LOCA001 is created last, so that it goes into the
// base the test will use.
class LignesCCAM : public AvecSaisieDetaillee, public ::testing::WithParamInterface<data::Moteur> {
 protected:
  void SetUp() override {
    AvecSaisieDetaillee::SetUp();
    if (GetParam() != data::Moteur::SQLite) OuvrirBases(GetParam());
    ctx->cartes.praticien.idpscourant = 1;
    Situation();
    ActeLocal("LOCA001", "30", "ATM");
  }
  void Taper(const char* colonne, int i, const QString& texte) { modele->definirTexte(Indice(colonne, i), texte); }
  // The codes in line order, so one comparison checks both which lines exist and how they are
  // arranged.
  QStringList Codes() {
    QStringList t;
    for (const lignetravailCCAM& l : detail().lignesCCAM) t << l.presta;
    return t;
  }
};

TEST_P(LignesCCAM, SortieDeLaLigneDAjout) {
  // Leaving the add row adds the act. A reference code is put in capitals and the focus goes on to
  // the new add row instead of NoFINESS; a user act leaves the focus where it was sent. An unknown
  // code adds nothing and stays in the cell, in red.
  const struct {
    const char* cas;
    const char* code;
    QStringList lignes;
    const char* reste;  // the add row's text after
    bool rouge;
    const char* focus;
  } cas[] = {
      {"empty", "", {}, "(Ajout)", false, "NoFINESS"},
      {"reference code, focus on NoFINESS", "aaaa001", {N("AAAA001")}, "(Ajout)", false, "ccam(1)"},
      {"user act", "LOCA001", {N("LOCA001")}, "(Ajout)", false, "NoFINESS"},
      {"unknown code", "ZZZZ999", {}, "ZZZZ999", true, "NoFINESS"},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.cas);
    OuvrirVide();
    modele->donnerFocus(Indice("ccam", 0));
    EXPECT_EQ(T("ccam", 0), QString());
    Taper("ccam", 0, QString::fromLatin1(k.code));
    modele->donnerFocus(QStringLiteral("NoFINESS"));
    EXPECT_EQ(Codes(), k.lignes);
    const int ajout = controleur->rangeeAjoutCCAM();
    EXPECT_EQ(modele->focus(), QString::fromLatin1(k.focus));
    // While the add row has the focus its cell is empty, not "(Ajout)", so its text and colour are
    // compared only when the focus is elsewhere.
    if (modele->focus() != Indice("ccam", ajout)) {
      EXPECT_EQ(T("ccam", ajout), QString::fromLatin1(k.reste));
      EXPECT_EQ(c("ccam", ajout).rouge, k.rouge);
    }
    // A local act comes with its own price, forced.
    if (qstrcmp(k.code, "LOCA001") == 0) {
      EXPECT_EQ(W(1).prixunitaire, m("30"));
    }
  }
  EXPECT_TRUE(Boites().isEmpty());
}

TEST_P(LignesCCAM, MenuDeLigneEtSuppression) {
  // The two acts are put on the sheet before the window opens, so they count as its initial lines;
  // the three added afterwards do not.
  Acte(0, 1, "AAAA001");
  Acte(0, 2, "ZZZZ999");
  ctx->feuille.saisiefse[0].datesaisie = QStringLiteral("01/06/2025");
  Ouvrir();
  Ajouter("FFFF006");
  Ajouter("DDDD004");
  Ajouter("AAAA001");
  ASSERT_EQ(Codes(), (QStringList{N("AAAA001"), N("ZZZZ999"), N("FFFF006"), N("DDDD004"), N("AAAA001")}));
  controleur->DETCCAM_AffichageDetail(1);
  // An initial line cannot be removed, and an unknown code has no detail to show. So row 0 offers
  // detail only, row 1 nothing, and row 2, an added line with a known code, both.
  const struct {
    int rangee;
    bool supprimer, detail;
  } menus[] = {{0, false, true}, {1, false, false}, {2, true, true}};
  for (const auto& k : menus) {
    SCOPED_TRACE(k.rangee);
    EXPECT_EQ(controleur->MenuActe(k.rangee).supprimer, k.supprimer);
    EXPECT_EQ(controleur->MenuActe(k.rangee).detail, k.detail);
  }
  controleur->DETCCAM_AffichageDetail(2);
  EXPECT_FALSE(controleur->MenuActe(controleur->rangeeAjoutCCAM()).detail);
  // The detail window opens on the row's act, without a box.
  controleur->CCAM_mnuActe_AfficherDetail(1);
  EXPECT_EQ(fenetres->details.size(), 1);
  EXPECT_TRUE(Boites().isEmpty());
  // Line 3 of 5 removed (row 1 from line 2): the others keep their order.
  controleur->CCAM_mnuActe_SupprimerActe(1);
  EXPECT_EQ(Codes(), (QStringList{N("AAAA001"), N("ZZZZ999"), N("DDDD004"), N("AAAA001")}));
  EXPECT_EQ(controleur->premiereLigneCCAM(), 1);
  EXPECT_EQ(detail().nblignesCCAMinitial, 2);

  // The only line removed: the add row is row 0.
  ctx->feuille = {};
  OuvrirVide();
  Ajouter("FFFF006");
  controleur->CCAM_mnuActe_SupprimerActe(0);
  EXPECT_TRUE(detail().lignesCCAM.isEmpty());
  EXPECT_EQ(controleur->rangeeAjoutCCAM(), 0);
  EXPECT_EQ(T("ccam", 0), N("(Ajout)"));
}

TEST_P(LignesCCAM, DivisionParDeuxDeLAssociation) {
  // Typing association 2 halves the amount if the unit price is not zero and the amount is above
  // it: 40 against 25 gives 20,00, while 25 against 25 stays. demande puts the half forward in a
  // question, force applies it without asking, and with neither key the amount is kept.
  const struct {
    const char* cas;
    long demande, force;
    const char *prix, *montant;
    QStringList questions;
    const char* apres;
  } cas[] = {
      {"asked", 1, 0, "25", "40", {N("Détail CCAM|Montant facturé pour acte|20,00")}, "20,00"},
      {"forced", 0, 1, "25", "40", {}, "20,00"},
      {"neither key", 0, 0, "25", "40", {}, "40,00"},
      {"unit price 0", 1, 0, "0", "40", {}, "40,00"},
      {"amount not above the price", 1, 0, "25", "25", {}, "25,00"},
      // Both read as amounts: 25,50 is above 25,00.
      {"decimal comma", 1, 0, "25", "25.50", {N("Détail CCAM|Montant facturé pour acte|12,75")}, "12,75"},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.cas);
    // Both keys are written for every case, zeros included, so that no setting carries over from
    // the case before.
    EcrireTexte(ctx->fichierinilocal, "general", "demandeprixassoc", QString::number(k.demande));
    EcrireTexte(ctx->fichierinilocal, "general", "forceprixassoc", QString::number(k.force));
    OuvrirVide();
    Ajouter("AAAA001", m(k.montant));
    W(1).prixunitaire = m(k.prix);
    // Marks the price as set by hand, so that a recomputation keeps it instead of the act's own
    // price.
    W(1).donneeforcee[3] = true;
    controleur->DETCCAM_AffichageDetail(1);
    fenetres->saisies.clear();
    fenetres->reponses = {std::nullopt};
    if (!k.questions.isEmpty()) fenetres->reponses = {QString::fromLatin1(k.apres)};
    Taper("caccam", 0, QStringLiteral("2"));
    EXPECT_EQ(fenetres->saisies, k.questions);
    EXPECT_EQ(T("mtccam", 0), QString::fromLatin1(k.apres));
    // The code itself is stored in every case, whether the amount was halved or not.
    EXPECT_EQ(W(1).associationCCAM, N("2"));
  }
}

TEST_P(LignesCCAM, ReecrireLaLigneNeTarifeRien) {
  EcrireTexte(ctx->fichierinilocal, "general", "forceprixassoc", QStringLiteral("1"));
  OuvrirVide();
  for (int i = 0; i < 6; ++i) Ajouter("AAAA001", m("40"));
  W(6).prixunitaire = m("25");
  W(6).donneeforcee[3] = true;
  W(6).associationCCAM = QStringLiteral("2");
  // Line 6 reaches a row by scrolling, then its row is stored.
  controleur->DETCCAM_AffichageDetail(2);
  Taper("qdccam", 4, QStringLiteral("D"));
  EXPECT_EQ(W(6).montantpaye, m("40"));
  EXPECT_EQ(T("mtccam", 4), N("40,00"));
}

TEST_P(LignesCCAM, TarificationDeLAssociationDUnActeUtilisateur) {
  OuvrirVide();
  Ajouter("LOCA001", m("30"), true);
  Ajouter("FFFF006");
  // Amount and base are both zero and marked as forced, so the 15 expected below can only come
  // from the unit price: half of 30. The two marks must survive the calculation.
  W(2).montantpaye = W(2).baseremb = Montant();
  W(2).donneeforcee[1] = W(2).donneeforcee[2] = true;
  W(2).prixunitaire = m("30");
  W(2).remboursementexceptionnelCCAM = sheet::Blancs(1);
  W(2).supplementchargeCCAM = sheet::Blancs(1);
  controleur->DETCCAM_AffichageDetail(1);
  Taper("caccam", 1, QStringLiteral("2"));
  EXPECT_EQ(W(2).montantpaye, m("15"));
  EXPECT_TRUE(W(2).donneeforcee[1]);
  EXPECT_TRUE(W(2).donneeforcee[2]);
}

TEST_P(LignesCCAM, RecopieVersLeBasDeLAssociation) {
  OuvrirVide();
  for (int i = 0; i < 3; ++i) Ajouter("FFFF006");
  // All lines start with 1, so the first copy shows that an emptied code is copied down too, as a
  // blank, and is not taken for nothing to copy.
  for (lignetravailCCAM& l : detail().lignesCCAM) l.associationCCAM = QStringLiteral("1");
  controleur->DETCCAM_AffichageDetail(1);
  Taper("caccam", 0, QString());
  modele->cliquer(QStringLiteral("btnRecopAssoc"));
  for (const lignetravailCCAM& l : detail().lignesCCAM) EXPECT_EQ(l.associationCCAM, sheet::Blancs(1));
  Taper("caccam", 0, QStringLiteral("1"));
  modele->cliquer(QStringLiteral("btnRecopAssoc"));
  for (const lignetravailCCAM& l : detail().lignesCCAM) EXPECT_EQ(l.associationCCAM, N("1"));
}

TEST_P(LignesCCAM, TouchesDeDateDAccordPrealable) {
  OuvrirVide();
  Ajouter("AAAA001");
  Taper("epccam", 0, QStringLiteral("4"));
  const QString date = Indice("epdateccam", 0);
  modele->donnerFocus(date);
  // Eight digits are enough: the field puts in the slashes itself.
  Taper("epdateccam", 0, QStringLiteral("15042024"));
  EXPECT_EQ(T("epdateccam", 0), N("15/04/2024"));
  EXPECT_FALSE(c("epdateccam", 0).rouge);
  // Each case starts from the date the one before left: a day forward, a month back with n, a day
  // back, then no change. Both minus keys send the same character, so ToucheBas must come first:
  // its key code, 109 or 54, tells them apart. ToucheCodee returns 0 when the key is used up,
  // otherwise the character to type.
  const struct {
    int toucheBas;
    int touche;
    const char* apres;
    int tapee;
  } cas[] = {
      {0, '+', "16/04/2024", 0},
      {0, 'n', "16/03/2024", 0},
      {109, '-', "15/03/2024", 0},  // the keypad's minus
      {54, '-', "15/03/2024", '6'},  // the digit row's minus types a 6
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.apres);
    controleur->ToucheBas(QStringLiteral("epdateccam"), 0, k.toucheBas);
    EXPECT_EQ(controleur->ToucheCodee(QStringLiteral("epdateccam"), 0, k.touche), k.tapee);
    EXPECT_EQ(T("epdateccam", 0), QString::fromLatin1(k.apres));
  }
  // Leaving the field stores the date, so the work line is read only after this step.
  modele->donnerFocus(QStringLiteral("NoFINESS"));
  EXPECT_EQ(W(1).datep, N("15/03/2024"));
  EXPECT_EQ(W(1).ep, N("4"));
  // A date that is no date is red and not stored.
  modele->donnerFocus(date);
  Taper("epdateccam", 0, QStringLiteral("32/13/2024"));
  EXPECT_TRUE(c("epdateccam", 0).rouge);
  // The calendar writes the date chosen; closed, it changes nothing.
  fenetres->calendrier = QDate(2024, 5, 2);
  controleur->CalendrierDateEP(0);
  EXPECT_EQ(T("epdateccam", 0), N("02/05/2024"));
  fenetres->calendrier.reset();
  controleur->CalendrierDateEP(0);
  EXPECT_EQ(T("epdateccam", 0), N("02/05/2024"));
  // The calendar was opened the second time on the date already in the field.
  EXPECT_EQ(fenetres->calendriers.last(), QDate(2024, 5, 2));
  // EP removed: the date goes with it.
  Taper("epccam", 0, QString());
  EXPECT_EQ(T("epdateccam", 0), QString());
}

TEST_P(LignesCCAM, InformationsComplementairesEtListesDeChoix) {
  OuvrirVide();
  Ajouter("AAAA001");
  Ajouter("FFFF006");
  fenetres->forcerAMO = true;
  modele->cliquer(Indice("plusccam", 1));
  EXPECT_TRUE(W(2).donneeforcee[4]);
  EXPECT_TRUE(c("plusccam", 1).rouge);
  EXPECT_FALSE(c("plusccam", 0).rouge);
  // "+" in a coded field opens its list and is dropped; the letters are capitals.
  EXPECT_EQ(controleur->ToucheCodee(QStringLiteral("act"), 0, '+'), 0);
  EXPECT_EQ(controleur->ToucheCodee(QStringLiteral("caccam"), 0, 'a'), 'A');
  // The list is still that of act(0): a letter typed in caccam opens none.
  EXPECT_EQ(controleur->listeChoix().champ, N("act(0)"));
  modele->cliquer(Indice("crccam", 1));
  EXPECT_EQ(controleur->listeChoix().champ, N("crccam(1)"));
}

TEST_P(LignesCCAM, CaseALD) {
  QString code = QStringLiteral("2");
  OuvertureDetail o;
  // The function holds code by reference, so changing the variable later changes the right found
  // at the next click, with the window already open.
  o.codeALD = [&code](const QDate&) { return code; };
  OuvrirVide(o);
  Ajouter("AAAA001");
  sheet::lignesaisie& l = ctx->feuille.saisiefse[0];
  ASSERT_TRUE(modele->c(QStringLiteral("ald")).visible);
  // No ALD right: said, and the box unticked.
  code = QStringLiteral("0");
  modele->cliquer(QStringLiteral("ald"));
  EXPECT_EQ(Boites(), QStringList{N("Velorand|Pas de droits ALD")});
  EXPECT_EQ(modele->c(QStringLiteral("ald")).valeur, 0);
  EXPECT_EQ(l.wald, N("N"));
  code = QStringLiteral("2");
  // With a right to ALD each click turns the box over, and the sheet line follows at once: O, then
  // N.
  modele->cliquer(QStringLiteral("ald"));
  EXPECT_TRUE(Boites().isEmpty());
  EXPECT_EQ(l.wald, N("O"));
  modele->cliquer(QStringLiteral("ald"));
  EXPECT_EQ(l.wald, N("N"));
  // Cancel gives the sheet its own work copy back.
  controleur->Annuler();
  EXPECT_EQ(l.wald, QString());
}

// Each test of the fixture runs on both engines, with the engine's name in the test's own.
INSTANTIATE_TEST_SUITE_P(Moteurs, LignesCCAM, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
