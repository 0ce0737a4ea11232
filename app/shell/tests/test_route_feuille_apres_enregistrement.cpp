// A consultation saved on the demo workspace as the program runs it: the
// empty sheet that follows shows no share of the sheet just saved under its
// total of 0.
#include "programme_demo.h"

#include "velorand/utf8_qt.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using namespace velorand;

TEST(RouteFeuilleApresEnregistrement, LaFeuilleVideNeMontrePlusLesParts) {
  essai::ProgrammeDemo p;
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n"));
  ASSERT_NO_FATAL_FAILURE(p.lireVitale());
  FeuilleSoinsFormsoin& fs = *p.fenetres->formsoin();
  ModeleFormsoin& m = fs.modele();
  m.definirValeur(N("tpamo"), 1);
  m.definirValeur(N("tpcomp"), 0);
  essai::TaperActeC(fs);
  m.definirValeur(N("Checkjemt"), 1);
  ASSERT_EQ(p.ctx->feuille.facfse.mttotal, Montant::DepuisCentimes(3000)) << p.questions();
  EXPECT_TRUE(m.c(N("Label25")).texte.startsWith(N("AMO "))) << m.c(N("Label25")).texte.toStdString();
  ASSERT_NO_FATAL_FAILURE(essai::EnregistrerFeuille(p));
  QSqlQuery q = p.ctx->bases->executer(N("SELECT count(*) FROM stockage_DES"));
  ASSERT_TRUE(q.next());
  ASSERT_EQ(q.value(0).toInt(), 1) << p.questions();
  q.finish();
  EXPECT_EQ(m.c(N("Label25")).texte, QString()) << m.c(N("c(5)")).texte.toStdString();
}

}  // namespace
