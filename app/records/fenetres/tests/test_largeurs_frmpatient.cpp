// The patient window shows a patient's values whole: a patient whose every
// box holds as much as the card or the base gives (names of 27 capitals, an
// address of 32) is loaded, and each box is wide enough for its text.
#include "records/fenetres/frmpatient_qt.h"

#include "common/contexte.h"
#include "records/etat_dossiers.h"
#include "records/tests/dossiers_test.h"
#include "velorand_application.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::records;
using namespace velorand::records::test;

namespace {

TEST(LargeursFrmPatient, ChaqueBoiteMontreSaValeurEntiere) {
  velorand::testing::ApplicationTests();
  ContexteDossiers t;
  t.patient({{N("nom"), N("DE MONTMORENCY-LAVAL DUBOIS")},
             {N("nomjf"), N("WAGNER-HOHENZOLLERN MARTINE")},
             {N("prenom"), N("MARIE-EMMANUELLE WILHELMINE")},
             {N("adresse"), N("RESIDENCE DES MIMOSAS BATIMENT W")},
             {N("cp"), N("75008")},
             {N("ville"), N("SAINT-MAXIMIN-LA-SAINTE-BAUME")},
             {N("dnaiss"), QDate(1948, 12, 28)},
             {N("nomassu"), N("DE MONTMORENCY-LAVAL DUBOIS")},
             {N("prenomassu"), N("MAXIMILIEN-WOLFGANG HENRI")},
             {N("adresseassu"), N("RESIDENCE DES MIMOSAS BATIMENT W")},
             {N("villeassu"), N("SAINT-MAXIMIN-LA-SAINTE-BAUME")},
             {N("secuassu"), N("1480875108088")},
             {N("clesecuassu"), N("44")},
             {N("regime"), N("01")},
             {N("caissegest"), 751},
             {N("centregest"), 8888},
             {N("codegestion"), N("10")},
             {N("identmutuelle"), N("9999000388")},
             {N("garantiesmutuelle"), N("OPTAM HOSPI DENTAIRE")},
             {N("noadhermut"), N("WM00000000000088")},
             {N("noamc"), N("9999000388")},
             {N("noassureAMC"), N("WM00000000000088")},
             {N("typeimmat"), N("A")},
             {N("qualite"), 0},
             {N("ranggem"), N("1")}});
  t.ctx.dossiers.ModeFichePatient = 0;
  FenetreFrmPatient f(t.ctx, nullptr);
  f.show();
  f.findChild<QPushButton*>(N("Command1"))->click();
  QApplication::processEvents();
  int remplies = 0;
  for (QLineEdit* e : f.findChildren<QLineEdit*>()) {
    if (!e->isVisible() || e->text().isEmpty()) continue;
    ++remplies;
    const int cadre = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
    // The text area: the box less its frame and the line edit's own margins.
    EXPECT_GE(e->width() - 2 * cadre - 4, e->fontMetrics().horizontalAdvance(e->text()))
        << e->objectName().toStdString() << " « " << e->text().toStdString() << " »";
  }
  EXPECT_GE(remplies, 20);
}

}  // namespace
