// The two CCAM error dialogs (frmForcage of the detailed entry,
// frmControleComplet of the invoice's full control) driven with the mouse
// and the keyboard, offscreen: the ticks and the buttons reach the force
// flags, Enter and Escape close through "Fermer", a click on an item puts
// its text in its list's tooltip.
#include "velorand_application.h"
#include "velorand_dossiers.h"

#include "acts/detail/fenetres/forcage_detail_qt.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "invoice/fenetres/frmcontrolecomplet.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace velorand;

namespace {

// Two errors that may be forced (indexes 0 and 1), one to correct (2).
struct DialogueErreurs {
  virtual ~DialogueErreurs() = default;
  virtual acts::CadreErreursCCAM& fenetre() = 0;
  // Read from the data the dialog was given, not from its check boxes, so a tick that never
  // reaches the force flags is caught.
  virtual QList<bool> forces() const = 0;
};

// The references point into essai, so it is declared first; f is last, and the window is destroyed
// before the context it was given.
struct AvecForcage : DialogueErreurs {
  velorand::testing::ContexteEssai essai;
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  std::unique_ptr<acts::FrmForcage> f;
  AvecForcage(const QString& racine, const QString& ini) : essai({.racine = racine.toStdString()}) {
    ctx.fichierinilocal = ini;
    ctx.actes.saisiedetail.lignesCCAM.resize(1);
    // Taken after the resize, which could move the lines and leave the reference dangling.
    auto& c = ctx.actes.saisiedetail.lignesCCAM[0].controles;
    const char* codes[] = {"CC8", "CC9", "RC6"};
    for (int i = 0; i < 3; ++i) {
      // Controls are filled from index 1, so error 0 is controles[1]. The ErreurCCAM entry carries
      // that same index, which is how code and label meet in one item: index 3 gives "RC6 - Erreur
      // 2".
      c[static_cast<std::size_t>(i + 1)].code = QLatin1String(codes[i]);
      c[static_cast<std::size_t>(i + 1)].forcable = i < 2;
      ctx.actes.erreursCCAM << ErreurCCAM{1, i + 1, QStringLiteral("Erreur %1").arg(i)};
    }
    // Built once the context holds the errors, as the window is given nothing else to fill its
    // lists from.
    f = std::make_unique<acts::FrmForcage>(ctx);
  }
  acts::CadreErreursCCAM& fenetre() override { return *f; }
  QList<bool> forces() const override {
    const auto& c = ctx.actes.saisiedetail.lignesCCAM[0].controles;
    return {c[1].force, c[2].force, c[3].force};
  }
};

struct AvecControleComplet : DialogueErreurs {
  // Declared before f: the dialog writes its ticks into this very list, which forces() reads back,
  // so the list must outlive the window.
  QList<invoice::ErreurSRT> erreurs;
  std::unique_ptr<invoice::FrmControleComplet> f;
  AvecControleComplet(const QString&, const QString& ini) {
    const char* codes[] = {"CC8", "CC9", "CCAM-9"};
    for (int i = 0; i < 3; ++i) {
      invoice::ErreurSRT e;
      e.code = QLatin1String(codes[i]);
      e.libelle = QStringLiteral("Erreur %1").arg(i);
      e.forcable = i < 2;
      erreurs << e;
    }
    f = std::make_unique<invoice::FrmControleComplet>(erreurs, ini);
  }
  acts::CadreErreursCCAM& fenetre() override { return *f; }
  QList<bool> forces() const override { return {erreurs[0].aforcer, erreurs[1].aforcer, erreurs[2].aforcer}; }
};

// Where the check box of an item is drawn.
QPoint CaseDeLErreur(QTreeWidget* l, QTreeWidgetItem* item) {
  // Asks the style for the position instead of assuming one, so the click lands on the box under
  // whatever style the tests run with. The window must be shown first, so that the item is laid
  // out and has a valid rectangle.
  QStyleOptionViewItem o;
  o.initFrom(l->viewport());
  o.rect = l->visualItemRect(item);
  // Without the check flag the style gives no rectangle for the box; the text and its flag let it
  // lay the row out as it is drawn.
  o.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  o.text = item->text(0);
  o.checkState = item->checkState(0);
  return l->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, l).center();
}

void CliquerErreur(QTreeWidget* l, int ligne, bool double_ = false) {
  // The middle of the row is clear of the check box, so this click changes the tooltip and no
  // force flag.
  const QPoint p = l->visualItemRect(l->topLevelItem(ligne)).center();
  QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, p);
  if (double_) QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, p);
}

void FocusSur(QWidget* w) {
  w->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
}

// Makes the item current without a mouse click, so the tooltip stays empty in the keyboard cases.
void ListeAuClavier(QTreeWidget* l, int ligne) {
  FocusSur(l);
  l->setCurrentItem(l->topLevelItem(ligne));
}

