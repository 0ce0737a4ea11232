// The validity date boxes of the real beneficiary choice window (offscreen):
// keys sent to the widgets step the date, the French top row types digits,
// and the form's model sees the same text.

#include "choixbenvit_fenetre_test.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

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

}  // namespace
