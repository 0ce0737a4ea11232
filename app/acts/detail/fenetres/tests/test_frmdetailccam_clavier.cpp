// The detailed entry typed into as a user does, offscreen: the digit row,
// capitals and date stepping of each box of the CCAM and NGAP rows, the
// amounts cut with Backspace kept as typed, the act's pop-up menu and the
// calendar on a right press, Enter on a focused button.
#include "acts/detail/fenetres/frmdetailccam_qt.h"
#include "acts/detail/tests/detail_test.h"
#include "velorand_application.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "velorand_clavier_essai.h"
#include <QTimer>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

class DetailAuClavier : public AvecSaisieDetaillee {
 protected:
  void SetUp() override {
    velorand::testing::ApplicationTests();
    AvecSaisieDetaillee::SetUp();
    Situation();
  }
  FrmDetailCCAM& Ouvrir() {
    auto f = std::make_unique<FenetresEnregistrees>();
    enregistrees = f.get();
    fenetre = std::make_unique<FrmDetailCCAM>(*ctx, OuvertureDetail{}, nullptr, std::move(f));
    fenetre->show();
    fenetre->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));
    return *fenetre;
  }
  QLineEdit* boite(const QString& nom) { return qobject_cast<QLineEdit*>(fenetre->widget(nom)); }
  // The box focused with `avant` in it, the caret at its end, then the keys.
  QString frapper(const QString& nom, const QString& avant, const QString& cles) {
    QLineEdit* e = boite(nom);
    if (!e) {
      ADD_FAILURE() << nom.toStdString();
      return {};
    }
    e->setFocus();
    QApplication::processEvents();
    fenetre->modele().definirTexte(nom, avant);
    e->setCursorPosition(static_cast<int>(avant.size()));
    velorand::testing::Frapper(e, cles);
    EXPECT_EQ(e->text(), fenetre->modele().c(nom).texte) << nom.toStdString();
    return fenetre->modele().c(nom).texte;
  }
  void TearDown() override {
    fenetre.reset();
    AvecSaisieDetaillee::TearDown();
  }
  std::unique_ptr<FrmDetailCCAM> fenetre;
  FenetresEnregistrees* enregistrees = nullptr;
};

TEST_F(DetailAuClavier, ChaqueBoiteDUneLigneCcamPrendSesTouches) {
  Acte(0, 1, "AAAA001");
  FrmDetailCCAM& f = Ouvrir();
  const QString ajout = Indice("ccam", f.controleur().rangeeAjoutCCAM());
  const struct {
    QString boite;
    const char* avant;
    const char* touches;
    const char* apres;
  } cas[] = {
      {ajout, "", "zzlpé", "ZZLP2"},
      {Indice("dentccam", 0), "", "ab", "AB"},
      {Indice("epdateccam", 0), "15/04/2024", "+", "16/04/2024"},
      {Indice("epdateccam", 0), "15/04/2024", "n", "15/03/2024"},
      {Indice("epdateccam", 0), "", "&é/", "12/"},
      {Indice("act", 0), "", "&", "1"},
  };
  for (const auto& c : cas)
    EXPECT_EQ(frapper(c.boite, N(c.avant), N(c.touches)), N(c.apres)) << c.boite.toStdString() << " " << c.touches;
  // The keypad minus moves the date back a day.
  QLineEdit* date = boite(Indice("epdateccam", 0));
  f.modele().definirTexte(Indice("epdateccam", 0), N("15/04/2024"));
  QTest::keyClick(date, Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(date->text(), N("14/04/2024"));
}

TEST_F(DetailAuClavier, LeMontantNgapPrendLaRangeeDesChiffres) {
  Acte(0, 1, "C", false);
  FrmDetailCCAM& f = Ouvrir();
  EXPECT_EQ(frapper(Indice("montant", 0), QString(), N("é&")), N("21"));
  EXPECT_FALSE(f.modele().c(Indice("montant", 0)).rouge);
  EXPECT_EQ(detail().lignesDetail.value(0).montantpaye, m("21"));
}

// Backspace is typing: the amount or unit price it cuts is the one typed.
TEST_F(DetailAuClavier, RetourArriereRendLeMontantSaisiALaMain) {
  Acte(0, 1, "AAAA001");
  FrmDetailCCAM& f = Ouvrir();
  QLineEdit* montant = boite(Indice("mtccam", 0));
  montant->setFocus();
  QApplication::processEvents();
  // The amount the line shows, not typed by hand.
  f.modele().definirTexte(Indice("mtccam", 0), N("12,83"));
  ASSERT_FALSE(W(1).donneeforcee[1]);
  montant->setCursorPosition(static_cast<int>(montant->text().size()));
  for (int i = 0; i < 4; ++i) QTest::keyClick(montant, Qt::Key_Backspace);
  EXPECT_EQ(montant->text(), N("1"));
  boite(Indice("puccam", 0))->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(W(1).montantpaye, m("1.00"));
  EXPECT_EQ(f.modele().c(Indice("mtccam", 0)).texte, FormatMontant(m("1.00")));
  // The unit price emptied is 0, typed by hand.
  QLineEdit* prix = boite(Indice("puccam", 0));
  f.modele().definirTexte(Indice("puccam", 0), N("12,83"));
  ASSERT_FALSE(W(1).donneeforcee[3]);
  prix->setCursorPosition(static_cast<int>(prix->text().size()));
  while (!prix->text().isEmpty()) QTest::keyClick(prix, Qt::Key_Backspace);
  boite(Indice("act", 0))->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(W(1).donneeforcee[3]);
  EXPECT_EQ(W(1).prixunitaire, Montant());
  EXPECT_EQ(f.modele().c(Indice("puccam", 0)).texte, FormatMontant(Montant()));
  // The base cut by Backspace is the base typed by hand.
  QLineEdit* base = boite(Indice("brccam", 0));
  f.modele().definirTexte(Indice("brccam", 0), N("12,83"));
  ASSERT_FALSE(W(1).donneeforcee[2]);
  base->setFocus();
  QApplication::processEvents();
  base->setCursorPosition(static_cast<int>(base->text().size()));
  QTest::keyClick(base, Qt::Key_Backspace);
  boite(Indice("act", 0))->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(W(1).donneeforcee[2]);
}

// The act's menu on a right press of its code: an act added here is removed
// alone; one of the invoice offers only its detail.
TEST_F(DetailAuClavier, LeMenuDeLActeSupprimeUnActeAjouteParErreur) {
  Acte(0, 1, "AAAA001");
  FrmDetailCCAM& f = Ouvrir();
  // Tall enough for the two acts and the add row.
  f.resize(640, 9000 / 15);
  QApplication::processEvents();
  ASSERT_GE(f.modele().rangeesCCAM(), 3);
  QLineEdit* ajout = boite(Indice("ccam", f.controleur().rangeeAjoutCCAM()));
  ajout->setFocus();
  velorand::testing::Frapper(ajout, N("AAAA001"));
  boite(Indice("act", 0))->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(detail().lignesCCAM.size(), 2);
  // The menu's entries as shown, then the one chosen.
  QStringList vus;
  const auto choisir = [&](const QString& entree) {
    QTimer::singleShot(0, [&, entree] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      vus.clear();
      QAction* prise = nullptr;
      for (QAction* a : menu->actions()) {
        if (a->isVisible()) vus << a->text() + (a->isEnabled() ? QString() : N(" (grisé)"));
        if (a->text() == entree) prise = a;
      }
      // Chosen as a user does: the entry made current, then Enter.
      if (prise && prise->isVisible() && prise->isEnabled()) {
        menu->setActiveAction(prise);
        QTest::keyClick(menu, Qt::Key_Return);
      } else {
        menu->close();
      }
    });
  };
  choisir(N("Supprimer cet acte de la facture"));
  QTest::mousePress(boite(Indice("ccam", 0)), Qt::RightButton);
  EXPECT_EQ(vus, QStringList{N("Afficher le détail de cet acte")});
  EXPECT_EQ(detail().lignesCCAM.size(), 2);
  choisir(N("Supprimer cet acte de la facture"));
  QTest::mousePress(boite(Indice("ccam", 1)), Qt::RightButton);
  EXPECT_EQ(vus, (QStringList{N("Afficher le détail de cet acte"), N("Supprimer cet acte de la facture")}));
  ASSERT_EQ(detail().lignesCCAM.size(), 1);
  EXPECT_TRUE(boite(Indice("ccam", 0))->isEnabled());
  choisir(N("Afficher le détail de cet acte"));
  QTest::mousePress(boite(Indice("ccam", 0)), Qt::RightButton);
  ASSERT_EQ(enregistrees->details.size(), 1);
  EXPECT_TRUE(enregistrees->details.at(0).startsWith(N("AAAA001|")));
}

