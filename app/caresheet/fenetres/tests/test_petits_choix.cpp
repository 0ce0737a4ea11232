// The small choice windows over the care sheet under the offscreen platform:
// the close box of the payment-mode choice is refused until a mode that can
// stand is chosen; the close box of the replaced practitioner's choice counts
// as Annuler; the work-accident choice's close box as its Annuler.
#include "caresheet/fenetres/choix_accident.h"
#include "caresheet/fenetres/petits_choix_qt.h"
#include "shell/tests/fenetre_principale_test.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace velorand;

namespace {

QString N(const char* t) { return QString::fromUtf8(t); }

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

TEST(PetitsChoix, PaymentModeWindowClosesOnlyOnAModeThatStands) {
  shell::test::application();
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

TEST(PetitsChoix, CloseBoxesCountAsCancel) {
  shell::test::application();
  Remplacement r;
  r.ident = 7;
  r.identremplace = N("123456789");
  jouer({fermer});
  EXPECT_EQ(ChoisirPraticienRemplace(nullptr, {r}), RemplacementAnnule);
  jouer({[](QWidget* w) { w->findChild<QPushButton*>(N("Command1"))->click(); }});
  EXPECT_EQ(ChoisirPraticienRemplace(nullptr, {r}), 7);
  QStringList at(9);
  at[3] = N("017510000");
  at[4] = N("01");
  at[5] = N("050312345");
  jouer({fermer});
  EXPECT_EQ(ChoisirAccidentTravail(nullptr, at, QDate(2025, 3, 10)), 0);
  jouer({[](QWidget* w) { w->findChild<QPushButton*>(N("Command1"))->click(); }});
  EXPECT_EQ(ChoisirAccidentTravail(nullptr, at, QDate(2025, 3, 10)), 3);  // OK, nothing chosen
}

}  // namespace
