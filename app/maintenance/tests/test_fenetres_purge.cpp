// test-servers: postgres
// The purge window AutoPurg under the
// offscreen platform: preselection, the [AutoPurge] settings as shown, the
// two questions, the run with its buttons and report, the transmission run
// guard, the compaction of the billing file.
#include "purge_test.h"

#include "maintenance/elements_purge.h"
#include "maintenance/fenetres/autopurg_qt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>

namespace velorand::maintenance::test {
namespace {

QApplication& ApplicationWidgets() {
  static int argc = 1;
  static char nom[] = "test";
  static char* argv[] = {nom, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance())
                                 ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

class Fenetre : public AvecPurge {
 protected:
  void SetUp() override {
    ApplicationWidgets();
    AvecPurge::SetUp();
  }
  QString Ini(const char* section, const char* cle) { return LireTexte(ctx_->fichierinilocal, section, cle); }
  bool sqlite() const { return GetParam() == data::Moteur::SQLite; }
};

TEST_P(Fenetre, PreselectionAndTheSettingsAsShown) {
  {
    AutoPurg f(*ctx_, 13);
    EXPECT_EQ(f.cItem->count(), 14);
    EXPECT_EQ(f.cItem->currentText(), QStringLiteral("Effectuer toutes les purges de cette liste"));
    // An empty [AutoPurge]: one year, the compaction ticked where there is one.
    EXPECT_EQ(f.cDuree->currentText(), QStringLiteral("1 an"));
    EXPECT_EQ(f.CheckCompact->isChecked(), sqlite());
    EXPECT_EQ(f.CheckCompact->isVisibleTo(&f), sqlite());
    EXPECT_FALSE(f.cPurgeAuto->isVisibleTo(&f));
    EXPECT_EQ(f.height(), 3300 / 15);
    EXPECT_TRUE(f.bPurger->isEnabled());
  }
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
    EcrireTexte(ctx_->fichierinilocal, "AutoPurge", "Interval4", QStringLiteral("-2"));
    f.cItem->setCurrentIndex(4);
    emit f.cItem->activated(4);
    EXPECT_EQ(f.cDuree->currentText(), QStringLiteral("1 an"));
    f.cDuree->setCurrentIndex(0);
    EXPECT_EQ(Ini("AutoPurge", "Interval4"), QStringLiteral("0"));
  }
  {
    AutoPurg f(*ctx_, 20);
    EXPECT_EQ(f.cItem->currentIndex(), -1);
    EXPECT_FALSE(f.bPurger->isEnabled());
    EXPECT_FALSE(f.cDuree->isEnabled());
  }
}

TEST_P(Fenetre, NoToEitherQuestionLeavesJournalAndTablesAlone) {
  const QString journal = CheminJournal(ctx_->espace);
  velorand::testing::writeFile(journal.toStdString(), "01/01/2001 10:00:00 : ancienne ligne\r\n");
  AjouterFacture({.annulee = true, .datfse = QDate(2001, 1, 1)});
  AutoPurg f(*ctx_, 4);
  f.cDuree->setCurrentIndex(5);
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
  EXPECT_EQ(velorand::testing::readFile(journal.toStdString()), "01/01/2001 10:00:00 : ancienne ligne\r\n");
  EXPECT_FALSE(QFileInfo::exists(journal + QStringLiteral(".old")));
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES")), 1);
  EXPECT_TRUE(f.bPurger->isEnabled());
}

TEST_P(Fenetre, ARunDisablesTheButtonsAndReportsWhatItRemoved) {
  AjouterFacture({.annulee = true, .datfse = QDate(2001, 1, 1)});
  AjouterFacture({.annulee = true, .datfse = QDate::currentDate()});
  AutoPurg f(*ctx_, 13);
  f.CheckCompact->setChecked(false);
  f.cDuree->setCurrentIndex(0);
  bool desactives = false;
  int hauteur = 0;
  boites_.observer = [&](const QString& texte) {
    if (!texte.startsWith(QStringLiteral("La purge"))) return;
    desactives = !f.bPurger->isEnabled() && !f.Command2->isEnabled() && !f.CheckCompact->isEnabled();
    hauteur = f.height();
  };
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Oui);
  f.bPurger->click();
  ASSERT_EQ(boites_.questions().size(), 3u);
  EXPECT_EQ(boites_.questions()[2].texte,
            QStringLiteral("La purge s'est terminée correctement :\r\n\r\nEnregistrement(s) supprimé(s) : 4\r\n"
                           "Fichiers(s) supprimé(s) : 0"));
  EXPECT_TRUE(desactives);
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
  EXPECT_EQ(Ini("AutoPurge", "CompactDB"), sqlite() ? QStringLiteral("0") : QString());

  // A failed item: its own message, then a report that names it.
  bd().executer(QStringLiteral("DROP TABLE ERREURS_RSP"));
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Oui);
  f.bPurger->click();
  ASSERT_EQ(boites_.questions().size(), 7u);
  EXPECT_TRUE(boites_.questions()[5].texte.contains(QStringLiteral("pendant la purge")));
  EXPECT_EQ(boites_.questions()[6].texte,
            QStringLiteral("La purge s'est terminée avec des erreurs :\r\nErreurs de traitement corrigées\r\n\r\n"
                           "Enregistrement(s) supprimé(s) : 0\r\nFichiers(s) supprimé(s) : 0"));
}

