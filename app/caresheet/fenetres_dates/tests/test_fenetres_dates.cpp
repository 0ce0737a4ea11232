// The date windows on screen (offscreen platform): the calendar of act dates
// and its delay buttons, the delay editor, the small date picker and the
// public holidays table, driven through their controls.
#include "../../../data/tests/bases_test.h"

#include "caresheet/referentiel_ccam.h"
#include "caresheet/affectation.h"
#include "caresheet/fenetres_dates/fenetres_dates.h"
#include "caresheet/jours_feries.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include "caresheet/tests/referentiel_vide.h"
#include "velorand_application.h"

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

QApplication& appli() { return velorand::testing::ApplicationTests(); }

// A control that is missing or of another type throws with its name, so the test fails with a
// readable message instead of going through a null pointer.
template <typename T>
T* enfant(QWidget& w, const char* nom) {
  T* c = w.findChild<T*>(QString::fromLatin1(nom));
  if (!c) throw std::runtime_error(std::string("no control ") + nom);
  return c;
}

// The box left by Tab, its window shown.
void quitter(QLineEdit* e) {
  // Focus events need an active window, hence the wait. Tab leaves with a reason that the editor's
  // filter accepts, unlike a change of window or a popup, so LireDelai runs.
  QWidget* w = e->window();
  w->show();
  w->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(w));
  e->setFocus();
  QTest::keyClick(e, Qt::Key_Tab);
}

// Runs `f` on the next modal dialog named `nom` once it is shown (bounded wait).
void quandOuvert(const char* nom, std::function<void(QDialog&)> f) {
  // To be called before the code that opens the dialog: exec() blocks the test, and the timers
  // then fire in the dialog's own event loop. Once f has run on the dialog, no further look is
  // scheduled.
  auto essais = std::make_shared<int>(0);
  auto regarder = std::make_shared<std::function<void()>>();
  *regarder = [=] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QDialog*>(w);
      if (d && d->isVisible() && d->objectName() == QLatin1String(nom)) {
        f(*d);
        return;
      }
    }
    // 200 looks, 10 ms apart, make about two seconds. A dialog shown later than that is not
    // driven.
    if (++*essais < 200) QTimer::singleShot(10, *regarder);
  };
  QTimer::singleShot(0, *regarder);
}

// Gives each test a SQLite test database, an INI file in that database's own directory and
// practitioner 12, whose delays are kept in the section Praticien12. essai is built from
// b.poste(), so b has to be declared first.
class Fenetres : public ::testing::Test {
 protected:
  // The comma operator runs appli() first, so the application exists before the database is
  // opened; its own value is dropped.
  Fenetres() : b((appli(), Moteur::SQLite)) {
    ctx.fichierinilocal = QString::fromStdString(b.espace().path("vlsoin.ini"));
    ctx.cartes.praticien.idpscourant = 12;
  }
  BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
};

}  // namespace

