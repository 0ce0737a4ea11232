// Formcreateacte driven through its model: the code box, the load's refusals
// and defaults, the change marks reaching the forcing parameters, the save
// refreshing the care sheet's act list; its window under the offscreen
// platform: the layouts and the code typed.
#include "acts/fenetres/creation_qt.h"

#include "acts/personnels/tests/personnels_test.h"
#include "data/parametres.h"
#include "velorand_application.h"
#include "velorand/utf8_qt.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QApplication>
#include <QKeyEvent>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

// Runs the express act creation end to end on a SQLite base: a code goes into Text1, leaving it
// for Text2 checks it and loads or defaults the act, Command1 saves and calls fermer, and the
// outcome is read back by SQL. The first two tests use the controller and its model alone; the
// last two put FenetreCreationNGAP on the same controller and send it Qt events. The date is
// passed in as a function returning this constant, so the default date does not depend on the day
// of the run.
const QDate kJour(2025, 3, 10);

// Sends one key press per character with key code 0, so the character is carried by the event text
// alone. sendEvent is synchronous: each character has gone through the box's handler before the
// next one leaves.
void taper(QWidget* w, const QString& texte) {
  for (const QChar ch : texte) {
    QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &appui);
  }
}

class CreationNGAPFenetre : public AvecActesPersonnels {
 protected:
  void SetUp() override {
    velorand::testing::ApplicationTests();
    AvecActesPersonnels::SetUp();
    Ouvrir(data::Moteur::SQLite);
    // Set before a controller exists, because the defaults given to a new act (70, 85 and the
    // ticked options checked below) are those of this category.
    ctx->cartes.praticien.categoriepraticien = N("R");
  }
  // Gives an empty string when no box has been shown, since back() on an empty container is
  // undefined.
  QString dernierMessage() { return boites.questions().empty() ? QString() : boites.questions().back().texte; }
  // The "-" passed as default is what comes back for a parameter that was not written, which tells
  // it apart from one stored as "1".
  QString parametre(const char* nom) {
    QString n = N(nom);
    return data::LireParametre(*ctx->bases, n, N("-"));
  }
};

TEST_F(CreationNGAPFenetre, ZoneDuCodeEtRefusAuChargement) {
  ControleurCreationNGAP c(*ctx, [] { return kJour; });
  c.Load();
  ModeleCreationNGAP& m = c.modele();
  EXPECT_EQ(m.focus(), N("Text1"));
  m.definirTexte(N("Text1"), N("a1b"));
  // The digit is dropped and the rest put in upper case: "a1b" gives "AB". The next text shows the
  // limit of four letters.
  EXPECT_EQ(m.c(N("Text1")).texte, N("AB"));
  m.definirTexte(N("Text1"), N("ABCDE"));
  EXPECT_EQ(m.c(N("Text1")).texte, N("ABCD"));
  // The travel codes.
  m.definirTexte(N("Text1"), N("IK"));
  // Moving the focus to Text2 is what triggers the check of the code. A refusal empties Text1 and
  // takes the focus back, so the next attempt starts from an empty code.
  m.donnerFocus(N("Text2"));
  EXPECT_EQ(dernierMessage(),
            N("Vous ne pouvez mettre à jour les tarifs de déplacement ici. Mettre à jour par tarifs SS et personnels"));
  EXPECT_EQ(m.c(N("Text1")).texte, QString());
  EXPECT_EQ(m.focus(), N("Text1"));
  // An empty code, then the same on the way to "&Annuler".
  const std::size_t avant = boites.questions().size();
  m.donnerFocus(N("Text2"));
  EXPECT_EQ(dernierMessage(), N("Vous devez entrer une prestation"));
  // A mouse press on the cancel button comes before the focus change it causes. It lifts the
  // check, so the second move to Text2 adds no box: the count stays at avant + 1, the one box
  // coming from the first move.
  c.Command2MouseDown();
  m.donnerFocus(N("Text2"));
  EXPECT_EQ(boites.questions().size(), avant + 1);
  int fermetures = 0;
  c.fermer = [&] { ++fermetures; };
  m.cliquer(N("Command2"));
  EXPECT_EQ(fermetures, 1);
  // The refused codes must leave no row with an empty code behind.
  EXPECT_EQ(compter(N("select count(*) from prestations where code = ''")), 0);
}

