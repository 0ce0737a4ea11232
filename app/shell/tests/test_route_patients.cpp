// The patients a new user meets, on a new demo workspace as the program runs
// it: the Vitale card read, its beneficiary recorded ("Création patient"
// ticked for a patient not yet known), a consultation saved; "Patients" with
// an empty criterion then lists that patient, shows each of its values whole,
// and "Nouveau" keeps nothing of it: every box empty but the registration type
// and twin rank, which start at values the save accepts.
#include "programme_demo.h"

#include "common/contexte.h"
#include "data/bases.h"
#include "records/fenetres/frmpatient_qt.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

using namespace velorand;

QString N(const char* t) { return QString::fromUtf8(t); }

using essai::Attendre;

TEST(RoutePatients, LePatientDeLaCarteEstTrouvePuisNouveauRepartDeRien) {
  essai::ProgrammeDemo p;
  // The PIN; the practitioner recorded as the treating doctor at the save.
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\nOui\n"));
  ContexteApplication& ctx = *p.ctx;
  ASSERT_NO_FATAL_FAILURE(p.lireVitale(false));
  QString nom;
  {
    QSqlQuery q =
        ctx.bases->executer(N("SELECT nom, typeimmat FROM patient WHERE identifiant = ?"), {ctx.idpatientcourant});
    ASSERT_TRUE(q.next()) << "the card's patient was not recorded";
    nom = q.value(0).toString();
    // A registration type the patient form accepts when the record is saved again.
    EXPECT_EQ(q.value(1).toString(), N("A"));
  }

  // A consultation typed and saved, the insurer paying its part.
  FeuilleSoinsFormsoin& fs = *p.fenetres->formsoin();
  ModeleFormsoin& m = fs.modele();
  m.definirValeur(N("tpamo"), 1);
  m.definirValeur(N("tpcomp"), 0);
  essai::TaperActeC(fs);
  m.definirValeur(N("Checkjemt"), 1);
  ASSERT_GT(ctx.feuille.facfse.mttotal, Montant()) << p.questions();
  ASSERT_NO_FATAL_FAILURE(essai::EnregistrerFeuille(p));
  {
    QSqlQuery q = ctx.bases->executer(N("SELECT count(*) FROM stockage_DES WHERE SDES_FSE_SIGNEE <> 0"));
    ASSERT_TRUE(q.next());
    ASSERT_EQ(q.value(0).toInt(), 1) << p.questions();
  }

  QStringList liste, coupees, restees;
  QString type, rang;
  const bool ouverte = essai::Repondre(
      N("frmpatient"), [&] { p.frm->menu().entree(N("patges"))->trigger(); },
      [&](QWidget* fenetre) {
        auto* f = dynamic_cast<dossiers::FenetreFrmPatient*>(fenetre);
        ASSERT_NE(f, nullptr);
        f->findChild<QPushButton*>(N("Command1"))->click();  // the criterion left empty
        QApplication::processEvents();
        auto* lispat = f->findChild<QListWidget*>(N("lispat"));
        for (int i = 0; i < lispat->count(); ++i) liste << lispat->item(i)->text();
        for (QLineEdit* e : f->findChildren<QLineEdit*>()) {
          if (!e->isVisible() || e->text().isEmpty()) continue;
          const int cadre = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
          if (e->width() - 2 * cadre - 4 < e->fontMetrics().horizontalAdvance(e->text()))
            coupees << e->objectName() + N(" « ") + e->text() + N(" »");
        }
        f->findChild<QPushButton*>(N("nouveau"))->click();
        QApplication::processEvents();
        for (QLineEdit* e : f->findChildren<QLineEdit*>()) {
          if (e->objectName() == N("Text(26)")) type = e->text();
          else if (e->objectName() == N("Text10")) rang = e->text();
          else if (e->isVisible() && !e->text().isEmpty()) restees << e->objectName() + N(" « ") + e->text() + N(" »");
        }
        f->findChild<QPushButton*>(N("cann"))->click();
      });
  ASSERT_TRUE(ouverte) << p.questions();
  ASSERT_FALSE(liste.isEmpty()) << "the empty criterion listed nobody";
  EXPECT_TRUE(liste.filter(nom).size() >= 1) << liste.join(N(" | ")).toStdString();
  EXPECT_TRUE(coupees.isEmpty()) << coupees.join(N(" | ")).toStdString();
  EXPECT_TRUE(restees.isEmpty()) << restees.join(N(" | ")).toStdString();
  EXPECT_TRUE(type == N("A") || type == N("B")) << type.toStdString();
  EXPECT_EQ(rang, N("1"));
}

}  // namespace
