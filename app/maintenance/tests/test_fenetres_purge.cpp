// test-servers: postgres
// The purge window AutoPurg and the reminder frmquestionpurge under the
// offscreen platform: preselection, the [AutoPurge] settings as shown, the
// two questions, the run with its buttons and report, the transmission run
// guard, the compaction of the billing file; the reminder's keys and the
// exit check.
#include "purge_test.h"

#include "maintenance/elements_purge.h"
#include "maintenance/fenetres/autopurg_qt.h"
#include "maintenance/fenetres/frmquestionpurge_qt.h"
#include "maintenance/rappel_purge.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTest>

#include <QRegularExpression>

namespace velorand::maintenance::test {
namespace {

// Returns the one QApplication of the process, reusing an instance that already exists since Qt
// allows only one. The argc and argv given to a new one are static because QApplication keeps
// referring to them for as long as it lives. The object is never deleted, so it outlives each test
// that builds a window.
QApplication& ApplicationWidgets() {
  static int argc = 1;
  static char nom[] = "test";
  static char* argv[] = {nom, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())
                                 ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

// Fixture of the window tests, run once per engine. Ini() reads back the same local settings file
// that the windows are given through the context, so a test can check what a window stored and not
// only what it shows.
class Fenetre : public AvecPurge {
 protected:
  void SetUp() override {
    // The application has to exist before a test body builds its first widget: Qt aborts when a
    // QWidget is constructed without one.
    ApplicationWidgets();
    AvecPurge::SetUp();
  }
  QString Ini(const char* section, const char* cle) { return LireTexte(ctx_->fichierinilocal, section, cle); }
  bool sqlite() const { return GetParam() == data::Moteur::SQLite; }
};

TEST_P(Fenetre, PreselectionEtReglagesTelsQueMontres) {
  {
    // The second argument preselects an entry by its index. With 14 entries the last index is 13,
    // the one that runs all the purges.
    AutoPurg f(*ctx_, 13);
    EXPECT_EQ(f.cItem->count(), 14);
    EXPECT_EQ(f.cItem->currentText(), QStringLiteral("Effectuer toutes les purges de cette liste"));
    // An empty [AutoPurge]: one year, the compaction ticked where there is one.
    EXPECT_EQ(f.cDuree->currentText(), QStringLiteral("1 an"));
    EXPECT_EQ(f.CheckCompact->isChecked(), sqlite());
    // The window is never shown here, so isVisible() would be false for each widget.
    // isVisibleTo(&f) tells whether the widget would appear if the window were shown.
    EXPECT_EQ(f.CheckCompact->isVisibleTo(&f), sqlite());
    EXPECT_FALSE(f.cPurgeAuto->isVisibleTo(&f));
    // 220 pixels, the height at rest. A run enlarges the window and must bring it back to this
    // value.
    EXPECT_EQ(f.height(), 3300 / 15);
    EXPECT_TRUE(f.bPurger->isEnabled());
  }
  // The list of keeping times has eight entries, 0 to 7. A stored 9 is past the end and is brought
  // down to 7, "5 ans"; the 5 stored in Item3 is not taken as a tick and becomes 0. Both corrected
  // values are written back just by opening the window on that item.
  EcrireTexte(ctx_->fichierinilocal, "AutoPurge", "Interval3", QStringLiteral("9"));
  EcrireTexte(ctx_->fichierinilocal, "AutoPurge", "Item3", QStringLiteral("5"));
  {
    AutoPurg f(*ctx_, 3);
    EXPECT_EQ(f.cItem->currentText(), QStringLiteral("Lots, FSE et ARL acceptés ou traités"));
    EXPECT_EQ(f.cDuree->currentText(), QStringLiteral("5 ans"));
    EXPECT_FALSE(f.cPurgeAuto->isChecked());
    // The value shown is stored again.
    EXPECT_EQ(Ini("AutoPurge", "Interval3"), QStringLiteral("7"));
    EXPECT_EQ(Ini("AutoPurge", "Item3"), QStringLiteral("0"));
    // A negative interval is not brought up to 0: it falls back to "1 an", the value also used
    // when the key is missing.
    EcrireTexte(ctx_->fichierinilocal, "AutoPurge", "Interval4", QStringLiteral("-2"));
    f.cItem->setCurrentIndex(4);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // signal is sent by hand to make the window load the settings of item 4.
    emit f.cItem->activated(4);
    EXPECT_EQ(f.cDuree->currentText(), QStringLiteral("1 an"));
    // Changing the keeping time stores it at once, under the key of the item selected at that
    // moment, with no button pressed.
    f.cDuree->setCurrentIndex(0);
    EXPECT_EQ(Ini("AutoPurge", "Interval4"), QStringLiteral("0"));
  }
  {
    // An index past the last entry selects nothing, and without an item neither the purge button
    // nor the keeping time can be used.
    AutoPurg f(*ctx_, 20);
    EXPECT_EQ(f.cItem->currentIndex(), -1);
    EXPECT_FALSE(f.bPurger->isEnabled());
    EXPECT_FALSE(f.cDuree->isEnabled());
  }
}

// The first click is declined at the first question; the second click gets yes, then no at the
// backup question. That makes 1 + 2 = 3 boxes and no report, since no run starts.
TEST_P(Fenetre, NonALUneOuLAutreQuestionLaisseLesTablesLeJournalEstReduit) {
  const QString journal = CheminJournal(ctx_->espace);
  velorand::testing::writeFile(journal.toStdString(), "01/01/2001 10:00:00 : ancienne ligne\r\n");
  AjouterFacture({.annulee = true, .datfse = QDate(2001, 1, 1)});
  AutoPurg f(*ctx_, 4);
  // Index 5 is "3 ans", the duration that the question must quote.
  f.cDuree->setCurrentIndex(5);
  // Answers are queued before the click because click() returns only once the boxes have been
  // answered; they are used up in the order given.
  boites_.repondre(Dialogues::Non);
  f.bPurger->click();
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Non);
  f.bPurger->click();
  ASSERT_EQ(boites_.questions().size(), 3u);
  const auto& q = boites_.questions()[0];
  EXPECT_EQ(q.titre, QStringLiteral("Purge manuelle"));
  EXPECT_EQ(q.texte, QStringLiteral("Voulez vous purger toutes les Feuilles de Soins Electroniques annulées depuis plus "
                                    "de 3 ans ?"));
  EXPECT_EQ(q.boutons, Dialogues::Boutons::OuiNon);
  EXPECT_EQ(q.boutonParDefaut, 1);
  EXPECT_TRUE(boites_.questions()[2].texte.endsWith(QStringLiteral("Avez-vous fait une sauvegarde ?")));
  // The journal is trimmed before the questions, declined or not; the
  // tables are untouched.
  EXPECT_EQ(velorand::testing::readFile(journal.toStdString()).find("ancienne ligne"), std::string::npos);
  EXPECT_TRUE(QFileInfo::exists(journal + QStringLiteral(".old")));
  // The cancelled invoice of 2001 is far older than three years, so a run would have removed it.
  // Finding it still there shows that no purge took place.
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES")), 1);
  EXPECT_TRUE(f.bPurger->isEnabled());
}

// Each of the eight keeping times chosen in the list is named by the
// question and by the launch's journal line.
TEST_P(Fenetre, LaQuestionEtLeJournalNommentChaqueDuree) {
  // The order matters: the position in this list is both the index in the combo box and the number
  // stored in Interval4.
  const QStringList durees{"90 jours", "6 mois", "1 an", "18 mois", "2 ans", "3 ans", "4 ans", "5 ans"};
  AutoPurg f(*ctx_, 4);
  // Without compaction a run on SQLite does not end the program, so the same window can be used
  // for the eight runs in turn.
  f.CheckCompact->setChecked(false);
  ASSERT_EQ(f.cDuree->count(), durees.size());
  for (int i = 0; i < durees.size(); ++i) {
    SCOPED_TRACE(durees[i].toStdString());
    f.cDuree->setCurrentIndex(i);
    EXPECT_EQ(f.cDuree->currentText(), durees[i]);
    // The boxes of earlier runs stay recorded, so this is where the current run's first question
    // will be. Each run adds three, two questions and a report: the second run starts at 3 and
    // must end at 6.
    const std::size_t avant = boites_.questions().size();
    boites_.repondre(Dialogues::Oui);
    boites_.repondre(Dialogues::Oui);
    f.bPurger->click();
    ASSERT_EQ(boites_.questions().size(), avant + 3);
    const QString texte = QStringLiteral("toutes les Feuilles de Soins Electroniques annulées depuis plus de ") + durees[i];
    EXPECT_EQ(boites_.questions()[avant].texte, QStringLiteral("Voulez vous purger ") + texte + QStringLiteral(" ?"));
    QString lancement;
    // The journal also keeps the launches of the earlier runs. Going through the lines without
    // stopping leaves the last match, the launch just made, and splitting on the line breaks lets
    // endsWith() test the true end of the line.
    for (const QString& l : Journal().split(QRegularExpression(QStringLiteral("[\r\n]+"))))
      if (l.contains(QStringLiteral("Lancement d'une purge de "))) lancement = l;
    EXPECT_TRUE(lancement.endsWith(QStringLiteral("Lancement d'une purge de ") + texte)) << lancement.toStdString();
    EXPECT_EQ(Ini("AutoPurge", "Interval4"), QString::number(i));
  }
}

TEST_P(Fenetre, UnPassageDesactiveLesBoutonsEtDitCeQuIlAOte) {
  const QString ancien = CheminJournal(ctx_->espace) + QStringLiteral(".old");
  velorand::testing::writeFile(CheminJournal(ctx_->espace).toStdString(), "01/01/2001 10:00:00 : ancienne ligne\r\n");
  // Of the two cancelled invoices only the one from 2001 is older than the 90 days chosen below;
  // today's must survive, which leaves one row in stockage_DES.
  AjouterFacture({.annulee = true, .datfse = QDate(2001, 1, 1)});
  AjouterFacture({.annulee = true, .datfse = QDate::currentDate()});
  AutoPurg f(*ctx_, 13);
  f.CheckCompact->setChecked(false);
  f.cDuree->setCurrentIndex(0);
  bool desactives = false;
  int hauteur = 0;
  // The state during a run can be seen only while a box is open, because click() returns after the
  // window has been restored. The observer therefore looks when the report, whose text starts with
  // "La purge", comes up.
  boites_.observer = [&](const QString& texte) {
    if (!texte.startsWith(QStringLiteral("La purge"))) return;
    desactives = !f.bPurger->isEnabled() && !f.Command2->isEnabled() && !f.CheckCompact->isEnabled();
    hauteur = f.height();
  };
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Oui);
  f.bPurger->click();
  ASSERT_EQ(boites_.questions().size(), 3u);
  // The 4 counts rows over several tables: stockage_DES itself goes only from two rows to one.
  EXPECT_EQ(boites_.questions()[2].texte,
            QStringLiteral("La purge s'est terminée correctement :\r\n\r\nEnregistrement(s) supprimé(s) : 4\r\n"
                           "Fichiers(s) supprimé(s) : 0"));
  EXPECT_TRUE(desactives);
  // 433 pixels while the run lasts, then 220 again once the report is closed.
  EXPECT_EQ(hauteur, 6495 / 15);
  EXPECT_EQ(f.height(), 3300 / 15);
  EXPECT_TRUE(f.bPurger->isEnabled());
  EXPECT_TRUE(f.Command2->isEnabled());
  EXPECT_EQ(f.comptec->text(), QStringLiteral("Enregistrement(s) supprimé(s) : 4\r\nFichiers(s) supprimé(s) : 0"));
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES")), 1);
  const QString journal = Journal();
  EXPECT_TRUE(journal.contains(QStringLiteral(
      "Lancement d'une purge de toutes les données dont le traitement est terminé depuis plus de 90 jours")));
  EXPECT_TRUE(journal.contains(
      QStringLiteral("Fin de la purge (Enregistrement(s) supprimé(s) : 4, Fichiers(s) supprimé(s) : 0)")));
  // The state of the compaction box is stored as 0 on SQLite. On PostgreSQL, where the box is
  // hidden, the key is not written at all.
  EXPECT_EQ(Ini("AutoPurge", "CompactDB"), sqlite() ? QStringLiteral("0") : QString());
  // The journal trimmed once both answers were yes, its copy kept.
  EXPECT_FALSE(journal.contains(QStringLiteral("ancienne ligne")));
  EXPECT_EQ(velorand::testing::readFile(ancien.toStdString()), "01/01/2001 10:00:00 : ancienne ligne\r\n");

