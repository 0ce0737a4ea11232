// The program keeps its memory out of core files: the velorand program, run
// on a demo workspace with a core-file limit handed down to it, runs under a
// limit of 0; and the routine it calls first leaves a process that is no
// longer dumpable (what only the process itself can read).
#include "espace_demo.h"

#include "common/memoire_privee.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// "Max core file size" of /proc/<pid>/limits: its soft and hard values as written.
QStringList LimiteCoeur(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/limits").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& ligne : f.readAll().split('\n'))
    if (ligne.startsWith("Max core file size"))
      return QString::fromLatin1(ligne.mid(26)).simplified().split(u' ').mid(0, 2);
  return {};
}

TEST(VidageMemoire, LeProgrammeTourneSansFichierCoeur) {
  velorand::testing::TempWorkspace ws;
  velorand::essai::remplirEspaceDemo(ws);
  // A limit the program inherits: it must lower it itself.
  rlimit avant{};
  ASSERT_EQ(::getrlimit(RLIMIT_CORE, &avant), 0);
  rlimit herite{RLIM_INFINITY, RLIM_INFINITY};
  if (::setrlimit(RLIMIT_CORE, &herite) != 0) {
    herite = {avant.rlim_max, avant.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_CORE, &herite), 0);
  }
  if (herite.rlim_cur == 0) GTEST_SKIP() << "no core-file limit above 0 can be handed down here";
  QProcess p;
  velorand::essai::demarrerVelorand(p, ws,
                                    {QStringLiteral("login=DEMOLIBRE:demo"), QStringLiteral("quitter"),
                                     QStringLiteral("Ok"), QStringLiteral("Non")});
  const bool demarre = p.waitForStarted(10000);
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &avant), 0);
  ASSERT_TRUE(demarre);
  // Read while it runs: the first value is the one handed down, then its own.
  QStringList premiere, derniere;
  QElapsedTimer t;
  t.start();
  while (p.state() == QProcess::Running && t.elapsed() < 60000) {
    const QStringList l = LimiteCoeur(p.processId());
    if (!l.isEmpty()) {
      if (premiere.isEmpty()) premiere = l;
      derniere = l;
      if (l == QStringList{QStringLiteral("0"), QStringLiteral("0")}) break;
    }
    QThread::usleep(500);
  }
  EXPECT_EQ(derniere, (QStringList{QStringLiteral("0"), QStringLiteral("0")}))
      << "first read: " << premiere.join(u' ').toStdString();
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

TEST(VidageMemoire, LeProcessusNEstPlusVidable) {
  const pid_t enfant = ::fork();
  ASSERT_GE(enfant, 0);
  if (enfant == 0) {
    const bool ok = velorand::RefuserVidagesMemoire();
    rlimit l{};
    ::getrlimit(RLIMIT_CORE, &l);
    const bool attendu = ok && ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0 && l.rlim_cur == 0 && l.rlim_max == 0;
    ::_exit(attendu ? 0 : 1);
  }
  int statut = 0;
  ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
  ASSERT_TRUE(WIFEXITED(statut));
  EXPECT_EQ(WEXITSTATUS(statut), 0);
}

}  // namespace
