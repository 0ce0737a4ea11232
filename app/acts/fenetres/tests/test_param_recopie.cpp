// paramListeActes and Frecupperso driven through their models: the acts moved
// by the buttons and the double click, the other list deselected on focus,
// the buttons following the selection; the copy's practitioners and its
// "Recopie" without and with a choice. paramListeActes's window closes on Escape.
#include "acts/fenetres/controleur_param_liste.h"
#include "acts/fenetres/controleur_recopie.h"
#include "acts/fenetres/liste_actes_qt.h"

#include "acts/personnels/tests/personnels_test.h"
#include "velorand_application.h"
#include "velorand/utf8_qt.h"

#include <QKeyEvent>
#include <QListWidget>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

class ParamRecopie : public AvecActesPersonnels {
 protected:
  void SetUp() override {
    velorand::testing::ApplicationTests();
    AvecActesPersonnels::SetUp();
    Ouvrir(data::Moteur::SQLite);
    for (const char* code : {"A1", "B2", "C3", "D4", "E5", "FERIE"})
      sql(N("insert into saisie_actes (specialite, acte_saisi, acte, coef_autorise, prix_acte, pasliste) values ('1', "
            "?, "
            "'V', 1, 25, 0)"),
          {N(code)});
    sql(
        N("insert into saisie_actes (specialite, acte_saisi, acte, prix_acte, pasliste) values ('ALL', 'Z9', 'Z9', 2, "
          "1)"));
  }
  QStringList elements(ModeleFormulaire& m, const char* liste) { return m.c(N(liste)).elements; }
};

TEST_F(ParamRecopie, ActesDeplacesExactement) {
  ControleurParamListe c(*ctx);
  int fermetures = 0;
  c.fermer = [&] { ++fermetures; };
  c.Load();
  ModeleParamListe& m = c.modele();
  EXPECT_EQ(elements(m, "List1"), QStringList{N("Z9\t(2,00 €)")});
  ASSERT_EQ(elements(m, "List2").size(), 5);  // FERIE never shown
  EXPECT_EQ(elements(m, "List2").value(0), N("A1\t(V à 25,00 €)"));
  EXPECT_FALSE(m.c(N("Command2")).actif);
  EXPECT_FALSE(m.c(N("Command3")).actif);
  // Three acts far apart selected on the right and removed from the list.
  for (int k : {0, 2, 4}) c.Selectionner(2, k, true);
  c.MAJboutons();
  EXPECT_TRUE(m.c(N("Command3")).actif);
  m.cliquer(N("Command3"));
  EXPECT_EQ(elements(m, "List2"), (QStringList{N("B2\t(V à 25,00 €)"), N("D4\t(V à 25,00 €)")}));
  EXPECT_EQ(compter(N("select count(*) from saisie_actes where coalesce(pasliste, 0) <> 0")), 4);
  EXPECT_EQ(compter(N("select pasliste from saisie_actes where acte_saisi = 'FERIE'")), 0);
  // A list taking the focus clears the other's selection.
  c.Selectionner(1, 0, true);
  m.donnerFocus(N("List2"));
  EXPECT_FALSE(m.selection1.contains(true));
  EXPECT_FALSE(m.c(N("Command2")).actif);
  // The double click moves exactly the act under it.
  c.DoubleClic(1, 0);
  EXPECT_EQ(elements(m, "List2").value(0), N("A1\t(V à 25,00 €)"));
  EXPECT_EQ(elements(m, "List1").size(), 3);
  m.cliquer(N("Command1"));
  EXPECT_EQ(fermetures, 1);
}

TEST_F(ParamRecopie, LaFenetreDeReglagesSeFermeSurEchap) {
  ControleurParamListe c(*ctx);
  FenetreParamListe f(*ctx, c);
  c.Load();
  f.show();
  auto* liste = f.findChild<QListWidget*>(N("List2"));
  ASSERT_NE(liste, nullptr);
  EXPECT_EQ(liste->count(), 5);
  liste->item(1)->setSelected(true);
  EXPECT_TRUE(c.modele().selection2.value(1));
  EXPECT_TRUE(c.modele().c(N("Command3")).actif);
  QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&f, &echap);
  EXPECT_FALSE(f.isVisible());
}

TEST_F(ParamRecopie, FenetreDeRecopie) {
  sql(
      N("insert into praticien (IdPS, noidentfac, cleidentfac, nomps, prenomps) values (150, '10000000', '1', 'GRAND', "
        "'Jean')"));
  tarif(150, N("AAAA001"), 20);
  ControleurRecopie c(*ctx);
  int fermetures = 0;
  c.fermer = [&] { ++fermetures; };
  c.Load();
  ModeleRecopie& m = c.modele();
  EXPECT_EQ(elements(m, "List1"), QStringList{N("100000001 GRAND Jean")});
  EXPECT_TRUE(m.estCoche(N("Check1")));
  EXPECT_TRUE(m.estCoche(N("Check2")));
  // Nothing chosen: nothing happens, the window stays.
  m.cliquer(N("Command1"));
  EXPECT_EQ(fermetures, 0);
  m.definirIndex(N("List1"), 0);
  m.cliquer(N("Command1"));
  EXPECT_EQ(fermetures, 1);
  EXPECT_EQ(compter(N("select count(*) from CCAM_Praticien where idps = 20 and coalesce(acteperso, 0) <> 0")), 1);
}

// The current practitioner's tariff of the same code and amount, at another activity, is overwritten.
TEST_F(ParamRecopie, LaRecopieEcraseLeTarifDeMemeCodeEtMontant) {
  sql(
      N("insert into praticien (IdPS, noidentfac, cleidentfac, nomps, prenomps) values (150, '10000000', '1', 'GRAND', "
        "'Jean')"));
  tarif(20, N("AAAA001"), 25.5, true, N("4"), 6);
  tarif(150, N("AAAA001"), 25.5);
  ControleurRecopie c(*ctx);
  c.fermer = [] {};
  c.Load();
  ModeleRecopie& m = c.modele();
  m.definirIndex(N("List1"), 0);
  m.cliquer(N("Command1"));
  EXPECT_EQ(compter(N("select count(*) from CCAM_Praticien where idps = 20 and code_acte = 'AAAA001'")), 1);
  EXPECT_EQ(compter(N("select count(*) from CCAM_Praticien where idps = 20 and code_acte = 'AAAA001' and "
                      "activite = '1' and frequence = 0 and cast(round(montant * 100) as bigint) = 2550")),
            1);
}

}  // namespace