TEST_F(CreationNGAPFenetre, NouvelActeEnregistreAvecSesMarquesEtTrouveParLAnalyseur) {
  ControleurCreationNGAP c(*ctx, [] { return kJour; });
  int fermetures = 0;
  c.fermer = [&] { ++fermetures; };
  c.Load();
  ModeleCreationNGAP& m = c.modele();
  m.definirTexte(N("Text1"), N("xq"));
  // XQ is not in the base, so leaving the code box fills the form with defaults instead of loading
  // stored rules.
  m.donnerFocus(N("Text2"));
  // Category R's defaults.
  EXPECT_EQ(m.c(N("Text9")).texte, N("70"));
  EXPECT_EQ(m.c(N("Text10")).texte, N("85"));
  EXPECT_TRUE(m.estCoche(N("Option2")));
  EXPECT_TRUE(m.estCoche(N("Option3")));
  EXPECT_TRUE(m.estCoche(N("Checksmg")));
  EXPECT_EQ(m.c(N("Text6")).texte, N("10/03/2025"));
  // Filling in the defaults does not count as a change by the user.
  EXPECT_FALSE(c.marques().modification);
  m.definirTexte(N("Text2"), N("Acte express"));
  // Text3 is still empty, so the save is refused and fermer is not called; the same form is then
  // completed and saved again.
  m.cliquer(N("Command1"));
  EXPECT_EQ(dernierMessage(), N("Prix invalide"));
  EXPECT_EQ(fermetures, 0);
  // Typed with a dot, the price is shown with a comma after the save and stored as the number
  // 21.5.
  m.definirTexte(N("Text3"), N("21.5"));
  // Ticking Check20 forces Text9 to 100; unticking it brings back the category's 70, not an empty
  // box.
  m.definirValeur(N("Check20"), 1);
  EXPECT_EQ(m.c(N("Text9")).texte, N("100"));
  m.definirValeur(N("Check20"), 0);
  EXPECT_EQ(m.c(N("Text9")).texte, N("70"));
  m.definirTexte(N("Text15"), N("5"));
  m.cliquer(N("Check21"));
  // Read before the save: two marks are raised and smg is not, which is what the three parameters
  // read after the save must reflect.
  EXPECT_TRUE(c.marques().taux && c.marques().parcours && !c.marques().smg);
  m.cliquer(N("Command1"));
  EXPECT_EQ(fermetures, 1);
  EXPECT_EQ(m.c(N("Text3")).texte, N("21,5"));
  EXPECT_EQ(compter(N("select count(*) from prixprest where Prestation = 'XQ' and prixconv = 21.5")), 1);
  EXPECT_EQ(parametre("FORCAGEN"), N("1"));
  EXPECT_EQ(parametre("FORCAGET"), N("1"));
  // Still the default of parametre(), so the save wrote nothing for the mark left down.
  EXPECT_EQ(parametre("FORCAGEZ"), N("-"));
  // The care sheet's parser finds the act at once, at its price.
  const auto it = ctx->feuille.saisieactes.rsSaisieActes.constFind(N("xq"));
  // ASSERT rather than EXPECT: the iterator is dereferenced just below, which is undefined at
  // constEnd(). The key looked up is lower case while the act it holds is "XQ".
  ASSERT_NE(it, ctx->feuille.saisieactes.rsSaisieActes.constEnd());
  EXPECT_EQ(it->acte, N("XQ"));
  ASSERT_TRUE(it->prixacte.has_value());
  EXPECT_DOUBLE_EQ(it->prixacte->versDouble(), 21.5);
}

TEST_F(CreationNGAPFenetre, DispositionsDeLaFenetreEtFrappe) {
  ControleurCreationNGAP c(*ctx, [] { return kJour; });
  // Declared after the controller it is given, hence destroyed before it.
  FenetreCreationNGAP f(*ctx, c);
  c.Load();
  // A child of a window that is not shown reports isVisible() as false, so the checks on the pages
  // mean something only after this call.
  f.show();
  EXPECT_EQ(f.windowTitle(), N("Création/Mise à jour express d'actes NGAP"));
  EXPECT_FALSE(f.pages()->isVisible());
  auto* code = static_cast<QLineEdit*>(f.widget(N("Text1")));
  code->setFocus();
  // Same filter as through the model, reached here by key presses: "b2c" loses its digit and
  // becomes "BC".
  taper(code, N("b2c"));
  EXPECT_EQ(c.modele().c(N("Text1")).texte, N("BC"));
  auto* avance = static_cast<QPushButton*>(f.widget(N("Command3")));
  // Command3 is a toggle: the first click shows the six pages and changes its own caption, the
  // second hides them and restores it.
  avance->click();
  EXPECT_TRUE(f.pages()->isVisible());
  EXPECT_EQ(f.pages()->count(), 6);
  EXPECT_EQ(f.pages()->tabText(0), N("Nature assurance / déplacements"));
  EXPECT_EQ(avance->text(), N("Retour configuration express"));
  avance->click();
  EXPECT_FALSE(f.pages()->isVisible());
  EXPECT_EQ(avance->text(), N("Configuration avancée..."));
}

}  // namespace

