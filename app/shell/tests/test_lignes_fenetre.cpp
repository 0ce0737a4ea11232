// The act grid of the care-sheet window under the offscreen platform,
// opened by the main window on the demo workspace: the line button copies
// its line to the dates picked in the calendar, or sends F7 and F8 to the
// main window's menus; the date boxes' arrows and small calendar; the
// caret's blink; the colleagues' list dropping down and answering a click.
#include "caresheet/fenetres/boite_actes.h"
#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "caresheet/fenetres/formsoin.h"
#include "common/tests/modal_scripte.h"
#include "caresheet/references_actes.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "data/tests/bases_test.h"
#include "shell/fenetres/frmmain.h"
#include "shell/fenetres/menu_principal.h"
#include "shell/tests/espace_demo.h"
#include "shell/tests/fenetre_principale_test.h"
#include "velorand_testing.h"
#include "velorand/utf8_qt.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

using namespace velorand;

namespace {

// Each test gets its own workspace, SQLite base and shown main window. Tests act through widget
// events and read the outcome in the context, the sheet's model or the widgets.
class LignesFenetre : public ::testing::Test {
 protected:
  LignesFenetre() {
    // Qt needs its application object before any widget is built.
    shell::test::application();
    essai::remplirEspaceDemo(ws);
    // Sends the user settings into the temporary workspace; it must come before any QSettings
    // object that is to use it, as existing ones are not affected.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(ws.path("registre")));
    ctx = velorand::testing::ContexteSurEspace({.racine = ws.root(), .dialogues = &boites});
    ctx->parametres.fichierinigeneral = QStringLiteral("velorand.ini");
    ctx->complementaires.gestioncmuactive = 1;
    // Written before the windows are built; the caret test expects its timer to be running
    // already.
    EcrireTexte(ctx->fichierinilocal, "options", "curseurclignotant", QStringLiteral("1"));
    ctx->bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
    auto feuille = std::make_unique<caresheet::FeuilleSoinsFormsoin>(*ctx);
    // Ownership goes to the main window two lines below, so the plain pointer is taken first; it
    // is valid only as long as principale lives.
    f = feuille.get();
    principale = std::make_unique<shell::FrmMain>(*ctx, shell::test::AiresAutour(*ctx, std::move(feuille)));
    principale->finProgramme = [] {};
    principale->resize(1100, 800);
    principale->ActiveMenus(true);
    principale->show();
    QApplication::processEvents();
  }
  // The windows hold a reference to the context, so they go first, whatever the order of the
  // members.
  ~LignesFenetre() override { principale.reset(); }

