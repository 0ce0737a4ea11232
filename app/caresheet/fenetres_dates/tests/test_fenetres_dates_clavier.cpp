// The date windows typed into and clicked as a user does, offscreen: a day
// clicked with the mouse in the month calendar, Enter on each focus and
// Escape, the double-click on a chosen date, the delay buttons' pop-up menu on
// a right press, the delay editor's position box left by Tab.
#include "../../../data/tests/bases_test.h"

#include "caresheet/fenetres_dates/fenetres_dates.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "velorand_application.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

#include "velorand_clavier_essai.h"

using namespace velorand;
using namespace velorand::caresheet;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

template <typename T>
T* controle(QWidget& w, const char* nom) {
  T* c = w.findChild<T*>(QString::fromLatin1(nom));
  if (!c) throw std::runtime_error(std::string("no control ") + nom);
  return c;
}

void montrer(QWidget& w) {
  w.show();
  w.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
}

// A click of the mouse on day `jour` (8 to 22: once on the page) of the month shown.
void cliquerJour(QCalendarWidget* cal, const QDate& jour, bool double_ = false) {
  cal->setCurrentPage(jour.year(), jour.month());
  auto* vue = cal->findChild<QTableView*>();
  ASSERT_TRUE(vue);
  QModelIndex trouve;
  for (int r = 1; r < vue->model()->rowCount() && !trouve.isValid(); ++r)
    for (int c = 0; c < vue->model()->columnCount(); ++c) {
      const QModelIndex i = vue->model()->index(r, c);
      if (i.data().toString() == QString::number(jour.day())) trouve = i;
    }
  ASSERT_TRUE(trouve.isValid());
  const QPoint p = vue->visualRect(trouve).center();
  QTest::mouseClick(vue->viewport(), Qt::LeftButton, Qt::NoModifier, p);
  if (double_) QTest::mouseDClick(vue->viewport(), Qt::LeftButton, Qt::NoModifier, p);
  QApplication::processEvents();
}

// A right press as the window system gives it (the pop-up menu comes with it).
void pressionDroite(QWidget* w) {
  QWidget* fenetre = w->window();
  const QPoint p = w->mapTo(fenetre, w->rect().center());
  QTest::mousePress(fenetre->windowHandle(), Qt::RightButton, Qt::NoModifier, p);
  QTest::mouseRelease(fenetre->windowHandle(), Qt::RightButton, Qt::NoModifier, p);
  QApplication::processEvents();
}

// The entry of the next pop-up menu chosen as a user does (made current,
// then Enter); the entries seen go to `vus`.
void choisirDansLeMenu(const QString& entree, QStringList& vus) {
  QTimer::singleShot(0, [&vus, entree] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    vus.clear();
    QAction* prise = nullptr;
    for (QAction* a : menu->actions()) {
      vus << a->text();
      if (a->text() == entree) prise = a;
    }
    if (prise) {
      menu->setActiveAction(prise);
      QTest::keyClick(menu, Qt::Key_Return);
    } else {
      menu->close();
    }
  });
}

class FenetresDatesAuClavier : public ::testing::Test {
 protected:
  FenetresDatesAuClavier() : b((velorand::testing::ApplicationTests(), Moteur::SQLite)) {
    ctx.fichierinilocal = QString::fromStdString(b.espace().path("vlsoin.ini"));
    ctx.cartes.praticien.idpscourant = 12;
    demande.lignes[0] = {true, QStringLiteral("C")};
    demande.lignes[1] = {true, QStringLiteral("V")};
  }
  BasesDeTest b;
  velorand::testing::ContexteEssai essai{b.poste()};
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  DemandeCopie demande;
};

}  // namespace

