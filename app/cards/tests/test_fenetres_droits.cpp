// The rights windows as real windows (QT_QPA_PLATFORM=offscreen): their
// boxes follow the logic, their buttons reach it, and the close box is the
// logic's cancel.

#include "feuille_test.h"
#include "fenetres_test.h"

#include "cards/dialogs/choix_remplace_qt.h"
#include "cards/dialogs/fenetres_droits_qt.h"
#include "cards/vitale/positions_vitale.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "data/bases.h"
#include "data/tests/bases_test.h"
#include "rules/fenetres/complementaires_conventions_qt.h"
#include "velorand_testing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTabBar>
#include <QTest>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::cards;
using namespace velorand::cards::rights;

using namespace velorand::cards::test;

namespace {

// Drives the rights windows with clicks and keys and checks both sides: what the boxes show and
// what the logic object behind them holds. Each window is built on a logic object that outlives
// it; clicks and typing go from the window to the logic, and its state decides which boxes are
// visible. Messages go to the scripted boites, where the tests read back the questions asked.
// Visibility can only be checked after show(), and the focus tests also need the window to be
// active. Larger fixtures add a sheet, a card and a real base.
class EssaiFenetresDroits : public ::testing::Test {
 protected:
  EssaiFenetresDroits() { applicationFenetres(); }
  DialoguesScriptees boites;
};

// Option3 brings up Text2 and Option2 swaps it for Check5. Closing then must drop those clicks:
// the result is marked cancelled and still holds cmucaisse, which was set before the window
// opened. The second window confirms with Command1, and there the clicked Option4 does reach the
// result.
TEST_F(EssaiFenetresDroits, LesOptionsCmuMontrentLeursCasesEtLaCaseDeFermetureAnnule) {
  rules::ChoixCMU avant;
  avant.cmucaisse = true;
  DialogueCMU logique(boites, avant, true);
  FenetreCMU f(logique);
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Choix CMU"));
  EXPECT_TRUE(f.Option3->isVisible() && f.Option4->isVisible());
  EXPECT_FALSE(f.Text2->isVisible() || f.Check5->isVisible() || f.Check1->isVisible());
  f.Option3->click();
  EXPECT_TRUE(f.Text2->isVisible());
  f.Option2->click();
  EXPECT_TRUE(f.Check5->isVisible());
  EXPECT_FALSE(f.Text2->isVisible());
  f.close();
  EXPECT_TRUE(logique.ferme());
  EXPECT_TRUE(logique.resultat().annule);
  EXPECT_TRUE(logique.resultat().choix.cmucaisse);
  EXPECT_TRUE(logique.resultat().topcmu);

  // A new logic object from the same starting choice, since the first one is already closed.
  DialogueCMU autre(boites, avant, true);
  FenetreCMU g(autre);
  g.show();
  g.Option4->click();
  g.Command1->click();
  EXPECT_EQ(g.result(), QDialog::Accepted);
  EXPECT_TRUE(autre.resultat().choix.cmusortant);
  EXPECT_FALSE(autre.resultat().topcmu);
}

// The same code is typed in two windows. Confirming returns answer 6 with the code; closing
// returns answer 2 and no code.
TEST_F(EssaiFenetresDroits, SansCarteCodeTapeEtCaseDeFermeture) {
  const QList<EntreeExoneration> entrees{{QString(), 0}, {QStringLiteral("Exo 100%"), 4}};
  PatientDroits patient;
  // Stands in for the table lookup and returns the same code for any label.
  auto lecture = [](qint32) -> std::optional<QString> { return QStringLiteral("10100"); };
  ChoixDroitsSansVitale logique(boites, 1, entrees, QStringLiteral("01"), patient, false, lecture);
  FenetreSansVitale f(logique);
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("FSE sans VITALE"));
  EXPECT_EQ(f.Combo1->count(), 2);
  EXPECT_FALSE(f.Option2->isEnabled() || f.Option3->isEnabled());
  EXPECT_FALSE(f.Frame2->isVisible());
  // The top row of the French keyboard gives digits.
  taper(f.Text2, QStringLiteral("&0204"));
  EXPECT_EQ(f.Text2->text(), QStringLiteral("10204"));
  f.Command2->click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(logique.resultat().reponse, 6);
  EXPECT_EQ(logique.resultat().codecouverturesaisi, QStringLiteral("10204"));

