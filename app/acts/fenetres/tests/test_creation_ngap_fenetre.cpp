// Formcreateacte driven through its model: the code box, the load's refusals
// and defaults, the change marks reaching the forcing parameters, the save
// refreshing the care sheet's act list; its window under the offscreen
// platform: the layouts and the code typed.
#include "acts/fenetres/creation_qt.h"

#include "acts/personnels/tests/personnels_test.h"
#include "data/parametres.h"
#include "velorand_application.h"
#include "velorand/utf8_qt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QApplication>
#include <QKeyEvent>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

const QDate kJour(2025, 3, 10);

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
    ctx->cartes.praticien.categoriepraticien = N("R");
  }
  QString dernierMessage() { return boites.questions().empty() ? QString() : boites.questions().back().texte; }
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
  EXPECT_EQ(m.c(N("Text1")).texte, N("AB"));
  m.definirTexte(N("Text1"), N("ABCDE"));
  EXPECT_EQ(m.c(N("Text1")).texte, N("ABCD"));
  // The travel codes.
  m.definirTexte(N("Text1"), N("IK"));
  m.donnerFocus(N("Text2"));
  EXPECT_EQ(dernierMessage(),
            N("Vous ne pouvez mettre à jour les tarifs de déplacement ici. Mettre à jour par tarifs SS et personnels"));
  EXPECT_EQ(m.c(N("Text1")).texte, QString());
  EXPECT_EQ(m.focus(), N("Text1"));
  // An empty code, then the same on the way to "&Annuler".
  const std::size_t avant = boites.questions().size();
  m.donnerFocus(N("Text2"));
  EXPECT_EQ(dernierMessage(), N("Vous devez entrer une prestation"));
  c.Command2MouseDown();
  m.donnerFocus(N("Text2"));
  EXPECT_EQ(boites.questions().size(), avant + 1);
  int fermetures = 0;
  c.fermer = [&] { ++fermetures; };
  m.cliquer(N("Command2"));
  EXPECT_EQ(fermetures, 1);
  EXPECT_EQ(compter(N("select count(*) from prestations where code = ''")), 0);
}

TEST_F(CreationNGAPFenetre, NouvelActeEnregistreAvecSesMarquesEtTrouveParLAnalyseur) {
  ControleurCreationNGAP c(*ctx, [] { return kJour; });
  int fermetures = 0;
  c.fermer = [&] { ++fermetures; };
  c.Load();
  ModeleCreationNGAP& m = c.modele();
  m.definirTexte(N("Text1"), N("xq"));
  m.donnerFocus(N("Text2"));
  // Category R's defaults.
  EXPECT_EQ(m.c(N("Text9")).texte, N("70"));
  EXPECT_EQ(m.c(N("Text10")).texte, N("85"));
  EXPECT_TRUE(m.estCoche(N("Option2")));
  EXPECT_TRUE(m.estCoche(N("Option3")));
  EXPECT_TRUE(m.estCoche(N("Checksmg")));
  EXPECT_EQ(m.c(N("Text6")).texte, N("10/03/2025"));
  EXPECT_FALSE(c.marques().modification);
  m.definirTexte(N("Text2"), N("Acte express"));
  m.cliquer(N("Command1"));
  EXPECT_EQ(dernierMessage(), N("Prix invalide"));
  EXPECT_EQ(fermetures, 0);
  m.definirTexte(N("Text3"), N("21.5"));
  m.definirValeur(N("Check20"), 1);
  EXPECT_EQ(m.c(N("Text9")).texte, N("100"));
  m.definirValeur(N("Check20"), 0);
  EXPECT_EQ(m.c(N("Text9")).texte, N("70"));
  m.definirTexte(N("Text15"), N("5"));
  m.cliquer(N("Check21"));
  EXPECT_TRUE(c.marques().taux && c.marques().parcours && !c.marques().smg);
  m.cliquer(N("Command1"));
  EXPECT_EQ(fermetures, 1);
  EXPECT_EQ(m.c(N("Text3")).texte, N("21,5"));
  EXPECT_EQ(compter(N("select count(*) from prixprest where Prestation = 'XQ' and prixconv = 21.5")), 1);
  EXPECT_EQ(parametre("FORCAGEN"), N("1"));
  EXPECT_EQ(parametre("FORCAGET"), N("1"));
  EXPECT_EQ(parametre("FORCAGEZ"), N("-"));
  // The care sheet's parser finds the act at once, at its price.
  const auto it = ctx->feuille.saisieactes.rsSaisieActes.constFind(N("xq"));
  ASSERT_NE(it, ctx->feuille.saisieactes.rsSaisieActes.constEnd());
  EXPECT_EQ(it->acte, N("XQ"));
  ASSERT_TRUE(it->prixacte.has_value());
  EXPECT_DOUBLE_EQ(it->prixacte->versDouble(), 21.5);
}

TEST_F(CreationNGAPFenetre, DispositionsDeLaFenetreEtFrappe) {
  ControleurCreationNGAP c(*ctx, [] { return kJour; });
  FenetreCreationNGAP f(*ctx, c);
  c.Load();
  f.show();
  EXPECT_EQ(f.windowTitle(), N("Création/Mise à jour express d'actes NGAP"));
  EXPECT_FALSE(f.pages()->isVisible());
  auto* code = static_cast<QLineEdit*>(f.widget(N("Text1")));
  code->setFocus();
  taper(code, N("b2c"));
  EXPECT_EQ(c.modele().c(N("Text1")).texte, N("BC"));
  auto* avance = static_cast<QPushButton*>(f.widget(N("Command3")));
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