// A day clicked with the mouse is listed, "Ok" appears and takes the focus;
// a double-click on a listed date removes it.
TEST_F(FenetresDatesAuClavier, CalendrierUnJourCliqueALaSouris) {
  FenetreCalendrier f(ctx, demande, QString());
  montrer(f);
  auto* cal = controle<QCalendarWidget>(f, "MonthView1");
  auto* ok = controle<QPushButton>(f, "Command3");
  auto* liste = controle<QListWidget>(f, "ListDates");
  cliquerJour(cal, QDate(2025, 7, 14));
  cliquerJour(cal, QDate(2025, 7, 14));
  cliquerJour(cal, QDate(2025, 7, 15));
  ASSERT_EQ(liste->count(), 3);
  EXPECT_EQ(liste->item(0)->text(), LigneDateCalendrier(QDate(2025, 7, 14), QLocale()));
  EXPECT_TRUE(ok->isVisible());
  EXPECT_TRUE(ok->hasFocus());
  const QPoint p = liste->visualItemRect(liste->item(1)).center();
  QTest::mouseClick(liste->viewport(), Qt::LeftButton, Qt::NoModifier, p);
  EXPECT_TRUE(controle<QPushButton>(f, "Command2")->isEnabled());
  QTest::mouseDClick(liste->viewport(), Qt::LeftButton, Qt::NoModifier, p);
  ASSERT_EQ(liste->count(), 2);
  QTest::keyClick(ok, Qt::Key_Return);
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(demande.dates, (QList<QDate>{QDate(2025, 7, 14), QDate(2025, 7, 15)}));
}

// Enter presses the focused button, elsewhere "Ok" (the default, once a date
// is chosen); Escape is "Annuler" and hands back no date.
TEST_F(FenetresDatesAuClavier, CalendrierEntreeEtEchap) {
  const struct {
    const char* nom;
    const char* cible;  // focused control
    Qt::Key touche;
    bool ferme;
    int dates;  // handed back (closed) or listed (open)
  } cas[] = {
      {"Enter on Ok", "Command3", Qt::Key_Return, true, 1},
      {"keypad Enter on a tick box: Ok", "Check2", Qt::Key_Enter, true, 1},
      {"Enter on Supprimer tout", "Command1", Qt::Key_Return, false, 0},
      {"Enter on Annuler", "Command4", Qt::Key_Return, true, 0},
      {"Escape on Ok", "Command3", Qt::Key_Escape, true, 0},
      {"Escape in the list", "ListDates", Qt::Key_Escape, true, 0},
  };
  for (const auto& c : cas) {
    DemandeCopie d = demande;
    FenetreCalendrier f(ctx, d, QString());
    montrer(f);
    cliquerJour(controle<QCalendarWidget>(f, "MonthView1"), QDate(2025, 7, 14));
    auto* cible = controle<QWidget>(f, c.cible);
    cible->setFocus();
    QTest::keyClick(cible, c.touche);
    QApplication::processEvents();
    EXPECT_EQ(!f.isVisible(), c.ferme) << c.nom;
    EXPECT_EQ(c.ferme ? d.dates.size() : controle<QListWidget>(f, "ListDates")->count(), c.dates) << c.nom;
  }
  // Enter in the month view presses "Ok" too.
  {
    DemandeCopie d = demande;
    FenetreCalendrier f(ctx, d, QString());
    montrer(f);
    auto* cal = controle<QCalendarWidget>(f, "MonthView1");
    cliquerJour(cal, QDate(2025, 7, 14));
    cal->setFocus();
    QApplication::processEvents();
    QWidget* vue = QApplication::focusWidget();
    ASSERT_TRUE(vue && cal->isAncestorOf(vue));
    QTest::keyClick(vue, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(d.dates, QList<QDate>{QDate(2025, 7, 14)});
  }
  // No date chosen: "Ok" is hidden and Enter in the calendar hands nothing back.
  DemandeCopie d = demande;
  FenetreCalendrier f(ctx, d, QString());
  montrer(f);
  QTest::keyClick(controle<QWidget>(f, "Check2"), Qt::Key_Return);
  EXPECT_TRUE(d.dates.isEmpty());
}

// A right press on a delay button shows "Nouveau bouton", "Modifier le bouton",
// "Supprimer le bouton" for that button; a left click moves the calendar.
TEST_F(FenetresDatesAuClavier, CalendrierLeMenuDesBoutonsDeDelai) {
  FenetreCalendrier f(ctx, demande, QString());
  montrer(f);
  auto* cal = controle<QCalendarWidget>(f, "MonthView1");
  QTest::mouseClick(controle<QPushButton>(f, "bdelai3"), Qt::LeftButton);
  EXPECT_EQ(cal->selectedDate(), QDate::currentDate().addDays(1));
  EXPECT_EQ(controle<QListWidget>(f, "ListDates")->count(), 0);

  QStringList vus;
  boites.repondre(Dialogues::Oui);
  choisirDansLeMenu(QStringLiteral("Supprimer le bouton"), vus);
  pressionDroite(controle<QPushButton>(f, "bdelai3"));
  EXPECT_EQ(vus, (QStringList{QStringLiteral("Nouveau bouton"), QStringLiteral("Modifier le bouton"),
                              QStringLiteral("Supprimer le bouton")}));
  ASSERT_FALSE(boites.questions().empty());
  EXPECT_EQ(boites.questions().back().texte, QStringLiteral("Etes-vous sûr de vouloir supprimer ce bouton ?"));
  EXPECT_EQ(LireTexte(ctx.fichierinilocal, "Praticien12", "delai3"), QString());
  ASSERT_EQ(f.delais().size(), 8);
  EXPECT_EQ(controle<QPushButton>(f, "bdelai3")->text(), QStringLiteral("Il y a 1 semaine"));

  // "Modifier le bouton" on the fifth button opens the editor on its position.
  QString position;
  choisirDansLeMenu(QStringLiteral("Modifier le bouton"), vus);
  std::function<void()> regarder;
  int essais = 0;
  regarder = [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == QLatin1String("newdelai")) {
        position = controle<QLineEdit>(*d, "noordre")->text();
        d->reject();
        return;
      }
    if (++essais < 200) QTimer::singleShot(10, regarder);
  };
  QTimer::singleShot(10, regarder);
  pressionDroite(controle<QPushButton>(f, "bdelai5"));
  EXPECT_EQ(position, QStringLiteral("6"));
}