// Follows a request through the window: what it holds at opening, the dates picked and removed,
// then what Ok writes back.
TEST_F(Fenetres, CalendrierChoixDesDatesEtOk) {
  DemandeCopie demande;
  demande.lignes[0] = {true, QStringLiteral("C ")};
  demande.supplementferie = true;
  demande.dates = {QDate(2020, 1, 1)};  // left over from a previous copy: emptied at load
  FenetreCalendrier f(ctx, demande, QStringLiteral("29/02/2024"));
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Calendrier Velorand"));
  // The line's date, 29 February of a leap year, is the day selected at opening.
  EXPECT_EQ(enfant<QCalendarWidget>(f, "MonthView1")->selectedDate(), QDate(2024, 2, 29));
  EXPECT_EQ(enfant<QCheckBox>(f, "Check11")->text(), QStringLiteral("C"));
  EXPECT_TRUE(enfant<QCheckBox>(f, "Check11")->isChecked());
  for (const char* nom : {"Check12", "Check13"}) {
    EXPECT_EQ(enfant<QCheckBox>(f, nom)->text(), QStringLiteral("[Pas d'acte à recopier]"));
    EXPECT_FALSE(enfant<QCheckBox>(f, nom)->isEnabled());
  }
  EXPECT_TRUE(enfant<QCheckBox>(f, "Check2")->isChecked());
  EXPECT_FALSE(enfant<QCheckBox>(f, "Check3")->isChecked());
  // First opening: the nine default delay buttons.
  EXPECT_EQ(f.delais().size(), 9);
  EXPECT_EQ(enfant<QPushButton>(f, "bdelai2")->text(), QStringLiteral("Aujourd'hui"));
  // The delay button moves the selection to tomorrow without listing the day: the count further
  // down is 3, for the three clicks alone.
  enfant<QPushButton>(f, "bdelai3")->click();
  EXPECT_EQ(enfant<QCalendarWidget>(f, "MonthView1")->selectedDate(), QDate::currentDate().addDays(1));

  auto* ok = enfant<QPushButton>(f, "Command3");
  EXPECT_FALSE(ok->isVisible());
  auto* cal = enfant<QCalendarWidget>(f, "MonthView1");
  // The signal is emitted directly because the window listens to clicked. The same day sent twice
  // has to give two rows.
  emit cal->clicked(QDate(2025, 7, 13));
  emit cal->clicked(QDate(2025, 7, 13));
  emit cal->clicked(QDate(2025, 7, 14));
  auto* liste = enfant<QListWidget>(f, "ListDates");
  EXPECT_EQ(liste->count(), 3);
  EXPECT_TRUE(ok->isVisible());
  // "Supprimer date" on the second line, enabled by the click on it.
  auto* supprimer = enfant<QPushButton>(f, "Command2");
  EXPECT_FALSE(supprimer->isEnabled());
  // Changing the current row is what enables the button, through currentRowChanged.
  liste->setCurrentRow(1);
  emit liste->itemClicked(liste->item(1));
  EXPECT_TRUE(supprimer->isEnabled());
  supprimer->click();
  EXPECT_EQ(liste->count(), 2);
  enfant<QCheckBox>(f, "Check3")->setChecked(true);
  ok->click();
  // Row 1 was the second 13 July, so one 13 July and the 14 remain, in the order clicked.
  EXPECT_EQ(demande.dates, (QList<QDate>{QDate(2025, 7, 13), QDate(2025, 7, 14)}));
  EXPECT_TRUE(demande.supplementsamedi);
  EXPECT_TRUE(demande.lignes[0].coche);
}

// Emptying the list hides Ok again. A date is then chosen once more before Annuler, so the empty
// result shows that the cancelled choice is not passed on.
TEST_F(Fenetres, CalendrierAnnulerEtSupprimerTout) {
  DemandeCopie demande;
  demande.lignes[0] = {true, QStringLiteral("C")};
  FenetreCalendrier f(ctx, demande, QString());
  f.show();
  EXPECT_EQ(enfant<QCalendarWidget>(f, "MonthView1")->selectedDate(), QDate::currentDate());
  emit enfant<QCalendarWidget>(f, "MonthView1")->clicked(QDate(2025, 7, 13));
  enfant<QPushButton>(f, "Command1")->click();
  EXPECT_EQ(enfant<QListWidget>(f, "ListDates")->count(), 0);
  EXPECT_FALSE(enfant<QPushButton>(f, "Command3")->isVisible());
  emit enfant<QCalendarWidget>(f, "MonthView1")->clicked(QDate(2025, 7, 14));
  enfant<QPushButton>(f, "Command4")->click();
  EXPECT_TRUE(demande.dates.isEmpty());
}

