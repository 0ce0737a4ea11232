// The detailed entry window offscreen: frames, rows and captions laid out,
// the model shown and the user's typing reaching it, the minimum size kept,
// the place written on close, OK and Cancel.
#include "acts/detail/fenetres/frmdetailccam_qt.h"
#include "acts/detail/geometrie_detail.h"
#include "acts/detail/tests/detail_test.h"

#include "common/profil.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

void taper(QWidget* w, const QString& texte) {
  for (const QChar c : texte) {
    QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &appui);
    QKeyEvent relache(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &relache);
  }
}

class FenetreDetail : public AvecSaisieDetaillee {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char nom[] = "test";
    static char* argv[] = {nom, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    AvecSaisieDetaillee::SetUp();
  }
  std::unique_ptr<FrmDetailCCAM> Fenetre(OuvertureDetail o = {}) {
    auto f = std::make_unique<FrmDetailCCAM>(*ctx, std::move(o), nullptr, std::make_unique<FenetresEnregistrees>());
    f->show();
    QApplication::processEvents();
    return f;
  }
  template <class W>
  W* w(FrmDetailCCAM& f, const char* nom) {
    return qobject_cast<W*>(f.widget(QString::fromLatin1(nom)));
  }
};

TEST_F(FenetreDetail, CadresLignesEtLegendesSurUneLigneNgapEtCcam) {
  Situation();
  Acte(0, 1, "C", false);
  Acte(0, 2, "AAAA001");
  auto f = Fenetre();
  ModeleDetailCCAM& m = f->modele();
  // Width fixed, height at least the minimum: 640 × 433 pixels.
  EXPECT_EQ(f->width(), 640);
  EXPECT_GE(f->height(), 433);
  // The four frames stacked and the complementary one under them.
  for (const char* nom : {"FrameRechCCAM", "FrameNGAP", "FrameCCAM", "FrameInfos"})
    EXPECT_TRUE(w<QGroupBox>(*f, nom)->isVisible()) << nom;
  EXPECT_FALSE(w<QGroupBox>(*f, "Frameexecutant")->isVisible());
  EXPECT_EQ(w<QGroupBox>(*f, "FrameCCAM")->title(), N("Actes Codification Commune des Actes Médicaux (CCAM)"));
  EXPECT_EQ(w<QPushButton>(*f, "Command1")->text(), QStringLiteral("&OK"));
  // The rows fit the frames: at the minimum height one NGAP and one CCAM row,
  // the CCAM frame's rows showing the work line.
  EXPECT_EQ(m.rangeesNGAP(), RangeesPourCadre(m.cadres.value(QStringLiteral("FrameNGAP")).height()));
  EXPECT_EQ(w<QLineEdit>(*f, "presta(0)")->text(), QStringLiteral("C"));
  EXPECT_TRUE(w<QLineEdit>(*f, "presta(0)")->isReadOnly());
  EXPECT_EQ(w<QLineEdit>(*f, "ccam(0)")->text(), QStringLiteral("AAAA001"));
  EXPECT_EQ(w<QLineEdit>(*f, "ccam(0)")->geometry().top(), 420 / 15);
  EXPECT_EQ(w<QLineEdit>(*f, "datprest(0)")->text(), QStringLiteral("01/06/2025"));
  EXPECT_TRUE(w<QLineEdit>(*f, "datprest(0)")->isReadOnly());
  // The focus on selCCAM; "&Réinitialiser la saisie CCAM" first in the tab order, OK next.
  EXPECT_EQ(m.focus(), QStringLiteral("selCCAM"));
  EXPECT_EQ(f->widget(QStringLiteral("Command6"))->nextInFocusChain(), f->widget(QStringLiteral("Command1")));
}

// The command buttons show their captions whole, none over another, the
// window opened on a 1024 x 768 screen (its width is fixed).
TEST_F(FenetreDetail, LesBoutonsMontrentLeurLegendeEntiere) {
  Situation();
  Acte(0, 1, "C", false);
  auto f = Fenetre();
  QList<QPushButton*> boutons;
  for (const char* nom : {"Command6", "Command3", "Command2", "Command1"}) {
    auto* b = w<QPushButton>(*f, nom);
    ASSERT_NE(b, nullptr) << nom;
    ASSERT_TRUE(b->isVisible()) << nom;
    const int voulu = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')) + 8;
    EXPECT_LE(voulu, b->width()) << nom << " « " << b->text().toStdString() << " »";
    EXPECT_GE(b->x(), 0) << nom;
    EXPECT_LE(b->geometry().right(), f->width()) << nom;
    for (QPushButton* autre : boutons) EXPECT_FALSE(b->geometry().intersects(autre->geometry())) << nom;
    boutons << b;
  }
  EXPECT_LE(f->width(), 1024);
}

