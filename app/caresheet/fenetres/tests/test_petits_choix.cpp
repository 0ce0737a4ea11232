// The small choice windows over the care sheet under the offscreen platform:
// the close box of the payment-mode choice is refused until a mode that can
// stand is chosen; the close box of the replaced practitioner's choice counts
// as Annuler; the work-accident choice's close box as its Annuler; the tooth
// chart gives the tooth clicked; the CCAM field viewer shows line breaks.
#include "caresheet/fenetres/choix_accident.h"
#include "caresheet/fenetres/petits_choix_qt.h"
#include "velorand_application.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace velorand;
using namespace velorand::caresheet;

namespace {

// Runs `etapes` one after the other on the modal window once it is shown.
void jouer(std::vector<std::function<void(QWidget*)>> etapes) {
  auto suite = std::make_shared<std::vector<std::function<void(QWidget*)>>>(std::move(etapes));
  auto prochaine = std::make_shared<std::function<void()>>();
  *prochaine = [suite, prochaine] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || suite->empty()) return;
    auto etape = suite->front();
    suite->erase(suite->begin());
    etape(w);
    QApplication::processEvents();
    if (!suite->empty()) QTimer::singleShot(0, *prochaine);
  };
  QTimer::singleShot(0, *prochaine);
}

void fermer(QWidget* w) { w->close(); }

TEST(PetitsChoix, LaFenetreModeDePaiementNeSeFermeQueSurUnModeValable) {
  velorand::testing::ApplicationTests();
  bool ouverteApresFermeture = false;
  jouer({fermer,
         [&](QWidget* w) {
           ouverteApresFermeture = w->isVisible();
           w->findChild<QPushButton*>(N("Command1"))->click();  // entry 0: to be chosen later
         },
         [](QWidget* w) {
           w->findChild<QComboBox*>(N("Comboreglement"))->setCurrentIndex(2);
           w->findChild<QPushButton*>(N("Command1"))->click();
         }});
  const int choix = ChoisirModeReglement(nullptr, {N("A choisir"), N("Espèces"), N("Chèque")}, {10, 1, 3});
  EXPECT_TRUE(ouverteApresFermeture);
  EXPECT_EQ(choix, 2);
  // Nothing can stand: no window, no mode.
  EXPECT_EQ(ChoisirModeReglement(nullptr, {N("A choisir")}, {10}), -1);
}

TEST(PetitsChoix, LesCasesDeFermetureValentAnnuler) {
  velorand::testing::ApplicationTests();
  cards::Remplacement r;
  r.ident = 7;
  r.identremplace = N("123456789");
  jouer({fermer});
  EXPECT_EQ(cards::ChoisirPraticienRemplace(nullptr, {r}), cards::RemplacementAnnule);
  jouer({[](QWidget* w) { w->findChild<QPushButton*>(N("Command1"))->click(); }});
  EXPECT_EQ(cards::ChoisirPraticienRemplace(nullptr, {r}), 7);
  QStringList at(9);
  at[3] = N("017510000");
  at[4] = N("01");
  at[5] = N("050312345");
  jouer({fermer});
  EXPECT_EQ(ChoisirAccidentTravail(nullptr, at, QDate(2025, 3, 10)), 0);
  jouer({[](QWidget* w) { w->findChild<QPushButton*>(N("Command1"))->click(); }});
  EXPECT_EQ(ChoisirAccidentTravail(nullptr, at, QDate(2025, 3, 10)), 3);  // OK, nothing chosen
}

TEST(PetitsChoix, NumerosDeDentParLibelle) {
  const std::pair<int, const char*> cas[] = {{0, "65"},  {4, "61"},  {5, "51"},  {9, "55"},  {10, "85"}, {14, "81"},
                                             {15, "71"}, {19, "75"}, {20, "11"}, {27, "18"}, {28, "21"}, {35, "28"},
                                             {36, "48"}, {43, "41"}, {44, "31"}, {51, "38"}, {-1, ""},   {52, ""}};
  for (const auto& [index, numero] : cas) EXPECT_EQ(NumeroDent(index), N(numero)) << index;
}

TEST(PetitsChoix, LeSchemaDentaireDonneLaDentCliquee) {
  velorand::testing::ApplicationTests();
  QStringList mots;
  jouer({[&](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), N("SCHEMA DES DENTS"));
    for (int i = 0; i < 8; ++i) mots << w->findChild<QLabel*>(QStringLiteral("Label1(%1)").arg(i))->text();
    w->findChild<QPushButton*>(N("Labelnodent(36)"))->click();
  }});
  EXPECT_EQ(ChoisirDent(nullptr), N("48"));
  EXPECT_EQ(mots, (QStringList{N("DROITE"), N("DROITE"), N("GAUCHE"), N("GAUCHE"), N("HAUT"), N("BAS"), N("HAUT"),
                               N("BAS")}));
  jouer({fermer});
  EXPECT_TRUE(ChoisirDent(nullptr).isEmpty());
}

TEST(PetitsChoix, LaVisionneuseDeChampCcamMontreLesSautsDeLigneEtUnTitreVide) {
  velorand::testing::ApplicationTests();
  QString titre, texte;
  bool lecture = false;
  jouer({[&](QWidget* w) {
    titre = w->windowTitle();
    auto* boite = w->findChild<QPlainTextEdit*>(N("Text1"));
    texte = boite->toPlainText();
    lecture = boite->isReadOnly();
    w->findChild<QPushButton*>(N("Command2"))->click();
  }});
  AfficherChampCCAM(nullptr, N("Note\r\nde l'acte : 12"), N("premier\r\nsecond"));
  EXPECT_EQ(titre, N("Note  de l'acte : 12"));
  // CR LF between two paragraphs: an empty line between them.
  EXPECT_EQ(texte, N("premier\n\nsecond"));
  EXPECT_TRUE(lecture);
  EXPECT_EQ(ValeurChampCCAM(N("a\nb")), N("a\r\nb"));
}

}  // namespace