// An act laid down as the shipped reference stores its Yes/No columns (-1 for
// true), loaded into the window, only a price typed, saved: its rules stay.
TEST_F(CreationNGAPFenetre, LesOuiDuReferentielLivreSontCochesEtGardes) {
  // Three tables describe one act. Zeros are mixed with the -1 values, entente and da among them,
  // so that the test also catches a box ticked by mistake.
  sql(N("insert into prestations (code, libelle, Type, forcage, codageaffine, nonsoumisemtm, typenomenclature) "
        "values ('QC', 'Acte QC', 'A', NULL, -1, -1, 'NGAP')"));
  sql(N("insert into prestadiv (codeprestation, actnatass, actnatasat, actnatasm, prescription, coefficient, inddepl, "
        "majnuit, trtheorRGA, TRtheorAMPIN3, TRtheorAMPI, trtheorCRPCEN, SDSMG, actnatassmg) "
        "values ('QC', 'O', 'O', 'O', 'N', 'N', 'N', 'O', 70, 70, 50, 70, -1, -1)"));
  sql(N("insert into prestaqual (codeprestation, assure, Conjoint, concubin, enfant, autreayantdroit, conjointdivorce, "
        "conjointveuf, conjointsepare, collateral, actegratuit, deplanp, exigence, entente, nonremb, da, dm, daed, dmde) "
        "values ('QC', -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, -1, 0, -1, 0, -1, 0, 0)"));
  ControleurCreationNGAP c(*ctx, [] { return kJour; });
  FenetreCreationNGAP f(*ctx, c);
  // The save calls fermer, so it gets a target even though closings are not counted here.
  c.fermer = [] {};
  c.Load();
  f.show();
  auto* code = static_cast<QLineEdit*>(f.widget(N("Text1")));
  // Focus events are sent by hand, in the order enter, type, leave, so the sequence does not
  // depend on which widget the platform has activated. Both events serve again for the price box.
  QFocusEvent entree(QEvent::FocusIn), sortie(QEvent::FocusOut);
  QApplication::sendEvent(code, &entree);
  taper(code, N("QC"));
  QApplication::sendEvent(code, &sortie);
  // Reads the check box itself, not the model, so it covers the step from model to widget as well.
  // The cast is unchecked: pass only names of check boxes.
  auto coche = [&](const char* nom) { return static_cast<QCheckBox*>(f.widget(N(nom)))->isChecked(); };
  // Assuré, Enfant, DM, SMG, Codage affine, non soumise MTM, SDSMG; entente and DA stay unticked.
  for (const char* nom : {"Check11", "Check18", "Check24", "Checksmg", "Check28", "Check22", "Check27"})
    EXPECT_TRUE(coche(nom)) << nom;
  EXPECT_FALSE(coche("Check14"));
  EXPECT_FALSE(coche("Check23"));
  auto* prix = static_cast<QLineEdit*>(f.widget(N("Text3")));
  QApplication::sendEvent(prix, &entree);
  taper(prix, N("23"));
  QApplication::sendEvent(prix, &sortie);
  static_cast<QPushButton*>(f.widget(N("Command1")))->click();
  EXPECT_EQ(compter(N("select count(*) from prixprest where Prestation = 'QC' and prixconv = 23")), 1);
  // Compared with <> 0 rather than = -1, so that only the truth of each column counts, whichever
  // value the save uses for yes. The two = 0 tests check that unticked rules stay off.
  EXPECT_EQ(compter(N("select count(*) from prestaqual where codeprestation = 'QC' and assure <> 0 and enfant <> 0 "
                      "and dm <> 0 and entente = 0 and da = 0")),
            1);
  EXPECT_EQ(compter(N("select count(*) from prestadiv where codeprestation = 'QC' and actnatassmg <> 0 and SDSMG <> 0")), 1);
  EXPECT_EQ(compter(N("select count(*) from prestations where code = 'QC' and codageaffine <> 0 and nonsoumisemtm <> 0")), 1);
}