struct CasDialogue {
  const char* nom;
  bool seulementForcage;  // Command4 is frmForcage's
  std::function<void(acts::CadreErreursCCAM&)> faire;
  // Expected flags in the order of the errors; the third, which may not be forced, stays false in
  // every case.
  QList<bool> forces;
  bool fermee;
  int bulleNF = -1, bulleF = -1;  // the item whose text each list's tooltip shows after; -1: none
};

class DialoguesErreursCCAM : public ::testing::Test {
 protected:
  void SetUp() override { velorand::testing::ApplicationTests(); }
  velorand::testing::TempWorkspace ws_;
};

TEST_F(DialoguesErreursCCAM, SourisEtClavier) {
  using F = acts::CadreErreursCCAM;
  const QList<CasDialogue> cas = {
      {"clic sur la case", false, [](F& f) { QTest::mouseClick(f.listF->viewport(), Qt::LeftButton, Qt::NoModifier,
                                                               CaseDeLErreur(f.listF, f.listF->topLevelItem(1))); },
       {false, true, false}, false, -1, 1},
      {"clic deux fois sur la case", false,
       [](F& f) {
         for (int i = 0; i < 2; ++i)
           QTest::mouseClick(f.listF->viewport(), Qt::LeftButton, Qt::NoModifier,
                             CaseDeLErreur(f.listF, f.listF->topLevelItem(0)));
       },
       {false, false, false}, false, -1, 0},
      {"espace sur l'erreur", false, [](F& f) { ListeAuClavier(f.listF, 0); QTest::keyClick(f.listF, Qt::Key_Space); },
       {true, false, false}, false, -1, -1},
      {"clic sur un libellé à corriger", false, [](F& f) { CliquerErreur(f.listNF, 0); }, {false, false, false}, false, 0, -1},
      {"double-clic sur un libellé", false, [](F& f) { CliquerErreur(f.listF, 0, true); }, {false, false, false}, false, -1,
       0},
      {"espace sur Cocher", false, [](F& f) { FocusSur(f.Command2); QTest::keyClick(f.Command2, Qt::Key_Space); }, {true, true, false}, false, -1, -1},
      {"Cocher puis une décochée à la souris", false,
       [](F& f) {
         // Cocher gives {true, true, false}, then the click on the first box takes its tick off,
         // leaving {false, true, false}. The tooltip comes from that click alone.
         QTest::mouseClick(f.Command2, Qt::LeftButton);
         QTest::mouseClick(f.listF->viewport(), Qt::LeftButton, Qt::NoModifier,
                           CaseDeLErreur(f.listF, f.listF->topLevelItem(0)));
       },
       {false, true, false}, false, -1, 0},
      {"Entrée sur Cocher puis espace sur Décocher", false,
       [](F& f) {
         FocusSur(f.Command2);
         QTest::keyClick(f.Command2, Qt::Key_Return);
         FocusSur(f.Command3);
         QTest::keyClick(f.Command3, Qt::Key_Space);
       },
       {false, false, false}, false, -1, -1},
      {"Entrée sur Cocher", false, [](F& f) { FocusSur(f.Command2); QTest::keyClick(f.Command2, Qt::Key_Return); },
       {true, true, false}, false, -1, -1},
      {"Entrée sur Décocher après Cocher", false,
       [](F& f) {
         // Ticks both first, so that the expected all-false result can only come from Décocher.
         f.Command2->click();
         FocusSur(f.Command3);
         QTest::keyClick(f.Command3, Qt::Key_Enter);
       },
       {false, false, false}, false, -1, -1},
      {"Entrée sur Cocher Toutes et fermer", true, [](F& f) { FocusSur(f.Command4); QTest::keyClick(f.Command4, Qt::Key_Return); },
       {true, true, false}, true, -1, -1},
      {"clic sur Cocher Toutes et fermer", true, [](F& f) { QTest::mouseClick(f.Command4, Qt::LeftButton); }, {true, true, false}, true, -1, -1},
      {"espace puis Entrée dans la liste", false,
       [](F& f) {
         // Space ticks the error and Enter closes the dialog: the tick must survive the closing.
         ListeAuClavier(f.listF, 0);
         QTest::keyClick(f.listF, Qt::Key_Space);
         QTest::keyClick(f.listF, Qt::Key_Return);
       },
       {true, false, false}, true, -1, -1},
      {"Entrée du pavé dans la liste à corriger", false,
       [](F& f) { ListeAuClavier(f.listNF, 0); QTest::keyClick(f.listNF, Qt::Key_Enter, Qt::KeypadModifier); },
       {false, false, false}, true, -1, -1},
      {"Échap dans la liste", false, [](F& f) { ListeAuClavier(f.listF, 1); QTest::keyClick(f.listF, Qt::Key_Escape); },
       {false, false, false}, true, -1, -1},
      {"Échap sur Cocher", false, [](F& f) { FocusSur(f.Command2); QTest::keyClick(f.Command2, Qt::Key_Escape); },
       {false, false, false}, true, -1, -1},
  };
  // A new dialog is built for each case, so the flags and tooltips of one never reach the next.
  for (bool forcage : {true, false}) {
    for (const CasDialogue& c : cas) {
      if (c.seulementForcage && !forcage) continue;
      const QString racine = QString::fromStdString(ws_.root()), ini = QString::fromStdString(ws_.path("vlsoin.ini"));
      std::unique_ptr<DialogueErreurs> d;
      if (forcage) d = std::make_unique<AvecForcage>(racine, ini);
      else d = std::make_unique<AvecControleComplet>(racine, ini);
      F& f = d->fenetre();
      SCOPED_TRACE(std::string(forcage ? "frmForcage: " : "frmControleComplet: ") + c.nom);
      f.show();
      f.activateWindow();
      // Keyboard focus goes only to the active window, so the case waits for it before sending
      // keys.
      ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
      ASSERT_EQ(f.listF->topLevelItemCount(), 2);
      // Checked before acting: the cases address errors by row, and need the two that may be
      // forced in listF, in order, and the other in listNF.
      ASSERT_EQ(f.listNF->topLevelItem(0)->text(0), forcage ? QStringLiteral("RC6 - Erreur 2") : QStringLiteral("CCAM-9 - Erreur 2"));
      ASSERT_EQ(f.listF->topLevelItem(1)->text(0), QStringLiteral("CC9 - Erreur 1"));
      c.faire(f);
      QApplication::processEvents();
      EXPECT_EQ(d->forces(), c.forces);
      // A closed dialog is merely hidden, as d still owns it; that is why its lists can be read
      // below.
      EXPECT_EQ(f.isVisible(), !c.fermee);
      const auto bulle = [](QTreeWidget* l, int ligne) { return ligne < 0 ? QString() : l->topLevelItem(ligne)->text(0); };
      EXPECT_EQ(f.listNF->toolTip(), bulle(f.listNF, c.bulleNF));
      EXPECT_EQ(f.listF->toolTip(), bulle(f.listF, c.bulleF));
      // The boxes must agree with the flags as well. Only two are compared, since the third error
      // has its item in the other list.
      for (int i = 0; i < 2; ++i)
        EXPECT_EQ(f.listF->topLevelItem(i)->checkState(0) == Qt::Checked, c.forces[i]) << i;
    }
  }
}

