// The DRE rectification reached from the main window on a new demo workspace
// as the program wires it (offscreen, the simulated reader): a DRE saved on
// the workspace, not transmitted, let through by [FORCAGE_DEBUG] DRE_RA_NE;
// "&Gestion" › "DRE" › "DRE de rectification ou d'annulation" asks the
// number and the letter, opens DRErectification, whose save and the final Yes
// store the rectification DRE, signed with the demo card.
#include "../../invoice/dre/tests/dre_test.h"
#include "programme_demo.h"

#include "common/contexte.h"
#include "common/profil.h"
#include "rules/complementaires/contrats.h"
#include "velorand/utf8_qt.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace velorand;

TEST(RouteDRE, RectificationDepuisLeMenuGestion) {
  essai::ProgrammeDemo p;
  p.preparer = [](const QString& ini) {
    ASSERT_TRUE(EcrireTexte(ini, "FORCAGE_DEBUG", "DRE_RA_NE", N("1")));
    ASSERT_TRUE(EcrireTexte(ini, "general", "afficheconventionunique", N("0")));
  };
  // The start-up's answers, then the first question, the final Yes and the end message.
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\nOui\nOui\nOk\n"));
  ContexteApplication& ctx = *p.ctx;
  data::BasesDonnees& b = *ctx.bases;

  QString noidentfac;
  {
    QSqlQuery q = b.executer(N("SELECT noidentfac FROM praticien WHERE idps = ?"), {ctx.cartes.praticien.idpscourant});
    ASSERT_TRUE(q.next());
    noidentfac = q.value(0).toString();
  }
  const std::optional<int> specialite = rules::complementaires::SpecialiteCourante(ctx.cartes.cps);
  ASSERT_TRUE(specialite);
  const qint32 convention = invoice::dre::test::ConventionDRE(b, "12345678", "O", "O");
  b.executer(N("UPDATE mutuelles4 SET specialite = ? WHERE numero = ?"), {*specialite, convention});
  DialoguesScriptees boites;
  const qint32 dre = invoice::dre::test::StockerDRE(b, boites, 5000, "2", false, 0, "0012345678",
                                                         noidentfac.toLatin1().constData());

  std::deque<QString> saisies{N("5000"), N("R")};
  p.frm->saisieDRE = [&](const QString&) -> std::optional<QString> {
    if (saisies.empty()) return std::nullopt;
    QString r = saisies.front();
    saisies.pop_front();
    return r;
  };
  QAction* entree = p.frm->menu().entree(N("DRErecann"));
  ASSERT_TRUE(entree && entree->isEnabled() && entree->isVisible());
  EXPECT_EQ(entree->text(), N("DRE de rectification ou d'annulation"));
  EXPECT_TRUE(essai::Repondre(N("DRErectification"), [&] { entree->trigger(); }, [&](QWidget* f) {
    auto* liste = f->findChild<QListWidget*>(N("L1610"));
    ASSERT_NE(liste, nullptr);
    liste->setCurrentRow(0);
    auto* adherent = f->findChild<QLineEdit*>(N("G1321C3"));
    adherent->selectAll();  // the stored number fills the box
    for (const QChar t : N("9")) {
      QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(t));
      QApplication::sendEvent(adherent, &appui);
    }
    QTimer::singleShot(0, f->findChild<QPushButton*>(N("Command1")), &QPushButton::click);
  })) << p.questions();
  QSqlQuery q = b.executer(N("SELECT max(SDES_CODE) FROM stockage_DES"));
  ASSERT_TRUE(q.next());
  const qint32 nouveau = q.value(0).toInt();
  ASSERT_GT(nouveau, dre) << p.questions();
  EXPECT_NE(p.questions().find("La DRE de rectification numéro " + std::to_string(nouveau) + " a été générée."),
            std::string::npos)
      << p.questions();
  EXPECT_EQ(data::test::compter(b, N("SELECT count(*) FROM stockage_FSE WHERE SFSE_CODE_STOCK = ? AND SFSE_SIGNEE <> 0"),
                                {nouveau}),
            1);
  QSqlQuery g = b.executer(N("SELECT SFSE_SSVBLOC FROM stockage_FSE WHERE SFSE_CODE_STOCK = ? AND SFSE_SSVBLOC LIKE '001321%'"),
                           {nouveau});
  ASSERT_TRUE(g.next());
  const SSVbloc g1321 = DecoupeBufferSSV(versAnsi(g.value(0).toString()));
  EXPECT_EQ(invoice::dre::ChampDRE(g1321, 3), N("9       "));
  EXPECT_EQ(invoice::dre::ChampDRE(g1321, 4), N("000005000       "));
}

}  // namespace