  // Finds a control by its name in the form, index included: "cp(0)" is the act box of the first
  // line, "datact(2)" the date box of the third.
  QWidget* w(const QString& nom) { return f->fenetre()->controle(nom); }
  // Sends the press alone, without a release: the handlers tested here answer to the press.
  void souris(const QString& nom, Qt::MouseButton bouton) {
    QMouseEvent appui(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), bouton, bouton, Qt::NoModifier);
    QApplication::sendEvent(w(nom), &appui);
    QApplication::processEvents();
  }
  // Sends the release alone, which is what the date boxes' arrows answer to.
  void relacher(const QString& nom, int cle) {
    QKeyEvent e(QEvent::KeyRelease, cle, Qt::NoModifier);
    QApplication::sendEvent(w(nom), &e);
    QApplication::processEvents();
  }
  // "C" typed in the first act box, bound when the line is left by Down.
  void taperActe() {
    // The act must exist in the entry table, here at 25, before ChargerSaisieActes runs; otherwise
    // the typed "C" would have nothing to be bound to.
    ctx->bases->executer(QStringLiteral("insert into %1 (specialite, acte_saisi, acte, prix_acte) values ('ALL', 'C', 'C', 25)")
                             .arg(caresheet::TableSaisieActes(ctx->parametres.suffixeeuro)));
    f->ChargerSaisieActes(1, 3, 3);
    f->modele().donnerFocus(N("cp(0)"));
    QApplication::processEvents();
    // The key carries a lower-case "c"; the tests read the act back as "C".
    QKeyEvent lettre(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    QApplication::sendEvent(w(N("cp(0)")), &lettre);
    QKeyEvent bas(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(w(N("cp(0)")), &bas);
    QApplication::processEvents();
  }
  QString texteBoite(const QString& nom) { return qobject_cast<QLineEdit*>(w(nom))->text(); }

  velorand::testing::TempWorkspace ws;
  DialoguesScriptees boites;
  std::unique_ptr<ContexteApplication> ctx;
  caresheet::FeuilleSoinsFormsoin* f = nullptr;
  std::unique_ptr<shell::FrmMain> principale;
};

}  // namespace

TEST_F(LignesFenetre, LeBoutonDeLigneRecopieAuxDatesChoisiesDansLeCalendrier) {
  taperActe();
  // Makes sure the first line is really bound before it is copied; an unbound line would make the
  // checks below meaningless.
  ASSERT_GT(ctx->feuille.saisiefse[0].prestfac[0], 0);
  QString titre;
  // The script is set before the click because the calendar is modal: click() does not return
  // until it is closed.
  velorand::test::jouerModal({[&](QWidget* d) {
    titre = d->windowTitle();
    auto* calendrier = d->findChild<QCalendarWidget*>(N("MonthView1"));
    ASSERT_NE(calendrier, nullptr);
    // The signal is emitted by hand, since selecting a date from code does not emit clicked. Each
    // one adds a date to the choice, and Ok then makes the copies.
    emit calendrier->clicked(QDate(2025, 10, 7));
    emit calendrier->clicked(QDate(2025, 10, 9));
    d->findChild<QPushButton*>(N("Command3"))->click();  // "Ok"
  }});
  qobject_cast<QPushButton*>(w(N("bta(0)")))->click();
  EXPECT_EQ(titre, N("Calendrier Velorand"));
  const auto& lignes = ctx->feuille.saisiefse;
  EXPECT_EQ(lignes[1].prestasaisie, N("C"));
  EXPECT_EQ(lignes[1].datesaisie, N("07/10/2025"));
  EXPECT_EQ(lignes[2].datesaisie, N("09/10/2025"));
  EXPECT_EQ(texteBoite(N("datact(1)")), N("07/10/2025"));
  EXPECT_EQ(texteBoite(N("datact(2)")), N("09/10/2025"));
  EXPECT_EQ(qobject_cast<caresheet::BoiteActes*>(w(N("cp(2)")))->texte(), N("C"));
  // Three acts bound and priced.
  EXPECT_EQ(ctx->feuille.facfse.mttotal, Montant::DepuisCentimes(7500));
}

TEST_F(LignesFenetre, LesTouchesDuBoutonDeLigneAtteignentLesMenusDeLaFenetrePrincipale) {
  shell::MenuPrincipal& menu = principale->menu();
  QList<QPair<QString, int>> ouverts;
  // Greyed entries: the keys go nowhere.
  EcrireTexte(ctx->fichierinilocal, "options", "actionboutonacte", QStringLiteral("1"));
  // With the menu entry still greyed, the click only moves the focus to the act box of the same
  // line.
  qobject_cast<QPushButton*>(w(N("bta(3)")))->click();
  EXPECT_EQ(f->modele().focus(), N("cp(3)"));
  menu.montrer(N("mnuActesPersos"), true);
  // Records the focused line at the moment the command runs: the button must set lignefocus before
  // it calls the menu.
  menu.brancher(N("mnuActesPersos"), [&] { ouverts << qMakePair(N("F7"), int(ctx->feuille.formsoin.lignefocus)); });
  qobject_cast<QPushButton*>(w(N("bta(3)")))->click();
  // F8 opens the detailed entry on the line; Cancel closes it.
  const auto detail = [&](QWidget* d) {
    ouverts << qMakePair(d->objectName(), int(ctx->feuille.formsoin.lignefocus));
    d->findChild<QPushButton*>(N("Command2"))->click();
  };
  // One script for each of the two openings below, played in order.
  velorand::test::jouerModal({detail, detail});
  // A right click on the line button and a middle click in the act box both lead to the detailed
  // entry, each on its own line: 1, then 5.
  souris(N("bta(1)"), Qt::RightButton);
  souris(N("cp(5)"), Qt::MiddleButton);
  EXPECT_EQ(ouverts, (QList<QPair<QString, int>>{{N("F7"), 3}, {N("frmdetailCCAM"), 1}, {N("frmdetailCCAM"), 5}}));
}

TEST_F(LignesFenetre, SaisieDetailleeDepuisLeMenuLaBarreDOutilsEtSonRefus) {
  taperActe();
  shell::MenuPrincipal& menu = principale->menu();
  QAction* f8 = menu.entree(N("saidetail"));
  ASSERT_TRUE(f8->isEnabled());
  EXPECT_EQ(f8->shortcut(), QKeySequence(Qt::Key_F8));
  // The line's act in the NGAP grid; OK stores, recomputes and gives the
  // focus to the save button.
  QString acte, titre;
  EcrireTexte(ctx->fichierinilocal, "FORCAGE_DEBUG", "ControleDetailOK", QStringLiteral("1"));
  velorand::test::jouerModal({[&](QWidget* d) {
    titre = d->windowTitle();
    acte = d->findChild<QLineEdit*>(N("presta(0)"))->text();
    d->findChild<QPushButton*>(N("Command1"))->click();
  }});
  f->modele().donnerFocus(N("cp(0)"));
  QApplication::processEvents();
  f8->trigger();
  EXPECT_EQ(acte, N("C"));
  EXPECT_TRUE(titre.startsWith(N("Détail de la saisie des prestations du "))) << titre.toStdString();
  EXPECT_EQ(f->modele().focus(), N("enregreg"));
  // Line analysis must be back on once the dialog has closed, or later typing would not be
  // analysed.
  EXPECT_FALSE(f->controleur().analyseligneinhibee);
  // One act at 25 gives 2500 centimes: going through the detail leaves the total of the single
  // line unchanged.
  EXPECT_EQ(ctx->feuille.facfse.mttotal, Montant::DepuisCentimes(2500));
  // A line whose text holds an error before its end is refused.
  ctx->feuille.saisiefse[0].prestasaisie = N("C+QQQ+C");
  ctx->feuille.saisiefse[0].datesaisie = N("pas une date");
  // Boxes may have been shown earlier in the test, so the refusal is counted from here.
  const std::size_t avant = boites.questions().size();
  // The toolbar's "Détail" runs the same command.
  QAction* detail = nullptr;
  // Several actions may bear this name; an enabled one is needed, as trigger() does nothing on a
  // disabled action.
  for (QAction* a : principale->findChildren<QAction*>(N("detail")))
    if (a->isEnabled()) detail = a;
  ASSERT_NE(detail, nullptr);
  detail->trigger();
  ASSERT_EQ(boites.questions().size(), avant + 1);
  EXPECT_TRUE(boites.questions().back().texte.startsWith(N("L'écran de détail ne peut être appelé que sur une saisie correcte")));
}

TEST_F(LignesFenetre, FlechesDeLaZoneDateEtPetitCalendrier) {
  f->modele().donnerFocus(N("datact(0)"));
  QApplication::processEvents();
  relacher(N("datact(0)"), Qt::Key_Down);
  // The model's focus and Qt's own are checked separately, because the sheet keeps its own record
  // of the focused control.
  EXPECT_EQ(f->modele().focus(), N("datact(1)"));
  EXPECT_TRUE(w(N("datact(1)"))->hasFocus());
  relacher(N("datact(1)"), Qt::Key_Up);
  EXPECT_EQ(f->modele().focus(), N("datact(0)"));

  // Qt must not offer the line edit's standard menu, as the right button opens the small calendar
  // here.
  EXPECT_EQ(w(N("datact(2)"))->contextMenuPolicy(), Qt::NoContextMenu);
  QString titre;
  velorand::test::jouerModal({[&](QWidget* d) {
    titre = d->windowTitle();
    // One click on a day is the whole choice; unlike the line button's calendar, no Ok is pressed.
    emit d->findChild<QCalendarWidget*>(N("MonthView1"))->clicked(QDate(2025, 10, 8));
  }});
  souris(N("datact(2)"), Qt::RightButton);
  EXPECT_EQ(titre, N("Choisissez une date"));
  EXPECT_EQ(texteBoite(N("datact(2)")), N("08/10/2025"));
  EXPECT_EQ(ctx->feuille.saisiefse[2].datesaisie, N("08/10/2025"));
  // Once the date is chosen, the focus moves on to the act box of the same line.
  EXPECT_EQ(f->modele().focus(), N("cp(2)"));
}

TEST_F(LignesFenetre, LeCurseurClignoteDansLaZoneActe) {
  auto* minuterie = f->fenetre()->findChild<QTimer*>(N("Timercurseur"));
  ASSERT_NE(minuterie, nullptr);
  EXPECT_TRUE(minuterie->isActive());
  f->modele().donnerFocus(N("cp(0)"));
  QApplication::processEvents();
  auto* boite = qobject_cast<caresheet::BoiteActes*>(w(N("cp(0)")));
  const bool avant = ctx->feuille.formsoin.clignotementcurseur;
  // Brings the blink to a known phase. If the flag was false, one tick shows the caret; if it was
  // true, the first tick hides it and the second shows it. The ticks are called directly, with no
  // event loop between them, so the real timer cannot slip one in.
  f->controleur().Timercurseur_Timer();
  if (avant) f->controleur().Timercurseur_Timer();
  EXPECT_GE(boite->dessin().curseur, 0);
  f->controleur().Timercurseur_Timer();
  // A position of -1 means that no caret is drawn; this leaves it hidden for the key typed next.
  EXPECT_EQ(boite->dessin().curseur, -1);
  // A key typed shows the caret again at once.
  QKeyEvent lettre(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier, QStringLiteral("v"));
  QApplication::sendEvent(boite, &lettre);
  EXPECT_GE(boite->dessin().curseur, 0);
}

// In the act box the keypad's minus is the digit row's 6, as the main row's.
TEST_F(LignesFenetre, LeMoinsDuPaveDansLaZoneActeEstUnSix) {
  f->modele().donnerFocus(N("cp(0)"));
  QApplication::processEvents();
  // Only the keypad modifier sets this event apart from the next one. Each must add a "6", hence
  // "66"; on a French keyboard the unshifted 6 key gives the minus sign.
  QKeyEvent pave(QEvent::KeyPress, Qt::Key_Minus, Qt::KeypadModifier, QStringLiteral("-"));
  QApplication::sendEvent(w(N("cp(0)")), &pave);
  QKeyEvent rangee(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, QStringLiteral("-"));
  QApplication::sendEvent(w(N("cp(0)")), &rangee);
  EXPECT_EQ(ctx->feuille.saisiefse[0].prestasaisie, N("66"));
}

TEST_F(LignesFenetre, LaListeDesConfreresSeDerouleEtRepondAUnClic) {
  // Two names begin with MART and one does not, so a filtered list has two entries. MARTINEZ has
  // no first name, to cover the null column.
  for (const char* ligne : {"('MARTIN', 'ANNE')", "('MARTINEZ', NULL)", "('DUPONT', 'LUC')"})
    ctx->bases->executer(N("insert into confrere (nom, prenom) values ") + N(ligne));
  auto* boite = qobject_cast<QComboBox*>(w(N("nomoriente")));
  ASSERT_NE(boite, nullptr);
  boite->lineEdit()->setText(N("MART"));
  // setText does not emit textEdited, so the signal is sent by hand to pass for typing.
  emit boite->lineEdit()->textEdited(N("MART"));
  boite->showPopup();
  QApplication::processEvents();
  EXPECT_EQ(boite->count(), 2);
  // The entry is the name, a space and the first name; a null first name leaves the trailing
  // space.
  EXPECT_EQ(boite->itemText(1), N("MARTINEZ "));
  boite->hidePopup();
  // Closing the list chooses nothing; activated stands for the click on the first entry, MARTIN
  // ANNE, which is then split between the two boxes.
  emit boite->activated(0);
  QApplication::processEvents();
  EXPECT_EQ(boite->lineEdit()->text(), N("MARTIN"));
  EXPECT_EQ(qobject_cast<QLineEdit*>(w(N("prenomoriente")))->text(), N("ANNE"));
  EXPECT_TRUE(qobject_cast<QCheckBox*>(w(N("Checkdeclmt")))->isChecked());
}