TEST_F(FenetreDetail, UnRedimensionnementSousLeMinimumEstCorrigeEtPlusHautMontrePlusDeLignes) {
  Situation();
  for (int s = 1; s <= 6; ++s) Acte(0, s, "C", false);
  auto f = Fenetre();
  f->resize(800, 200);
  QApplication::processEvents();
  EXPECT_EQ(f->width(), 640);
  EXPECT_EQ(f->height(), 433);
  const int avant = f->modele().rangeesNGAP();
  f->resize(640, 9000 / 15);
  QApplication::processEvents();
  EXPECT_GT(f->modele().rangeesNGAP(), avant);
  EXPECT_EQ(f->modele().rangeesNGAP(), RangeesPourCadre(f->modele().cadres.value(QStringLiteral("FrameNGAP")).height()));
  // Six lines in fewer rows: the NGAP bar scrolls the NGAP rows only.
  f->resize(640, 433);
  QApplication::processEvents();
  ASSERT_LT(f->modele().rangeesNGAP(), 6);
  EXPECT_TRUE(f->scrlbar()->isVisible());
  f->scrlbar()->setValue(1);
  EXPECT_EQ(f->controleur().decalageNGAP(), 1);
  EXPECT_EQ(w<QLineEdit>(*f, "presta(0)")->text(), QStringLiteral("C"));
  EXPECT_EQ(f->modele().focus(), QStringLiteral("selCCAM"));
}

TEST_F(FenetreDetail, LaFermetureEcritLaPositionEtAnnulerRendLaFeuille) {
  Situation();
  Acte(0, 1, "AAAA001");
  ctx->feuille.saisiefse[0].wald = QStringLiteral("N");
  bool inhibee = true;
  OuvertureDetail o;
  o.finAnalyseInhibee = [&] { inhibee = false; };
  auto f = Fenetre(o);
  f->modele().cliquer(QStringLiteral("Command2"));
  EXPECT_FALSE(f->isVisible());
  EXPECT_FALSE(inhibee);
  for (const char* cle : {"width", "height", "top", "left"})
    EXPECT_FALSE(LireTexte(ctx->fichierinilocal, "detailfseCCAM", cle).isEmpty()) << cle;
  EXPECT_EQ(LireEntier(ctx->fichierinilocal, "detailfseCCAM", "width", 0), 9600);
  EXPECT_EQ(ctx->feuille.saisiefse[0].wald, QStringLiteral("N"));
  // The next opening takes the place back.
  EcrireTexte(ctx->fichierinilocal, "detailfseCCAM", "height", QStringLiteral("9000"));
  auto g = Fenetre();
  EXPECT_EQ(g->height(), 600);
}

