/*
 * Checks the application log: how a line is dated and formatted, how it is appended to a
 * Windows-1252 file, and when it is also copied to a log window. Each writing test goes through
 * EcrireJournal with a context whose workspace decides the file's place and whose ini file holds
 * the window's settings. The scripted dialogs record what would have been shown, which serves both
 * to prove that a failed write stays silent and to read the text of the error boxes.
 */
#include <gtest/gtest.h>

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/erreur.h"
#include "common/fenetre_journal.h"
#include "common/journal.h"
#include "common/texte_ansi.h"
#include "velorand/ini.h"
#include "velorand_application.h"
#include "velorand_testing.h"

#include <QApplication>
#include <QRegularExpression>

using namespace velorand;
using velorand::testing::readFile;
using velorand::testing::TempWorkspace;

namespace {

QApplication& application() {
  return velorand::testing::ApplicationTests();
}

// Decodes the file and cuts it into lines. The final line break is required, then removed, since
// split would otherwise return an extra empty line at the end.
QStringList lignes(const std::string& chemin) {
  QString texte = depuisAnsi(readFile(chemin));
  EXPECT_TRUE(texte.endsWith("\r\n"));
  texte.chop(2);
  return texte.split("\r\n");
}

}  // namespace

TEST(Journal, FormatDeLigne) {
  EXPECT_EQ(LigneJournal(QDateTime(QDate(2010, 3, 12), QTime(14, 5, 31)), "Démarrage"),
            "12/03/2010 14:05:31 : Démarrage");
  // Day, month and time are padded to two digits, and an empty message still keeps the " : "
  // separator with its trailing space.
  EXPECT_EQ(LigneJournal(QDateTime(QDate(2010, 3, 2), QTime(4, 5, 1)), ""), "02/03/2010 04:05:01 : ");
}

TEST(Journal, AjouteDesLignesDateesEnWindows1252) {
  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws = essai.espace();
  ContexteApplication& ctx = essai.ctx;
  std::filesystem::remove_all(ws.path("log"));  // created when missing

  // Log lines carry whole seconds only, so the expected window is widened by one second on both
  // sides.
  const QDateTime avant = QDateTime::currentDateTime().addSecs(-1);
  EcrireJournal(ctx, "Arrêt de Velorand");
  EcrireJournal(ctx, "");
  const QDateTime apres = QDateTime::currentDateTime().addSecs(1);

  EXPECT_EQ(CheminJournal(ctx.espace), QString::fromStdString(ws.path("log/Velorand.log")));
  // Looks at the raw bytes, because lignes() decodes the text and would hide the single byte EA
  // used for "ê".
  EXPECT_NE(readFile(ws.path("log/Velorand.log")).find("Arr\xEAt"), std::string::npos);  // Windows-1252
  const QStringList l = lignes(ws.path("log/Velorand.log"));
  ASSERT_EQ(l.size(), 2);
  const QRegularExpression forme("^(\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d) : (.*)$");
  for (int i = 0; i < 2; ++i) {
    const auto m = forme.match(l[i]);
    ASSERT_TRUE(m.hasMatch()) << l[i].toStdString();
    const QDateTime quand = QDateTime::fromString(m.captured(1), "dd/MM/yyyy HH:mm:ss");
    // The parsed time has no milliseconds, so the lower bound loses its own: 14:05:30.700 becomes
    // 14:05:30.000.
    EXPECT_GE(quand, avant.addMSecs(-avant.time().msec()));
    EXPECT_LE(quand, apres);
    EXPECT_EQ(m.captured(2), i == 0 ? "Arrêt de Velorand" : "");
  }
}

TEST(Journal, UnJournalNonInscriptiblePerdLaLigneSansBruit) {
  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws = essai.espace();
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  // The directory takes the log file's path, so the file cannot be opened for writing; the line is
  // lost and no dialog may appear.
  std::filesystem::create_directories(ws.path("log/Velorand.log"));  // a folder where the file should be
  EcrireJournal(ctx, "perdu");
  EXPECT_TRUE(boites.questions().empty());
}

TEST(Journal, MiroirSeulementPendantUnPassageDeTransmissionSurDemande) {
  // The log window is a Qt widget, and Qt needs a QApplication to exist before one is built.
  application();
  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws = essai.espace();
  ContexteApplication& ctx = essai.ctx;
  FenetreJournal fenetre;
  ctx.miroirJournal = &fenetre;
  const std::string ini = ctx.fichierinilocal.toStdString();
  // Its place in twips, in the section named after the caller's name.
  ini::writeString(ini, "Velorandlogfenlog", "width", "7500");
  ini::writeString(ini, "Velorandlogfenlog", "height", "3750");

  // The option or the running transmission alone is not enough; the line is mirrored when both are
  // set.
  struct {
    int logfenetre;
    bool transmission;
    bool miroir;
  } cas[] = {{1, false, false}, {0, true, false}, {1, true, true}};
  int attendues = 0;
  for (auto& c : cas) {
    // The option is rewritten between two lines with nothing reloaded by the test, so the new
    // value must count from the next call.
    ini::writeInt(ini, "options", "logfenetre", c.logfenetre);
    ctx.scrutation.transmissionencours = c.transmission;
    const QString message = QStringLiteral("cas %1 %2").arg(c.logfenetre).arg(c.transmission);
    EcrireJournal(ctx, message);
    if (c.miroir) ++attendues;
    EXPECT_EQ(fenetre.texte().contains(message), c.miroir) << message.toStdString();
  }
  EXPECT_EQ(lignes(ws.path("log/Velorand.log")).size(), 3);  // the file gets every line
  const QStringList affichees = fenetre.texte().split('\n', Qt::SkipEmptyParts);
  // Stops here on a wrong count, as affichees[0] is read just after.
  ASSERT_EQ(affichees.size(), attendues);
  EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d : cas 1 1$").match(affichees[0]).hasMatch());
  EXPECT_EQ(fenetre.windowTitle(), "Velorand télétransmission");
  EXPECT_TRUE(fenetre.isVisible());
  EXPECT_EQ(fenetre.size(), QSize(500, 250));  // placed from its section
  fenetre.close();
  EXPECT_FALSE(fenetre.fenlogouverte());
}

TEST(Journal, BoiteDErreur) {
  velorand::testing::ContexteEssai essai;
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  // An empty context is replaced by "ERREUR" in front of the number. The second call passes an
  // Erreur, which supplies both number and description, and keeps its own context.
  AfficheErreur(ctx, "", 13, "Type incompatible");
  AfficheErreur(ctx, "Chargement des tarifs", Erreur(53, "Fichier introuvable"));
  ASSERT_EQ(boites.questions().size(), 2u);
  EXPECT_EQ(boites.questions()[0].texte, "ERREUR : 13 (Type incompatible)");
  EXPECT_EQ(boites.questions()[0].titre, "Velorand");
  EXPECT_EQ(boites.questions()[0].icone, Dialogues::Icone::Critique);
  EXPECT_EQ(boites.questions()[0].boutons, Dialogues::Boutons::Ok);
  EXPECT_EQ(boites.questions()[1].texte, "Chargement des tarifs : 53 (Fichier introuvable)");
}
