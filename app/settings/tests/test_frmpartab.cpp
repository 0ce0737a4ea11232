// test-servers: postgres
// The reference-table editor offscreen on both engines: mode 14's locked
// columns, mode 10's empty ages, the forcing parameter written by OK alone,
// mode 4 on the situation's speciality, the bases of modes 8, 12 and 29,
// mode 8's counters by emitter, a refused row kept for correction, the sizes,
// one window per mode, and the printed list read back from the PDF.
#include "settings_test.h"

#include "data/parametres.h"
#include "printing/fenetres/impression_qt.h"
#include "settings/fenetres/frmpartab.h"
#include "velorand/utf8_qt.h"

#include <QTest>

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>

using namespace velorand;
using namespace velorand::settings;
using namespace velorand::settings::test;
using data::Moteur;

namespace {

// Each test runs once per engine, GetParam() choosing the one poste is built on. The windows work
// on poste.ctx and the tests read the tables back through the same context, so a check sees what
// the window wrote and not what its model still holds.
class Partab : public ::testing::TestWithParam<Moteur> {
 protected:
  Partab() : poste(GetParam()) { applicationFenetres(); }
  // This body runs before the member poste is destroyed, so no window outlives the context it was
  // opened with. topLevelWidgets() returns a list of its own, which is why deleting inside the
  // loop does not disturb the iteration.
  ~Partab() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<FenetrePartab*>(w)) delete w;
  }
  FenetrePartab& ouvrir(int mode) { return *AfficherPartab(poste.ctx, mode, nullptr); }
  // indexOf() gives -1 for an unknown column, and the index made from it is invalid. A misspelt
  // name therefore shows up as a refused edit in saisir(), which matters where a refusal is the
  // expected result.
  int colonne(FenetrePartab& f, const char* nom) { return f.modele().record().indexOf(N(nom)); }
  bool saisir(FenetrePartab& f, int ligne, const char* nom, const QVariant& v) {
    return f.modele().setData(f.modele().index(ligne, colonne(f, nom)), v);
  }
  // "#aucune" tells a missing row from a row holding NULL. toInt() would turn that marker into 0,
  // so the checks that expect 0 select count(*), which returns a row even on an empty table.
  QVariant valeur(const QString& sql) {
    QSqlQuery q = poste.ctx.bases->executer(sql);
    return q.next() ? q.value(0) : QVariant(N("#aucune"));
  }
  void ecrire(const QString& sql) { poste.ctx.bases->executer(sql); }
  Poste poste;
};

TEST_P(Partab, RegroupementsColonnesBloquees) {
  ecrire(N("insert into mutregroup (AMC, libelleOC, typconv, critsec, orgsignataire) values ('A1', 'OC', 'T', '', 'S1')"));
  FenetrePartab& f = ouvrir(14);
  ASSERT_EQ(f.modele().rowCount(), 1);
  // AMC is locked on a row already in the table: the edit is refused and the message quotes the
  // value kept, A1, not the A2 that was typed.
  EXPECT_FALSE(saisir(f, 0, "AMC", N("A2")));
  ASSERT_EQ(poste.boites.questions().size(), 1u);
  EXPECT_EQ(poste.boites.questions()[0].texte, N("Donnée non modifiable : A1"));
  // Storing the value the cell already has is no change, so it passes even in a locked column.
  EXPECT_TRUE(saisir(f, 0, "AMC", N("A1")));
  EXPECT_TRUE(saisir(f, 0, "libelleOC", N("nouveau")));
  EXPECT_TRUE(f.modele().submitAll());
  EXPECT_EQ(valeur(N("select libelleOC from mutregroup")).toString(), N("nouveau"));
  // A new row takes every column.
  const int n = f.modele().rowCount();
  ASSERT_TRUE(f.modele().insertRow(n));
  EXPECT_TRUE(saisir(f, n, "AMC", N("B1")));
  EXPECT_TRUE(saisir(f, n, "orgsignataire", N("S2")));
  EXPECT_TRUE(saisir(f, n, "critsec", N("")));
  EXPECT_TRUE(f.modele().submitAll());
  EXPECT_EQ(valeur(N("select count(*) from mutregroup")).toInt(), 2);
  // Still the one message from the A2 attempt: neither the unchanged A1 nor the columns filled in
  // on the new row raised another.
  EXPECT_EQ(poste.boites.questions().size(), 1u);
}