// Never narrower than 9600 twips, the height held at 6500; wider, the
// lists and labels follow the width and "Fermer" stays at the right edge.
TEST_F(DialoguesErreursCCAM, LaLargeurSuitLaFenetre) {
  const QString racine = QString::fromStdString(ws_.root()), ini = QString::fromStdString(ws_.path("vlsoin.ini"));
  for (bool forcage : {true, false}) {
    SCOPED_TRACE(forcage ? "frmForcage" : "frmControleComplet");
    std::unique_ptr<DialogueErreurs> d;
    if (forcage) d = std::make_unique<AvecForcage>(racine, ini);
    else d = std::make_unique<AvecControleComplet>(racine, ini);
    acts::CadreErreursCCAM& f = d->fenetre();
    f.show();
    // A size the form refuses: it comes back to its least width and its fixed height, both given
    // in twips and converted to pixels.
    f.resize(500, 300);
    QApplication::processEvents();
    EXPECT_EQ(f.width(), 9600 / acts::CadreErreursCCAM::TwipsParPixel);
    EXPECT_EQ(f.height(), 6500 / acts::CadreErreursCCAM::TwipsParPixel);
    const int fermer = f.Command1->x(), liste = f.listF->width(), titre = f.Label1->width();
    EXPECT_LE(f.Command1->geometry().right(), f.width());
    // The 160 pixels added in width go in full to each list and label and to the shift of Fermer;
    // the height of 600 is refused as well.
    f.resize(f.width() + 160, 600);
    QApplication::processEvents();
    EXPECT_EQ(f.height(), 6500 / acts::CadreErreursCCAM::TwipsParPixel);
    EXPECT_EQ(f.Command1->x(), fermer + 160);
    for (QWidget* w : {static_cast<QWidget*>(f.listF), static_cast<QWidget*>(f.listNF)}) EXPECT_EQ(w->width(), liste + 160);
    for (QWidget* w : {static_cast<QWidget*>(f.Label1), static_cast<QWidget*>(f.Label2)}) EXPECT_EQ(w->width(), titre + 160);
    // With no close button and no system menu on the frame, the dialog is left through its own
    // buttons and keys.
    EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(f.windowFlags() & Qt::WindowSystemMenuHint);
  }
}

}  // namespace

