// The validity date boxes of the real beneficiary choice window (offscreen):
// keys sent to the widgets step the date, the French top row types digits,
// and the form's model sees the same text.

#include "choixbenvit_fenetre_test.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

using namespace velorand;
using namespace velorand::beneficiaries;

namespace {

void taper(QWidget* w, int cle, const QString& texte, Qt::KeyboardModifiers mod = Qt::NoModifier) {
  QKeyEvent appui(QEvent::KeyPress, cle, mod, texte);
  QCoreApplication::sendEvent(w, &appui);
  QKeyEvent relache(QEvent::KeyRelease, cle, mod, texte);
  QCoreApplication::sendEvent(w, &relache);
}

TEST(DatesChoixBenvitFenetre, LesTouchesAtteignentLesDatesDeValidite) {
  test::ChoixBenvitOuvert choix;
  FenetreChoixBenvit& fenetre = choix.fenetre;
  ModeleChoixBenvit& m = choix.controleur.modele();
  for (const char* nom : {"Text8", "Text9"}) {
    SCOPED_TRACE(nom);
    const QString n = QString::fromLatin1(nom);
    auto* boite = qobject_cast<QLineEdit*>(fenetre.widget(n));
    ASSERT_NE(boite, nullptr);
    m.definirTexte(n, QStringLiteral("28/02/2024"));
    EXPECT_EQ(boite->text(), QStringLiteral("28/02/2024"));
    taper(boite, Qt::Key_Plus, QStringLiteral("+"));
    EXPECT_EQ(m.c(n).texte, QStringLiteral("29/02/2024"));
    EXPECT_EQ(boite->text(), QStringLiteral("29/02/2024"));
    taper(boite, Qt::Key_M, QStringLiteral("m"));
    EXPECT_EQ(boite->text(), QStringLiteral("29/03/2024"));
    taper(boite, Qt::Key_Minus, QStringLiteral("-"), Qt::KeypadModifier);
    EXPECT_EQ(boite->text(), QStringLiteral("28/03/2024"));
    taper(boite, Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(m.c(n).texte, QStringLiteral("28/03/2023"));
    // Typed on the top row, without Shift: 15 June 2026, turned into a date.
    m.definirTexte(n, QString());
    for (const QString& t : {QStringLiteral("&"), QStringLiteral("("), QStringLiteral("à"), QStringLiteral("-"),
                             QStringLiteral("é"), QStringLiteral("à"), QStringLiteral("é"), QStringLiteral("-")})
      taper(boite, Qt::Key_unknown, t);
    EXPECT_EQ(m.c(n).texte, QStringLiteral("15/06/2026"));
    EXPECT_EQ(boite->text(), QStringLiteral("15/06/2026"));
  }
}

// Clicked into, the contract fields select their text; the contract box itself does not.
TEST(DatesChoixBenvitFenetre, LesChampsDuContratSelectionnentLeurTexteALEntree) {
  test::ChoixBenvitOuvert choix;
  FenetreChoixBenvit& fenetre = choix.fenetre;
  ModeleChoixBenvit& m = choix.controleur.modele();
  fenetre.show();
  m.montrer(QStringLiteral("Frame2"), true);
  QApplication::processEvents();
  for (const auto& [nom, choisi] : {std::pair{"Text1", true}, std::pair{"Text8", true}, std::pair{"Text2", false}}) {
    SCOPED_TRACE(nom);
    const QString n = QString::fromLatin1(nom);
    auto* boite = qobject_cast<QLineEdit*>(fenetre.widget(n));
    ASSERT_NE(boite, nullptr);
    ASSERT_TRUE(boite->isVisible());
    m.definirTexte(n, QStringLiteral("12345"));
    boite->setCursorPosition(0);
    QMouseEvent appui(QEvent::MouseButtonPress, QPointF(2, 2), boite->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(boite, &appui);
    boite->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(boite->selectedText(), choisi ? QStringLiteral("12345") : QString());
  }
}

// A message box over the form leaves the changed contract box where it is:
// the box is left only when the focus goes to another control of the form,
// which then empties the contract's other fields.
TEST(DatesChoixBenvitFenetre, UneBoiteDeMessageNeQuittePasLeContrat) {
  test::ChoixBenvitOuvert choix;
  FenetreChoixBenvit& fenetre = choix.fenetre;
  ModeleChoixBenvit& m = choix.controleur.modele();
  fenetre.show();
  m.montrer(QStringLiteral("Frame2"), true);
  fenetre.activateWindow();
  QApplication::processEvents();
  auto* contrat = qobject_cast<QLineEdit*>(fenetre.widget(QStringLiteral("Text2")));
  auto* debut = qobject_cast<QLineEdit*>(fenetre.widget(QStringLiteral("Text8")));
  ASSERT_NE(contrat, nullptr);
  ASSERT_NE(debut, nullptr);
  ASSERT_TRUE(contrat->isVisible());
  contrat->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  ASSERT_EQ(m.focus(), QStringLiteral("Text2"));
  m.definirTexte(QStringLiteral("Text1"), QStringLiteral("A7654321"));  // the member number changed
  m.definirTexte(QStringLiteral("Text8"), QStringLiteral("01/01/2026"));
  {
    QMessageBox boite(QMessageBox::Information, QStringLiteral("Velorand"), QStringLiteral("Information"),
                      QMessageBox::Ok, &fenetre);
    QTimer::singleShot(0, &boite, [&boite] {
      QApplication::processEvents();
      boite.accept();
    });
    QTimer::singleShot(5000, &boite, [&boite] { boite.reject(); });  // bounded
    boite.exec();
  }
  QApplication::processEvents();
  EXPECT_EQ(m.c(QStringLiteral("Text1")).texte, QStringLiteral("A7654321"));
  EXPECT_EQ(m.focus(), QStringLiteral("Text2"));
  // Another box of the form takes the focus: the contract is left.
  fenetre.activateWindow();
  QApplication::processEvents();
  ASSERT_TRUE(fenetre.isActiveWindow());
  debut->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(m.focus(), QStringLiteral("Text8"));
  EXPECT_EQ(m.c(QStringLiteral("Text1")).texte, QString());
  EXPECT_EQ(m.c(QStringLiteral("Text8")).texte, QString());
}

}  // namespace
