// The detailed entry window's CCAM search list offscreen, on the demo
// reference: typed code letters fill the grid a second later, the right
// button's menu adds the act to the invoice, the Ctrl shortcuts, the
// editable keyword box filling its list as it drops down, and the reference
// search button leaving the chosen act selected among the personal acts.
#include "acts/detail/fenetres/frmdetailccam_qt.h"
#include "acts/detail/fenetres/liste_recherche_qt.h"
#include "acts/detail/tests/recherche_test.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

// Sends one key press per character with key code 0, so the letter travels only in the event's
// text and a handler that tests key() would not see it. No release follows.
void appuyerTouches(QWidget* w, const QString& texte) {
  for (const QChar c : texte) {
    QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &appui);
  }
}

// Polls the condition while running the event loop, since the window's timers fire only when
// events are processed. After about 10 seconds it tests a last time, so a failure comes back as
// false instead of hanging the test.
bool Attendre(const std::function<bool()>& fait) {
  QElapsedTimer t;
  t.start();
  while (!fait() && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  return fait();
}

// Each test gets a fresh window. f owns the FenetresRecherche object and rec is a borrowed pointer
// to it, usable only while f lives, through which a test sets the act to return and reads the
// details asked for.
class FenetreRecherche : public AvecSaisieDetaillee {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char nom[] = "test";
    static char* argv[] = {nom, nullptr};
    // QApplication keeps references to argc and argv, hence the statics, and a process may hold
    // only one, so later tests reuse the first.
    if (!QApplication::instance()) new QApplication(argc, argv);
    AvecSaisieDetaillee::SetUp();
    ReferentielDemo();
    Situation();
    // Set before the window is built; the same date ends the string that the Ctrl+D check expects
    // in rec->details.
    ctx->feuille.saisiefse[0].datesaisie = QStringLiteral("01/06/2025");
    auto fen = std::make_unique<FenetresRecherche>();
    rec = fen.get();
    f = std::make_unique<FrmDetailCCAM>(*ctx, OuvertureDetail{}, nullptr, std::move(fen));
    f->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The window was built on *ctx, so it goes before the base fixture takes its own setup down.
    f.reset();
    AvecSaisieDetaillee::TearDown();
  }
  template <class W>
  W* w(const char* nom) {
    return qobject_cast<W*>(f->widget(QString::fromLatin1(nom)));
  }
  // In viewport coordinates, as visualItemRect gives them, which is why the mouse events go to the
  // viewport and not to the list. The row must already have an item in column 0.
  QPoint centre(int ligne) { return f->listrech()->visualItemRect(f->listrech()->item(ligne, 0)).center(); }
  void clic(int ligne, Qt::MouseButton bouton) {
    QWidget* v = f->listrech()->viewport();
    const QPointF p = centre(ligne);
    QMouseEvent appui(QEvent::MouseButtonPress, p, v->mapToGlobal(p), bouton, bouton, Qt::NoModifier);
    QApplication::sendEvent(v, &appui);
    // Unlike the press, a release names its button in button() but no longer in buttons(), hence
    // NoButton.
    QMouseEvent relache(QEvent::MouseButtonRelease, p, v->mapToGlobal(p), bouton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v, &relache);
  }
  QAction* entree(const char* nom) {
    for (QAction* a : f->listrech()->menu()->actions())
      if (a->objectName() == QLatin1String(nom)) return a;
    return nullptr;
  }
  void touche(int cle, Qt::KeyboardModifiers mod) {
    QKeyEvent appui(QEvent::KeyPress, cle, mod);
    QApplication::sendEvent(f->listrech(), &appui);
  }
  std::unique_ptr<FrmDetailCCAM> f;
  FenetresRecherche* rec = nullptr;
};

TEST_F(FenetreRecherche, LesLettresTapeesRemplissentLaGrilleEtLeMenuAjouteLActe) {
  ListeRechercheQt* l = f->listrech();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->parentWidget(), f->widget(QStringLiteral("FrameRechCCAM")));
  EXPECT_TRUE(l->isVisible());
  EXPECT_EQ(l->geometry().topLeft(), QPoint(6, 46));
  EXPECT_EQ(l->horizontalHeaderItem(7)->text(), QStringLiteral("Ref"));
  w<QRadioButton>("Optionrccam(1)")->click();
  EXPECT_EQ(qobject_cast<QGroupBox*>(f->widget(QStringLiteral("FrameRechCCAM")))->title(),
            N("Recherche des actes CCAM [Tous]"));
  w<QLineEdit>("selCCAM")->setFocus();
  appuyerTouches(w<QLineEdit>("selCCAM"), QStringLiteral("zz"));
  EXPECT_EQ(f->modele().c(QStringLiteral("selCCAM")).texte, QStringLiteral("ZZ"));
  // The list fills from a timer, not within the key press, so the rows have to be waited for.
  // ASSERT stops the test on failure, as the items read next would be null in an empty grid.
  ASSERT_TRUE(Attendre([&] { return l->rowCount() > 1; }));
  EXPECT_EQ(l->item(0, 3)->text(), QStringLiteral("ZZZX261"));
  EXPECT_EQ(l->item(0, 0)->text(), QStringLiteral("+"));
  EXPECT_EQ(l->item(0, 0)->background().color(), QColor(192, 255, 192));
  EXPECT_TRUE(l->item(0, 8)->textAlignment() & Qt::AlignRight);
  // The right button: the menu of the row, the mode 1 items.
  clic(0, Qt::RightButton);
  EXPECT_TRUE(l->menu()->isVisible());
  EXPECT_TRUE(entree("RECH_mnuActe_AjouterPerso")->isVisible());
  EXPECT_FALSE(entree("RECH_mnuActe_SupprimerPerso")->isVisible());
  EXPECT_FALSE(entree("RECH_mnuActe_ModifierMontant")->isVisible());
  EXPECT_EQ(entree("RECH_mnuActe_AjouterFacture")->text(), N("Ajouter cet acte à la facture\tCtrl+A"));
  // trigger() runs the action without a click and leaves the menu open, so it is hidden by hand
  // before the list gets more mouse events.
  entree("RECH_mnuActe_AjouterFacture")->trigger();
  l->menu()->hide();
  EXPECT_EQ(w<QLineEdit>("ccam(0)")->text(), QStringLiteral("ZZZX261"));
  // Ctrl then D on the second row: its detail, once.
  clic(1, Qt::LeftButton);
  // D without Ctrl comes first and must open nothing: rec->details is expected to hold a single
  // entry after both presses.
  touche(Qt::Key_D, Qt::NoModifier);
  touche(Qt::Key_Control, Qt::ControlModifier);
  EXPECT_EQ(f->controleur().recherche().toucheCtrl(), QStringLiteral("CTRL"));
  EXPECT_EQ(f->controleur().recherche().grille().ligne, 2);
  touche(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(rec->details, QStringList{N("ZZZX262|1|0|571|01/06/2025")});
  // A double click adds the act too.
  QWidget* v = l->viewport();
  const QPointF p = centre(2);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, p, v->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(v, &dbl);
  // One line from the menu and one from the double click; asking for the detail added none.
  EXPECT_EQ(ctx->actes.saisiedetail.lignesCCAM.size(), 2);
}

