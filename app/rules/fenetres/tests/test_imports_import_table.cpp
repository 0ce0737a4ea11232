// frmimptab under offscreen: the caption, the column widths of each Tag and
// their keys, the resize snap, the commands and ResultatImportTable, a
// failed apply that leaves the window open; the keys.
#include "rules/fenetres/imports_import_table_qt.h"
#include "rules/imports/tests/imports_test.h"

#include "common/profil.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::complementaires;
using namespace velorand::rules::complementaires::test;

namespace {

class FenetreImport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static because QApplication refers to argc and argv for as long as it lives. It is left
    // undeleted, and one created by another suite is reused.
    static int argc = 1;
    static char nom[] = "test";
    static char* argv[] = {nom, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  FenetreImport() { f.ctx.cartes.codeporteurvalide = true; }
  // Shows the window and lets the event loop run until the reading is done (bounded).
  static void Lire(FenetreImportTable& w) {
    w.show();
    // At most 400 turns with a 5 ms sleep, so a reading that never ends fails after about two
    // seconds instead of hanging.
    for (int i = 0; i < 400 && !w.lu(); ++i) {
      QCoreApplication::processEvents();
      QThread::msleep(5);
    }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(w.lu());
  }
  int Px(int twips) { return twips / 15; }
  // The default text tells a missing key from one stored empty.
  QString Ini(const char* cle) { return LireTexte(f.ctx.fichierinilocal, "imptab", cle, N("#absent")); }
  qint64 Conventions() {
    QSqlQuery q = f.ctx.bases->executer(N("select count(*) from mutuelles4"));
    // -1 cannot be a count, so a query without a result never passes for an empty table.
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  FichiersImport f;
};

TEST_F(FenetreImport, LegendeAvantLaLectureEtFichierChoisi) {
  const QString fichier = f.Fichier({N("C;;;A;OC;RC;T;;OS;L")}, "reg.csv");
  ImportTable import(f.ctx, cards::CartesPourRegles(f.ctx.cartes));
  import.tag = N("2");
  EXPECT_EQ(import.legende(), N("Importation de fichiers normés (tables complémentaires)"));
  import.premierTop([&](const QString& nom, const QString&) {
    // The file pattern offered for Tag 2, the regroupements.
    EXPECT_EQ(nom, N("reg*.*"));
    return fichier;
  });
  // The parentheses stay empty although `fichier` now holds the path: this caption does not take
  // up a file chosen through the dialog.
  EXPECT_EQ(import.legende(), N("Importation table 'Regroupements' ()"));
  EXPECT_EQ(import.fichier, fichier);
  EXPECT_EQ(import.lignes().size(), 1);
  // A Tag of neither import reads nothing, and applies nothing.
  ImportTable autre(f.ctx, cards::CartesPourRegles(f.ctx.cartes));
  autre.tag = N("3");
  autre.premierTop([](const QString&, const QString&) -> QString {
    // The lambda returns a value, so it needs ADD_FAILURE: the ASSERT macros return without one.
    ADD_FAILURE() << "no dialog";
    return {};
  });
  EXPECT_TRUE(autre.lignes().isEmpty());
}

TEST_F(FenetreImport, LargeursParTagEtRedimensionnement) {
  // In these keys the first number is the column, counted from 1, and the last is the Tag. So
  // col7width1 is column index 6 for Tag 1, and its 1500 twips make 100 pixels.
  EcrireTexte(f.ctx.fichierinilocal, "imptab", "col7width1", N("1500"));
  EcrireTexte(f.ctx.fichierinilocal, "imptab", "col2width2", N("900"));
  const QString fichier = f.Fichier({LigneConv({{1, "C"}, {6, "SIG"}})});
  {
    ImportTable import(f.ctx, cards::CartesPourRegles(f.ctx.cartes));
    import.tag = N("1");
    import.fichier = fichier;
    FenetreImportTable w(import, nullptr, 0);
    Lire(w);
    EXPECT_EQ(w.windowTitle(), N("Importation table 'Complémentaires' (") + fichier + N(")"));
    EXPECT_EQ(w.liste()->columnWidth(6), Px(1500));
    // Tag 1 has no stored width for this column, so the default 1620 applies, 108 pixels; the 900
    // stored for Tag 2 must not be used.
    EXPECT_EQ(w.liste()->columnWidth(1), Px(1620));
    EXPECT_EQ(w.liste()->headerItem()->text(3), N("Sélection"));
    ASSERT_EQ(w.liste()->topLevelItemCount(), 1);
    EXPECT_EQ(w.liste()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    // Smaller than the minimum: snapped back; the list follows.
    w.resize(100, 100);
    QCoreApplication::processEvents();
    // The minimum is 9735 x 5415 twips, which is 649 x 361 pixels.
    EXPECT_GE(w.width(), Px(9735));
    EXPECT_GE(w.height(), Px(5415));
    EXPECT_EQ(w.liste()->width(), Px(ImportTable::largeurListe(w.width() * 15)));
    w.liste()->setColumnWidth(1, Px(3000));
    w.bouton(3)->click();
  }
  // 3000 twips became 200 pixels on screen and convert back exactly, being a multiple of 15.
  EXPECT_EQ(Ini("col2width1"), N("3000"));
  EXPECT_EQ(Ini("width"), QString::number(Px(9735) * 15));
  ImportTable import(f.ctx, cards::CartesPourRegles(f.ctx.cartes));
  import.tag = N("2");
  import.fichier = f.Fichier({N("C;;;A;OC;RC;T;;OS;L")}, "reg.csv");
  FenetreImportTable w(import, nullptr, 0);
  Lire(w);
  EXPECT_EQ(w.liste()->columnWidth(1), Px(900));
  // Tag 2's default of 400 twips, cut down to 26 pixels; the 1500 stored for Tag 1 has no effect
  // here.
  EXPECT_EQ(w.liste()->columnWidth(6), Px(400));
  EXPECT_EQ(w.liste()->headerItem()->text(4), N("Libellé Org.Comp."));
  EXPECT_EQ(w.liste()->headerItem()->text(6), N("Type "));
  w.liste()->setColumnWidth(1, Px(1200));
  w.close();
  // The close box writes the widths too, and only under the Tag in use: the 3000 of Tag 1
  // survives.
  EXPECT_EQ(Ini("col2width2"), N("1200"));
  EXPECT_EQ(Ini("col2width1"), N("3000"));
}

TEST_F(FenetreImport, CommandesEtResultat) {
  const QString fichier = f.Fichier({LigneConv({{1, "C"}, {6, "SIG1"}}), LigneConv({{1, "C"}, {6, "SIG2"}})});
  // One button press: the answers given to its questions, whether the window closes, the result,
  // and the rows then in the table.
  struct Cas {
    int bouton;
    QList<Dialogues::Reponse> reponses;
    bool ferme;
    int resultat;
    qint64 conventions;
  };
  // A No keeps the window open with result 0. Button 5 answered Yes gives 1 and writes nothing;
  // button 3 closes without a question and gives 0. Button 1 applies only ticked lines, so with
  // none ticked it gives 1 and no row, while button 2 writes both lines.
  const QList<Cas> cas{
      {5, {Dialogues::Non}, false, 0, 0},  {5, {Dialogues::Oui}, true, 1, 0},
      {3, {}, true, 0, 0},                 {1, {Dialogues::Non}, false, 0, 0},
      {1, {Dialogues::Oui}, true, 1, 0},   {2, {Dialogues::Oui}, true, 1, 2},
  };
  for (const Cas& c : cas) {
    f.Executer(N("delete from mutuelles4"));
    // Answers are set before the click, since the question is asked while the click is being
    // handled.
    for (Dialogues::Reponse r : c.reponses) f.dialogues.repondre(r);
    ImportTable import(f.ctx, cards::CartesPourRegles(f.ctx.cartes));
    import.tag = N("1");
    import.fichier = fichier;
    FenetreImportTable w(import, nullptr, 0);
    Lire(w);
    w.bouton(c.bouton)->click();
    EXPECT_EQ(w.isVisible(), !c.ferme) << c.bouton;
    EXPECT_EQ(import.ResultatImportTable(), c.resultat) << c.bouton;
    EXPECT_EQ(Conventions(), c.conventions) << c.bouton;
    w.close();
  }
  // Select all, deselect all, one tick by hand, then the ticked lines only.
  f.Executer(N("delete from mutuelles4"));
  f.dialogues.repondre(Dialogues::Oui);
  ImportTable import(f.ctx, cards::CartesPourRegles(f.ctx.cartes));
  import.tag = N("1");
  import.fichier = fichier;
  FenetreImportTable w(import, nullptr, 0);
  Lire(w);
  w.bouton(4)->click();
  // A tick is kept twice, in the import's lines and in the list; both must change together.
  EXPECT_TRUE(import.lignes()[1].cochee);
  EXPECT_EQ(w.liste()->topLevelItem(1)->checkState(0), Qt::Checked);
  w.bouton(6)->click();
  EXPECT_FALSE(import.lignes()[0].cochee);
  // Ticking through the list item has to reach the import's line, because applying writes SIG2
  // alone.
  w.liste()->topLevelItem(1)->setCheckState(0, Qt::Checked);
  w.bouton(1)->click();
  QSqlQuery q = f.ctx.bases->executer(N("select identsignataire from mutuelles4"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), N("SIG2"));
  // No second row: SIG1, unticked by button 6, was not written.
  EXPECT_FALSE(q.next());
  // The close box: 0.
  ImportTable import2(f.ctx, cards::CartesPourRegles(f.ctx.cartes));
  import2.tag = N("1");
  import2.fichier = fichier;
  FenetreImportTable w2(import2, nullptr, 0);
  Lire(w2);
  w2.close();
  EXPECT_EQ(import2.ResultatImportTable(), 0);
}

TEST_F(FenetreImport, UneMiseAJourEnEchecLaisseLaFenetreOuverte) {
  // Without a speciality the card's rows cannot be written: the error is shown, nothing is set aside.
  const QString fichier = f.Fichier({LigneConv({{1, "C"}, {6, "SIG1"}})});
  ImportTable import(f.ctx, cards::CartesPourRegles(f.ctx.cartes));
  import.tag = N("1");
  import.fichier = fichier;
  FenetreImportTable w(import, nullptr, 0);
  Lire(w);
  // Cleared after the reading, so that only the update fails.
  f.ctx.cartes.cps.situec = 0;
  f.dialogues.repondre(Dialogues::Oui);
  w.bouton(2)->click();
  EXPECT_TRUE(w.isVisible());
  EXPECT_EQ(import.ResultatImportTable(), 0);
  // The confirmation comes first and the error last, hence the check on the last text.
  ASSERT_GE(f.dialogues.questions().size(), 2u);
  EXPECT_TRUE(f.dialogues.questions().back().texte.contains(N("ne donne pas de spécialité")));
  EXPECT_EQ(Conventions(), 0);
  w.close();
}

// The regroupement file through the window: a line filtered out for the
// practitioner between two ticked rows, a deletion listed on its AMC and
// criterion but absent under its signatory, one row left unticked; then
// "&Mettre à jour les éléments sélectionnés".
TEST_F(FenetreImport, RegroupementsCochesAppliques) {
  const QString l35 = N("Libellé de trente-cinq caractères..");
  // The label must exceed the 30-character limit tested below by a known amount: 5 characters are
  // cut.
  ASSERT_EQ(l35.size(), 35);
  f.Executer(N("insert into mutregroup (AMC, critsec, orgsignataire, libelleOC, typconv, Libelletyp, libelleOS) "
               "values ('R', '', 'OS', 'ancien', 'RC', 'ancien', 'ancien')"));
  // Has the AMC and criterion of the file's deletion line but another signatory, AUTRE instead of
  // OS.
  f.Executer(N("insert into mutregroup (AMC, critsec, orgsignataire) values ('123', '000000456', 'AUTRE')"));
  ImportTable import(f.ctx, cards::CartesPourRegles(f.ctx.cartes));
  import.tag = N("2");
  import.fichier = f.Fichier({N("\"code\";\"cat\""), N("M;;;R;%1;RC;%1;;OS;libOS").arg(l35),
                              N("C;2,3;;FILTRE;OC;RC;T;;OS;L"), N("I;1,2;01;NEW;%1; RO ;%1;456;OS2;LOS").arg(l35),
                              N("S;;;123;OC;RO;T;456;OS;L"), N("C;;;NONCOCHE;OC;RC;T;;OS;L")},
                             "reg.csv");
  FenetreImportTable w(import, nullptr, 0);
  Lire(w);
  QTreeWidget* liste = w.liste();
  // Six lines in the file give four rows: the heading and the FILTRE line are left out.
  ASSERT_EQ(liste->topLevelItemCount(), 4);
  // The status letters appear as words, and the criterion 456 is padded with zeros to nine digits.
  const QStringList attendues[] = {{N("Modification"), N("R"), N(""), l35, N("libOS")},
                                   {N("Sans changement"), N("NEW"), N("000000456"), l35, N("LOS")},
                                   {N("Suppression"), N("123"), N("000000456"), N("OC"), N("L")},
                                   {N("Création"), N("NONCOCHE"), N(""), N("OC"), N("L")}};
  for (int i = 0; i < 4; ++i) {
    QStringList vues;
    // Starts at 1 because column 0 holds the tick.
    for (int c = 1; c <= 5; ++c) vues << liste->topLevelItem(i)->text(c);
    EXPECT_EQ(vues, attendues[i]) << i;
  }
  // The fourth row, NONCOCHE, stays unticked.
  for (int i = 0; i < 3; ++i) liste->topLevelItem(i)->setCheckState(0, Qt::Checked);
  f.dialogues.repondre(Dialogues::Oui);
  w.bouton(1)->click();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(import.ResultatImportTable(), 1);
  // Gives an empty list when the AMC has no row, which differs from the six empty strings of a row
  // without values.
  auto ligne = [&](const char* amc) {
    QSqlQuery q = f.ctx.bases->executer(
        N("select critsec, orgsignataire, libelleOC, typconv, Libelletyp, libelleOS from mutregroup where AMC = ?"),
        {N(amc)});
    QStringList v;
    if (q.next())
      for (int c = 0; c < 6; ++c) v << q.value(c).toString();
    return v;
  };
  // Rewritten: the insurer's label cut to 30, the type's whole; inserted: the other way round.
  EXPECT_EQ(ligne("R"), (QStringList{N(""), N("OS"), l35.left(30), N("RC"), l35, N("libOS")}));
  // Listed as unchanged but absent from the table, so it is inserted; the type " RO " loses its
  // spaces.
  EXPECT_EQ(ligne("NEW"), (QStringList{N("000000456"), N("OS2"), l35, N("RO"), l35.left(30), N("LOS")}));
  // The deletion's key (with its signatory) is absent: the other row stays.
  EXPECT_EQ(ligne("123"), (QStringList{N("000000456"), N("AUTRE"), N(""), N(""), N(""), N("")}));
  // FILTRE was never listed and NONCOCHE was not ticked, so neither is written.
  EXPECT_TRUE(ligne("FILTRE").isEmpty());
  EXPECT_TRUE(ligne("NONCOCHE").isEmpty());
}

}  // namespace

// From the keyboard: Space ticks the current row, Enter in the list presses
// nothing (no default button), Enter on a focused button presses it, Escape
// is "&Annuler" (result 0).
TEST_F(FenetreImport, AuClavier) {
  const QString fichier = f.Fichier({LigneConv({{1, "C"}, {6, "SIG1"}}), LigneConv({{1, "C"}, {6, "SIG2"}})});
  ImportTable import(f.ctx, CartesPourRegles(f.ctx.cartes));
  import.tag = N("1");
  import.fichier = fichier;
  FenetreImportTable w(import, nullptr, 0);
  Lire(w);
  w.activateWindow();
  // A widget receives the focus only in an active window, so the test waits before relying on
  // setFocus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTreeWidget* liste = w.liste();
  liste->setFocus();
  liste->setCurrentItem(liste->topLevelItem(1));
  QTest::keyClick(liste, Qt::Key_Space);
  // Space acts on the current row alone, index 1.
  EXPECT_FALSE(import.lignes()[0].cochee);
  EXPECT_TRUE(import.lignes()[1].cochee);
  // Qt has separate codes for the main Enter key and the keypad's, so both are tried.
  QTest::keyClick(liste, Qt::Key_Return);
  QTest::keyClick(liste, Qt::Key_Enter);
  EXPECT_TRUE(w.isVisible());
  // The update commands ask for confirmation, so no question means that none was started.
  EXPECT_TRUE(f.dialogues.questions().empty());
  w.bouton(4)->setFocus();
  QTest::keyClick(w.bouton(4), Qt::Key_Return);
  // Button 4 ticks every line, including the first, which Space had left alone.
  EXPECT_TRUE(import.lignes()[0].cochee);
  EXPECT_TRUE(w.isVisible());
  // Sent to the list, the key must still reach the window. Both lines are ticked by now, yet
  // nothing is written.
  QTest::keyClick(liste, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(import.ResultatImportTable(), 0);
  EXPECT_EQ(Conventions(), 0);

  // Enter on the focused "Ne &Rien  mettre à jour", answered Yes: 1, nothing written.
  f.dialogues.repondre(Dialogues::Oui);
  ImportTable autre(f.ctx, CartesPourRegles(f.ctx.cartes));
  autre.tag = N("1");
  autre.fichier = fichier;
  FenetreImportTable w2(autre, nullptr, 0);
  Lire(w2);
  w2.bouton(5)->setFocus();
  QTest::keyClick(w2.bouton(5), Qt::Key_Return);
  EXPECT_FALSE(w2.isVisible());
  // Result 1 means the user confirmed, not that rows were written; Escape gave 0 with the same
  // empty table.
  EXPECT_EQ(autre.ResultatImportTable(), 1);
  EXPECT_EQ(Conventions(), 0);
}