  ChoixDroitsSansVitale ferme(boites, 1, entrees, QStringLiteral("01"), patient, false, lecture);
  FenetreSansVitale g(ferme);
  g.show();
  // Typed before closing, so that the empty code below shows it was discarded rather than never
  // entered.
  taper(g.Text2, QStringLiteral("10204"));
  g.close();
  EXPECT_EQ(ferme.resultat().reponse, 2);
  EXPECT_TRUE(ferme.resultat().codecouverturesaisi.isEmpty());
}

// The manual complementary form over a sheet without card, for contract 12345678.
struct SaisieManuelleOuverte {
  explicit SaisieManuelleOuverte(DialoguesScriptees& boites, const QString& contrat = QStringLiteral("12345678"))
      : essai({.dialogues = &boites}), logique{ctx, fenetres, feuille, contrat} {}
  // Members are built in this order and each uses earlier ones: ctx refers into essai, feuille
  // takes cartes, cases and soins, logique takes ctx, fenetres and feuille, and the window takes
  // logique. Moving one up would hand it an object that is not built yet; on the way out the
  // window goes first.
  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws = essai.espace();
  ContexteApplication& ctx = essai.ctx;
  FormulaireCartesDonnees cartes{ctx.feuille};
  FormulaireDroitsSansFeuille cases;
  FeuilleSansEffet soins;
  FeuilleDroits feuille{cartes, cases, soins, ctx.feuille};
  FenetresDroitsQt fenetres{ctx};
  SaisieComplementaireManuelle logique;
  FenetreCompManuel f{logique};
  // The form shown and active, as the user has it.
  bool montrer() {
    f.show();
    f.activateWindow();
    // Focus is only reported for an active window, so tests that read it assert this result; it is
    // false if activation times out.
    return QTest::qWaitForWindowActive(&f);
  }
};