TEST_F(FenetreDetail, LaFrappeAtteintLeModeleEtOkEnregistre) {
  Situation();
  Acte(0, 1, "C", false);
  bool recalcule = false;
  OuvertureDetail o;
  o.recalculer = [&] { recalcule = true; };
  auto f = Fenetre(o);
  // The window's OK, not the check: stored without it.
  EcrireTexte(ctx->fichierinilocal, "FORCAGE_DEBUG", "ControleDetailOK", QStringLiteral("1"));
  QLineEdit* ep = w<QLineEdit>(*f, "ep(0)");
  ep->setFocus();
  taper(ep, QStringLiteral("1"));
  EXPECT_EQ(ctx->actes.saisiedetail.lignesDetail.value(0).ep, QStringLiteral("1"));
  // The exoneration box: a number, "R" for 999, anything else 0.
  const struct {
    const char* tape;
    qint16 code;
    const char* montre;
  } just[] = {{"3", 3, "3"}, {"R", 999, "R"}, {"x", 0, "0"}};
  QLineEdit* j = w<QLineEdit>(*f, "just(0)");
  for (const auto& k : just) {
    j->clear();
    taper(j, QString::fromLatin1(k.tape));
    EXPECT_EQ(ctx->actes.saisiedetail.lignesDetail.value(0).codjustif, k.code) << k.tape;
    EXPECT_EQ(j->text(), QString::fromLatin1(k.montre)) << k.tape;
  }
  // The prior-agreement date: digits become a date, a wrong one shows red
  // and the line keeps its date.
  QLineEdit* date = w<QLineEdit>(*f, "epdate(0)");
  taper(date, QStringLiteral("01062025"));
  EXPECT_EQ(date->text(), QStringLiteral("01/06/2025"));
  EXPECT_EQ(ctx->actes.saisiedetail.lignesDetail.value(0).datep, QStringLiteral("01/06/2025"));
  date->clear();
  taper(date, QStringLiteral("32"));
  EXPECT_TRUE(f->modele().c(QStringLiteral("epdate(0)")).rouge);
  EXPECT_EQ(ctx->actes.saisiedetail.lignesDetail.value(0).datep, QStringLiteral("01/06/2025"));
  date->clear();
  taper(date, QStringLiteral("01062025"));
  w<QPushButton>(*f, "Command1")->click();
  EXPECT_TRUE(recalcule);
  EXPECT_EQ(f->result(), QDialog::Accepted);
}

TEST_F(FenetreDetail, LesTouchesDUneLigneNgapOuvrentLesListesEtUnChoixAtteintLaLigne) {
  Situation();
  Acte(0, 1, "C", false);
  auto f = Fenetre();
  QLineEdit* comp = w<QLineEdit>(*f, "comp(0)");
  comp->setFocus();
  // "+" opens the complement's list under the box and is not typed.
  taper(comp, QStringLiteral("+"));
  EXPECT_EQ(comp->text(), QString());
  auto* liste = w<QListWidget>(*f, "List2");
  ASSERT_TRUE(liste);
  EXPECT_TRUE(liste->isVisible());
  EXPECT_GT(liste->y(), comp->mapTo(f.get(), QPoint(0, 0)).y());
  liste->setCurrentRow(2);
  QApplication::processEvents();
  EXPECT_FALSE(liste->isVisible());
  EXPECT_EQ(comp->text(), QStringLiteral("U"));
  EXPECT_EQ(ctx->actes.saisiedetail.lignesDetail.value(0).complementp, QStringLiteral("U"));
  // The agreement code's digit row: "é" is typed as "2".
  QLineEdit* ep = w<QLineEdit>(*f, "ep(0)");
  ep->setFocus();
  taper(ep, QString(QChar(0xE9)));
  EXPECT_EQ(ep->text(), QStringLiteral("2"));
}

}  // namespace