TEST_P(Fenetre, NoPurgeWhileATransmissionRunIsUnderWay) {
  ctx_->transmission.transmissionencours = true;
  AutoPurg f(*ctx_, 13);
  f.bPurger->click();
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].texte,
            QStringLiteral("Une télétransmission est en cours : la purge est impossible pour le moment."));
  EXPECT_TRUE(ctx_->transmission.transmissionencours);
  // During the purge the guard is held: an automatic sending would wait.
  ctx_->transmission.transmissionencours = false;
  bool garde = false;
  boites_.observer = [&](const QString& texte) {
    if (texte.startsWith(QStringLiteral("La purge"))) garde = ctx_->transmission.transmissionencours;
  };
  f.CheckCompact->setChecked(false);
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Oui);
  f.bPurger->click();
  EXPECT_TRUE(garde);
  EXPECT_FALSE(ctx_->transmission.transmissionencours);
}

TEST_P(Fenetre, CompactionShrinksTheBillingFileThenEndsTheProgram) {
  if (!sqlite()) {
    // The server compacts its own files: no box, and a run never ends the program.
    EcrireTexte(ctx_->fichierinilocal, "AutoPurge", "CompactDB", QStringLiteral("1"));
    int fin = 0;
    AutoPurg f(*ctx_, 12, {{}, {}, [&] { ++fin; }});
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
  bd().enTransaction([&] {
    for (int i = 0; i < 3000; ++i)
      bd().executerPreparee(QStringLiteral("INSERT INTO paiements (datefds, typetierspayant, patient) VALUES (?, '', ?)"),
                            {Jour(QDate(2001, 1, 1)), QString(200, QLatin1Char('x'))});
  });
  const QString fichier = parametres_.chemins.facturation;
  const qint64 avant = QFileInfo(fichier).size();
  int minuteries = 0, fin = 0;
  AutoPurg f(*ctx_, 12, {{}, [&] { ++minuteries; }, [&] { ++fin; }});
  ASSERT_TRUE(f.CheckCompact->isChecked());
  boites_.repondre(Dialogues::Oui);
  boites_.repondre(Dialogues::Oui);
  f.bPurger->click();
  ASSERT_EQ(boites_.questions().size(), 3u);
  EXPECT_TRUE(boites_.questions()[2].texte.endsWith(
      QStringLiteral("\r\n\r\nLa base de données de télétransmission a été compactée.\r\nVelorand doit maintenant "
                     "être arrêté...")));
  EXPECT_EQ(minuteries, 1);
  EXPECT_EQ(fin, 1);
  EXPECT_LT(QFileInfo(fichier).size(), avant / 2);
  QSqlQuery q = bd().executer(QStringLiteral("PRAGMA integrity_check"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
  EXPECT_TRUE(Journal().contains(QStringLiteral("Fin du compactage")));
}

// The compaction of a billing file held by another workstation.
class CompactageSQLite : public Fenetre {};

TEST_P(CompactageSQLite, ACompactionRefusedLeavesTheBaseAsItWasAndUsable) {
  AjouterFacture({.annulee = true, .datfse = QDate::currentDate()});
  const QString fichier = parametres_.chemins.facturation;
  AutoPurg f(*ctx_, 8);
  {
    // Another workstation reading the base holds it.
    QSqlDatabase autre = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("autre-poste"));
    autre.setDatabaseName(fichier);
    ASSERT_TRUE(autre.open());
    QSqlQuery lecture(autre);
    ASSERT_TRUE(lecture.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(lecture.exec(QStringLiteral("SELECT count(*) FROM stockage_DES")) && lecture.next());
    EXPECT_FALSE(f.controleur().Purge_CompactDatabase());
    lecture.finish();
    lecture.exec(QStringLiteral("COMMIT"));
    lecture.finish();
    autre.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("autre-poste"));
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_TRUE(boites_.questions()[0].texte.contains(
      QStringLiteral("Une erreur s'est produite avant le compactage de la base de données Velorand.")));
  EXPECT_TRUE(boites_.questions()[0].texte.endsWith(
      QStringLiteral("Votre base de donnée n'a pas été compactée mais vous pouvez utiliser Velorand normalement...")));
  AjouterFacture({.annulee = true, .datfse = QDate::currentDate()});
  EXPECT_EQ(Nombre(QStringLiteral("SELECT count(*) FROM stockage_DES")), 2);
  QSqlQuery q = bd().executer(QStringLiteral("PRAGMA integrity_check"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Fenetre, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL), NomMoteur);
INSTANTIATE_TEST_SUITE_P(Moteurs, CompactageSQLite, ::testing::Values(data::Moteur::SQLite), NomMoteur);

}  // namespace
}  // namespace velorand::maintenance::test