// The form over a sheet dated 15/06/2026 for a beneficiary of fund 01 751
// 0001, with real bases: contract AMC00001 has two regroupements (T1/C11,
// T2/C22), each with its convention of the general practitioner.
struct SaisieManuelleConventions : SaisieManuelleOuverte {
  // The base class has already built the logic and the window when this body runs, so the tests
  // depend on both reading the card, the sheet and the bases later, not at construction.
  explicit SaisieManuelleConventions(DialoguesScriptees& boites) : SaisieManuelleOuverte(boites, QString()) {
    ctx.bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(ws.root()));
    ctx.fichierinilocal = QString::fromStdString(ws.path("etc/vlsoin.ini"));
    velorand::testing::writeFile(ws.path("etc/vlsoin.ini"), "[general]\nafficheconventionunique=0\n");
    EtatCartes& c = ctx.cartes;
    c.positions = PositionsDisposition(2);
    c.vitale.assure.regime = QStringLiteral("01");
    c.vitale.assure.caisse = QStringLiteral("751");
    c.vitale.assure.centre = QStringLiteral("0001");
    c.vitale.assure.champs = QStringList(12);
    BeneficiaireVitale b;
    b.champs = QStringList(20);
    b.naissance = QStringLiteral("19800101");
    c.vitale.benef = {b};
    c.benec = 1;
    SSVbloc situation;
    // Sized before use, because field 13 is set by index and an empty list has no such slot.
    situation.champ = QList<QByteArray>(21);
    situation.champ[13] = "01";
    c.cps.situcps[1] = situation;
    c.cps.situec = 1;
    ctx.feuille.facfse.datfse = QDate(2026, 6, 15);
    ctx.feuille.saisiefse[0].datesaisie = QStringLiteral("15/06/2026");
    ctx.feuille.facfse.ident.fsevalid = QStringLiteral("O");
    // Cleared so that the two conventions inserted below are the only ones a contract can match.
    ctx.bases->executer(QStringLiteral("delete from mutuelles4"));
    // Each row ties a secondary criterion and a convention type to a signatory. Typing T2 and C22
    // thus leads to SIG2, and from there to the convention inserted below for SIG2 and T2; the
    // contract number alone would fit both.
    for (const char* ligne : {"'AMC00001', 'C11', 'SIG1', 'T1'", "'AMC00001', 'C22', 'SIG2', 'T2'"})
      ctx.bases->executer(QStringLiteral("insert into mutregroup (AMC, critsec, orgsignataire, typconv) values (") +
                          QLatin1String(ligne) + u')');
    for (const char* ligne : {"'SIG1', 'T1'", "'SIG2', 'T2'"})
      ctx.bases->executer(QStringLiteral("insert into mutuelles4 (identsignataire, typeconvention, numcontrat, "
                                         "criteresecondaire, typecontrat, specialite, attestationpapier, typeaccord, "
                                         "conventiongroupee) values (") +
                          QLatin1String(ligne) + QStringLiteral(", 'AMC00001', '', 1, 1, '0', '', '0')"));
    // The number is given by the base on insertion, so it is read back instead of assumed. It
    // stays 0 if no row is found, which the test checks before using it.
    QSqlQuery q = ctx.bases->executer(QStringLiteral("select numero from mutuelles4 where typeconvention = 'T2'"));
    if (q.next()) conventionT2 = q.value(0).toInt();
  }
  // Typed as a user types it: a click into the box, then the keys.
  static void saisir(QLineEdit* e, const QString& texte) {
    QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(3, e->height() / 2));
    // Selecting everything first makes the keys replace what the box held instead of adding to it.
    e->selectAll();
    QTest::keyClicks(e, texte);
  }
  qint32 conventionT2 = 0;
};

// "Gestion séparée (DRE)": the typed convention type and secondary criterion
// choose the contract's convention.
TEST_F(EssaiFenetresDroits, SaisieManuelleLaCleDeConventionTapeeChoisitLaConvention) {
  SaisieManuelleConventions s(boites);
  FenetreCompManuel& f = s.f;
  ASSERT_GT(s.conventionT2, 0);
  f.show();
  // The second tab has to be chosen before typing, as Text12 and Text13 are only shown there.
  QTest::mouseClick(f.TabStrip1, Qt::LeftButton, {}, f.TabStrip1->tabRect(1).center());
  ASSERT_TRUE(f.Text12->isVisible() && f.Text13->isVisible());
  SaisieManuelleConventions::saisir(f.Text2, QStringLiteral("AMC00001"));
  SaisieManuelleConventions::saisir(f.Text3, QStringLiteral("01"));
  SaisieManuelleConventions::saisir(f.Text12, QStringLiteral("T2"));
  SaisieManuelleConventions::saisir(f.Text13, QStringLiteral("C22"));
  SaisieManuelleConventions::saisir(f.Text8, QStringLiteral("01012026"));
  SaisieManuelleConventions::saisir(f.Text9, QStringLiteral("31122026"));
  QTest::mouseClick(f.Command1, Qt::LeftButton);
  QStringList textes;
  // All questions are gathered so that a failure prints what was asked, not merely that something
  // was.
  for (const auto& q : boites.questions()) textes << q.texte;
  EXPECT_FALSE(textes.join(u'|').contains(QStringLiteral("n'est pas connu"))) << textes.join(u'|').toStdString();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  // Both conventions belong to AMC00001, so only the typed T2 and C22 can have led to this one.
  EXPECT_EQ(s.ctx.complementaires.numeroconvention, s.conventionT2);
  const sheet::complemebtairemutuelle& cc = s.ctx.feuille.facfse.cc;
  EXPECT_EQ(cc.typeconvention, QStringLiteral("T2"));
  EXPECT_EQ(cc.modegestion, 2);
  // The sheet keeps the number padded with blanks to ten characters, while contratmanuel below
  // keeps it bare.
  EXPECT_EQ(cc.contrat, QStringLiteral("AMC00001  "));
  EXPECT_EQ(s.ctx.complementaires.contratmanuel, QStringLiteral("AMC00001"));
}

