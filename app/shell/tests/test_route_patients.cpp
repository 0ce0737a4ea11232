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
#include "velorand/utf8_qt.h"
#include "velorand_qstring_gtest.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace velorand;

using essai::Attendre;

// A consultation typed and saved, the insurer paying its part: one signed invoice more.
void EnregistrerConsultation(essai::ProgrammeDemo& p) {
  ContexteApplication& ctx = *p.ctx;
  caresheet::FeuilleSoinsFormsoin& fs = *p.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  m.definirValeur(N("tpamo"), 1);
  m.definirValeur(N("tpcomp"), 0);
  essai::TaperActeC(fs);
  m.definirValeur(N("Checkjemt"), 1);
  ASSERT_GT(ctx.feuille.facfse.mttotal, Montant()) << p.questions();
  auto signees = [&] {
    QSqlQuery q = ctx.bases->executer(N("SELECT count(*) FROM stockage_DES WHERE SDES_FSE_SIGNEE <> 0"));
    return q.next() ? q.value(0).toInt() : -1;
  };
  const int avant = signees();
  ASSERT_NO_FATAL_FAILURE(essai::EnregistrerFeuille(p));
  ASSERT_EQ(signees(), avant + 1) << p.questions();
}

// The patient window opened by the menu entry `entree`, the criterion as it
// opens, then `chercher` run in it; the list it then shows. The window is left by Annuler.
QStringList ListePatients(essai::ProgrammeDemo& p, const char* entree, const std::function<void(QWidget*)>& chercher,
                          QString* critere = nullptr) {
  QStringList liste;
  const bool ouverte = essai::Repondre(
      N("frmpatient"), [&] { p.frm->menu().entree(N(entree))->trigger(); },
      [&](QWidget* f) {
        if (critere) *critere = f->findChild<QLineEdit*>(N("critrech"))->text();
        chercher(f);
        QApplication::processEvents();
        auto* lispat = f->findChild<QListWidget*>(N("lispat"));
        for (int i = 0; i < lispat->count(); ++i) liste << lispat->item(i)->text();
        f->findChild<QPushButton*>(N("cann"))->click();
      });
  EXPECT_TRUE(ouverte) << entree << "\n" << p.questions();
  return liste;
}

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

  ASSERT_NO_FATAL_FAILURE(EnregistrerConsultation(p));

  QStringList liste, coupees, restees;
  QString type, rang;
  const bool ouverte = essai::Repondre(
      N("frmpatient"), [&] { p.frm->menu().entree(N("patges"))->trigger(); },
      [&](QWidget* fenetre) {
        auto* f = dynamic_cast<records::FenetreFrmPatient*>(fenetre);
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

// The same patient through "&Choisir patient" and "Patients", the empty
// criterion searched by Enter and by the button, and "*", after a first
// search by name made before the save: no list or criterion of the earlier
// window stays, the saved patient is listed once.
TEST(RoutePatients, ChoisirPatientParEntreeApresUneRechercheAvantLEnregistrement) {
  essai::ProgrammeDemo p;
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\nOui\n"));
  ContexteApplication& ctx = *p.ctx;
  ASSERT_NO_FATAL_FAILURE(p.lireVitale(false));
  QString nom;
  {
    QSqlQuery q = ctx.bases->executer(N("SELECT nom FROM patient WHERE identifiant = ?"), {ctx.idpatientcourant});
    ASSERT_TRUE(q.next()) << "the card's patient was not created";
    nom = q.value(0).toString();
  }
  const auto parBouton = [](QWidget* f) { f->findChild<QPushButton*>(N("Command1"))->click(); };
  const auto parEntree = [](QWidget* f) {
    auto* critere = f->findChild<QLineEdit*>(N("critrech"));
    critere->setFocus();
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, N("\r"));
    QApplication::sendEvent(critere, &entree);
  };
  // A criterion typed, then searched.
  const auto taper = [](const char* texte) {
    return [texte](QWidget* f) {
      auto* critere = f->findChild<QLineEdit*>(N("critrech"));
      critere->setText(N(texte));
      emit critere->textEdited(critere->text());
      f->findChild<QPushButton*>(N("Command1"))->click();
    };
  };
  // Before the save, a name that finds nobody.
  const QStringList personne = ListePatients(p, "patges", taper("ZZZ"));
  EXPECT_TRUE(personne.isEmpty()) << personne.join(N(" | ")).toStdString();

  ASSERT_NO_FATAL_FAILURE(EnregistrerConsultation(p));

  for (const char* entree : {"choipat", "patges"})
    // "*", as the criterion's hint says, lists everyone too.
    for (const auto& chercher : {std::function<void(QWidget*)>(parEntree), std::function<void(QWidget*)>(parBouton),
                                 std::function<void(QWidget*)>(taper("*"))}) {
      QString critere = N("?");
      const QStringList liste = ListePatients(p, entree, chercher, &critere);
      EXPECT_EQ(critere, QString()) << entree;
      EXPECT_EQ(liste.filter(nom).size(), 1) << entree << ": " << liste.join(N(" | ")).toStdString();
    }
}

}  // namespace

namespace {

// "Patients", the card's patient found by the start of its name, its address
// changed and saved by "Modifier", changed again, then OK: the base holds the
// second address (OK saves what the boxes show before the sheet's questions).
TEST(RoutePatients, OkGardeLAdresseCorrigee) {
  essai::ProgrammeDemo p;
  // The PIN; Annuler on the accident question leaves the window open.
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\nAnnuler\n"));
  ContexteApplication& ctx = *p.ctx;
  ASSERT_NO_FATAL_FAILURE(p.lireVitale(false));
  const int id = ctx.idpatientcourant;
  const auto taper = [](QWidget* boite, const QString& texte) {
    boite->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(boite)) e->selectAll();
    for (const QChar c : texte) {
      QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(boite, &k);
    }
  };
  QString apresModifier;
  const bool ouverte = essai::Repondre(
      N("frmpatient"), [&] { p.frm->menu().entree(N("patges"))->trigger(); },
      [&](QWidget* f) {
        taper(f->findChild<QLineEdit*>(N("critrech")), N("DEMOF"));
        f->findChild<QPushButton*>(N("Command1"))->click();
        auto* adresse = f->findChild<QLineEdit*>(N("Text(5)"));
        taper(adresse, N("2 RUE DU MILIEU"));
        f->findChild<QPushButton*>(N("modifier"))->click();
        QSqlQuery q = ctx.bases->executer(N("SELECT adresse FROM patient WHERE identifiant = ?"), {id});
        if (q.next()) apresModifier = q.value(0).toString();
        taper(adresse, N("3 RUE NEUVE"));
        f->findChild<QPushButton*>(N("cok"))->click();
        QApplication::processEvents();
        if (f->isVisible()) f->findChild<QPushButton*>(N("cann"))->click();
      });
  ASSERT_TRUE(ouverte) << p.questions();
  EXPECT_EQ(apresModifier, N("2 RUE DU MILIEU"));
  QSqlQuery q = ctx.bases->executer(N("SELECT adresse FROM patient WHERE identifiant = ?"), {id});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), N("3 RUE NEUVE")) << p.questions();
  EXPECT_NE(p.questions().find("S'agit-il d'un accident"), std::string::npos) << p.questions();
}

}  // namespace
