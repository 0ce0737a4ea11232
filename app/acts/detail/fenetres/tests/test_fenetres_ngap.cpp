// The detailed entry window's NGAP rows offscreen, with the program's own
// windows: the tooth chart on nomenc's right button and on the "Dent" header,
// frmInfosCompPresta from plusngap, the header clicks and the lists that take
// no focus, so a pick reaches the box before its focus loss hides the list.
#include "acts/detail/fenetres/frmdetailccam_qt.h"
#include "acts/detail/tests/detail_test.h"
#include "common/tests/modal_scripte.h"

#include "caresheet/donnees_feuille.h"
#include "caresheet/formsoin/montant_local.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

// Sends the press and release straight to the widget, so its handlers run inside sendEvent: when
// the press opens a modal dialog, the call comes back only once that dialog has closed.
void cliquer(QWidget* w, Qt::MouseButton bouton, QPoint ou = {}) {
  // A null point means the widget's centre; QPoint(0, 0) is null too, so the very corner cannot be
  // asked for.
  if (ou.isNull()) ou = w->rect().center();
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // As with a real mouse, the held buttons include the clicked one at the press and no longer at
    // the release.
    QMouseEvent e(t, QPointF(ou), QPointF(w->mapToGlobal(ou)), bouton,
                  t == QEvent::MouseButtonPress ? bouton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  QApplication::processEvents();
}

class FenetresNGAP : public AvecSaisieDetaillee {
 protected:
  void SetUp() override {
    // QApplication keeps references to argc and argv for its whole life, hence the statics; it is
    // created once per process and shared by the tests that follow.
    static int argc = 1;
    static char nom[] = "test";
    static char* argv[] = {nom, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    AvecSaisieDetaillee::SetUp();
    Situation();
  }
  // Puts an NGAP line on the sheet: 1 x 1 x 20 gives the 20 paid and the base of 20. The reference
  // returned lets a test alter the line before it opens the window.
  sheet::prestation_facturee& NGAP(const char* code) {
    sheet::prestation_facturee& p = Acte(0, 1, code, false);
    p.quantite = Decimal::Entier(1);
    p.coefficient = Decimal::Entier(1);
    p.prixunitaire = Decimal::Entier(20);
    p.montantpaye = m("20");
    p.baseremb = m("20");
    p.tauxremb = 70;
    return p;
  }
  // The window with the program's own windows (no test stand-ins).
  std::unique_ptr<FrmDetailCCAM> Fenetre() {
    // The events are run before the window is handed over, so that it is shown and laid out when a
    // test reads positions or sends clicks.
    auto f = std::make_unique<FrmDetailCCAM>(*ctx, OuvertureDetail{}, nullptr);
    f->show();
    QApplication::processEvents();
    return f;
  }
  template <class W>
  W* w(FrmDetailCCAM& f, const QString& nom) {
    // Null when the name is unknown or the widget is of another type.
    return qobject_cast<W*>(f.widget(nom));
  }
  // The first NGAP line of the entry's working data, looked up at each call; checked beside the
  // box, it shows that a change went past the display.
  const lignedetailNGAP& L() { return ctx->actes.saisiedetail.lignesDetail[0]; }
};

TEST_F(FenetresNGAP, SchemaDentaireAuBoutonDroitEtSurLEntete) {
  ctx->cartes.cps.situcps[1].champ[13] = "19";
  // The line starts with tooth 11, so the 38 found later can only come from the chart.
  NGAP("ZZQ").detaildent = QStringLiteral("11");
  auto f = Fenetre();
  QLineEdit* nomenc = w<QLineEdit>(*f, Indice("nomenc", 0));
  ASSERT_TRUE(nomenc);
  QString titre;
  QPoint coin;
  // Armed before the click, because the click blocks while the chart is open; the script runs
  // meanwhile and leaves its findings in titre and coin.
  velorand::test::jouerModal({[&](QWidget* d) {
    titre = d->windowTitle();
    coin = d->pos();
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->text() == QLatin1String("38")) b->click();
  }});
  cliquer(nomenc, Qt::RightButton);
  EXPECT_EQ(titre, QStringLiteral("SCHEMA DES DENTS"));
  // Over the grid: at presta(0)'s left.
  EXPECT_EQ(coin.x(), w<QLineEdit>(*f, Indice("presta", 0))->mapToGlobal(QPoint()).x());
  EXPECT_EQ(nomenc->text(), QStringLiteral("38"));
  EXPECT_EQ(L().detaildent, QStringLiteral("38"));
  // The header "Dent": the chart for the top row; closed without a tooth.
  QLabel* entete = w<QLabel>(*f, Indice("Label1", 1));
  ASSERT_TRUE(entete);
  EXPECT_EQ(entete->text(), QStringLiteral("Dent"));
  // Emptied so that the next check cannot pass on the first chart's title.
  titre.clear();
  velorand::test::jouerModal({[&](QWidget* d) {
    titre = d->objectName();
    d->close();
  }});
  cliquer(entete, Qt::LeftButton);
  EXPECT_EQ(titre, QStringLiteral("Formdent"));
  // Closing the chart without a pick leaves the earlier 38 in the line.
  EXPECT_EQ(L().detaildent, QStringLiteral("38"));
}

TEST_F(FenetresNGAP, LesDonneesSupplementairesForcentLeMontantAmoEtLeBoutonPasseAuRouge) {
  NGAP("C");
  auto f = Fenetre();
  QPushButton* plus = w<QPushButton>(*f, Indice("plusngap", 0));
  ASSERT_TRUE(plus);
  QString titre;
  velorand::test::jouerModal({[&](QWidget* d) {
    titre = d->windowTitle();
    // click() acts as the user does and emits clicked, which setChecked() would not.
    d->findChild<QCheckBox*>(QStringLiteral("cbForcageAMO"))->click();
    auto* montant = d->findChild<QLineEdit*>(QStringLiteral("tbMontantForce"));
    montant->setText(caresheet::MontantLocal(m("5")));
    // setText() emits textChanged but not textEdited, so the signal that stands for typing is
    // emitted by hand.
    emit montant->textEdited(montant->text());
    d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  }});
  plus->click();
  QApplication::processEvents();
  EXPECT_EQ(titre, N("Informations complémentaires pour la prestation NGAP : C"));
  EXPECT_TRUE(f->modele().c(Indice("plusngap", 0)).rouge);
  EXPECT_TRUE(f->controleur().copie().emplacements.value(1).forcageacteNGAP.contient(QStringLiteral("5")));
  // The 5 typed in the dialog is now the amount in the controller's copy, at place 1, where NGAP()
  // put the line.
  EXPECT_EQ(f->controleur().copie().emplacements.value(1).rembamo, m("5"));
  // Annuler in it changes nothing.
  velorand::test::jouerModal({[&](QWidget* d) { d->findChild<QPushButton*>(QStringLiteral("Command2"))->click(); }});
  // The second opening is cancelled: the button stays red because the forcing stored by the first
  // one is kept.
  plus->click();
  QApplication::processEvents();
  EXPECT_TRUE(f->modele().c(Indice("plusngap", 0)).rouge);
}

TEST_F(FenetresNGAP, ClicDEnteteEtChoixALaSourisAtteignentLaZone) {
  NGAP("C");
  auto f = Fenetre();
  QLineEdit* comp = w<QLineEdit>(*f, Indice("comp", 0));
  // The box has the focus before its list opens, so the check after the pick can tell that it
  // never lost it for good.
  comp->setFocus();
  QApplication::processEvents();
  // "CP": the complement's list under the top row's box.
  cliquer(w<QLabel>(*f, Indice("Label1", 8)), Qt::LeftButton);
  auto* liste = w<QListWidget>(*f, QStringLiteral("List2"));
  ASSERT_TRUE(liste->isVisible());
  EXPECT_EQ(liste->focusPolicy(), Qt::NoFocus);
  // A click on an item: written into the box, which kept the focus.
  const QRect r = liste->visualItemRect(liste->item(2));
  // Item rectangles are in the viewport's coordinates, so the click goes to the viewport and not
  // to the list itself.
  cliquer(liste->viewport(), Qt::LeftButton, r.center());
  EXPECT_FALSE(liste->isVisible());
  EXPECT_EQ(comp->text(), QStringLiteral("U"));
  EXPECT_EQ(L().complementp, QStringLiteral("U"));
  EXPECT_TRUE(comp->hasFocus());
  // "QD" by the mouse on the box: refilled; the focus leaving hides it.
  QLineEdit* qd = w<QLineEdit>(*f, Indice("qd", 0));
  qd->setFocus();
  cliquer(qd, Qt::LeftButton);
  auto* qualificatifs = w<QListWidget>(*f, QStringLiteral("List3"));
  ASSERT_TRUE(qualificatifs->isVisible());
  // An exact count: a fill that added to the items already there would give more than 6.
  EXPECT_EQ(qualificatifs->count(), 6);
  // 4300 / 15 is 286.67, rounded to 287 pixels.
  EXPECT_EQ(qualificatifs->width(), 287);  // 4300 twips
  w<QLineEdit>(*f, Indice("montant", 0))->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(qualificatifs->isVisible());
}

}  // namespace