TEST_F(FenetreRecherche, LEnteteDonneLesBullesDeSesColonnes) {
  ListeRechercheQt* l = f->listrech();
  QWidget* v = l->horizontalHeader()->viewport();
  const auto survoler = [&](int colonne) {
    // Two pixels inside the section's left edge, so that the point falls in the wanted column and
    // not on its border.
    const QPoint p(l->horizontalHeader()->sectionViewportPosition(colonne) + 2, 3);
    QHelpEvent e(QEvent::ToolTip, p, v->mapToGlobal(p));
    QApplication::sendEvent(v, &e);
    return f->controleur().recherche().grille().bulle;
  };
  EXPECT_EQ(survoler(0), N("+=Autorisé pour votre spécialité"));
  EXPECT_EQ(survoler(3), N("Code de l'acte"));
  EXPECT_EQ(survoler(7), N("+=- : Montant supérieur/égal/inférieur au montant du référentiel   ! : Référentiel "
                           "modifié   ? : Acte non trouvé dans le référentiel à cette date"));
  EXPECT_EQ(survoler(8), N("Montant"));
  // Column 9 keeps the tooltip shown before.
  EXPECT_EQ(survoler(9), N("Montant"));
}

TEST_F(FenetreRecherche, LaZoneMotCleEstTapeeEtDerouleSaListe) {
  // The window is already open, so the entries found below show that the keywords are read from
  // the table after that.
  for (const char* mc : {"RACHIS", "RADIO", "THORAX"})
    ctx->bases->executer(QStringLiteral("insert into CCAM_MotsCles (mc) values (?)"), {N(mc)});
  auto* combo = w<QComboBox>("Combmc");
  ASSERT_TRUE(combo->isEditable());
  QKeyEvent r(QEvent::KeyPress, Qt::Key_R, Qt::NoModifier, QStringLiteral("R"));
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("A"));
  QApplication::sendEvent(combo->lineEdit(), &r);
  QApplication::sendEvent(combo->lineEdit(), &a);
  EXPECT_EQ(f->modele().c(QStringLiteral("Combmc")).texte, QStringLiteral("RA"));
  EXPECT_TRUE(f->controleur().recherche().minuterie().isActive());
  QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
  QApplication::sendEvent(combo, &f4);
  QApplication::processEvents();
  combo->hidePopup();
  // RACHIS and RADIO start with RA. THORAX contains RA too, so a count of 2 shows that the typed
  // text is matched at the start of the keyword only.
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(1), QStringLiteral("RADIO"));
  EXPECT_EQ(combo->currentText(), QStringLiteral("RA"));
}

TEST_F(FenetreRecherche, LaRechercheReferentielLaisseLActeChoisiSelectionneDansPers) {
  w<QRadioButton>("Optionrccam(1)")->click();
  // The act the reference search returns once Command5 is clicked; its amount 45.5 must come out
  // as 45,50 in column 8.
  rec->choix = {QStringLiteral("ZZZX262"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("Ponction"),
                QStringLiteral("Ponction du rachis"), m("45.5")};
  w<QPushButton>("Command5")->click();
  EXPECT_TRUE(w<QRadioButton>("Optionrccam(3)")->isChecked());
  ListeRechercheQt* l = f->listrech();
  ASSERT_EQ(l->rowCount(), 1);
  EXPECT_EQ(l->currentRow(), 0);
  EXPECT_EQ(l->item(0, 3)->text(), QStringLiteral("ZZZX262"));
  EXPECT_EQ(l->item(0, 8)->text(), QStringLiteral("45,50"));
  EXPECT_TRUE(l->item(0, 0)->isSelected());
  // No second load follows.
  EXPECT_FALSE(f->controleur().recherche().minuterie().isActive());
}

}  // namespace