TEST_F(DetailAuClavier, LeBoutonDroitSurLaDateDEntentePrealableOuvreLeCalendrier) {
  Acte(0, 1, "AAAA001");
  FrmDetailCCAM& f = Ouvrir();
  f.modele().definirTexte(Indice("epdateccam", 0), N("15/04/2024"));
  enregistrees->calendrier = QDate(2024, 5, 2);
  QTest::mousePress(boite(Indice("epdateccam", 0)), Qt::RightButton);
  EXPECT_EQ(enregistrees->calendriers, QList<QDate>{QDate(2024, 4, 15)});
  EXPECT_EQ(boite(Indice("epdateccam", 0))->text(), N("02/05/2024"));
}

// Enter on a focused button presses that one, not OK.
TEST_F(DetailAuClavier, EntreeSurUnBoutonLePresse) {
  Acte(0, 1, "AAAA001");
  FrmDetailCCAM& f = Ouvrir();
  auto* annuler = qobject_cast<QPushButton*>(f.widget(QLatin1String(detailccam::kAnnuler)));
  ASSERT_TRUE(annuler);
  annuler->setFocus();
  QTest::keyClick(annuler, Qt::Key_Return);
  EXPECT_EQ(f.result(), QDialog::Rejected);
  EXPECT_FALSE(f.isVisible());
}

}  // namespace

namespace {

// The prior-agreement date box selects its whole date on entry, whether by
// a click or from the keyboard.
TEST_F(DetailAuClavier, LaDateDEntentePrealableSeSelectionneALEntree) {
  Acte(0, 1, "AAAA001");
  Ouvrir();
  QLineEdit* date = boite(Indice("epdateccam", 0));
  QLineEdit* dent = boite(Indice("dentccam", 0));
  QLineEdit* ep = boite(Indice("epccam", 0));
  ASSERT_TRUE(date && dent && ep);
  ep->setFocus();
  QTest::keyClicks(ep, N("4"));
  date->setFocus();
  QTest::keyClicks(date, N("15042024"));
  dent->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(date->text(), N("15/04/2024"));
  QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(4, date->height() / 2));
  QApplication::processEvents();
  ASSERT_TRUE(date->hasFocus());
  EXPECT_EQ(date->selectedText(), N("15/04/2024"));
  dent->setFocus();
  QApplication::processEvents();
  date->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(date->selectedText(), N("15/04/2024"));
}

}  // namespace
