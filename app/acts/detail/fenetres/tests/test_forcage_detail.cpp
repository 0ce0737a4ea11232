// frmForcage under the offscreen platform: the detailed entry's check opens
// it through the dialog the windows give, the user's ticks force the
// controls, its size rule and place in [Forcage].
#include "acts/detail/fenetres/forcage_detail_qt.h"

#include "acts/detail/tests/detail_test.h"
#include "common/profil.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>
#include <QPushButton>
#include <QTimer>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

// Runs the controller's real check against the real frmForcage. SetUp prepares the reference data,
// the rule files and the dialog hook; each test then puts acts on the sheet, calls Ouvrir and goes
// through Controler.
class ForcageDetail : public AvecSaisieDetaillee {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char nom[] = "test";
    static char* argv[] = {nom, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    AvecSaisieDetaillee::SetUp();
    // The shared test reference with one more parameter row, loaded before the situation is set
    // up.
    Referentiel(std::string(kReferentielTest) + "parametre|TB15-2||4\n");
    Situation();
    // The list must have its one beneficiary before entry 0 is written; the birth date is in year,
    // month, day order.
    ctx->cartes.vitale.benef.resize(1);
    ctx->cartes.vitale.benef[0].naissance = QStringLiteral("19800101");
    // Six identical sections, joined by five "---" lines, make up both rule files.
    const QStringList rien(6, QStringLiteral("groupe|3531"));
    for (const char* r : {"C-Association", "C-Compatibilite"})
      velorand::testing::writeFile(ws_.path(std::string("srt/regle_") + r + ".txt"),
                                   rien.join(QStringLiteral("\n---\n")).toStdString());
    BrancherDialogueForcage(ctx->services);
  }
  // Fills the fields that would otherwise matter to the check, so that a test sees the error it is
  // about; the line is returned for further changes.
  sheet::prestation_facturee& Propre(sheet::prestation_facturee& p) {
    p.regroupementCCAM = QStringLiteral("ADE ");
    p.codjustifCCAM = QStringLiteral("0");
    p.tauxremb = 70;
    return p;
  }
  // The check with the dialog the windows gave; `dans` acts on it once shown.
  qint16 Controler(std::function<void(FrmForcage&)> dans) {
    // The qualified name calls the base version without virtual dispatch, so the test windows' own
    // override is not entered.
    fenetres->forcage = [this](ContexteApplication& c) { fenetres->FenetresDetail::AfficherForcage(c); };
    bool vu = false;
    // Its own timer: one that found no dialog dies with this call.
    QTimer minuterie;
    minuterie.setSingleShot(true);
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
      auto* f = qobject_cast<FrmForcage*>(QApplication::activeModalWidget());
      if (!f) return;
      vu = true;
      dans(*f);
    });
    // A zero timer fires only when an event loop runs. The check below is a plain call, so that
    // loop is the modal dialog's own, and `dans` acts while the dialog is open.
    minuterie.start(0);
    const qint16 r = controleur->CTRLCCAM_ControlerFacture();
    // Either the script met the dialog or none was asked for; a dialog counted but not seen fails
    // here.
    EXPECT_TRUE(vu || fenetres->forcages == 0);
    return r;
  }
  static QStringList Textes(QTreeWidget* l) {
    QStringList t;
    for (int i = 0; i < l->topLevelItemCount(); ++i) t << l->topLevelItem(i)->text(0);
    return t;
  }
  // The column captions a list shows.
  static QStringList Entetes(QWidget* l) {
    QStringList t;
    // No header, or a hidden one, gives an empty list. isHidden() looks at the header's own state,
    // not at whether its window is on screen.
    const auto* h = l->findChild<QHeaderView*>();
    for (int i = 0; h && !h->isHidden() && i < h->count(); ++i)
      t << h->model()->headerData(i, Qt::Horizontal).toString();
    return t;
  }
};

