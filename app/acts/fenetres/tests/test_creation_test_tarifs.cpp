// ftesttarifs driven through its model: the regimes at load, the copy's empty
// source message, the dump written; Escape closes the window without a copy.
#include "acts/creation/test_tarifs.h"
#include "acts/fenetres/creation_qt.h"

#include "acts/personnels/tests/personnels_test.h"
#include "velorand_application.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

// Drives the tariff test controller over a base where one act, XQ, is added to saisie_actesE under
// specialty 1. Values and button clicks go through the model, and each refusal is read from the
// last box shown. The window is attached from the start, but only Escape is sent to it as a Qt
// event.
class TestTarifsFenetre : public AvecActesPersonnels {
 protected:
  void SetUp() override {
    velorand::testing::ApplicationTests();
    AvecActesPersonnels::SetUp();
    Ouvrir(data::Moteur::SQLite);
    sql(N("insert into saisie_actesE (specialite, acte_saisi, acte, prix_acte) values ('1', 'XQ', 'XQ', 5)"));
  }
};

TEST_F(TestTarifsFenetre, CommandesEtEchap) {
  ControleurTestTarifs c(*ctx);
  FenetreTestTarifs f(*ctx, c);
  c.Load();
  ModeleTestTarifs& m = c.modele();
  EXPECT_EQ(m.c(N("Text1")).texte, N("1"));
  EXPECT_EQ(m.c(N("Text2")).texte, N("99"));
  m.definirTexte(N("Text1"), N("0"));
  m.cliquer(N("Command1"));
  // 0 lies below the 1 to 99 range proposed at load, so it is refused as a starting regime.
  EXPECT_EQ(boites.questions().back().texte, N("Régime de début invalide"));
  m.definirTexte(N("Text3"), N("4"));
  m.definirTexte(N("Text4"), N("7"));
  m.cliquer(N("Command4"));
  // The source is specialty 4 and the only act added is under 1, so the copy towards 7 stops on
  // this message.
  EXPECT_EQ(boites.questions().back().texte, N("Verifiez la spécialité de départ ... aucun acte trouvé"));
  m.cliquer(N("Command3"));
  EXPECT_TRUE(QFile::exists(FichierTestTarifs(*ctx)));
  // Escape closes, no copy.
  m.definirTexte(N("Text3"), N("1"));
  f.show();
  QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&f, &echap);
  EXPECT_FALSE(f.isVisible());
  // The source is now specialty 1, which holds XQ, and Text4 still names 7: a copy started by
  // Escape would have left a row here.
  EXPECT_EQ(compter(N("select count(*) from saisie_actesE where specialite = '7'")), 0);
}

}  // namespace
