// "Valeurs par défaut patient" under the offscreen platform over a real INI
// file: the boxes' defaults without a section, numbers shown with their
// zeros, OK writing what was typed, Annuler and the close box writing
// nothing, a file that cannot be written reported with the dialog kept open.
#include "caresheet/fenetres/defauts_patient_qt.h"
#include "common/tests/modal_scripte.h"
#include "caresheet/formsoin/defauts_patient.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "velorand_application.h"
#include "velorand_testing.h"
#include "velorand/utf8_qt.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

using namespace velorand;
using namespace velorand::caresheet;
using velorand::test::jouerModal;

namespace {

class EssaiDefautsPatient : public ::testing::Test {
 protected:
  EssaiDefautsPatient() {
    velorand::testing::ApplicationTests();
    ini = QString::fromStdString(ws.path("etc/vlsoin.ini"));
    velorand::testing::writeFile(ws.path("etc/vlsoin.ini"), "[general]\n");
  }
  static QLineEdit* boite(QWidget* w, const char* nom) { return w->findChild<QLineEdit*>(N(nom)); }
  static void taper(QWidget* w, const char* nom, const char* texte) {
    QLineEdit* e = boite(w, nom);
    e->clear();
    e->insert(N(texte));  // as typed: the box's length applies
  }
  static void bouton(QWidget* w, const char* nom) { w->findChild<QPushButton*>(N(nom))->click(); }

  velorand::testing::TempWorkspace ws;
  DialoguesScriptees boites;
  QString ini;
};

TEST_F(EssaiDefautsPatient, LuesAvecLeursDefautsEtNombresMontresAvecZeros) {
  struct Cas {
    const char* section;
    DefautsPatient attendu;
  };
  const Cas cas[] = {
      {"[general]\n", {N("01"), N("999"), N("9999"), N("00"), N("00"), {}, {}}},
      {"[defpatient1]\nregime=AB\ncaisse=12x\ncentre=7\ngestion=\nqualite=2\ncp=123456\nville=  LYON  \n",
       {N("00"), N("012"), N("0007"), {}, N("02"), N("12345"), N("LYON")}},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.section);
    velorand::testing::writeFile(ws.path("etc/vlsoin.ini"), k.section);
    EXPECT_EQ(LireDefautsPatient(ini), k.attendu);
  }
}

TEST_F(EssaiDefautsPatient, OkEcritLaSaisieAnnulerEtCaseDeFermetureRien) {
  QStringList vus;
  jouerModal({[&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), N("Valeurs par défaut patient"));
    for (const char* nom : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7"})
      vus << boite(w, nom)->text();
    taper(w, "Text1", "AB");
    taper(w, "Text2", "75");
    taper(w, "Text6", "1234567");  // six characters at most in the box
    taper(w, "Text7", "Paris");
    bouton(w, "Command1");
  }});
  EXPECT_TRUE(AfficherDefautsPatient(nullptr, ini, boites));
  EXPECT_EQ(vus, (QStringList{N("01"), N("999"), N("9999"), N("00"), N("00"), {}, {}}));
  // Stored as typed, without any test.
  EXPECT_EQ(LireTexte(ini, "defpatient1", "regime"), N("AB"));
  EXPECT_EQ(LireTexte(ini, "defpatient1", "caisse"), N("75"));
  EXPECT_EQ(LireTexte(ini, "defpatient1", "centre"), N("9999"));
  EXPECT_EQ(LireTexte(ini, "defpatient1", "cp"), N("123456"));
  // Read back: letters as zeros, the postcode's first five characters.
  const DefautsPatient relu = LireDefautsPatient(ini);
  EXPECT_EQ(relu.regime, N("00"));
  EXPECT_EQ(relu.caisse, N("075"));
  EXPECT_EQ(relu.cp, N("12345"));
  EXPECT_EQ(relu.ville, N("Paris"));

  jouerModal({[&](QWidget* w) {
    taper(w, "Text7", "Lyon");
    bouton(w, "Command2");
  }});
  EXPECT_FALSE(AfficherDefautsPatient(nullptr, ini, boites));
  jouerModal({[&](QWidget* w) {
    taper(w, "Text7", "Lyon");
    w->close();
  }});
  EXPECT_FALSE(AfficherDefautsPatient(nullptr, ini, boites));
  EXPECT_EQ(LireTexte(ini, "defpatient1", "ville"), N("Paris"));
  EXPECT_TRUE(boites.questions().empty());
}

TEST_F(EssaiDefautsPatient, UnFichierNonInscriptibleEstSignaleEtLeDialogueReste) {
  // The INI's place is a folder: no write can succeed.
  const QString dossier = QString::fromStdString(ws.path("etc/dossier.ini"));
  std::filesystem::create_directories(dossier.toStdString());
  bool ouverte = false;
  jouerModal({[](QWidget* w) { bouton(w, "Command1"); },
              [&](QWidget* w) {
                ouverte = w->isVisible();
                bouton(w, "Command2");
              }});
  EXPECT_FALSE(AfficherDefautsPatient(nullptr, dossier, boites));
  EXPECT_TRUE(ouverte);
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_TRUE(boites.questions()[0].texte.startsWith(N("Les valeurs par défaut patient n'ont pas pu être enregistrées")));
}

}  // namespace