  // A failed item: its own message, then a report that names it.
  bd().executer(QStringLiteral("DROP TABLE ERREURS_RSP"));
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Oui);
  f.bPurger->click();
  // Three boxes from the first run, then two questions, the error message and the report: 3 + 4 =
  // 7, which puts the error at index 5 and the report at index 6.
  ASSERT_EQ(boites_.questions().size(), 7u);
  EXPECT_TRUE(boites_.questions()[5].texte.contains(QStringLiteral("pendant la purge")));
  // Both counts are zero because the first run already removed what was old enough.
  EXPECT_EQ(boites_.questions()[6].texte,
            QStringLiteral("La purge s'est terminée avec des erreurs :\r\nErreurs de traitement corrigées\r\n\r\n"
                           "Enregistrement(s) supprimé(s) : 0\r\nFichiers(s) supprimé(s) : 0"));
}

TEST_P(Fenetre, PasDePurgePendantUnPassageDeTransmission) {
  ctx_->scrutation.transmissionencours = true;
  AutoPurg f(*ctx_, 13);
  f.bPurger->click();
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].texte,
            QStringLiteral("Une télétransmission est en cours : la purge est impossible pour le moment."));
  // The flag belongs to the transmission under way. A refused purge must leave it set, or another
  // run could start beside that transmission.
  EXPECT_TRUE(ctx_->scrutation.transmissionencours);
  // During the purge the guard is held: an automatic sending would wait.
  ctx_->scrutation.transmissionencours = false;
  bool garde = false;
  boites_.observer = [&](const QString& texte) {
    // Read while the report is open: the purge holds the flag up to that point and gives it back
    // before click() returns.
    if (texte.startsWith(QStringLiteral("La purge"))) garde = ctx_->scrutation.transmissionencours;
  };
  f.CheckCompact->setChecked(false);
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Oui);
  f.bPurger->click();
  EXPECT_TRUE(garde);
  EXPECT_FALSE(ctx_->scrutation.transmissionencours);
}

