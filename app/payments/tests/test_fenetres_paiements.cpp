// The payments window (frmreg) and the change calculator (FrmFrEu) under
// QT_QPA_PLATFORM=offscreen, with the list of a sheet's payments, the
// calculation and the keys Enter and Escape as tables of cases.
#include "velorand_application.h"
#include "payments/fenetres/frmfreu.h"
#include "payments/fenetres/frmreg.h"
#include "caresheet/reglements/liste_reglements.h"
#include "payments/rendu_monnaie.h"
#include "common/profil.h"
#include "velorand_testing.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::payments;

namespace {

QApplication& Application() {
  return velorand::testing::ApplicationTests();
}

class Francais : public ::testing::Test {
 protected:
  Francais() {
    Application();
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  }
  ~Francais() override { QLocale::setDefault(QLocale::c()); }
};

TEST(Rendu, CalculEnTable) {
  struct Cas {
    const char *facture, *donne;
    bool fF, dF;
    bool du;
    const char *euros, *francs;
  };
  const Cas cas[] = {
      {"20", "20", false, false, false, "Montant à rendre au patient en Euro(s) 0,00", "Montant à rendre au patient en Franc(s) 0,00"},
      {"20", "200", false, true, false, "Montant à rendre au patient en Euro(s) 10,49", "Montant à rendre au patient en Franc(s) 68,81"},
      {"100", "15,24", true, false, true, "Montant du par le patient en Euro(s) 0,00", "Montant du par le patient en Franc(s) 0,00"},
      {"20", "100", false, true, true, "Montant du par le patient en Euro(s) -4,76", "Montant du par le patient en Franc(s) -31,19"},
      {"100", "", true, true, true, "Montant du par le patient en Euro(s) -15,24", "Montant du par le patient en Franc(s) -100,00"},
      // A third decimal typed: halves up, as every amount.
      {"20", "21,005", false, false, false, "Montant à rendre au patient en Euro(s) 1,01", "Montant à rendre au patient en Franc(s) 6,59"},
  };
  for (const Cas& c : cas) {
    const auto r = CalculerRendu(QString::fromUtf8(c.facture), c.fF, QString::fromUtf8(c.donne), c.dF, QLatin1Char(','));
    ASSERT_TRUE(r.has_value()) << c.facture << " " << c.donne;
    EXPECT_EQ(r->du, c.du) << c.facture << " " << c.donne;
    EXPECT_EQ(r->euros, QString::fromUtf8(c.euros));
    EXPECT_EQ(r->francs, QString::fromUtf8(c.francs));
  }
  EXPECT_FALSE(CalculerRendu(QStringLiteral("abc"), false, QStringLiteral("1"), false, QLatin1Char(',')));
  EXPECT_TRUE(CNumeric(QString()));
  EXPECT_TRUE(CNumeric(QStringLiteral("12,5.")));
  EXPECT_FALSE(CNumeric(QStringLiteral("-1")));
  EXPECT_FALSE(MontantsUtilisables(QStringLiteral("12"), QString(), QLatin1Char(',')));
  EXPECT_EQ(MontantFactureInitial(QStringLiteral("12,5"), QLatin1Char(',')), QStringLiteral("12,50"));
  EXPECT_EQ(MontantFactureInitial(QString(), QLatin1Char(',')), QString());
}

TEST_F(Francais, CalculatriceALEcran) {
  FrmFrEu f(QStringLiteral("20,00"), false);
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Gestion des règlements Francs/Euros"));
  EXPECT_EQ(f.TxtMonFac->text(), QStringLiteral("20,00"));
  EXPECT_TRUE(f.OptEf->isChecked());
  EXPECT_TRUE(f.OptFd->isChecked());  // the amount given defaults to the other currency
  EXPECT_FALSE(f.CmdCalcul->isEnabled());
  f.TxtMonDon->setText(QStringLiteral("200"));
  EXPECT_TRUE(f.CmdCalcul->isEnabled());
  EXPECT_EQ(f.LblRE->text(), QStringLiteral("Montant à rendre au patient en Euro(s) 10,49"));
  // A currency option recomputes at once.
  f.OptEd->click();
  EXPECT_EQ(f.LblRE->text(), QStringLiteral("Montant à rendre au patient en Euro(s) 180,00"));
  // A letter: no calculation, the results keep their text.
  f.TxtMonDon->setText(QStringLiteral("2a"));
  EXPECT_FALSE(f.CmdCalcul->isEnabled());
  EXPECT_EQ(f.LblRE->text(), QStringLiteral("Montant à rendre au patient en Euro(s) 180,00"));
  // A point typed becomes a comma.
  f.TxtMonDon->setText(QStringLiteral("12."));
  EXPECT_EQ(f.TxtMonDon->text(), QStringLiteral("12,"));
  EXPECT_TRUE(f.LblRE->text().endsWith(QStringLiteral("-8,00")));
  f.CmdReinit->click();
  EXPECT_TRUE(f.TxtMonFac->text().isEmpty());
  EXPECT_TRUE(f.LblRE->text().isEmpty());
  f.TxtMonFac->setText(QStringLiteral("5"));
  EXPECT_TRUE(f.LblRE->text().isEmpty());

  // Payments in francs on the sheet; an amount box that is no number: an empty box.
  FrmFrEu g(QString(), true);
  EXPECT_TRUE(g.OptFf->isChecked());
  EXPECT_TRUE(g.OptEd->isChecked());
  EXPECT_TRUE(g.TxtMonFac->text().isEmpty());
}

TEST_F(Francais, ReglementsDeLaFeuille) {
  velorand::testing::TempWorkspace espace;
  const QString ini = QString::fromStdString(espace.path("etc/vlsoin.ini"));
  velorand::testing::writeFile(espace.path("etc/vlsoin.ini"), "[reglements]\nwidth=6000\n");
  const QStringList modes{QStringLiteral("Espèces"), QStringLiteral("Chèque")};
  EXPECT_EQ(caresheet::ListeReglements({}, caresheet::LibellesPayeurs(), modes, QLatin1Char(',')),
            QStringList{QStringLiteral("Aucun règlement enregistré")});
  caresheet::LigneReglement l;
  l.codepayeur = caresheet::payeurs::PatientSuivant;
  l.indexmode = 1;
  l.montant = Montant::DepuisCentimes(1250);
  l.banquepayeur = QStringLiteral("CIC");
  const QStringList items = caresheet::ListeReglements({l}, caresheet::LibellesPayeurs(), modes, QLatin1Char(','));
  EXPECT_EQ(items, QStringList{QStringLiteral("Paiement patient suivant  Chèque\t  12,50\t\tCIC")});

  {
    FrmReg f(items, ini);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Règlement feuille de soins"));
    EXPECT_EQ(f.List1->count(), 1);
    EXPECT_FALSE(f.Command2->isEnabled());
    EXPECT_EQ(f.width(), 400);
    f.show();
    f.resize(420, 300);
    f.Command1->click();
  }
  EXPECT_EQ(LireEntier(ini, "reglements", "width", 0), 420 * 15);
  {
    // Closed while maximised: the place stays as it was.
    FrmReg f(items, ini);
    f.showMaximized();
    f.close();
  }
  EXPECT_EQ(LireEntier(ini, "reglements", "width", 0), 420 * 15);
}

// Enter and Escape in the calculator and the sheet's payments. The
// calculator's default button is its hidden "&Calculer": Enter in a box or
// on an option presses nothing (the amounts stay, the window stays); Enter on
// a focused button presses it; it has no cancel button: Escape leaves it open.
// The payments' "&OK" is the default and cancel
// button: Enter and Escape close.
TEST_F(Francais, EntreeEtEchapDansLaCalculatriceEtLesReglements) {
  struct Cas {
    const char* nom;
    std::function<QWidget*(FrmFrEu&)> cible;
    Qt::Key touche;
    bool fermee;
    const char* donne;  // the amount given after the key
  };
  const Cas calculatrice[] = {
      {"Entrée dans le montant facturé", [](FrmFrEu& f) { return f.TxtMonFac; }, Qt::Key_Return, false, "200"},
      {"Entrée du pavé dans le montant donné", [](FrmFrEu& f) { return f.TxtMonDon; }, Qt::Key_Enter, false, "200"},
      {"Entrée sur une option", [](FrmFrEu& f) { return f.OptFd; }, Qt::Key_Return, false, "200"},
      {"Entrée sur Réinitialiser", [](FrmFrEu& f) { return f.CmdReinit; }, Qt::Key_Return, false, ""},
      {"Entrée sur Fermer", [](FrmFrEu& f) { return f.CmdFermer; }, Qt::Key_Return, true, "200"},
      {"Echap dans le montant donné", [](FrmFrEu& f) { return f.TxtMonDon; }, Qt::Key_Escape, false, "200"},
  };
  for (const Cas& c : calculatrice) {
    FrmFrEu f(QStringLiteral("20,00"), false);
    f.show();
    f.TxtMonDon->setText(QStringLiteral("200"));
    QWidget* cible = c.cible(f);
    cible->setFocus();
    QTest::keyClick(cible, c.touche);
    EXPECT_EQ(!f.isVisible(), c.fermee) << c.nom;
    EXPECT_EQ(f.TxtMonDon->text(), QString::fromUtf8(c.donne)) << c.nom;
  }
  velorand::testing::TempWorkspace espace;
  const QString ini = QString::fromStdString(espace.path("etc/vlsoin.ini"));
  for (const Qt::Key touche : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    FrmReg f({QStringLiteral("Aucun règlement enregistré")}, ini);
    f.show();
    f.List1->setFocus();
    QTest::keyClick(f.List1, touche);
    EXPECT_FALSE(f.isVisible()) << touche;
  }
}

}  // namespace