// A contract no convention knows: the question without an icon, No by
// default; the form stays open and nothing is recorded.
TEST_F(EssaiFenetresDroits, SaisieManuelleUnContratInconnuEstDemandeSansIcone) {
  SaisieManuelleConventions s(boites);
  FenetreCompManuel& f = s.f;
  f.show();
  SaisieManuelleConventions::saisir(f.Text2, QStringLiteral("99990000"));
  SaisieManuelleConventions::saisir(f.Text8, QStringLiteral("01012026"));
  SaisieManuelleConventions::saisir(f.Text9, QStringLiteral("31122026"));
  QTest::mouseClick(f.Command1, Qt::LeftButton);
  // An assertion that stops the test, because the first question is read just after.
  ASSERT_EQ(boites.questions().size(), 1u);
  const auto& q = boites.questions()[0];
  EXPECT_EQ(q.texte, QStringLiteral("Attention : Le numéro de contrat complémentaire n'est pas connu dans la table des "
                                    "conventions.\r\nPas de tiers payant sur part AMC ni de DRE possible\r\nVoulez-vous "
                                    "accéder à la table des conventions pour créer ce contrat ?"));
  EXPECT_EQ(q.icone, Dialogues::Icone::Aucune);
  EXPECT_EQ(q.boutons, Dialogues::Boutons::OuiNonAnnuler);
  // Buttons are counted from 0, so 1 is No in Yes, No, Cancel.
  EXPECT_EQ(q.boutonParDefaut, 1);
  EXPECT_TRUE(f.isVisible());
  EXPECT_FALSE(s.logique.ferme());
  // Trimmed before the check because the sheet may hold the number padded with blanks.
  EXPECT_TRUE(s.ctx.feuille.facfse.cc.contrat.trimmed().isEmpty());
  f.close();
}

// Combo1 takes typing in its edit part.
TEST_F(EssaiFenetresDroits, LeLibelleVitaleSeTape) {
  const QList<EntreeExoneration> entrees{{QString(), 0}, {QStringLiteral("Exo ALD 30"), 4}};
  PatientDroits patient;
  auto lecture = [](qint32) -> std::optional<QString> { return QStringLiteral("10100"); };
  ChoixDroitsSansVitale logique(boites, 1, entrees, QStringLiteral("01"), patient, false, lecture);
  FenetreSansVitale f(logique);
  f.show();
  ASSERT_TRUE(f.Combo1->isEditable());
  f.Combo1->setFocus();
  QTest::keyClicks(f.Combo1, QStringLiteral("Exo"));
  // The second entry starts with the same three letters, yet the text must stay as typed and not
  // be completed to the whole label, nor be added as a third entry.
  EXPECT_EQ(f.Combo1->currentText(), QStringLiteral("Exo"));
  EXPECT_EQ(f.Combo1->count(), 2);
}

