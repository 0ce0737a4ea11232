// The information report on the portable terminal: the text as a golden
// text (two practitioners, one unknown here, a terminal of type 5), the
// report read from the SSV stand-in's terminal, frmInfo's resize rule.
#include "velorand_dossiers.h"
#include "common/tests/sesam_liaison.h"
#include "data/tests/bases_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "tla/rapport_tla.h"

#include <QSqlQuery>

using namespace velorand;
using namespace velorand::tla;

namespace {

TEST(RapportTLA, TexteDeReference) {
  PraticienRapportTLA martin;
  // Fields 0 and 1 join into the number shown in brackets, 99100001 and 9 giving 991000019. Fields
  // 2 to 6 and 8 to 10 are the eight counts in the order of the printed lines. The 0 at index 7
  // has no line in the expected text.
  martin.champs = QStringList{"99100001", "9", "3", "1", "4", "2", "1", "0", "5", "6", "7"};
  martin.trouve = true;
  martin.nomps = QStringLiteral("MARTIN");
  martin.prenomps = QStringLiteral("Paul");
  // Level 2 on a terminal of type 5 gives the line "Toutes sauf factures TLA". The other
  // practitioner, for whom neither trouve nor a level is set, has no line of allowed functions.
  martin.niveau = 2;
  PraticienRapportTLA inconnu;
  inconnu.champs = QStringList{"99100002", "7", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
  // The header fields are identification, software, serial number, type, FSE header and number of
  // practitioners, so 42 gives the range 042000001 to 042999999. The empty entry prints no section
  // but keeps its place, which is why the one after it is called "Praticien 3". Type 5 has no
  // label and shows its own value in the brackets.
  const QString texte = TexteRapportTLA({"SV140200", "0310", "TLA42", "5", "42", "3"},
                                        {martin, std::nullopt, inconnu}, 5);
  const QString attendu = QStringLiteral(
      "Informations sur le TLA : \r\n"
      "\tNuméro d'identification du TLA : SV140200\r\n"
      "\tNuméro de version du logiciel TLA : 0310\r\n"
      "\tNuméro de série : TLA42\r\n"
      "\tType fonctionnel : 5 (5)\r\n"
      "\tTranche de numérotation FSE : [042000001-042999999]\r\n"
      "\tNombre de praticiens mémorisés : 3\r\n"
      "\r\n"
      "MARTIN Paul (991000019) : \r\n"
      "\tFonctions TLA autorisées  : Toutes sauf factures TLA\r\n"
      "\tDonnées bénéficiaires stockées : 3\r\n"
      "\tFSE créées sur le TLA : 1\r\n"
      "\tFSE PdT (Poste de Travail) : 4\r\n"
      "\tFSE PdT sécurisées : 2\r\n"
      "\tFSE PdT partiellement sécurisées : 1\r\n"
      "\tDRE PdT : 5\r\n"
      "\tDRE PdT sécurisées : 6\r\n"
      "\tDRE PdT partiellement sécurisées : 7\r\n"
      "\r\n"
      "Praticien 3 (991000027) : \r\n"
      "\tDonnées bénéficiaires stockées : 0\r\n"
      "\tFSE créées sur le TLA : 0\r\n"
      "\tFSE PdT (Poste de Travail) : 0\r\n"
      "\tFSE PdT sécurisées : 0\r\n"
      "\tFSE PdT partiellement sécurisées : 0\r\n"
      "\tDRE PdT : 0\r\n"
      "\tDRE PdT sécurisées : 0\r\n"
      "\tDRE PdT partiellement sécurisées : 0\r\n");
  // The whole text is compared, so a change to a tab, a line ending or the double space before a
  // colon fails here.
  EXPECT_EQ(texte, attendu);
  // No practitioner: lines 1 to 7 only; the type 01 is labelled by its value.
  EXPECT_EQ(TexteRapportTLA({"SV140200", "0310", "TLA42", "01", "7", "0"}, {}, 1).count(QStringLiteral("\r\n")), 7);
  // The leading zero does not matter to the label: the type is read as a number.
  EXPECT_EQ(TLA_LibelleTypeFonctionnel(QStringLiteral("01")), QStringLiteral("Prescripteurs"));
  EXPECT_EQ(TLA_LibelleTypeFonctionnel(QStringLiteral("3")), QStringLiteral("Prescripteurs & Auxilliaires Médicaux"));
}

TEST(RapportTLA, RedimensionnementDeFrmInfo) {
  // Both sides are below the least size and are raised to 2000. The text is 1670 wide, more than
  // the 1500 asked for, which shows that the inner measures follow the raised size: 330 less in
  // width and 1125 less in height.
  const DispositionFrmInfo d = DispositionInfo(1500, 1500);
  EXPECT_EQ(d.largeur, 2000);
  EXPECT_EQ(d.hauteur, 2000);
  EXPECT_EQ(d.texteLargeur, 1670);
  EXPECT_EQ(d.texteHauteur, 875);
  EXPECT_EQ(d.okGauche, 1020);
  EXPECT_EQ(d.okHaut, 1070);
}

class RapportTerminal : public AvecSesamLiaison {};

TEST_F(RapportTerminal, LuDansLeTerminal) {
  data::test::application();
  velorand::testing::ContexteEssai essai{{.racine = ws_.root(),
                                          .dossierBibliotheque = velorand::testing::dossierLib(),
                                          .bases = data::test::BasesEssai()}};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ctx.cartes.ressourcevitale = QStringLiteral("Log_SV");
  ctx.parametres.tlaactif = true;
  ctx.bases->executer(QStringLiteral("DELETE FROM praticien"));
  // The number and key are those of the visit made below, 991000019, so the report can find the
  // name. Speciality 01 is the one that the AccesTLA table puts at level 1.
  ctx.bases->executer(QStringLiteral("INSERT INTO praticien (IdPS, nomps, prenomps, noidentfac, cleidentfac, specialite) "
                                     "VALUES (1, 'MARTIN', 'Paul', '99100001', '9', '01')"));
  ASSERT_EQ(orvosv_test::LecteurDemo({"tla", "brancher", "TLA42"}), 0);
  const QString ini = QString::fromStdString(ws_.path("lecteur/tla/terminal.ini"));
  EcrireTexte(ini, "terminal", "entete", QStringLiteral("042"));
  // The visit leaves this practitioner in the terminal's memory. Without it the report would have
  // no section to name him in.
  ASSERT_EQ(orvosv_test::LecteurDemo({"tla", "visite", "991000019", "vitale-famille"}), 0);
  QString titre, texte;
  // The hook stands in for the window and keeps what it would have shown. It captures titre and
  // texte by reference, so both must outlive each call made through ctx.
  ctx.services.tla.fenetreInfo = [&](const QString& t, const QString& x) {
    titre = t;
    texte = x;
  };
  TLA_AfficherInformations(ctx);
  EXPECT_EQ(titre, QStringLiteral("Informations sur le TLA connecté"));
  EXPECT_TRUE(texte.contains(QStringLiteral("\tNuméro de série : TLA42\r\n"))) << texte.toStdString();
  EXPECT_TRUE(texte.contains(QStringLiteral("MARTIN Paul (991000019) : \r\n\tFonctions TLA autorisées  : Toutes sauf fonctions PdT\r\n")))
      << texte.toStdString();
  EXPECT_TRUE(boites.questions().empty());
  // Not a terminal: the error box, no window.
  orvosv_test::LecteurDemo({"tla", "debrancher"});
  // Emptied so that a title found afterwards could only come from a second call of the hook.
  titre.clear();
  ctx.services.tla.fenetreInfo = [&](const QString& t, const QString&) { titre = t; };
  TLA_AfficherInformations(ctx);
  EXPECT_TRUE(titre.isEmpty());
  // The count is exact because the successful report above opened no box.
  EXPECT_EQ(boites.questions().size(), 1u);
  ctx.bases.reset();
}

}  // namespace

#include "tla/fenetres/frminfo_qt.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

TEST(FrmInfoFenetre, RedimensionneeAuMinimum) {
  // Qt reads this variable when the application object is built, so it has to be set before that.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  // QApplication keeps references to argc and argv. They are declared before propre so that they
  // are destroyed after it.
  char nom[] = "test";
  char* argv[] = {nom, nullptr};
  std::unique_ptr<QApplication> propre;
  if (QCoreApplication::instance() == nullptr) propre = std::make_unique<QApplication>(argc, argv);
  // A process holds one application object at most, and a widget needs it to be a QApplication.
  // When a plain QCoreApplication already exists the window cannot be built, so the test is
  // skipped.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
    GTEST_SKIP() << "a core application of another test runs in this process (ctest runs each test alone)";
  FrmInfo f(QStringLiteral("Informations sur le TLA connecté"), QStringLiteral("a\r\nb"));
  f.show();
  f.resize(1500 / FrmInfo::TwipsParPixel, 1500 / FrmInfo::TwipsParPixel);
  // Lets pending events run, so that the sizes read below are settled.
  QCoreApplication::processEvents();
  // The width is a whole number of pixels, so the least size of 2000 twips is rounded down to a
  // multiple of TwipsParPixel.
  EXPECT_EQ(f.width() * FrmInfo::TwipsParPixel, 2000 - 2000 % FrmInfo::TwipsParPixel);
  EXPECT_EQ(f.texte()->toPlainText(), QStringLiteral("a\nb"));
  EXPECT_TRUE(f.texte()->isReadOnly());
  EXPECT_TRUE(f.ok()->isDefault());
  // 1500 twips snap to the least size, whole pixels of it.
  const int cote = (2000 / FrmInfo::TwipsParPixel) * FrmInfo::TwipsParPixel;
  // The button is placed by the same DispositionInfo rule that is tested above on its own,
  // converted to pixels.
  EXPECT_EQ(f.ok()->geometry().left(), DispositionInfo(cote, cote).okGauche / FrmInfo::TwipsParPixel);
}

}  // namespace
