// The choice list of the coded CCAM fields through the controller: the
// fixed lists, ticking and picking, size and place, the keys that open it,
// and the lists read from the test's own CCAM reference.
#include "acts/detail/geometrie_detail.h"
#include "acts/detail/tests/detail_test.h"

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

class ListesChoix : public AvecSaisieDetaillee {
 protected:
  void SetUp() override {
    AvecSaisieDetaillee::SetUp();
    Situation();
    OuvrirVide();
    Ajouter("AAAA001");
    Ajouter("FFFF006");
  }
  const ControleurDetailCCAM::ListeChoix& L() const { return controleur->listeChoix(); }
  void Cliquer(const char* colonne, int i) { modele->cliquer(Indice(colonne, i)); }
  QStringList Textes() const {
    QStringList t;
    for (const auto& e : L().elements) t << e.texte + (e.permis ? QString() : QStringLiteral(" [rouge]"));
    return t;
  }
  QStringList Valeurs() const {
    QStringList t;
    for (const auto& e : L().elements) t << e.valeur;
    return t;
  }
  int Hauteur(int n) const { return (controleur->hauteurElementListe + 20) * n + 100; }
  void Date(const char* date) { modele->definirTexte(Indice("datprest", 0), QString::fromLatin1(date)); }
};

TEST_F(ListesChoix, LaLigneDAjoutNOuvreRien) {
  const int ajout = controleur->rangeeAjoutCCAM();
  ASSERT_GE(ajout, 0);
  Cliquer("SC", ajout);
  EXPECT_FALSE(L().visible);
  EXPECT_TRUE(L().champ.isEmpty());
  // A "+" there is dropped all the same.
  EXPECT_EQ(controleur->ToucheCodee(QStringLiteral("SC"), ajout, '+'), 0);
  EXPECT_FALSE(L().visible);
}

TEST_F(ListesChoix, LesListesFixesCochentLaValeurCourante) {
  // RE's empty choice is one blank: ticked only on a blank field.
  modele->definirTexte(Indice("RE", 0), QStringLiteral(" "));
  Cliquer("RE", 0);
  EXPECT_TRUE(L().visible);
  EXPECT_EQ(L().champ, N("RE(0)"));
  EXPECT_EQ(L().coche, 0);
  EXPECT_EQ(L().place.width(), 1500);
  EXPECT_EQ(L().largeurColonne, 1200);
  modele->definirTexte(Indice("RE", 0), QStringLiteral("N"));
  Cliquer("RE", 0);
  EXPECT_EQ(L().coche, 2);
  // SC, EPCCAM: "(Aucun)" is the empty value, ticked on an empty field.
  modele->definirTexte(Indice("SC", 0), QString());
  Cliquer("SC", 0);
  EXPECT_EQ(L().coche, 0);
  EXPECT_EQ(L().place.width(), 3500);
  modele->definirTexte(Indice("epccam", 0), QStringLiteral("4"));
  Cliquer("epccam", 0);
  EXPECT_EQ(Valeurs(), (QStringList{"", "0", "4", "5"}));
  EXPECT_EQ(L().coche, 2);
  // A value the list lacks ticks nothing.
  modele->definirTexte(Indice("just1", 0), QStringLiteral("Z"));
  Cliquer("just1", 0);
  EXPECT_EQ(L().elements.size(), 9);
  EXPECT_EQ(L().coche, -1);
  EXPECT_EQ(L().elements.last().bulle, QStringLiteral("...") + L().elements.last().texte.right(77));
}

TEST_F(ListesChoix, RougeOuNoirSelonLeTypeDActe) {
  // FFFF006 is of type 3, AAAA001 is not.
  Cliquer("RE", 1);
  EXPECT_EQ(Textes(), (QStringList{N("(Aucun) [rouge]"), N("O - Oui"), N("N - Non")}));
  Cliquer("RE", 0);
  EXPECT_EQ(Textes(), (QStringList{N("(Aucun)"), N("O - Oui [rouge]"), N("N - Non [rouge]")}));
  // A red item is still written when picked.
  controleur->ChoisirListeChoix(1);
  EXPECT_EQ(T("RE", 0), N("O"));
  EXPECT_FALSE(L().visible);
  EXPECT_TRUE(L().champ.isEmpty());
}

TEST_F(ListesChoix, QualificatifParCategorieEtHauteur) {
  const struct {
    const char* categorie;
    int elements;
    int hauteur;
  } cas[] = {{"A", 7, 7}, {"R", 11, 10}};
  for (const auto& k : cas) {
    SCOPED_TRACE(k.categorie);
    ctx->cartes.praticien.categoriepraticien = QString::fromLatin1(k.categorie);
    Cliquer("qdccam", 0);
    EXPECT_EQ(L().elements.size(), k.elements);
    EXPECT_EQ(L().place.height(), Hauteur(k.hauteur));
    // Above the field, its bottom on the field's top.
    const QRectF cadre = modele->cadres.value(QStringLiteral("FrameCCAM"));
    const QRect r = RectangleChamp(QStringLiteral("qdccam"), 0);
    EXPECT_EQ(L().place.bottom() + 1, r.top() + static_cast<int>(cadre.top()));
    EXPECT_EQ(L().place.left(), r.left() + static_cast<int>(cadre.left()));
  }
}