// The focus order of the form, and the boxes that select their text when
// clicked into as when tabbed into.
TEST_F(EssaiFenetresDroits, SaisieManuelleOrdreDuFocusEtSelectionALEntree) {
  SaisieManuelleOuverte s(boites);
  FenetreCompManuel& f = s.f;
  ASSERT_TRUE(s.montrer());
  // The full order of the form, including controls that the current tab hides or disables; the
  // loop below keeps only those that can take the focus now.
  const QList<QWidget*> ordre{f.Text2,  f.Text1,    f.Text3,    f.Text4,    f.Text5,    f.Text6,     f.Text10,
                              f.Text7,  f.Text11,   f.Text8,    f.Text9,    f.Check2,   f.Check3,    f.Check4,
                              f.Command2, f.Command1, f.Command4, f.TabStrip1, f.Text13, f.Text12};
  // Tab from Text2 goes through the controls that take the focus on this tab, in that order.
  QStringList attendus, vus;
  for (QWidget* w : ordre)
    if (w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus)) attendus << w->objectName();
  // Without this, a form with nothing visible would give two empty lists and pass.
  ASSERT_GT(attendus.size(), 10);
  f.Text2->setFocus();
  for (int i = 0; i < attendus.size(); ++i) {
    // The name is noted before Tab is pressed, so the walk begins with Text2 itself and makes
    // exactly one step per expected control.
    vus << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(vus, attendus);
  for (QLineEdit* e : {f.Text1, f.Text8}) {
    e->setText(QStringLiteral("01/01/2024"));
    QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(3, e->height() / 2));
    // Lets any selection queued by the click happen before it is checked.
    QApplication::processEvents();
    EXPECT_TRUE(e->hasFocus()) << e->objectName().toStdString();
    EXPECT_EQ(e->selectedText(), e->text()) << e->objectName().toStdString();
  }
  // Text2 is not among them.
  QTest::mouseClick(f.Text2, Qt::LeftButton, {}, QPoint(3, f.Text2->height() / 2));
  QApplication::processEvents();
  // Text2 holds 12345678 here, so an empty selection means the click really did not select.
  EXPECT_TRUE(f.Text2->selectedText().isEmpty());
  f.close();
}

// The first tab fixes Text3 to RO and locks it. Moving to the second clears and unlocks it, hides
// Text11 and drops its content, but keeps the dates. Closing then leaves no contract and asks
// nothing.
TEST_F(EssaiFenetresDroits, OngletsDeSaisieManuelleEtCaseDeFermeture) {
  SaisieManuelleOuverte s(boites);
  SaisieComplementaireManuelle& logique = s.logique;
  FenetreCompManuel& f = s.f;
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Tiers payant part complémentaire"));
  EXPECT_EQ(f.Text2->text(), QStringLiteral("12345678"));
  EXPECT_EQ(f.Text3->text(), QStringLiteral("RO"));
  EXPECT_FALSE(f.Text3->isEnabled());
  EXPECT_FALSE(f.Text4->isVisible());
  EXPECT_TRUE(f.Text11->isVisible());
  EXPECT_TRUE(f.Check2->isChecked());
  // A date typed as digits, then stepped by a month.
  taper(f.Text8, QStringLiteral("31012024"));
  EXPECT_EQ(f.Text8->text(), QStringLiteral("31/01/2024"));
  // The key m moves one month ahead. February has no 31st, so 31/01/2024 lands on the last day,
  // the 29th in a leap year.
  taper(f.Text8, QStringLiteral("m"));
  EXPECT_EQ(f.Text8->text(), QStringLiteral("29/02/2024"));
  taper(f.Text11, QStringLiteral("A1"));
  QTest::mouseClick(f.TabStrip1, Qt::LeftButton, {}, f.TabStrip1->tabRect(1).center());
  EXPECT_TRUE(f.Text3->text().isEmpty());
  EXPECT_TRUE(f.Text3->isEnabled());
  EXPECT_TRUE(f.Text4->isVisible() && f.Text12->isVisible());
  EXPECT_FALSE(f.Text11->isVisible());
  // A1 was typed before the tab changed, so this shows the value leaving the logic too, not only
  // its box being hidden.
  EXPECT_TRUE(logique.Text11.isEmpty());
  EXPECT_EQ(logique.Text8, QStringLiteral("29/02/2024"));
  f.close();
  EXPECT_TRUE(logique.ferme());
  EXPECT_TRUE(logique.contrat().isEmpty());
  EXPECT_TRUE(boites.questions().empty());
}

}  // namespace