// Same dialog as for an NGAP line, opened from a CCAM row; the result is read in the work line,
// and a second opening takes the forcing away.
TEST_F(FenetresNGAP, LesDonneesSupplementairesDUneLigneCcamForcentSonMontantAmo) {
  ctx->cartes.praticien.idpscourant = 1;
  ActeLocal("LOCA001", "30", "ATM");
  NGAP("C");  // the line and its care date
  auto f = Fenetre();
  // The value left here is not looked at; the count of CCAM lines below tells whether the act was
  // added.
  bool inconnu = true;
  f->controleur().DETCCAM_AjouterPrestationManuel(QStringLiteral("LOCA001"), std::nullopt,
                                                  f->controleur().activiteDefaut(), f->controleur().phaseDefaut(),
                                                  inconnu);
  QApplication::processEvents();
  ASSERT_EQ(ctx->actes.saisiedetail.lignesCCAM.size(), 1);
  // A reference kept across both dialogs: it holds only while no line is added to or removed from
  // lignesCCAM.
  const lignetravailCCAM& l = ctx->actes.saisiedetail.lignesCCAM[0];
  QPushButton* plus = w<QPushButton>(*f, Indice("plusccam", 0));
  ASSERT_TRUE(plus);
  QString titre;
  velorand::test::jouerModal({[&](QWidget* d) {
    titre = d->windowTitle();
    d->findChild<QCheckBox*>(QStringLiteral("cbForcageAMO"))->click();
    auto* montant = d->findChild<QLineEdit*>(QStringLiteral("tbMontantForce"));
    montant->setText(caresheet::MontantLocal(m("5")));
    emit montant->textEdited(montant->text());
    d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  }});
  plus->click();
  QApplication::processEvents();
  EXPECT_EQ(titre, N("Informations complémentaires pour la prestation CCAM : LOCA001"));
  // Entry 4 is the flag that goes with the forced AMO amount: set here with the 5, cleared once
  // the box is unticked.
  EXPECT_TRUE(l.donneeforcee[4]);
  EXPECT_EQ(l.rembamo, m("5"));
  EXPECT_TRUE(f->modele().c(Indice("plusccam", 0)).rouge);
  // Unticked and OK: the computed amount back, the forcing gone.
  velorand::test::jouerModal({[&](QWidget* d) {
    // The box opens ticked because the forcing was stored, so one click unticks it; on a box
    // opened unticked the same click would force again.
    d->findChild<QCheckBox*>(QStringLiteral("cbForcageAMO"))->click();
    d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  }});
  plus->click();
  QApplication::processEvents();
  EXPECT_FALSE(l.donneeforcee[4]);
  EXPECT_FALSE(f->modele().c(Indice("plusccam", 0)).rouge);
}