TEST_F(ListesChoix, TouchesEtAlignement) {
  const QRectF cadre = modele->cadres.value(QStringLiteral("FrameCCAM"));
  const struct {
    const char* colonne;
    int touche;
    int attendue;  // 0: dropped, the list opened
  } cas[] = {
      {"mod1", '=', 0}, {"ph", '=', 0},   {"act", '=', 0},   {"epccam", '=', 0}, {"mod2", '=', '='},
      {"mod3", '+', 0}, {"qdccam", 'd', 'D'}, {"mod1", 0xE9, '2'}, {"mod4", 0xE9, 0xC9}, {"crccam", '+', 0},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.colonne);
    controleur->DET_CacherListeChoix();
    EXPECT_EQ(controleur->ToucheCodee(QString::fromLatin1(k.colonne), 0, k.touche), k.attendue);
    EXPECT_EQ(L().champ.isEmpty(), k.attendue != 0);
  }
  // "+" opens crccam left-aligned; a click right-aligned.
  const QRect r = RectangleChamp(QStringLiteral("crccam"), 0);
  EXPECT_EQ(L().place.left(), r.left() + static_cast<int>(cadre.left()));
  Cliquer("crccam", 0);
  EXPECT_EQ(L().place.right() + 1, r.right() + 1 + static_cast<int>(cadre.left()));
  Cliquer("caccam", 0);
  const QRect a = RectangleChamp(QStringLiteral("caccam"), 0);
  EXPECT_EQ(L().place.right() + 1, a.right() + 1 + static_cast<int>(cadre.left()));
  // The field's focus loss hides it.
  modele->donnerFocus(Indice("caccam", 0));
  modele->donnerFocus(QStringLiteral("NoFINESS"));
  EXPECT_FALSE(L().visible);
}

TEST_F(ListesChoix, ListesDuReferentiel) {
  // Phases: AAAA001 has 2, EEEE005 none (no list).
  Cliquer("ph", 0);
  EXPECT_EQ(Textes(), (QStringList{N("0 - Phase 0"), N("1 - Phase 1")}));
  EXPECT_EQ(Valeurs(), (QStringList{"0", "1"}));
  // Activities: the label, the code as value.
  Cliquer("act", 0);
  EXPECT_EQ(Textes(), (QStringList{N("Activité 1")}));
  EXPECT_EQ(L().place.width(), 2500);
  // Regroupement codes.
  Cliquer("crccam", 0);
  EXPECT_EQ(Textes(), (QStringList{N("ADE - Actes d'échographie"), N("TDS - Soins dentaires")}));
  // Association codes with their rates.
  Cliquer("caccam", 0);
  EXPECT_EQ(Textes(), (QStringList{N("(Aucune)"), N("1 - Acte principal (100.0%)"), N("2 - Acte associé (50.0%)")}));
  ctx->parametres.agrementencours = 1;
  Cliquer("caccam", 0);
  EXPECT_EQ(Textes(), (QStringList{N("(Aucune)"), N("1 - Mêmes voies d'abord (100.0%)"),
                                   N("2 - Voies d'abord différentes (50.0%)")}));
}

TEST_F(ListesChoix, ModificateursParLigneEtDate) {
  // 01/06/2025 is a Sunday: "F" judged like the others.
  Cliquer("mod1", 0);
  const QStringList dimanche = Textes();
  EXPECT_EQ(dimanche.first(), N("(Aucun)"));
  EXPECT_TRUE(dimanche.contains(N("F - Férié"))) << dimanche.join(u',').toStdString();
  // A weekday: "F" red.
  Date("02/06/2025");
  Cliquer("mod1", 0);
  EXPECT_TRUE(Textes().contains(N("F - Férié [rouge]"))) << Textes().join(u',').toStdString();
  // A Saturday: judged for speciality 01, red for 19.
  Date("31/05/2025");
  Cliquer("mod1", 0);
  EXPECT_TRUE(Textes().contains(N("F - Férié"))) << Textes().join(u',').toStdString();
  ctx->cartes.cps.situcps[1].champ[13] = "19";
  Cliquer("mod1", 0);
  EXPECT_TRUE(Textes().contains(N("F - Férié [rouge]"))) << Textes().join(u',').toStdString();
  ctx->cartes.cps.situcps[1].champ[13] = "01";
  // F and U do not go together: with U in mod1 of DDDD004 (which takes
  // both), F is red in mod2's list.
  Date("01/06/2025");
  Ajouter("DDDD004");
  modele->definirTexte(Indice("mod1", 2), QStringLiteral("U"));
  ASSERT_EQ(T("mod1", 2), N("U"));
  Cliquer("mod2", 2);
  EXPECT_TRUE(Textes().contains(N("F - Férié [rouge]"))) << Textes().join(u',').toStdString();
}

TEST_F(ListesChoix, ModesDeRechercheLegendesEtAides) {
  const struct {
    int bouton;
    const char* legende;
    const char* bulleCode;
  } cas[] = {
      {1, "Recherche des actes CCAM [Tous]", "Saisissez les premières lettres du code CCAM à afficher (2 lettres minimum)"},
      {2, "Recherche des actes CCAM [Pour votre spécialité]",
       "Saisissez les premières lettres du code CCAM à afficher (2 lettres minimum)"},
      {3, "Recherche des actes CCAM [Actes personnels]", "Saisissez les premières lettres du code CCAM à afficher"},
      {4, "Recherche des actes CCAM [Actes fréquents]", "Saisissez les premières lettres du code CCAM à afficher"},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.bouton);
    modele->cliquer(Indice("Optionrccam", k.bouton));
    EXPECT_EQ(modele->legende(QStringLiteral("FrameRechCCAM")), N(k.legende));
    EXPECT_EQ(modele->c(QStringLiteral("selCCAM")).bulle, N(k.bulleCode));
  }
  EXPECT_EQ(modele->c(Indice("Optionrccam", 3)).bulle, N("Affichage de vos actes CCAM personnels"));
  controleur->RECH_ActualiserSelection(0);
  EXPECT_EQ(modele->legende(QStringLiteral("FrameRechCCAM")), N("Recherche des actes CCAM [Actes fréquents]"));
}

}  // namespace