namespace {

// The tab chosen from the keyboard shows its own layout, and the form's next
// display keeps it.
TEST_F(EssaiFenetresDroits, LOngletChoisiAuClavierMontreSaDisposition) {
  SaisieManuelleOuverte s(boites);
  FenetreCompManuel& f = s.f;
  ASSERT_TRUE(s.montrer());
  QTest::mouseClick(f.TabStrip1, Qt::LeftButton, {}, f.TabStrip1->tabRect(1).center());
  ASSERT_EQ(f.TabStrip1->currentIndex(), 1);
  ASSERT_TRUE(f.Text12->isVisible());
  taper(f.Text3, QStringLiteral("ro"));
  f.TabStrip1->setFocus();
  // The key changes the tab bar without a mouse click, so the layout and onglet() must follow the
  // tab change itself.
  QTest::keyClick(f.TabStrip1, Qt::Key_Left);
  EXPECT_EQ(f.TabStrip1->currentIndex(), 0);
  // "Gestion unique": the AMC number, not the convention type and criterion.
  EXPECT_TRUE(f.Text11->isVisible());
  EXPECT_FALSE(f.Text12->isVisible() || f.Text13->isVisible());
  EXPECT_EQ(s.logique.onglet(), 0);
  // A box left redraws the form: the tab stays the one chosen.
  f.Text2->setFocus();
  // Leaving the box triggers the redraw; if the logic had missed the keyboard change, the bar
  // would jump back to tab 1.
  QTest::keyClick(f.Text2, Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(f.TabStrip1->currentIndex(), 0);
  f.close();
}

// Dates are typed and stepped in the boxes, then written back in card form, both to the named
// members and to the raw field list, which have to agree.
TEST_F(EssaiFenetresDroits, ServicesAMODatesTapeesIncrementeesEtEcrites) {
  velorand::testing::ContexteEssai essai{{.dialogues = &boites}};
  ContexteApplication& ctx = essai.ctx;
  ctx.cartes.positions = PositionsDisposition(2);
  BeneficiaireVitale b;
  // Seventeen slots, because field 16 is the highest index checked below.
  b.champs = QStringList(17);
  b.codeservice = QStringLiteral("03");
  b.debutservice = QStringLiteral("202402280000");
  // A date made of zeros is shown as an empty box.
  b.finservice = QStringLiteral("000000000000");
  ctx.cartes.vitale.benef = {b};
  ServicesAMO logique(ctx, ctx.feuille.facfse, 1);
  FenetreServicesAMO f(logique);
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Forçage Services AMO"));
  EXPECT_FALSE(f.Frame2->isVisible());  // no family services on the card
  EXPECT_EQ(f.Text1->text(), QStringLiteral("03"));
  EXPECT_EQ(f.datdeb->text(), QStringLiteral("28/02/2024"));
  EXPECT_EQ(f.datfin->text(), QString());
  // The plus key adds one day, and 2024 is a leap year, so 28/02 becomes 29/02 and not 01/03.
  taper(f.datdeb, QStringLiteral("+"));
  EXPECT_EQ(f.datdeb->text(), QStringLiteral("29/02/2024"));
  taper(f.datfin, QStringLiteral("31122024"));
  EXPECT_EQ(f.datfin->text(), QStringLiteral("31/12/2024"));
  // One digit is enough: it is written as 05.
  f.Text1->setText(QStringLiteral("5"));
  f.Command1->click();
  EXPECT_TRUE(logique.ferme());
  const BeneficiaireVitale& w = ctx.cartes.vitale.benef[0];
  EXPECT_EQ(w.codeservice, QStringLiteral("05"));
  EXPECT_EQ(w.debutservice, QStringLiteral("202402290000"));
  EXPECT_EQ(w.finservice, QStringLiteral("202412310000"));
  EXPECT_EQ(w.champs[14], QStringLiteral("05"));
  EXPECT_EQ(w.champs[16], QStringLiteral("202412310000"));
  // The override is also recorded on the sheet, under the letter S.
  EXPECT_TRUE(ctx.feuille.facfse.forcageFACAMO.contient(QStringLiteral("S")));
}

// Kept outside the test because the hook receives only the window and has nowhere else to leave
// its notes; the test clears it before use.
QStringList editeurs;
// The editor says what it searched and lists, then closes as Escape closes it.
void noterEditeur(QWidget* w) {
  editeurs << w->objectName() + u'|' + w->findChild<QLineEdit*>(QStringLiteral("Text1"))->text() + u'|' +
                  QString::number(w->findChild<QTreeWidget*>(QStringLiteral("ListView1"))->topLevelItemCount());
  // The rejection is queued, so this function returns before the window closes. Passing w as
  // context drops the timer if the window is destroyed first.
  QTimer::singleShot(0, w, [w] { static_cast<QDialog*>(w)->reject(); });
}

TEST_F(EssaiFenetresDroits, LaTableDesConventionsSOuvreSurLeContratTape) {
  velorand::testing::ContexteEssai essai{{.dialogues = &boites, .bases = data::test::BasesEssai()}};
  ContexteApplication& ctx = essai.ctx;
  SSVbloc s;
  s.champ = QList<QByteArray>(21);
  s.champ[13] = "01";
  ctx.cartes.cps.situcps[1] = s;
  ctx.cartes.cps.situec = 1;
  ctx.bases->executer(QStringLiteral("delete from mutuelles4"));
  // Two of these numbers start with 123 and one does not, so a count of 2 shows that the typed
  // text filters the list.
  for (const char* contrat : {"12345678", "12399999", "55555555"})
    ctx.bases->executer(QStringLiteral("insert into mutuelles4 (specialite, numcontrat) values (1, ?)"),
                        {QString::fromLatin1(contrat)});
  editeurs.clear();
  // Set before the editor is opened, as the hook is also what closes it.
  ctx.services.regles.essaiFenetresConventions = &noterEditeur;
  FenetresDroitsQt(ctx).editeurConventions(QStringLiteral("123"));
  EXPECT_EQ(editeurs, QStringList{QStringLiteral("fmajcomp|123|2")});
}

}  // namespace

namespace {

// choixremplace names neither a default nor a cancel button: Enter and Escape
// leave the choice open; OK takes the row the keyboard chose.
TEST_F(EssaiFenetresDroits, LeChoixDuRemplaceNePrendNiEntreeNiEchap) {
  const QList<Remplacement> lignes{{1, QStringLiteral("12345678"), 1, 7, QStringLiteral("MARTIN"), QStringLiteral("Jean")},
                                   {2, QStringLiteral("87654321"), 2, 7, QStringLiteral("DURAND"), QStringLiteral("Paul")}};
  bool ouverte = false, apresEntree = false, apresEchap = false;
  // ChoisirPraticienRemplace blocks until its window closes, so the keys must be scheduled
  // beforehand and are played from its own event loop.
  QTimer::singleShot(0, [&] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_TRUE(d);
    ouverte = d->objectName() == QLatin1String("choixremplace");
    auto* liste = d->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    liste->setFocus();
    // Qt dialogs usually accept on Enter and reject on Escape, so visibility is noted after each
    // key, before OK closes the window.
    QTest::keyClick(liste, Qt::Key_Return);
    apresEntree = d->isVisible();
    QTest::keyClick(liste, Qt::Key_Escape);
    apresEchap = d->isVisible();
    QTest::keyClick(liste, Qt::Key_Down);
    d->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  });
  // Down moved to the second row, hence 2. The three flags start false, so a step that never ran
  // fails the checks below.
  EXPECT_EQ(ChoisirPraticienRemplace(nullptr, lignes), 2);
  EXPECT_TRUE(ouverte);
  EXPECT_TRUE(apresEntree);
  EXPECT_TRUE(apresEchap);
}

}  // namespace
