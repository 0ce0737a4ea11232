// The care pathway on a new demo workspace, driven through the main window as
// the program wires it (offscreen, the simulated reader): the practitioner
// card and its PIN, the demo Vitale card and its beneficiary, "C" typed on the
// first act line: the situation list offers "Indiquez la situation du
// patient"; "Hors parcours - S" lowers the AMO amount through the shipped
// demo rule; saving with the prompt still selected is refused with the
// pathway message, and nothing is stored.
#include "programme_demo.h"

#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/fenetres/formsoin.h"
#include "common/contexte.h"
#include "data/bases.h"
#include "shell/demarrage.h"
#include "shell/fenetres/frmmain.h"
#include "shell/programme/fenetres_programme.h"
#include "shell/script_reponses.h"
#include "velorand_application.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace velorand;

using essai::Attendre;

TEST(ParcoursFenetre, SituationProposeeMajorationEtRefus) {
  essai::ProgrammeDemo p;
  // The PIN (the card's contract has its demo convention); any other box
  // takes its default.
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n"));
  ContexteApplication* ctx = p.ctx.get();
  auto questions = [&] { return p.questions(); };
  ASSERT_NO_FATAL_FAILURE(p.lireVitale(false));

  caresheet::FeuilleSoinsFormsoin& fs = *p.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  m.definirValeur(N("tpamo"), 1);
  essai::TaperActeC(fs);
  ASSERT_EQ(ctx->feuille.facfse.mttotal, Montant::DepuisCentimes(3000)) << questions();

  // No treating doctor declared: the list asks for the situation.
  const QStringList offertes = m.c(N("listmt")).elements;
  ASSERT_TRUE(offertes.contains(N("Indiquez la situation du patient"))) << offertes.join(u'|').toStdString();
  ASSERT_TRUE(offertes.contains(N("Hors parcours - S"))) << offertes.join(u'|').toStdString();
  // The demo contract pays the patient's share.
  EXPECT_EQ(m.c(N("Label25")).texte, N("AMO 21,00\nAMC 9,00\nPatient 0,00"));

  // Out of the pathway: the demo rule takes 40 % of the base, within the ceiling.
  m.definirIndex(N("listmt"), static_cast<int>(offertes.indexOf(N("Hors parcours - S"))));
  QApplication::processEvents();
  EXPECT_EQ(ctx->feuille.facfse.IPS, N("S"));
  const sheet::prestation_facturee& g =
      ctx->feuille.facfse.prest[static_cast<std::size_t>(ctx->feuille.saisiefse[0].prestfac[0])];
  EXPECT_LT(ctx->feuille.totalamo, Montant::DepuisCentimes(2100))
      << m.c(N("Label25")).texte.toStdString() << " plafond " << ctx->parcours.plafondmtm.texte().toStdString()
      << " mtm " << g.mtm.texte().toStdString() << " " << g.presta.toStdString() << " modulation "
      << ctx->feuille.facfse.modulationtaux << " situation " << m.c(N("listmt")).texte.toStdString();
  EXPECT_NE(m.c(N("Label25")).texte, N("AMO 21,00\nAMC 9,00\nPatient 0,00"));

  // The prompt selected again: the save is refused with the pathway message.
  m.definirIndex(N("listmt"), static_cast<int>(offertes.indexOf(N("Indiquez la situation du patient"))));
  QApplication::processEvents();
  fs.fenetre()->controle(N("Montantregle"))->setFocus();
  m.donnerFocus(N("Montantregle"));
  QApplication::processEvents();
  m.definirIndex(N("Comboreglement"), 1);
  if (m.c(N("enregreg")).actif) {
    qobject_cast<QPushButton*>(fs.fenetre()->controle(N("enregreg")))->click();
    QApplication::processEvents();
  }
  EXPECT_NE(questions().find("Dispositif médecin traitant : choisissez le parcours dans la liste"), std::string::npos)
      << questions();
  QSqlQuery s = ctx->bases->executer(N("select count(*) from stockage_DES"));
  ASSERT_TRUE(s.next());
  EXPECT_EQ(s.value(0).toInt(), 0);
  s.finish();

  p.terminer();
}

}  // namespace