// Calls the button actions directly on a window that is not shown, and checks both the reloaded
// delays and the INI entries.
TEST_F(Fenetres, BoutonsDeDelai) {
  DemandeCopie demande;
  demande.lignes[0] = {true, QStringLiteral("C")};
  FenetreCalendrier f(ctx, demande, QString());
  // Deleting button 1 after the question; declined first.
  boites.repondre(Dialogues::Non);
  f.supprimerBouton(0);
  EXPECT_EQ(f.delais().size(), 9);
  boites.repondre(Dialogues::Oui);
  f.supprimerBouton(0);
  // One question for each call, the declined one included.
  ASSERT_EQ(boites.questions().size(), 2u);
  EXPECT_EQ(boites.questions()[1].titre, QStringLiteral("Calendrier Velorand"));
  EXPECT_EQ(boites.questions()[1].texte, QStringLiteral("Etes-vous sûr de vouloir supprimer ce bouton ?"));
  ASSERT_EQ(f.delais().size(), 8);
  // The delay of position 2 is now at index 0, while position 1 is free.
  EXPECT_EQ(f.delais()[0].libelle, QStringLiteral("Aujourd'hui"));

  // "Nouveau bouton" opens the editor on the free position 1.
  quandOuvert("newdelai", [](QDialog& d) {
    EXPECT_EQ(enfant<QLineEdit>(d, "noordre")->text(), QStringLiteral("1"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Création d'un nouveau bouton"));
    EXPECT_EQ(enfant<QComboBox>(d, "intervalle")->currentText(), QStringLiteral("Jours"));
    enfant<QLineEdit>(d, "libelle")->setText(QStringLiteral("Dans 6 mois"));
    enfant<QLineEdit>(d, "nbre")->setText(QStringLiteral("6"));
    enfant<QComboBox>(d, "intervalle")->setCurrentText(QStringLiteral("Mois"));
    enfant<QPushButton>(d, "Command1")->click();
  });
  f.nouveauBouton();
  ASSERT_EQ(f.delais().size(), 9);
  EXPECT_EQ(f.delais()[0].libelle, QStringLiteral("Dans 6 mois"));
  // An entry holds the label, the number and a unit code separated by semicolons: m for Mois here,
  // ww for Semaines and d for Jours in the entries checked below.
  EXPECT_EQ(LireTexte(ctx.fichierinilocal, "Praticien12", "delai1"), QStringLiteral("Dans 6 mois;6;m"));

  // "Modifier le bouton" of position 5; a bad number keeps the editor open, Annuler writes nothing.
  quandOuvert("newdelai", [this](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Modification d'un bouton"));
    EXPECT_EQ(enfant<QLineEdit>(d, "libelle")->text(), QStringLiteral("Dans 1 semaine"));
    EXPECT_EQ(enfant<QComboBox>(d, "intervalle")->currentText(), QStringLiteral("Semaines"));
    enfant<QLineEdit>(d, "nbre")->setText(QStringLiteral("1001"));
    // 1001 is outside the accepted range, so the click shows the message and the editor stays open
    // until Annuler.
    enfant<QPushButton>(d, "Command1")->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(boites.questions().back().texte, QStringLiteral("Le nombre doit être supérieur à -1000 et inférieur à 1000."));
    enfant<QPushButton>(d, "Command2")->click();
  });
  // Index 4 is position 5 again, because positions 1 to 9 are all filled once the new button took
  // the free one.
  f.modifierBouton(4);
  EXPECT_EQ(LireTexte(ctx.fichierinilocal, "Praticien12", "delai5"), QStringLiteral("Dans 1 semaine;1;ww"));

  // All 30 positions taken: the limit message, no editor.
  for (int p = 1; p <= 30; ++p)
    EcrireTexte(ctx.fichierinilocal, "Praticien12", QStringLiteral("delai%1").arg(p).toLatin1().constData(),
                QStringLiteral("X;1;d"));
  // The entries were written straight to the INI and the window still holds nine delays. The limit
  // is found because the free position is looked up in the file, not among the buttons.
  f.nouveauBouton();
  EXPECT_EQ(boites.questions().back().texte, QStringLiteral("Vous avez atteint le nombre maximum de boutons autorisés (30)"));
}

TEST_F(Fenetres, EditeurChangeDePosition) {
  // Loading the delays once puts the default ones into the INI, which the editor then reads. This
  // 12 is the practitioner; the one passed to FenetreDelai is a position, past the nine defaults
  // and therefore free.
  ChargerDelai(ctx.fichierinilocal, 12);
  FenetreDelai d(ctx, 12);
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Création d'un nouveau bouton"));
  enfant<QLineEdit>(d, "noordre")->setText(QStringLiteral("7"));
  // Setting the text alone does not reload the entry: it is the loss of focus that makes the
  // editor show position 7.
  quitter(enfant<QLineEdit>(d, "noordre"));
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Modification d'un bouton"));
  EXPECT_EQ(enfant<QLineEdit>(d, "libelle")->text(), QStringLiteral("Dans 1 mois"));
}

// The position names its key as typed: "05" reads and writes delai05 and
// leaves button 5 as it was.
TEST_F(Fenetres, EditeurLitEtEcritLaPositionTelleQueTapee) {
  ChargerDelai(ctx.fichierinilocal, 12);
  FenetreDelai d(ctx, 12);
  auto* noordre = enfant<QLineEdit>(d, "noordre");
  noordre->setText(QStringLiteral("05"));
  quitter(noordre);
  // delai5 exists, but "05" names the key delai05, which does not, so the editor is still
  // creating.
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Création d'un nouveau bouton"));
  enfant<QLineEdit>(d, "libelle")->setText(QStringLiteral("Zéro cinq"));
  enfant<QLineEdit>(d, "nbre")->setText(QStringLiteral("2"));
  enfant<QComboBox>(d, "intervalle")->setCurrentText(QStringLiteral("Jours"));
  enfant<QPushButton>(d, "Command1")->click();
  // The result can be read without exec(): a successful OK calls accept(), which sets it.
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(LireTexte(ctx.fichierinilocal, "Praticien12", "delai05"), QStringLiteral("Zéro cinq;2;d"));
  EXPECT_EQ(LireTexte(ctx.fichierinilocal, "Praticien12", "delai5"), QStringLiteral("Dans 1 semaine;1;ww"));
  // Opened again on "05", the editor shows that entry.
  FenetreDelai relu(ctx, 12);
  enfant<QLineEdit>(relu, "noordre")->setText(QStringLiteral("05"));
  quitter(enfant<QLineEdit>(relu, "noordre"));
  EXPECT_EQ(relu.windowTitle(), QStringLiteral("Modification d'un bouton"));
  EXPECT_EQ(enfant<QLineEdit>(relu, "libelle")->text(), QStringLiteral("Zéro cinq"));
}

// The picker is driven without being shown. It covers an empty box, a valid date and a text that
// is not a date.
TEST_F(Fenetres, PetitCalendrier) {
  QLineEdit boite;
  MiniCalendrier vide(ctx, &boite);
  EXPECT_EQ(vide.windowTitle(), QStringLiteral("Choisissez une date"));
  EXPECT_EQ(vide.calendrier()->selectedDate(), QDate::currentDate());
  // 7 March comes out as 07/03/2024, day first and with leading zeros, and the same click accepts
  // the window.
  emit vide.calendrier()->clicked(QDate(2024, 3, 7));
  EXPECT_EQ(boite.text(), QStringLiteral("07/03/2024"));
  EXPECT_EQ(vide.result(), QDialog::Accepted);

  boite.setText(QStringLiteral("29/02/2024"));
  MiniCalendrier date(ctx, &boite);
  EXPECT_EQ(date.calendrier()->selectedDate(), QDate(2024, 2, 29));

  boite.setText(QStringLiteral("pas une date"));
  {
    // The text cannot be read as a date, and Annuler has to leave it exactly as it was. This
    // picker saves its size at the end of the block, before the height of 3720 is stored below.
    MiniCalendrier p(ctx, &boite);
    enfant<QPushButton>(p, "Command1")->click();
    EXPECT_EQ(boite.text(), QStringLiteral("pas une date"));
  }
  // A stored height of 3720 twips opens it 3810 high.
  EcrireTexte(ctx.fichierinilocal, "minical", "Height", QStringLiteral("3720"));
  MiniCalendrier haut(ctx, &boite);
  // 3810 / 15 is 254 pixels; the stored 3720 would have given 248.
  EXPECT_EQ(haut.height(), 3810 / 15);
}

TEST_F(Fenetres, JoursFeries) {
  // Empties the table first, so the counts below start from zero whatever the test database comes
  // with.
  b->executer(QStringLiteral("delete from jourferies"));
  FenetreJoursFeries f(ctx);
  f.show();
  auto* liste = enfant<QListWidget>(f, "List1");
  EXPECT_EQ(liste->count(), 0);
  enfant<QLineEdit>(f, "Text1")->setText(QStringLiteral("25/12/2030"));
  enfant<QPushButton>(f, "Command4")->click();
  // The second click sends the same date again, as the box still holds it. It is refused with a
  // message and the list stays at one row.
  enfant<QPushButton>(f, "Command4")->click();
  EXPECT_EQ(liste->count(), 1);
  EXPECT_EQ(boites.questions().back().texte, QStringLiteral("La date à ajouter existe déjà"));
  // Nothing selected: "&Supprimer" does nothing.
  liste->setCurrentRow(-1);
  enfant<QPushButton>(f, "Command2")->click();
  EXPECT_EQ(liste->count(), 1);
  // Generation asks first; on Yes the hand-entered date goes with the rest.
  boites.repondre(Dialogues::Oui);
  enfant<QPushButton>(f, "Command1")->click();
  EXPECT_EQ(liste->count(), 242);
  // The first row depends on the day of the run, since the window passes the current date: in 2025
  // it is 01/01/2024.
  EXPECT_EQ(liste->item(0)->text(), QDate(QDate::currentDate().year() - 1, 1, 1).toString(QStringLiteral("dd/MM/yyyy")));
  liste->setCurrentRow(0);
  enfant<QPushButton>(f, "Command2")->click();
  EXPECT_EQ(liste->count(), 241);
}

TEST_F(Fenetres, BoutonDeLigneAvecLeCalendrier) {
  lignesaisie& l = ctx.feuille.saisiefse[0];
  l.prestasaisie = QStringLiteral("C");
  l.datesaisie = QStringLiteral("06/10/2025");
  ActeAnalyse c;
  c.codesaisi = QStringLiteral("C");
  c.prixunitaire = 26.5;
  EntreesAffectation e;
  e.datefds = l.datesaisie;
  velorand::test::ReferentielVide ccam;
  ASSERT_TRUE(AffecterLignePrestations(ctx, 0, {c}, e, ccam));
  // Registered before the copy starts, as CopierLigneAvecCalendrier does not return until the
  // calendar is closed.
  quandOuvert("calendar", [](QDialog& d) {
    auto* cal = enfant<QCalendarWidget>(d, "MonthView1");
    EXPECT_EQ(cal->selectedDate(), QDate(2025, 10, 6));
    emit cal->clicked(QDate(2025, 10, 7));
    emit cal->clicked(QDate(2025, 10, 9));
    enfant<QPushButton>(d, "Command3")->click();
  });
  // Two dates give two copies; the list returned holds the indexes of the lines filled.
  EXPECT_EQ(CopierLigneAvecCalendrier(ctx, 0, l.datesaisie, nullptr), (QList<int>{1, 2}));
  EXPECT_EQ(ctx.feuille.saisiefse[2].datesaisie, QStringLiteral("09/10/2025"));
  // prestfac[0] of the copied line is an index into facfse.prest. Following it checks that the
  // billed act was copied too, not just the typed line.
  EXPECT_EQ(ctx.feuille.facfse.prest[static_cast<std::size_t>(ctx.feuille.saisiefse[2].prestfac[0])].presta,
            QStringLiteral("C"));
}
