// The express NGAP act creation on a new demo workspace, reached through the
// main window as the program wires it (offscreen, the simulated reader):
// "&Paramètres" › "Création/Mise à jour express d'actes NGAP" asks its two
// confirmations, opens Formcreateacte, whose save writes the act and the care
// sheet's act list finds it at once; "Création/Mise à jour express d'actes
// CCAM" opens FormCreateActeCCAM, whose "..." adds an act of a CCAM
// distribution file through "Actes CCAM".
#include "programme_demo.h"

#include "common/contexte.h"
#include "common/profil.h"
#include "data/bases.h"
#include "velorand/utf8_qt.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace velorand;

using essai::Repondre;

void taper(QWidget* w, const QString& texte) {
  for (const QChar ch : texte) {
    QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &appui);
  }
}

TEST(CreationActesFenetre, ActeNGAPCreeDepuisLeMenuParametres) {
  essai::ProgrammeDemo p;
  p.preparer = [](const QString& ini) { ASSERT_TRUE(EcrireTexte(ini, "general", "testtarifsenabled", N("1"))); };
  // The start-up's answers, then the two confirmations of the reference-table change.
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\nOui\nOui\n"));
  ContexteApplication* ctx = p.ctx.get();
  QAction* ngap = p.frm->menu().entree(N("createacte"));
  ASSERT_TRUE(ngap && ngap->isEnabled() && ngap->isVisible());
  EXPECT_EQ(ngap->text(), N("Création/Mise à jour express d'actes NGAP"));
  QAction* ccam = p.frm->menu().entree(N("createacteccam"));
  ASSERT_TRUE(ccam && ccam->isEnabled());
  EXPECT_TRUE(Repondre(N("Formcreateacte"), [&] { ngap->trigger(); }, [&](QWidget* f) {
    auto* code = f->findChild<QLineEdit*>(N("Text1"));
    ASSERT_NE(code, nullptr);
    code->setFocus();
    taper(code, N("zq"));
    auto* libelle = f->findChild<QLineEdit*>(N("Text2"));
    libelle->setFocus();  // leaving the code box loads it
    QApplication::processEvents();
    taper(libelle, N("Acte express"));
    taper(f->findChild<QLineEdit*>(N("Text3")), N("17.5"));
    QTimer::singleShot(0, f->findChild<QPushButton*>(N("Command1")), &QPushButton::click);
  })) << p.questions();
  QSqlQuery q = ctx->bases->executer(N("select libelle from prestations where code = 'ZQ'"));
  ASSERT_TRUE(q.next()) << p.questions();
  EXPECT_EQ(q.value(0).toString(), N("Acte express"));
  EXPECT_TRUE(ctx->feuille.saisieactes.rsSaisieActes.contains(N("zq")));

  // The express CCAM form, its "..." with the national insurer's site: the
  // file chosen, "Actes CCAM" lists its act, which is ticked and added, and
  // the form's codes hold it; Escape on an empty code closes the form.
  const QString cam = ctx->espace.racine + N("/cam0570.txt");
  velorand::testing::writeFile(cam.toStdString(), std::string(7, ' ') + "\r\n" + "1010101ZZHC001" + std::string(6, ' ') +
                                                      "Acte pris du fichier CCAM\r\n");
  QString bulle, dossier;
  QStringList codes;
  int lignes = -1;
  EXPECT_TRUE(Repondre(N("FormCreateActeCCAM"), [&] { ccam->trigger(); }, [&](QWidget* f) {
    auto* points = f->findChild<QPushButton*>(N("Command1"));
    ASSERT_NE(points, nullptr);
    bulle = points->toolTip();
    EXPECT_TRUE(Repondre(
        N("CCAMhorscab"),
        [&] {
          EXPECT_TRUE(Repondre(N("dlgCommonDialog"), [&] { points->click(); }, [&](QWidget* d) {
            auto* dialogue = static_cast<QFileDialog*>(d);
            dossier = dialogue->directory().absolutePath();
            // Typed into the name box, as the user does (it holds the focus and the pattern).
            auto* nom = dialogue->findChild<QLineEdit*>(N("fileNameEdit"));
            ASSERT_NE(nom, nullptr);
            nom->setText(cam);
            static_cast<QDialog*>(dialogue)->accept();
          }));
        },
        [&](QWidget* h) {
          auto* rechercher = h->findChild<QPushButton*>(N("Command1"));
          auto* liste = h->findChild<QTreeWidget*>(N("ListView1"));
          ASSERT_TRUE(rechercher && liste);
          rechercher->click();
          for (int i = 0; i < 200 && !rechercher->isEnabled(); ++i) QApplication::processEvents();
          lignes = liste->topLevelItemCount();
          if (lignes > 0) liste->topLevelItem(0)->setCheckState(0, Qt::Checked);
          QTimer::singleShot(0, h->findChild<QPushButton*>(N("Command3")), &QPushButton::click);
        }));
    auto* liste = f->findChild<QComboBox*>(N("cbCodeActe"));
    for (int i = 0; liste && i < liste->count(); ++i) codes << liste->itemText(i);
    QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f, &echap);
  })) << p.questions();
  EXPECT_TRUE(bulle.contains(N("ameli"))) << bulle.toStdString();
  EXPECT_EQ(QDir(dossier), QDir(ctx->espace.racine));
  EXPECT_EQ(lignes, 1);
  EXPECT_TRUE(codes.contains(N("ZZHC001"))) << codes.join(u' ').toStdString();
  QSqlQuery acte = ctx->bases->executer(N("select Libelle from ActesCCAM where CodeActeCCAM = 'ZZHC001'"));
  ASSERT_TRUE(acte.next()) << p.questions();
  EXPECT_EQ(acte.value(0).toString(), N("Acte pris du fichier CCAM"));

  // "&Outils" › "Test des tarifs" (shown with [general] testtarifsenabled set) opens ftesttarifs.
  QAction* tests = p.frm->menu().entree(N("testtarifs"));
  ASSERT_TRUE(tests && tests->isEnabled());
  EXPECT_TRUE(Repondre(N("ftesttarifs"), [&] { tests->trigger(); }, [&](QWidget* f) {
    QTimer::singleShot(0, f->findChild<QPushButton*>(N("Command2")), &QPushButton::click);
  })) << p.questions();
}

}  // namespace