namespace {

// The choice list on the window: a click in a coded field opens it above the
// field with the value ticked and the red items red; a click on an item
// writes its value into the field, which keeps the focus, and hides the list.
TEST_F(FenetreDetail, LesZonesFixesPrennentLeurLongueurALaFrappe) {
  Situation();
  Acte(0, 1, "AAAA001");
  auto f = Fenetre();
  const struct {
    const char* nom;
    const char* tape;
    const char* texte;
  } cas[] = {{"selCCAM", "abcdef", "ABCD"}, {"NoFINESS", "1234567890123456", "12345678901234"}, {"cprevc", "123", "12"}};
  for (const auto& c : cas) {
    QLineEdit* e = w<QLineEdit>(*f, c.nom);
    ASSERT_TRUE(e) << c.nom;
    e->clear();
    taper(e, QString::fromLatin1(c.tape));
    EXPECT_EQ(e->text(), QString::fromLatin1(c.texte)) << c.nom;
  }
  // Text the code writes is not cut.
  f->modele().definirTexte(QStringLiteral("selCCAM"), QStringLiteral("AAAA0"));
  QApplication::processEvents();
  EXPECT_EQ(w<QLineEdit>(*f, "selCCAM")->text(), QStringLiteral("AAAA0"));
}

TEST_F(FenetreDetail, FlechesEtSupprDUneLigneCcamAtteignentLaGrille) {
  Situation();
  for (int s = 1; s <= 3; ++s) Acte(0, s, "AAAA001");
  auto f = Fenetre();
  f->resize(640, 9000 / 15);
  QApplication::processEvents();
  ModeleDetailCCAM& m = f->modele();
  ASSERT_GE(m.rangeesCCAM(), 3);
  const auto touche = [&](const char* nom, Qt::Key k) {
    m.donnerFocus(QString::fromLatin1(nom));
    QApplication::processEvents();
    QKeyEvent appui(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w<QLineEdit>(*f, nom), &appui);
    QApplication::processEvents();
  };
  const struct {
    const char* depart;
    Qt::Key touche;
    const char* focus;
  } cas[] = {{"act(0)", Qt::Key_Down, "act(1)"}, {"mod1(2)", Qt::Key_Up, "mod1(1)"}, {"ccam(2)", Qt::Key_Down, "ccam(3)"}};
  for (const auto& k : cas) {
    touche(k.depart, k.touche);
    EXPECT_EQ(m.focus(), QString::fromLatin1(k.focus)) << k.depart;
  }
  // RE takes the focus with its one character selected, so a typed letter replaces it.
  for (const char* nom : {"RE(1)", "RE(0)"}) {
    m.donnerFocus(QStringLiteral("act(0)"));
    m.donnerFocus(QString::fromLatin1(nom));
    QApplication::processEvents();
    QLineEdit* e = w<QLineEdit>(*f, nom);
    EXPECT_EQ(e->selectionStart(), 0) << nom;
    EXPECT_EQ(e->selectedText(), e->text().left(1)) << nom;
  }
  // Delete empties SC itself.
  m.definirTexte(QStringLiteral("SC(0)"), QStringLiteral("F"));
  touche("SC(0)", Qt::Key_Delete);
  EXPECT_EQ(w<QLineEdit>(*f, "SC(0)")->text(), QString());
}

TEST_F(FenetreDetail, LaListeDeChoixSOuvreAuDessusDuChampEtUnChoixLAtteint) {
  Situation();
  Acte(0, 1, "FFFF006");
  auto f = Fenetre();
  QListWidget* l = f->listeOptions();
  ASSERT_TRUE(l);
  EXPECT_FALSE(l->isVisible());
  QLineEdit* re = w<QLineEdit>(*f, "RE(0)");
  ASSERT_TRUE(re);
  re->setFocus();
  QApplication::processEvents();
  f->modele().cliquer(QStringLiteral("RE(0)"));
  QApplication::processEvents();
  ASSERT_TRUE(l->isVisible());
  ASSERT_EQ(l->count(), 3);
  EXPECT_EQ(l->item(0)->text(), N("(Aucun)"));
  // FFFF006 is of type 3: the blank choice red, O and N black.
  EXPECT_EQ(l->item(0)->foreground().color(), QColor(Qt::red));
  EXPECT_EQ(l->item(1)->foreground().color(), QColor(Qt::black));
  EXPECT_EQ(l->item(0)->checkState(), re->text() == QStringLiteral(" ") ? Qt::Checked : Qt::Unchecked);
  EXPECT_LE(l->geometry().bottom(), re->mapTo(f.get(), QPoint(0, 0)).y() + 1);
  EXPECT_EQ(l->width(), 100);
  // The pick: the field gets "N" and the list hides.
  const QRect r = l->visualItemRect(l->item(2));
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent clic(t, QPointF(r.center()), QPointF(l->viewport()->mapToGlobal(r.center())), Qt::LeftButton,
                     t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(l->viewport(), &clic);
  }
  QApplication::processEvents();
  EXPECT_EQ(f->modele().c(QStringLiteral("RE(0)")).texte, N("N"));
  EXPECT_EQ(re->text(), N("N"));
  EXPECT_FALSE(l->isVisible());
  // "+" typed in the field opens the list and is dropped.
  re->setFocus();
  taper(re, QStringLiteral("+"));
  QApplication::processEvents();
  EXPECT_TRUE(l->isVisible());
  EXPECT_EQ(re->text(), N("N"));
  // The search code box types capitals.
  QLineEdit* sel = w<QLineEdit>(*f, "selCCAM");
  ASSERT_TRUE(sel);
  sel->setFocus();
  sel->clear();
  taper(sel, QStringLiteral("zz1"));
  EXPECT_EQ(f->modele().c(QStringLiteral("selCCAM")).texte, N("ZZ1"));
}

}  // namespace