TEST_P(Partab, AgesVidesEnregistresNuls) {
  ecrire(N("insert into prestaqual (codeprestation, agemaxa, agemina) values ('C', 16, 2)"));
  FenetrePartab& f = ouvrir(10);
  EXPECT_TRUE(saisir(f, 0, "agemaxa", QString()));
  EXPECT_TRUE(f.modele().submitAll());
  // The missing-row marker is not null, so this passes only if the row is there and holds NULL.
  // The age left alone must keep its 2.
  EXPECT_TRUE(valeur(N("select agemaxa from prestaqual")).isNull());
  EXPECT_EQ(valeur(N("select agemina from prestaqual")).toInt(), 2);
}

TEST_P(Partab, ForcageEcritParOKMemeSansChangement) {
  // Starting without the three rows makes a later "#absent" or "1" the work of the windows alone.
  // Below, mode 9 goes with FORCAGEC, mode 20 with FORCAGET and mode 18 with FORCAGEW.
  ecrire(N("delete from parametres where nom in ('FORCAGEC', 'FORCAGET', 'FORCAGEW')"));
  ecrire(N("insert into entente (codeprestation, coefficient, specialite) values ('K', 20, 1)"));
  {
    FenetrePartab& f = ouvrir(9);
    EXPECT_TRUE(saisir(f, 0, "coefficient", 30));
    f.close();  // the close box: the row is written, no parameter
  }
  // No event loop is running here to carry out deferred deletions, so they are delivered by hand.
  // Otherwise the closed window could still be around when mode 9 is opened again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(valeur(N("select coefficient from entente")).toInt(), 30);
  EXPECT_EQ(poste.lireParametre("FORCAGEC"), N("#absent"));
  {
    // Reopened, OK with nothing changed in this window still creates the row.
    FenetrePartab& f = ouvrir(9);
    f.boutonOK()->click();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(poste.lireParametre("FORCAGEC"), N("1"));
  {
    FenetrePartab& f = ouvrir(20);
    f.boutonOK()->click();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(poste.lireParametre("FORCAGET"), N("1"));
  // A value already there is replaced by "1".
  ecrire(N("insert into parametres (nom, valeur) values ('FORCAGEW', '0')"));
  {
    FenetrePartab& f = ouvrir(18);
    f.boutonOK()->click();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(poste.lireParametre("FORCAGEW"), N("1"));
  {
    FenetrePartab& f = ouvrir(9);
    // The test does not call submitAll(): a removal still pending in the model has to be in the
    // table once OK has been clicked, hence the count of 0 below.
    EXPECT_TRUE(f.modele().removeRows(0, 1));
    f.boutonOK()->click();
  }
  EXPECT_EQ(valeur(N("select count(*) from entente")).toInt(), 0);
  // A table without a forcing parameter writes none.
  ecrire(N("delete from parametres where nom like 'FORCAGE%'"));
  ecrire(N("insert into typedest (regime, typedestinataire) values (77, 'X')"));
  FenetrePartab& t = ouvrir(13);
  // Removing a row gives OK a real change to save, so the missing parameter cannot be put down to
  // an untouched table.
  EXPECT_TRUE(t.modele().removeRows(0, 1));
  t.boutonOK()->click();
  EXPECT_EQ(valeur(N("select count(*) from parametres where nom like 'FORCAGE%'")).toInt(), 0);
}

TEST_P(Partab, ConventionsDeLaSpecialite) {
  ecrire(N("delete from mutuelles4"));
  ecrire(N("insert into mutuelles4 (numcontrat, specialite) values ('B', 1)"));
  ecrire(N("insert into mutuelles4 (numcontrat, specialite) values ('A', null)"));
  ecrire(N("insert into mutuelles4 (numcontrat, specialite) values ('C', 3)"));
  SSVbloc s;
  // Fifteen entries, indexes 0 to 14, so that index 13, the speciality read by mode 4, exists. Its
  // text "01" has to match the number 1 in the table.
  s.champ = QList<QByteArray>(15);
  s.champ[13] = "01";
  poste.ctx.cartes.cps.situcps[1] = s;
  // situec picks the entry of situcps that counts as current, so it must be the same 1 the block
  // was stored under.
  poste.ctx.cartes.cps.situec = 1;
  FenetrePartab& f = ouvrir(4);
  // B matches speciality 1, A has none and is listed too, C belongs to speciality 3 and is left
  // out. A comes before B although it was inserted after it, so the order is by contract and not
  // by insertion.
  ASSERT_EQ(f.modele().rowCount(), 2);
  EXPECT_EQ(f.modele().data(f.modele().index(0, 0)).toString(), N("A"));
  EXPECT_EQ(f.modele().data(f.modele().index(1, 0)).toString(), N("B"));
  EXPECT_EQ(f.modele().headerData(0, Qt::Horizontal).toString(), N("contrat"));
}

TEST_P(Partab, ChaqueModeSurSaBase) {
  struct Cas {
    int mode;
    const char* table;
  } cas[] = {{8, "numlot"}, {12, "tnb"}, {29, "confrere"}, {6, "prestations"}, {18, "gestionAccident"}};
  for (const Cas& c : cas) {
    FenetrePartab& f = ouvrir(c.mode);
    // Case is ignored because engines differ in the case they keep for names: PostgreSQL folds
    // unquoted ones to lower case, which would change gestionAccident.
    EXPECT_EQ(f.modele().tableName().compare(N(c.table), Qt::CaseInsensitive), 0) << c.mode;
    EXPECT_GT(f.modele().columnCount(), 1) << c.mode;
    // The addresses are compared: a second opening has to return the very window that is already
    // open, not an equal one.
    EXPECT_EQ(&ouvrir(c.mode), &f) << "une fenêtre par mode";
  }
  try {
    ouvrir(16);
    // Reached only if the opening did not throw, so a mode 16 that opened a window would fail the
    // test.
    ADD_FAILURE();
  } catch (const Erreur& e) {
    EXPECT_EQ(e.description(), N("Cette table n'est pas paramétrable."));
  }
  // Mode 24: three columns of prestations.
  FenetrePartab& p = ouvrir(24);
  int visibles = 0;
  // The model may carry more columns than the user sees, so the count is taken on the grid's
  // hidden flags and not on columnCount().
  for (int c = 0; c < p.modele().columnCount(); ++c) visibles += p.grille()->isColumnHidden(c) ? 0 : 1;
  EXPECT_EQ(visibles, 3);
}

TEST_P(Partab, UneLigneRefuseeResteEnSaisie) {
  ecrire(N("insert into prestations (code, libelle) values ('ZZ1', 'un')"));
  ecrire(N("insert into prestations (code, libelle) values ('ZZ2', 'deux')"));
  FenetrePartab& f = ouvrir(6);
  int ligne = -1;
  while (f.modele().canFetchMore()) f.modele().fetchMore();
  // rowCount() counts only the rows fetched so far. SQLite does not report the size of a result
  // and Qt then loads it in blocks, so without the fetchMore() loop above ZZ2 might not be found.
  for (int r = 0; r < f.modele().rowCount(); ++r)
    if (f.modele().data(f.modele().index(r, colonne(f, "code"))).toString() == N("ZZ2")) ligne = r;
  ASSERT_GE(ligne, 0);
  // The model takes the duplicate code without complaint; the clash with ZZ1 comes out only when
  // the row is written.
  EXPECT_TRUE(saisir(f, ligne, "code", N("ZZ1")));
  EXPECT_FALSE(f.modele().submitAll());
  ASSERT_FALSE(poste.boites.questions().empty());
  EXPECT_TRUE(poste.boites.questions().back().texte.startsWith(N("La ligne n'a pas pu être enregistrée dans la table prestations")));
  // The refused row stays pending with what was typed, while the table still has it under ZZ2.
  // That is what allows the correction below to start from the same row.
  EXPECT_TRUE(f.modele().isDirty());
  EXPECT_EQ(valeur(N("select libelle from prestations where code = 'ZZ2'")).toString(), N("deux"));
  EXPECT_TRUE(saisir(f, ligne, "code", N("ZZ3")));
  EXPECT_TRUE(f.modele().submitAll());
  // The label 'deux' found under ZZ3 shows the existing row was renamed, not a second one
  // inserted.
  EXPECT_EQ(valeur(N("select libelle from prestations where code = 'ZZ3'")).toString(), N("deux"));
}

// The grid adds a row by Down on its last row, written when the current row
// leaves it (an empty one is dropped), and deletes at once the rows chosen by
// their record selector with Delete.
TEST_P(Partab, LaGrilleAjouteEtSupprimeDesLignes) {
  ecrire(N("insert into prestations (code, libelle) values ('ZZ1', 'un')"));
  ecrire(N("insert into prestations (code, libelle) values ('ZZ2', 'deux')"));
  // Reference count for the whole test. It holds again at the end because one row is added (ZZ9)
  // and one deleted (ZZ1).
  const int avant = valeur(N("select count(*) from prestations")).toInt();
  FenetrePartab& f = ouvrir(6);
  // The window has to be shown, even offscreen: the search for the open cell editor below relies
  // on isVisible(), which is false for children of a hidden window.
  f.show();
  QTableView* g = f.grille();
  while (f.modele().canFetchMore()) f.modele().fetchMore();
  const int n = f.modele().rowCount(), code = colonne(f, "code"), libelle = colonne(f, "libelle");
  g->setFocus();
  g->setCurrentIndex(f.modele().index(n - 1, code));
  QTest::keyClick(g, Qt::Key_Down);
  ASSERT_EQ(f.modele().rowCount(), n + 1);
  EXPECT_EQ(f.modele().headerData(n, Qt::Vertical).toString(), N("*"));
  EXPECT_EQ(g->currentIndex().row(), n);
  // Nothing was typed, so leaving the new row drops it: the model is back to n rows and the table
  // was not touched.
  QTest::keyClick(g, Qt::Key_Up);
  QApplication::processEvents();
  EXPECT_EQ(f.modele().rowCount(), n);
  EXPECT_EQ(valeur(N("select count(*) from prestations")).toInt(), avant);
  // Typed into the new row: in the table once the row is left.
  g->setCurrentIndex(f.modele().index(n - 1, code));
  QTest::keyClick(g, Qt::Key_Down);
  // Types as a user would: the first key opens the editor on the cell, the rest goes to that
  // editor and Return commits it. For "ZZ9", Z goes to the grid and "Z9" to the editor. The ASSERT
  // leaves only the lambda, not the test.
  auto taperCellule = [&](int colonneCellule, const char* texte) {
    g->setCurrentIndex(f.modele().index(n, colonneCellule));
    QTest::keyClick(g, texte[0]);
    QLineEdit* editeur = nullptr;  // the open one: a closed editor is hidden until it goes
    for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editeur = e;
    ASSERT_NE(editeur, nullptr);
    QTest::keyClicks(editeur, texte + 1);
    QTest::keyClick(editeur, Qt::Key_Return);
  };
  taperCellule(code, "ZZ9");
  taperCellule(libelle, "neuf");
  // Both cells are committed but the current row is still the new one, so nothing may be in the
  // table yet. The Up key that follows is what triggers the write.
  EXPECT_EQ(valeur(N("select count(*) from prestations where code = 'ZZ9'")).toInt(), 0);
  QTest::keyClick(g, Qt::Key_Up);
  QApplication::processEvents();
  EXPECT_EQ(valeur(N("select libelle from prestations where code = 'ZZ9'")).toString(), N("neuf"));
  // ZZ1's record selector, then Delete.
  int ligne = -1;
  for (int r = 0; r < f.modele().rowCount(); ++r)
    if (f.modele().data(f.modele().index(r, code)).toString() == N("ZZ1")) ligne = r;
  ASSERT_GE(ligne, 0);
  QHeaderView* selecteurs = g->verticalHeader();
  // A row is selected through its header section, so the click goes to the header's viewport, in
  // that viewport's coordinates, 2 pixels below the top of the section.
  QTest::mouseClick(selecteurs->viewport(), Qt::LeftButton, {},
                    QPoint(selecteurs->width() / 2, selecteurs->sectionViewportPosition(ligne) + 2));
  ASSERT_EQ(g->selectionModel()->selectedRows().size(), 1);
  g->setFocus();
  QTest::keyClick(g, Qt::Key_Delete);
  EXPECT_EQ(valeur(N("select count(*) from prestations where code = 'ZZ1'")).toInt(), 0);
  EXPECT_EQ(valeur(N("select libelle from prestations where code = 'ZZ2'")).toString(), N("deux"));
  EXPECT_EQ(valeur(N("select count(*) from prestations")).toInt(), avant);
  EXPECT_TRUE(poste.boites.questions().empty());
  // Delete on a cell alone deletes nothing.
  g->setCurrentIndex(f.modele().index(0, code));
  QTest::keyClick(g, Qt::Key_Delete);
  EXPECT_EQ(valeur(N("select count(*) from prestations")).toInt(), avant);
}

TEST_P(Partab, TaillesEtPlace) {
  FenetrePartab& f = ouvrir(13);
  f.show();
  // Sizes are kept in units of 15 to the pixel: 9500 / 15 gives 633 pixels by integer division and
  // 6090 / 15 gives 406.
  EXPECT_EQ(f.width(), 9500 / 15);
  EXPECT_EQ(f.height(), 6090 / 15);
  // This asks for 333 by 200 pixels, below the minimum, so the window stops at 630 by 406.
  f.resize(5000 / 15, 3000 / 15);
  EXPECT_EQ(f.size(), QSize(9450 / 15, 6090 / 15));
  f.move(30, 40);
  f.close();
  // Written back in stored units: 630 pixels times 15 is 9450, and the left edge at 30 pixels
  // becomes 450.
  EXPECT_EQ(LireEntier(poste.ini, "partab", "width", 0), 9450);
  EXPECT_EQ(LireEntier(poste.ini, "partab", "left", 0), 450);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Closed while maximised: the place stays as it was.
  FenetrePartab& m = ouvrir(13);
  m.showMaximized();
  m.close();
  EXPECT_EQ(LireEntier(poste.ini, "partab", "width", 0), 9450);
  EXPECT_EQ(LireEntier(poste.ini, "partab", "left", 0), 450);
}

TEST_P(Partab, ListeImprimee) {
  ecrire(N("delete from typedest"));
  ecrire(N("insert into typedest (regime, typedestinataire) values (42, 'DESTINATION')"));
  FenetrePartab& f = ouvrir(13);
  const QString pdf = QString::fromStdString(poste.chemin("liste.pdf"));
  // The printer choice, answered with its OK.
  QTimer::singleShot(0, [] {
    // The timer is armed before imprimer() is called, so that it fires from the event loop running
    // while the printer choice is on screen.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* c = qobject_cast<printing::FrmChoixImprimante*>(w); c && c->isVisible()) c->Command1->click();
  });
  f.imprimer(pdf);
  QProcess p;
  p.start(N("pdftotext"), {N("-layout"), pdf, N("-")});
  // False on a timeout, and also if pdftotext could not be started, so the tool has to be
  // installed for this test.
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString texte = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(texte.contains(N("Paramétrage de la table des types de destinataires"))) << texte.toStdString();
  EXPECT_TRUE(texte.contains(N("DESTINATION"))) << texte.toStdString();
}

// Mode 8: one lot counter per emitter, the emitter first, the row new
// emitters start from named and shown first.
TEST_P(Partab, NumerotationDesLotsParEmetteur) {
  ecrire(N("insert into numlot (emetteur, nolot, nolotdre) values ('999000114', 17, 'ABC')"));
  ecrire(N("insert into numlot (emetteur, nolot, nolotdre) values ('888000221', 4, '')"));
  FenetrePartab& f = ouvrir(8);
  const int e = colonne(f, "emetteur");
  ASSERT_GE(e, 0);
  EXPECT_FALSE(f.grille()->isColumnHidden(e));
  // The column is moved in the header only: visual position 0 shows the emitter while its model
  // index stays e, which the checks below keep using.
  EXPECT_EQ(f.grille()->horizontalHeader()->logicalIndex(0), e);
  EXPECT_TRUE(f.grille()->isColumnHidden(colonne(f, "id")));
  // Two rows were inserted and a third, with a null emitter, was there already. It is shown under
  // a label, but its edit value stays null, so the label is display text and never data.
  ASSERT_EQ(f.modele().rowCount(), 3);
  const char* attendus[] = {"(nouveaux émetteurs)", "888000221", "999000114"};
  for (int r = 0; r < 3; ++r) EXPECT_EQ(f.modele().data(f.modele().index(r, e)).toString(), N(attendus[r])) << r;
  EXPECT_TRUE(f.modele().data(f.modele().index(0, e), Qt::EditRole).isNull());
  // A counter edited by hand is the one the emitter's next lot goes on from.
  EXPECT_TRUE(saisir(f, 2, "nolot", 40));
  EXPECT_TRUE(f.modele().submitAll());
  // Row 2 is 999000114, as the order checked above shows, so its counter goes from 17 to 40.
  EXPECT_EQ(valeur(N("select nolot from numlot where emetteur = '999000114'")).toInt(), 40);
}

// The engine is the only parameter, so each test above runs twice, the second time against a
// PostgreSQL server.
INSTANTIATE_TEST_SUITE_P(Moteurs, Partab, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), data::test::nomMoteur);

}  // namespace
