// The application's event dispatch: an error escaping a handler the event
// loop calls (here a timer's lambda, guarded by nothing else) is logged and
// shown by the error routine, and the loop goes on.
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/erreur.h"
#include "common/journal.h"
#include "shell/fenetres/application.h"
#include "velorand_processus_neuf.h"
#include "velorand_testing.h"

#include <QDate>
#include <QEventLoop>
#include <QLocale>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ApplicationVelorand, UneErreurSortantDUnTraitementEstSignaleeEtLaBoucleContinue) {
  // The program's own application (and its locale) in a process of its own: the other tests share theirs.
  if (velorand::testing::RejoueDansUnProcessusNeuf()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char nom[] = "test";
  char* argv[] = {nom, nullptr};
  velorand::shell::ApplicationVelorand application(argc, argv);
  velorand::testing::ContexteEssai essai;
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  application.signalerVers(&ctx);

  bool apres = false;
  QEventLoop boucle;
  QTimer::singleShot(0, [] { throw velorand::Erreur(3146, QStringLiteral("La base x.mdb est endommagée")); });
  QTimer::singleShot(10, [] { throw std::runtime_error("imprévu"); });
  QTimer::singleShot(50, [&] {
    apres = true;
    boucle.quit();
  });
  boucle.exec();

  EXPECT_TRUE(apres);
  ASSERT_EQ(boites.questions().size(), 2u);
  EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("ERREUR : 3146 (La base x.mdb est endommagée)"));
  EXPECT_EQ(boites.questions()[1].texte, QStringLiteral("ERREUR : 51 (imprévu)"));
  QFile journal(velorand::CheminJournal(ctx.espace));
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  EXPECT_TRUE(journal.readAll().contains("ERREUR : 3146 (La base x.mdb est endommag"));
}

// Under the C locale (as C.UTF-8 workstations run), dates and amounts are French.
TEST(ApplicationVelorand, DatesEtMontantsEnFrancaisQuelleQueSoitLaLangueDuSysteme) {
  if (velorand::testing::RejoueDansUnProcessusNeuf()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LC_ALL", "C.UTF-8");
  int argc = 1;
  char nom[] = "test";
  char* argv[] = {nom, nullptr};
  velorand::shell::ApplicationVelorand application(argc, argv);
  EXPECT_EQ(QLocale().toString(QDate(2026, 12, 15), QStringLiteral("dddd dd MMMM yyyy")),
            QStringLiteral("mardi 15 décembre 2026"));
  EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
  EXPECT_EQ(QLocale().toString(23.5, 'f', 2), QStringLiteral("23,50"));
}

}  // namespace