TEST_P(Fenetre, LeCompactageReduitLeFichierDeFacturationPuisFinitLeProgramme) {
  if (!sqlite()) {
    // The server compacts its own files: no box, and a run never ends the program.
    EcrireTexte(ctx_->fichierinilocal, "AutoPurge", "CompactDB", QStringLiteral("1"));
    int fin = 0;
    // The hooks are given by position: the second is counted below as the timers' one, the third
    // ends the program, and the fourth asks about the sheet being typed.
    AutoPurg f(*ctx_, 12, {{}, {}, [&] { ++fin; }, {}, {}});
    EXPECT_FALSE(f.CheckCompact->isVisibleTo(&f));
    boites_.repondre(Dialogues::Oui);
    boites_.repondre(Dialogues::Oui);
    f.bPurger->click();
    ASSERT_EQ(boites_.questions().size(), 3u);
    EXPECT_TRUE(boites_.questions()[2].texte.endsWith(QStringLiteral("Fichiers(s) supprimé(s) : 0")));
    EXPECT_EQ(fin, 0);
    EXPECT_TRUE(f.bPurger->isEnabled());
    return;
  }
  // Some 600,000 characters of old payments make the file large enough for the shrinking to be
  // measured. One transaction for the 3000 inserts avoids a commit per row.
  bd().enTransaction([&] {
    for (int i = 0; i < 3000; ++i)
      bd().executerPreparee(QStringLiteral("INSERT INTO paiements (datefds, typetierspayant, patient) VALUES (?, '', ?)"),
                            {Jour(QDate(2001, 1, 1)), QString(200, QLatin1Char('x'))});
  });
  const QString fichier = parametres_.chemins.facturation;
  const qint64 avant = QFileInfo(fichier).size();
  int minuteries = 0, fin = 0;
  AutoPurg f(*ctx_, 12, {{}, [&] { ++minuteries; }, [&] { ++fin; }, {}, {}});
  ASSERT_TRUE(f.CheckCompact->isChecked());
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Oui);
  f.bPurger->click();
  ASSERT_EQ(boites_.questions().size(), 3u);
  EXPECT_TRUE(boites_.questions()[2].texte.endsWith(
      QStringLiteral("\r\n\r\nLa base de données de télétransmission a été compactée.\r\nVelorand doit maintenant "
                     "être arrêté...")));
  // Each hook must run exactly once: a second call to the last one would end the program twice.
  EXPECT_EQ(minuteries, 1);
  EXPECT_EQ(fin, 1);
  // The progress names the base inside the workspace.
  EXPECT_EQ(f.traitec->text(), QStringLiteral("Compactage de la base de données '") +
                                   QDir(QString::fromStdString(ws_.root())).relativeFilePath(fichier) +
                                   QStringLiteral("'\r\n--- VEUILLEZ PATIENTER ---"));
  EXPECT_FALSE(f.traitec->text().contains(QString::fromStdString(ws_.root())));
  // Deleting rows in SQLite only frees pages inside the file. A file less than half its former
  // size shows that it was really rebuilt.
  EXPECT_LT(QFileInfo(fichier).size(), avant / 2);
  // The query goes through the test's usual connection, so it also shows that the base can still
  // be used after the compaction. SQLite answers with the single row "ok" when it finds no damage.
  QSqlQuery q = bd().executer(QStringLiteral("PRAGMA integrity_check"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
  EXPECT_TRUE(Journal().contains(QStringLiteral("Fin du compactage")));
}

// A run that ends the program first asks whether the sheet being typed may
// go; "go back to it" leaves the run unstarted, the journal untrimmed.
TEST_P(Fenetre, UnPassageQuiFinitLeProgrammeDemandeDAbordPourLaFeuille) {
  EcrireTexte(ctx_->fichierinilocal, "AutoPurge", "CompactDB", QStringLiteral("1"));
  struct Cas {
    bool feuilleLaissee;
    int lancements;
  };
  // The refusal has to come first. The journal is counted as a whole, so the expected launches are
  // 0 after the refusal and 1 after the agreement; in the other order the refused case would also
  // find 1.
  for (const Cas c : {Cas{false, 0}, Cas{true, 1}}) {
    int questionsFeuille = 0, fin = 0;
    CrochetsAutoPurg crochets{{}, {}, [&] { ++fin; }, [&] {
                                ++questionsFeuille;
                                return c.feuilleLaissee;
                              }, {}};
    AutoPurg f(*ctx_, 12, crochets);
    const size_t avant = boites_.questions().size();
    boites_.repondre(Dialogues::Oui);
    boites_.repondre(Dialogues::Oui);
    f.bPurger->click();
    // Asked only where the run ends the program: on SQLite, compaction ticked.
    EXPECT_EQ(questionsFeuille, sqlite() ? 1 : 0);
    const int lancements = static_cast<int>(Journal().count(QStringLiteral("Lancement d'une purge")));
    EXPECT_EQ(lancements, sqlite() ? c.lancements : 1) << c.feuilleLaissee;
    EXPECT_EQ(fin, sqlite() ? c.lancements : 0);
    // Declined: the two questions only, no report.
    if (sqlite() && !c.feuilleLaissee) {
      EXPECT_EQ(boites_.questions().size(), avant + 2);
    }
    // One pass is enough on PostgreSQL, where the sheet hook is never called. A second pass would
    // also add a second launch line and break the count of 1.
    if (!sqlite()) return;
  }
}

// The compaction of a billing file held by another workstation.
class CompactageSQLite : public Fenetre {};

// Calls the compaction directly on the window's controller, without a purge, so the two questions
// are not asked and the refusal is the only box.
TEST_P(CompactageSQLite, UnCompactageRefuseLaisseLaBaseIntacteEtUtilisable) {
  AjouterFacture({.annulee = true, .datfse = QDate::currentDate()});
  const QString fichier = parametres_.chemins.facturation;
  AutoPurg f(*ctx_, 8);
  {
    // Another workstation reading the base holds it.
    QSqlDatabase autre = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("autre-poste"));
    autre.setDatabaseName(fichier);
    ASSERT_TRUE(autre.open());
    QSqlQuery lecture(autre);
    // A plain BEGIN takes no lock in SQLite. The SELECT does, when its first row is fetched, and
    // the open transaction then keeps the read lock while the compaction is tried.
    ASSERT_TRUE(lecture.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(lecture.exec(QStringLiteral("SELECT count(*) FROM stockage_DES")) && lecture.next());
    EXPECT_FALSE(f.controleur().Purge_CompactDatabase());
    lecture.finish();
    lecture.exec(QStringLiteral("COMMIT"));
    lecture.finish();
    autre.close();
  }
  // Done outside the block, once the connection and query objects are destroyed. Qt warns that a
  // connection is still in use if it is removed while such objects exist.
  QSqlDatabase::removeDatabase(QStringLiteral("autre-poste"));
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_TRUE(boites_.questions()[0].texte.contains(
      QStringLiteral("Une erreur s'est produite avant le compactage de la base de données Velorand.")));
  EXPECT_TRUE(boites_.questions()[0].texte.endsWith(
      QStringLiteral("Votre base de donnée n'a pas été compactée mais vous pouvez utiliser Velorand normalement...")));
  // A second insert after the refusal shows that the base still accepts writes: one row before,
  // two now.
  AjouterFacture({.annulee = true, .datfse = QDate::currentDate()});
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES")), 2);
  QSqlQuery q = bd().executer(QStringLiteral("PRAGMA integrity_check"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Fenetre, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL), NomMoteur);
// Only SQLite has a file that another connection can lock in this way. The tests of Fenetre are
// not run again here, since googletest ties a TEST_P to the suite it names and not to classes
// derived from it.
INSTANTIATE_TEST_SUITE_P(Moteurs, CompactageSQLite, ::testing::Values(data::Moteur::SQLite), NomMoteur);

// Goes through the 16 pairs of option and delay on the controller alone, with a fixed date, then
// checks the real window.
TEST(RappelPurge, LesQuatreOptionsEtLesQuatreDelais) {
  ApplicationWidgets();
  velorand::testing::TempWorkspace ws;
  const QString ini = QString::fromStdString(ws.path("etc/vlsoin.ini"));
  const QDate aujourdhui(2026, 12, 15);
  // The delays counted from 15/12/2026: the same day, the next day, 30 days later (16 days to the
  // end of December plus 14) and one year later.
  const char* delais[] = {"15/12/2026", "16/12/2026", "14/01/2027", "15/12/2027"};
  for (int option = 0; option < 4; ++option)
    for (int delai = 0; delai < 4; ++delai) {
      // Both keys are reset on each pass, because the pass before has overwritten them.
      EcrireTexte(ini, "Purge", "purgeafaire", QStringLiteral("1"));
      EcrireTexte(ini, "Purge", "datemini", QStringLiteral("01/01/2007"));
      ModeleQuestionPurge m;
      ControleurQuestionPurge c(m);
      c.Charger();
      EXPECT_EQ(m.Combo1, -1);
      c.Option1_Click(option);
      EXPECT_EQ(m.Combo1Visible, option == 1 || option == 2);
      if (m.Combo1Visible) {
        // Clicking an option that has delays selects the first one, so the list is never shown
        // without a choice.
        EXPECT_EQ(m.Combo1, 0);
        m.Combo1 = delai;
      }
      c.Command1_Click(ini, aujourdhui);
      // Options 0 and 1 store 2, the answer that PurgeAFaire turns into a purge at exit; option 2
      // stores 0 and option 3 stores 3.
      const char* attendu[] = {"2", "2", "0", "3"};
      EXPECT_EQ(LireTexte(ini, "Purge", "purgeafaire"), QLatin1String(attendu[option])) << option << " " << delai;
      // Option 0 stores today's date and option 3 leaves the stored one alone, so the delay
      // changes nothing for them. Options 1 and 2 store the date of the delay chosen.
      const QString date = option == 0 ? QStringLiteral("15/12/2026")
                           : option == 3 ? QStringLiteral("01/01/2007")
                                         : QString::fromLatin1(delais[delai]);
      EXPECT_EQ(LireTexte(ini, "Purge", "datemini"), date) << option << " " << delai;
    }
  // The window: no close box, the delays beside the option clicked.
  FrmQuestionPurge f(ini);
  EXPECT_FALSE(f.Combo1->isVisibleTo(&f));
  f.Option1[2]->click();
  EXPECT_TRUE(f.Combo1->isVisibleTo(&f));
  EXPECT_EQ(f.Combo1->currentText(), QStringLiteral("Plus tard aujourd'hui"));
  f.Combo1->setCurrentIndex(1);
  f.Option1[3]->click();
  EXPECT_FALSE(f.Combo1->isVisibleTo(&f));
  EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
  f.Command1->click();
  EXPECT_EQ(LireTexte(ini, "Purge", "purgeafaire"), QStringLiteral("3"));
}

// Enter on a focused option chooses nothing and closes nothing (the window
// has no default button); on the focused OK it is OK; Escape does nothing.
TEST(RappelPurge, EntreeNePresseQueOKQuandIlALeFocus) {
  ApplicationWidgets();
  velorand::testing::TempWorkspace ws;
  const QString ini = QString::fromStdString(ws.path("etc/vlsoin.ini"));
  EcrireTexte(ini, "Purge", "purgeafaire", QStringLiteral("1"));
  FrmQuestionPurge f(ini);
  f.show();
  f.Option1[3]->click();
  // The focus goes to the checked option, to another option and to the window itself. Neither key
  // may store an answer, close the window or move the tick to the option that has the focus.
  for (QWidget* w : std::initializer_list<QWidget*>{f.Option1[3], f.Option1[0], &f}) {
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Return);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(LireTexte(ini, "Purge", "purgeafaire"), QStringLiteral("1"));
  }
  EXPECT_TRUE(f.Option1[3]->isChecked());
  f.Command1->setFocus();
  QTest::keyClick(f.Command1, Qt::Key_Return);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(LireTexte(ini, "Purge", "purgeafaire"), QStringLiteral("3"));
}

// PurgeAFaire gets the time and the reminder as arguments, so each case runs at a fixed hour and a
// callback plays the part of the window by writing its answer to the ini file.
TEST(RappelPurge, LeControleALaSortie) {
  velorand::testing::TempWorkspace ws;
  const QString ini = QString::fromStdString(ws.path("etc/vlsoin.ini"));
  const QDateTime maintenant(QDate(2026, 12, 15), QTime(18, 0));
  struct Cas {
    const char* purgeafaire;
    const char* datemini;  // null: absent
    const char* reponse;   // what the reminder writes (null: not shown)
    bool resultat;
    // What the key holds after the check: an answer of 2 is used up and becomes 0, while 0 and 3
    // stay as they were written.
    const char* apres;
  };
  const Cas cas[] = {
      {"0", "01/01/2007", nullptr, false, "0"},
      {"3", "01/01/2007", nullptr, false, "3"},
      {"1", nullptr, "2", true, "0"},              // the default date has passed
      {"1", "15/12/2026", "2", true, "0"},         // today at midnight is earlier than now
      {"1", "pas une date", "2", true, "0"},       // read as today
      {"1", "16/12/2026", nullptr, false, "1"},    // not before its date
      {"1", "14/12/2026", "0", false, "0"},        // postponed
      {"1", "14/12/2026", "3", false, "3"},        // never again
  };
  for (const Cas& c : cas) {
    // Starting without a file makes the case with no datemini a truly missing key, not one left
    // over from the case before.
    QFile::remove(ini);
    EcrireTexte(ini, "Purge", "purgeafaire", QString::fromLatin1(c.purgeafaire));
    if (c.datemini) EcrireTexte(ini, "Purge", "datemini", QString::fromLatin1(c.datemini));
    bool montre = false;
    const bool r = PurgeAFaire(ini, maintenant, [&] {
      montre = true;
      // The check reads the key again after the callback, and that is how the answer reaches it.
      // The "1" would be written only if the reminder came up where it must not, which the montre
      // check then reports.
      EcrireTexte(ini, "Purge", "purgeafaire", QString::fromLatin1(c.reponse ? c.reponse : "1"));
    });
    EXPECT_EQ(montre, c.reponse != nullptr) << c.purgeafaire << " " << (c.datemini ? c.datemini : "-");
    EXPECT_EQ(r, c.resultat) << c.purgeafaire << " " << (c.datemini ? c.datemini : "-");
    EXPECT_EQ(LireTexte(ini, "Purge", "purgeafaire"), QLatin1String(c.apres));
  }
}

}  // namespace
}  // namespace velorand::maintenance::test