// The delay editor: the position typed and left with Tab loads that delay,
// left unchanged too; Enter in a box is "OK" (the default) with what was
// typed, in the position box as well; on "Annuler" it closes unwritten;
// Escape does nothing (the editor has no cancel button).
TEST_F(FenetresDatesAuClavier, EditeurDeDelaiAuClavier) {
  ChargerDelai(ctx.fichierinilocal, 12);
  {
    FenetreDelai d(ctx, 12);
    montrer(d);
    auto* noordre = controle<QLineEdit>(d, "noordre");
    noordre->setFocus();
    noordre->selectAll();
    velorand::testing::Frapper(noordre, QStringLiteral("7"));
    QTest::keyClick(noordre, Qt::Key_Tab);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Modification d'un bouton"));
    EXPECT_EQ(controle<QLineEdit>(d, "libelle")->text(), QStringLiteral("Dans 1 mois"));
    EXPECT_EQ(controle<QComboBox>(d, "intervalle")->currentText(), QStringLiteral("Mois"));
    auto* nbre = controle<QLineEdit>(d, "nbre");
    nbre->setFocus();
    nbre->selectAll();
    velorand::testing::Frapper(nbre, QStringLiteral("-1000"));
    QTest::keyClick(nbre, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(nbre, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(LireTexte(ctx.fichierinilocal, "Praticien12", "delai7"), QStringLiteral("Dans 1 mois;-1000;m"));
  }
  {
    // A new position typed, then Enter in the box: "OK" with what was typed, no reading.
    FenetreDelai d(ctx, 12);
    montrer(d);
    velorand::testing::Frapper(controle<QLineEdit>(d, "libelle"), QStringLiteral("Neuf"));
    velorand::testing::Frapper(controle<QLineEdit>(d, "nbre"), QStringLiteral("9"));
    auto* noordre = controle<QLineEdit>(d, "noordre");
    noordre->setFocus();
    noordre->selectAll();
    velorand::testing::Frapper(noordre, QStringLiteral("9"));
    QTest::keyClick(noordre, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(LireTexte(ctx.fichierinilocal, "Praticien12", "delai9"), QStringLiteral("Neuf;9;d"));
  }
  {
    // Leaving the box unchanged reads its delay again.
    FenetreDelai d(ctx, 5);
    montrer(d);
    auto* libelle = controle<QLineEdit>(d, "libelle");
    libelle->setFocus();
    velorand::testing::Frapper(libelle, QStringLiteral(" bis"));
    auto* noordre = controle<QLineEdit>(d, "noordre");
    noordre->setFocus();
    QTest::keyClick(noordre, Qt::Key_Tab);
    EXPECT_EQ(libelle->text(), QStringLiteral("Dans 1 semaine"));
  }
  FenetreDelai d(ctx, 12);
  montrer(d);
  velorand::testing::Frapper(controle<QLineEdit>(d, "libelle"), QStringLiteral("Douze"));
  velorand::testing::Frapper(controle<QLineEdit>(d, "nbre"), QStringLiteral("1"));
  auto* annuler = controle<QPushButton>(d, "Command2");
  annuler->setFocus();
  QTest::keyClick(annuler, Qt::Key_Return);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(LireTexte(ctx.fichierinilocal, "Praticien12", "delai12"), QString());
}

// The small picker: a day clicked writes it and closes; Enter ("&Annuler" is
// the default), Escape and another window taken close without writing.
TEST_F(FenetresDatesAuClavier, PetitCalendrierALaSourisEtAuClavier) {
  QLineEdit boite;
  {
    MiniCalendrier p(ctx, &boite);
    montrer(p);
    cliquerJour(p.calendrier(), QDate(2024, 3, 14));
    EXPECT_EQ(boite.text(), QStringLiteral("14/03/2024"));
    EXPECT_FALSE(p.isVisible());
  }
  const struct {
    const char* nom;
    const char* cible;
    Qt::Key touche;
  } cas[] = {
      {"Enter on Annuler", "Command1", Qt::Key_Return},
      {"Escape in the calendar", "MonthView1", Qt::Key_Escape},
      {"keypad Enter on Annuler", "Command1", Qt::Key_Enter},
  };
  for (const auto& c : cas) {
    boite.setText(QStringLiteral("pas une date"));
    MiniCalendrier p(ctx, &boite);
    montrer(p);
    auto* cible = controle<QWidget>(p, c.cible);
    cible->setFocus();
    QTest::keyClick(cible, c.touche);
    QApplication::processEvents();
    EXPECT_FALSE(p.isVisible()) << c.nom;
    EXPECT_EQ(boite.text(), QStringLiteral("pas une date")) << c.nom;
  }
  // Enter in the month view presses "&Annuler", the default: the box kept.
  {
    boite.setText(QStringLiteral("pas une date"));
    MiniCalendrier p(ctx, &boite);
    montrer(p);
    p.calendrier()->setFocus();
    QApplication::processEvents();
    QWidget* vue = QApplication::focusWidget();
    ASSERT_TRUE(vue && p.calendrier()->isAncestorOf(vue));
    QTest::keyClick(vue, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(p.isVisible());
    EXPECT_EQ(boite.text(), QStringLiteral("pas une date"));
  }
  // The picker loses the focus to another window: it closes, the box kept.
  QWidget autre;
  autre.setObjectName(QStringLiteral("essaiAutre"));
  MiniCalendrier p(ctx, &boite);
  montrer(p);
  montrer(autre);
  QApplication::processEvents();
  EXPECT_FALSE(p.isVisible());
  EXPECT_EQ(boite.text(), QStringLiteral("pas une date"));
}

// The holidays: Enter in the date box is "&Fermer" (the default) and adds
// nothing; Enter on the focused "&Ajouter la date à la liste" adds it, on
// "&Supprimer" deletes the line chosen; Escape closes.
TEST_F(FenetresDatesAuClavier, JoursFeriesAuClavier) {
  b->executer(QStringLiteral("delete from jourferies"));
  FenetreJoursFeries f(ctx);
  montrer(f);
  auto* texte = controle<QLineEdit>(f, "Text1");
  auto* liste = controle<QListWidget>(f, "List1");
  texte->setFocus();
  velorand::testing::Frapper(texte, QStringLiteral("14/07/2031"));
  auto* ajouter = controle<QPushButton>(f, "Command4");
  ajouter->setFocus();
  QTest::keyClick(ajouter, Qt::Key_Return);
  ASSERT_EQ(liste->count(), 1);
  EXPECT_EQ(liste->item(0)->text(), QStringLiteral("14/07/2031"));
  EXPECT_TRUE(f.isVisible());
  QTest::mouseClick(liste->viewport(), Qt::LeftButton, Qt::NoModifier,
                    liste->visualItemRect(liste->item(0)).center());
  auto* supprimer = controle<QPushButton>(f, "Command2");
  supprimer->setFocus();
  QTest::keyClick(supprimer, Qt::Key_Return);
  EXPECT_EQ(liste->count(), 0);
  texte->setFocus();
  texte->selectAll();
  velorand::testing::Frapper(texte, QStringLiteral("15/08/2031"));
  QTest::keyClick(texte, Qt::Key_Return);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(liste->count(), 0);
  FenetreJoursFeries g(ctx);
  montrer(g);
  QTest::keyClick(controle<QLineEdit>(g, "Text1"), Qt::Key_Escape);
  EXPECT_FALSE(g.isVisible());
}
