// Formoptps1 without a window: the load and its layout, the date boxes, OK.
#include "rules/parcours/options_praticien.h"

#include "common/dialogues_scriptees.h"
#include "velorand/utf8_qt.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::parcours;

namespace {

// Holds the controller with its scripted dialogs and counts the requests to close. boites must
// stay declared before c, because members are built in that order and c receives it. The callback
// captures this, so an Options must not be copied or moved: the copy's callback would still count
// on the original.
struct Options {
  explicit Options(OptionsRowPraticien row) : c(boites, row) { c.fermer = [this] { ++fermetures; }; }
  DialoguesScriptees boites;
  ControleurFormoptps1 c;
  int fermetures = 0;
  ModeleFormoptps1& m() { return c.modele(); }
};

// Builds a practitioner row; an argument left out is a null QVariant, as a Null column would give.
OptionsRowPraticien ligne(const char* specialite, QVariant option = {}, QVariant prem = {}, QVariant sm = {}) {
  OptionsRowPraticien r;
  r.specialite = N(specialite);
  r.optioncoordination = option;
  r.datepreminstall = prem;
  r.dateinstallsm = sm;
  return r;
}

TEST(Formoptps1, LaDispositionSuitLaSpecialiteDeLaSituation) {
  struct Cas {
    const char* specialite;
    bool situation;
    bool installe;
    int hautInstalle, hautZone;
  };
  // For 01 Frame2 shows at 905 and Frame3 follows at 1870. For 05 Frame2 is hidden and Frame3
  // moves up to 905, so no gap is left. Without a situation Frame2 shows at 870 and Frame3 sits at
  // 1800.
  for (const Cas& k : {Cas{"01", true, true, 905, 1870}, Cas{"05", true, false, 870, 905},
                       Cas{"", false, true, 870, 1800}}) {
    OptionsRowPraticien r = ligne(k.specialite);
    r.situation = k.situation;
    Options o(r);
    EXPECT_EQ(o.m().c(N("Frame2")).visible, k.installe) << k.specialite;
    EXPECT_TRUE(o.m().c(N("Frame3")).visible);
    EXPECT_EQ(o.c.haut(N("Frame2")), k.hautInstalle) << k.specialite;
    EXPECT_EQ(o.c.haut(N("Frame3")), k.hautZone) << k.specialite;
  }
}

TEST(Formoptps1, LeChargementMontreLesNullDeLaLigneCommeVides) {
  // The "O" ticks Check1, and the presence of a date ticks Check2 and fills Text1. The null third
  // value leaves Check3 unticked, which hides its box and label until it is clicked.
  Options o(ligne("01", N("O"), QDate(2024, 2, 1), {}));
  EXPECT_TRUE(o.m().estCoche(N("Check1")));
  EXPECT_TRUE(o.m().estCoche(N("Check2")));
  EXPECT_EQ(o.m().c(N("Text1")).texte, N("01/02/2024"));
  EXPECT_FALSE(o.m().c(N("Text1")).rouge);
  EXPECT_FALSE(o.m().estCoche(N("Check3")));
  EXPECT_FALSE(o.m().c(N("Text2")).visible);
  EXPECT_FALSE(o.m().c(N("Label2")).visible);
  o.m().cliquer(N("Check3"));
  EXPECT_TRUE(o.m().c(N("Text2")).visible);
  EXPECT_TRUE(o.m().c(N("Label2")).visible);
}

TEST(Formoptps1, LesZonesDateFormentDesChiffresEtRougissentLeReste) {
  Options o(ligne("01"));
  o.m().cliquer(N("Check2"));
  struct Cas {
    const char* tape;
    const char* montre;
    bool rouge;
  };
  // Six digits get the century 20, so 150321 reads as 15/03/2021. 31022021 has the right shape but
  // is no real day: it stays as typed and turns red, like plain letters.
  for (const Cas& k : {Cas{"15032021", "15/03/2021", false}, Cas{"150321", "15/03/2021", false},
                       Cas{"31022021", "31022021", true}, Cas{"abc", "abc", true}, Cas{"15/03/2021", "15/03/2021", false}}) {
    o.m().definirTexte(N("Text1"), N(k.tape));
    EXPECT_EQ(o.m().c(N("Text1")).texte, N(k.montre)) << k.tape;
    EXPECT_EQ(o.m().c(N("Text1")).rouge, k.rouge) << k.tape;
  }
  // The stepping keys move a valid date and are swallowed; others are typed.
  o.m().definirTexte(N("Text1"), N("31/01/2021"));
  // The key is passed by reference and comes back as 0 when it was used up. Here m moves one month
  // on, and 31/01/2021 becomes 28/02/2021 because February has no 31st.
  int touche = 'm';
  o.c.touche(N("Text1"), touche);
  EXPECT_EQ(touche, 0);
  EXPECT_EQ(o.m().c(N("Text1")).texte, N("28/02/2021"));
  touche = '5';
  o.c.touche(N("Text1"), touche);
  EXPECT_EQ(touche, '5');
}

TEST(Formoptps1, DeuxDatesFaussesDonnentUnMessageEtRien) {
  Options o(ligne("01"));
  o.m().cliquer(N("Check2"));
  o.m().definirTexte(N("Text1"), N("x"));
  o.m().cliquer(N("Check3"));  // ticked with an empty date
  o.m().cliquer(N("Command1"));
  // Both ticked dates are wrong, yet a single message appears. ASSERT stops the test here if the
  // list is empty, since the next line reads its first entry.
  ASSERT_EQ(o.boites.questions().size(), 1u);
  EXPECT_EQ(o.boites.questions()[0].texte, N("Date d'installation invalide"));
  EXPECT_EQ(o.boites.questions()[0].titre, N("Velorand"));
  EXPECT_FALSE(o.c.valide());
  // A refused OK must leave the window open so that the dates can be corrected.
  EXPECT_EQ(o.fermetures, 0);
}

TEST(Formoptps1, OkDonneLesReponsesEtIgnoreLesCasesDecochees) {
  Options o(ligne("01", N("N")));
  // The row holds "N", so Check1 starts unticked and this click ticks it, which gives the "O"
  // expected in the answers.
  o.m().cliquer(N("Check1"));
  o.m().cliquer(N("Check2"));
  o.m().definirTexte(N("Text1"), N("garbage"));
  o.m().cliquer(N("Check2"));  // unticked: its text is not examined
  o.m().cliquer(N("Check3"));
  o.m().definirTexte(N("Text2"), N("01092022"));
  o.m().cliquer(N("Command1"));
  EXPECT_TRUE(o.boites.questions().empty());
  ASSERT_TRUE(o.c.valide());
  EXPECT_EQ(o.fermetures, 1);
  EXPECT_EQ(o.c.reponses().optioncoordination, N("O"));
  // Unticking wins over the text still in the box: the answer is empty, not "garbage".
  EXPECT_EQ(o.c.reponses().datepreminstall, QString());
  EXPECT_EQ(o.c.reponses().dateinstallsm, N("01/09/2022"));
  PraticienCourant p;
  // The answers reach the current practitioner through this separate copy, made after OK.
  CopierReponses(o.c.reponses(), p);
  EXPECT_EQ(p.dateinstallsmpraticien, N("01/09/2022"));
}

}  // namespace