TEST_F(ForcageDetail, UneErreurCocheeEstEnregistreeAvecSonCode) {
  Propre(Acte(0, 1, "BBBB002"));
  Ouvrir();
  EXPECT_EQ(Controler([](FrmForcage& f) {
              EXPECT_EQ(f.windowTitle(), QStringLiteral("Controle CCAM : Liste des erreurs rencontrées"));
              EXPECT_EQ(Textes(f.listF), QStringList{N("CC8 - Acte non valide à la date des soins : BBBB002")});
              EXPECT_TRUE(Textes(f.listNF).isEmpty());
              EXPECT_TRUE(f.Command2->isEnabled());
              EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
              for (QWidget* l : {static_cast<QWidget*>(f.listNF), static_cast<QWidget*>(f.listF)})
                EXPECT_EQ(Entetes(l), QStringList{N("Libellé de l'erreur rencontrée")}) << l->objectName().toStdString();
              // Ticking the item is what forces the error; Command1 then closes the dialog and the
              // check returns 1.
              f.listF->topLevelItem(0)->setCheckState(0, Qt::Checked);
              f.Command1->click();
            }),
            1);
  const sheet::ListeCodes& codes = ctx->feuille.facfse.prest[1].forcageCCAM;
  ASSERT_EQ(codes.nb, 1);
  // The codes count from 1: with nb at 1, the only one is elements[1].
  EXPECT_EQ(codes.elements[1], QStringLiteral("CC8"));
  // The next OK opens no dialog.
  Ouvrir();
  // The script is not expected to run: the error is already forced on the sheet, so the check
  // passes by itself.
  EXPECT_EQ(Controler([](FrmForcage& f) { f.Command1->click(); }), 1);
  EXPECT_EQ(fenetres->forcages, 0);
}

TEST_F(ForcageDetail, ToutCocherFermerEtUneErreurACorriger) {
  Propre(Acte(0, 1, "BBBB002"));
  Ouvrir();
  // One click on Command4 forces the listed error and ends the dialog, with no OK needed.
  EXPECT_EQ(Controler([](FrmForcage& f) { f.Command4->click(); }), 1);
  EXPECT_TRUE(W(1).controles[1].force);
  // An error that cannot be forced: listed to correct, the window stays.
  ctx->feuille = sheet::EtatFeuille{};
  // On the blank sheet, two lines that clash: the act FFFF006 and an IK that is not a CCAM act,
  // which together raise RC6.
  Propre(Acte(0, 1, "FFFF006")).remboursementexceptionnelCCAM = QStringLiteral("O");
  Acte(0, 2, "IK", false).ep = QStringLiteral(" ");
  Ouvrir();
  // The same button as above, but an error left to correct makes the check return -1 instead of 1.
  EXPECT_EQ(Controler([](FrmForcage& f) {
              EXPECT_EQ(Textes(f.listNF), QStringList{N("RC6 - Acte FFFF006 incompatible avec prestation IK")});
              EXPECT_FALSE(f.Command2->isEnabled());
              EXPECT_FALSE(f.Command3->isEnabled());
              f.Command4->click();
            }),
            -1);
}

TEST_F(ForcageDetail, TailleRegleEtPosition) {
  EcrireTexte(ctx->fichierinilocal, "Forcage", "width", QStringLiteral("8000"));
  EcrireTexte(ctx->fichierinilocal, "Forcage", "height", QStringLiteral("5000"));
  // Built directly, without a check, since only its size matters; the sizes must be in the file
  // beforehand.
  FrmForcage f(*ctx);
  f.show();
  QApplication::processEvents();
  EXPECT_EQ(f.width() * CadreErreursCCAM::TwipsParPixel, 9600);
  // The stored 5000 is raised to the minimum: 6500 / 15 is 433 whole pixels, and 433 x 15 gives
  // 6495. The width goes from 8000 to 9600, which is 640 pixels.
  EXPECT_EQ(f.height() * CadreErreursCCAM::TwipsParPixel, 6495);  // 6500 twips in whole pixels
  f.resize(1000, 300);
  QApplication::processEvents();
  EXPECT_EQ(f.height(), 6500 / CadreErreursCCAM::TwipsParPixel);
  f.Command1->click();
  // The default of 0 makes the check fail if closing wrote no width.
  EXPECT_EQ(LireEntier(ctx->fichierinilocal, "Forcage", "width", 0), f.width() * CadreErreursCCAM::TwipsParPixel);
}

}  // namespace
