// The transmission log window: its place read and kept in [<name>fenlog],
// the waiting calls and "OK", closing while a caller waits, and the five
// calls of the command that saves the windows' places.
#include "velorand_application.h"
#include <gtest/gtest.h>

#include "common/fenetre_journal.h"
#include "common/profil.h"
#include "velorand_testing.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace velorand;

namespace {

QApplication& application() {
  return velorand::testing::ApplicationTests();
}

class EssaiFenetreJournal : public ::testing::Test {
 protected:
  EssaiFenetreJournal() : fenetre_((application(), nullptr)) {}
  void SetUp() override { ini_ = QString::fromStdString(ws_.path("etc/vlsoin.ini")); }
  void Ligne(const QString& ligne, bool afficher = true, bool attendre = false) {
    fenetre_.AfficherLog(ligne, QStringLiteral("Velorand télétransmission"), QStringLiteral("Velorandlog"), afficher,
                         attendre, ini_);
  }
  // Presses "OK" (or closes the window) from the event loop once the caller waits.
  void Plus_tard(std::function<void()> f) { QTimer::singleShot(50, &fenetre_, std::move(f)); }
  long Cle(const char* cle) { return LireEntier(ini_, "Velorandlogfenlog", cle, -99999); }

  velorand::testing::TempWorkspace ws_;
  QString ini_;
  FenetreJournal fenetre_;
};

TEST_F(EssaiFenetreJournal, LaPlaceHorsEcranRevientAuBordEtUnNegatifResteTel) {
  EcrireTexte(ini_, "Velorandlogfenlog", "left", QStringLiteral("9999999"));
  EcrireTexte(ini_, "Velorandlogfenlog", "top", QStringLiteral("-300"));
  EcrireTexte(ini_, "Velorandlogfenlog", "width", QStringLiteral("6000"));
  EcrireTexte(ini_, "Velorandlogfenlog", "height", QStringLiteral("3000"));
  Ligne(QStringLiteral("première"));
  EXPECT_TRUE(fenetre_.fenlogouverte());
  EXPECT_EQ(fenetre_.windowTitle(), QStringLiteral("Velorand télétransmission"));
  EXPECT_EQ(fenetre_.x(), 0);
  EXPECT_EQ(fenetre_.y(), -20);
  EXPECT_EQ(fenetre_.width(), 400);
  EXPECT_EQ(fenetre_.height(), 200);
  // A fixed border: the stored size, not one the user drags.
  EXPECT_EQ(fenetre_.minimumSize(), QSize(400, 200));
  EXPECT_EQ(fenetre_.maximumSize(), QSize(400, 200));
  EXPECT_FALSE(fenetre_.Command1()->isVisible());
  // Only waiting calls write the place.
  EXPECT_EQ(Cle("width"), 6000);
}

TEST_F(EssaiFenetreJournal, UneAttenteFinitParOKEtLaSuivanteRevientAussitot) {
  Ligne(QStringLiteral("Positionnez la fenetre d'état de télétransmission"));
  Plus_tard([this] { fenetre_.Command1()->click(); });
  Ligne(QString(), true, true);
  EXPECT_TRUE(fenetre_.fenlogok());
  EXPECT_TRUE(fenetre_.Command1()->isVisible());
  EXPECT_EQ(Cle("width"), fenetre_.width() * 15);
  EXPECT_EQ(Cle("left"), fenetre_.x() * 15);
  // A second waiting call with none between: "OK" still counts.
  Ligne(QString(), true, true);
  // A call that does not wait clears it.
  Ligne(QStringLiteral("La position la fenetre d'état de télétransmission a été enregistrée"));
  EXPECT_FALSE(fenetre_.fenlogok());
  EXPECT_TRUE(fenetre_.texte().contains(QStringLiteral("a été enregistrée")));
  Ligne(QString(), false);
  EXPECT_FALSE(fenetre_.fenlogouverte());
  EXPECT_FALSE(fenetre_.isVisible());
}

TEST_F(EssaiFenetreJournal, FermerPendantLAttenteLaTermineEtLaLigneSuivanteRouvreVide) {
  Ligne(QStringLiteral("avant"));
  Plus_tard([this] { fenetre_.close(); });
  Ligne(QString(), true, true);
  EXPECT_FALSE(fenetre_.fenlogouverte());
  EXPECT_FALSE(fenetre_.fenlogok());
  Ligne(QStringLiteral("après"));
  EXPECT_TRUE(fenetre_.fenlogouverte());
  EXPECT_FALSE(fenetre_.texte().contains(QStringLiteral("avant")));
  EXPECT_TRUE(fenetre_.texte().contains(QStringLiteral("après")));
  EXPECT_FALSE(fenetre_.Command1()->isVisible());
}

TEST_F(EssaiFenetreJournal, FermerUneFenetreFermeeNeChangeRien) {
  Ligne(QString(), false);
  EXPECT_FALSE(fenetre_.fenlogouverte());
  EXPECT_FALSE(fenetre_.isVisible());
  EXPECT_EQ(Cle("left"), -99999);
}

// "OK" from the keyboard: Enter or the keypad's Enter on the focused button,
// or Space, ends the wait; Escape does not.
TEST_F(EssaiFenetreJournal, OKAuClavierFinitLAttente) {
  for (const Qt::Key touche : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    Ligne(QStringLiteral("Positionnez la fenetre d'état de télétransmission"));
    Ligne(QStringLiteral("sans attente"));
    bool echap = false;
    Plus_tard([this, touche, &echap] {
      QPushButton* ok = fenetre_.Command1();
      ok->setFocus();
      QTest::keyClick(ok, Qt::Key_Escape);
      echap = fenetre_.fenlogok() || !fenetre_.fenlogouverte();
      QTest::keyClick(ok, touche);
      // Bounded: a key that does nothing leaves the wait to the window's closing.
      if (!fenetre_.fenlogok()) fenetre_.close();
    });
    Ligne(QString(), true, true);
    EXPECT_FALSE(echap) << touche;
    EXPECT_TRUE(fenetre_.fenlogok()) << touche;
    EXPECT_TRUE(fenetre_.fenlogouverte()) << touche;
    Ligne(QString(), false);
  }
}

}  // namespace
