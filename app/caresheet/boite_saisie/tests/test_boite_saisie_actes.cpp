// The act-string entry box under a real (offscreen) window: AZERTY top-row
// keys give digits, the caret moves and is drawn, errors are handed over.
#include "velorand_application.h"
#include "data/tests/bases_test.h"

#include "caresheet/boite_saisie/boite_saisie_actes.h"
#include "caresheet/edition_saisie.h"
#include "common/dialogues_scriptees.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::data;

namespace {

QApplication& applicationWidgets() {
  return velorand::testing::ApplicationTests();
}

class Boite : public ::testing::Test {
 protected:
  Boite() {
    applicationWidgets();
    for (const char* code : {"C", "K", "Y", "W"}) {
      const bool coef = QByteArray(code) == "K";
      const char* developpe = QByteArray(code) == "Y" ? "W" : QByteArray(code) == "W" ? "Y" : code;
      b->executer(QStringLiteral("insert into saisie_actes (specialite, acte_saisi, acte, coef_autorise, prix_acte) "
                                 "values ('1', ?, ?, ?, 10)"),
                  {QString::fromLatin1(code), QString::fromLatin1(developpe), coef ? 1 : 0});
    }
    ChargerSaisieActes(etat, *b, QString(), 1, 3, 3);
    boite = std::make_unique<BoiteSaisieActes>(etat, [] { return EnvironnementSaisie{}; }, chaine, 0, &boites);
    boite->setObjectName(QStringLiteral("essaiBoite"));
    boite->resize(200, 20);
    boite->show();
  }

  // One key as the window system delivers it: key code, modifiers, text.
  void touche(int cle, const QString& texte = {}, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, cle, mod, texte);
    QApplication::sendEvent(boite.get(), &e);
  }
  void taper(const QString& texte) {
    for (const QChar c : texte) touche(0, QString(c));
  }
  void focus(bool entre) {
    QFocusEvent e(entre ? QEvent::FocusIn : QEvent::FocusOut);
    QApplication::sendEvent(boite.get(), &e);
  }

  data::test::BasesDeTest b{Moteur::SQLite};
  EtatSaisieActes etat;
  QString chaine;
  DialoguesScriptees boites;
  std::unique_ptr<BoiteSaisieActes> boite;
};

}  // namespace

TEST_F(Boite, ToucheDeLaRangeeDuHautDonnentDesChiffres) {
  focus(true);
  EXPECT_TRUE(boite->enSaisie());
  // c = é k é à on an AZERTY keyboard without Shift: C+2K20.
  taper(QStringLiteral("c=ék"));
  touche(Qt::Key_Eacute, QStringLiteral("é"));
  touche(Qt::Key_Agrave, QStringLiteral("à"));
  EXPECT_EQ(chaine, QStringLiteral("C+2K20"));
  EXPECT_EQ(etat.PositionCurseur, 6);
  EXPECT_TRUE(etat.ErreursSaisie.isEmpty());
  // The minus of the main row is a 6, and so is the keypad's: only date
  // fields keep the keypad's a minus.
  touche(Qt::Key_Minus, QStringLiteral("-"));
  EXPECT_EQ(chaine, QStringLiteral("C+2K206"));
  touche(Qt::Key_Backspace, QStringLiteral("\b"));
  touche(Qt::Key_Minus, QStringLiteral("-"), Qt::KeypadModifier);
  EXPECT_EQ(chaine, QStringLiteral("C+2K206"));
  touche(Qt::Key_Backspace, QStringLiteral("\b"));
  // A blank changes nothing.
  taper(QStringLiteral(" "));
  EXPECT_EQ(chaine, QStringLiteral("C+2K20"));

  bool signale = false;
  QObject::connect(boite.get(), &BoiteSaisieActes::saisieTerminee, [&](bool erreur) { signale = !erreur; });
  focus(false);
  EXPECT_TRUE(signale);
  EXPECT_FALSE(boite->enSaisie());
  EXPECT_FALSE(boite->curseurVisible());
  ASSERT_EQ(boite->actes().size(), 2);
  EXPECT_EQ(boite->actes()[1].coefsaisi, QStringLiteral("20"));
  EXPECT_EQ(boite->actes()[1].nombreactes, 2);
}

TEST_F(Boite, CurseurEtToucheSpeciales) {
  chaine = QStringLiteral("C+K");
  focus(true);
  EXPECT_EQ(etat.PositionCurseur, 3);
  const QFontMetrics m([&] { QFont f = boite->font(); f.setPointSize(8); return f; }());
  BoiteSaisieActes::Dessin d = boite->dessin();
  EXPECT_EQ(d.xCurseur, d.x[2] + m.horizontalAdvance(QLatin1Char('K')));
  touche(Qt::Key_Home);
  EXPECT_EQ(etat.PositionCurseur, 0);
  d = boite->dessin();
  EXPECT_EQ(d.xCurseur, 0);
  EXPECT_EQ(d.x[0], m.horizontalAdvance(QLatin1Char('_')));  // the glyph takes room of its own
  // Backspace at 0: unchanged. Left at 0 stays; Right moves; End.
  touche(Qt::Key_Backspace, QStringLiteral("\b"));
  touche(Qt::Key_Left);
  EXPECT_EQ(chaine, QStringLiteral("C+K"));
  EXPECT_EQ(etat.PositionCurseur, 0);
  touche(Qt::Key_Right);
  EXPECT_EQ(etat.PositionCurseur, 1);
  touche(Qt::Key_Delete);
  EXPECT_EQ(chaine, QStringLiteral("CK"));
  EXPECT_FALSE(etat.ErreursSaisie.isEmpty());  // CK is no act
  touche(Qt::Key_End);
  touche(Qt::Key_Delete);
  touche(Qt::Key_Right);
  EXPECT_EQ(chaine, QStringLiteral("CK"));
  EXPECT_EQ(etat.PositionCurseur, 2);
  // Typed inside the string: inserted at the caret.
  touche(Qt::Key_Home);
  taper(QStringLiteral("="));
  EXPECT_EQ(chaine, QStringLiteral("+CK"));
  // The caret's blink hides the glyph.
  boite->setCurseurVisible(false);
  EXPECT_EQ(boite->dessin().xCurseur, -1);
}

TEST_F(Boite, CycleDActesPersonnelsMontreSonMessage) {
  focus(true);
  taper(QStringLiteral("y"));
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte, MessageLimiteRecursion());
  EXPECT_EQ(chaine, QStringLiteral("Y"));
  focus(false);
  EXPECT_TRUE(boite->enErreur());
}

TEST(CaracteresEnErreur, PlagesChevauchantesVidesEtAuDela) {
  const QString c = QStringLiteral("C+KZ");
  EXPECT_EQ(CaracteresEnErreur(c, {{2, 3}, {3, 4}}), (QList<bool>{false, true, true, true}));
  EXPECT_EQ(CaracteresEnErreur(c, {{3, 2}, {5, 6}, {0, 0}}), (QList<bool>{false, false, false, false}));
}
