// The receipts file shared with the accounting program, on real files and
// processes: a symbolic link to the accounting program's own file stays a
// link through appends, a transfer taken back and an invoice removal; a file
// of another user keeps its owner; a file replaced keeps its group and mode;
// the temporaries of killed writers go at the next write, a live writer's
// stay; a lock held by another Velorand is said as such.
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/texte_ansi.h"
#include "payments/lb2035/ecriture_lb2035.h"
#include "payments/lb2035/suppression_lb2035.h"

#include "velorand_testing.h"
#include "velorand/utf8_qt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velorand;
using namespace velorand::payments;
using namespace velorand::payments::lb2035;

namespace {

QString Ligne(const char* piece) {
  return N(R"("05/03/09","01","0",23.00,100,"DUPONT JEAN",")") + N(piece) +
         N(R"(","A","C",0.00,"7000","",1.0,"","",F,"","","2")");
}

struct stat Etat(const QString& chemin, bool lien = false) {
  struct stat st {};
  const QByteArray n = QFile::encodeName(chemin);
  EXPECT_EQ(lien ? ::lstat(n.constData(), &st) : ::stat(n.constData(), &st), 0) << n.constData();
  return st;
}

QStringList Lignes(const QString& chemin) {
  QFile f(chemin);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return depuisAnsi(f.readAll()).split(N("\r\n"), Qt::SkipEmptyParts);
}

class EchangePartage : public ::testing::Test {
 protected:
  EchangePartage() : racine(QString::fromStdString(ws.root())) {
    QDir().mkpath(racine + N("/Lb2035/01"));
    QDir().mkpath(racine + N("/compta"));
    ComptaPraticien& c = ctx.cartes.praticien.comptapraticien;
    c.chelien = N("C:\\Lb2035\\01\\Lb2035.mdb");
  }
  QString Recettes() const { return racine + N("/Lb2035/01/lb2035.lb"); }
  QString Compta() const { return racine + N("/compta/lb2035.lb"); }

  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws = essai.espace();
  QString racine;
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
};

// lb2035.lb a link to the accounting program's file: every change reaches
// that file, and the link stays.
TEST_F(EchangePartage, LienVersLeFichierDeLaCompta) {
  velorand::testing::writeFile(Compta().toStdString(), "\"avant\"\r\n");
  ASSERT_TRUE(QFile::link(Compta(), Recettes()));
  AjouterLignes(Recettes(), {Ligne("FSE1")});
  AjouterLignes(Recettes(), {Ligne("FSE2"), Ligne("FSE2")});
  EXPECT_TRUE(S_ISLNK(Etat(Recettes(), true).st_mode));
  EXPECT_EQ(Lignes(Compta()), (QStringList{N("\"avant\""), Ligne("FSE1"), Ligne("FSE2"), Ligne("FSE2")}));

  EXPECT_TRUE(RetirerAjout({Recettes(), {Ligne("FSE1")}}));
  EXPECT_TRUE(S_ISLNK(Etat(Recettes(), true).st_mode));
  EXPECT_EQ(Lignes(Compta()), (QStringList{N("\"avant\""), Ligne("FSE2"), Ligne("FSE2")}));

  SupprimerFSELb2035(ctx, 2);
  EXPECT_TRUE(S_ISLNK(Etat(Recettes(), true).st_mode));
  EXPECT_EQ(Lignes(Compta()), QStringList{N("\"avant\"")});
  EXPECT_FALSE(QFile::exists(racine + N("/Lb2035/01/templb.lb")));

  // A link whose file the accounting program has not made yet: made through the link.
  QFile::remove(Compta());
  AjouterLignes(Recettes(), {Ligne("FSE3")});
  EXPECT_TRUE(S_ISLNK(Etat(Recettes(), true).st_mode));
  EXPECT_EQ(Lignes(Compta()), QStringList{Ligne("FSE3")});
  EXPECT_TRUE(QDir(racine + N("/Lb2035/01")).entryList({N(".lb2035.lb.*")}, QDir::Files | QDir::Hidden).isEmpty());
}

// A file of another user is written where it stands: its owner, group, mode
// and identity stay; a file of this user replaced keeps its group and mode.
TEST_F(EchangePartage, ProprietaireGroupeEtModeGardes) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user and group needs root";
  velorand::testing::writeFile(Recettes().toStdString(), "\"avant\"\r\n");
  const QByteArray n = QFile::encodeName(Recettes());
  ASSERT_EQ(::chown(n.constData(), 4242, 4343), 0);
  ASSERT_EQ(::chmod(n.constData(), 0664), 0);
  const ino_t avant = Etat(Recettes()).st_ino;
  AjouterLignes(Recettes(), {Ligne("FSE1")});
  EXPECT_TRUE(RetirerAjout({Recettes(), {Ligne("FSE1")}}));
  AjouterLignes(Recettes(), {Ligne("FSE2"), Ligne("FSE3")});
  SupprimerFSELb2035(ctx, 3);
  struct stat st = Etat(Recettes());
  EXPECT_EQ(st.st_ino, avant);
  EXPECT_EQ(st.st_uid, 4242u);
  EXPECT_EQ(st.st_gid, 4343u);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(Lignes(Recettes()), (QStringList{N("\"avant\""), Ligne("FSE2")}));

  // This user's file, shared with a group: replaced, its group and mode kept.
  ASSERT_EQ(::chown(n.constData(), ::geteuid(), 4343), 0);
  ASSERT_EQ(::chmod(n.constData(), 0660), 0);
  AjouterLignes(Recettes(), {Ligne("FSE4")});
  st = Etat(Recettes());
  EXPECT_NE(st.st_ino, avant);
  EXPECT_EQ(st.st_gid, 4343u);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  ASSERT_EQ(::chmod(n.constData(), 0640), 0);
  EXPECT_TRUE(RetirerAjout({Recettes(), {Ligne("FSE4")}}));
  SupprimerFSELb2035(ctx, 2);
  st = Etat(Recettes());
  EXPECT_EQ(st.st_gid, 4343u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Lignes(Recettes()), QStringList{N("\"avant\"")});
}

// The temporaries beside the file: a killed writer's (unlocked) goes at the
// next write, a live writer's (locked) stays, other names are not touched.
TEST_F(EchangePartage, TemporairesDesEcrivainsTues) {
  const QString dossier = racine + N("/Lb2035/01/");
  for (const char* nom : {".lb2035.lb.a1B2c3", ".lb2035.lb.Zz9999", ".lb2035.lb.vivant", ".lb2035.lb.long123", "autre.txt"})
    velorand::testing::writeFile((dossier + N(nom)).toStdString(), "moitié");
  QFile vivant(dossier + N(".lb2035.lb.vivant"));
  ASSERT_TRUE(vivant.open(QIODevice::ReadOnly));
  ASSERT_EQ(::flock(vivant.handle(), LOCK_EX | LOCK_NB), 0);
  AjouterLignes(Recettes(), {Ligne("FSE1")});
  const QStringList restes = QDir(dossier).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  EXPECT_EQ(restes, (QStringList{N(".lb2035.lb.long123"), N(".lb2035.lb.vivant"), N("autre.txt"), N("lb2035.lb")}));
  EXPECT_EQ(Lignes(Recettes()), QStringList{Ligne("FSE1")});
}

// Another Velorand holds the file while it writes: said as such, with its
// process, and not as the accounting program's open session.
TEST_F(EchangePartage, VerrouTenuParUnAutreVelorand) {
  velorand::testing::writeFile(Recettes().toStdString(), "\"avant\"\r\n");
  int pret[2], fin[2];
  ASSERT_EQ(::pipe(pret), 0);
  ASSERT_EQ(::pipe(fin), 0);
  const pid_t enfant = ::fork();
  ASSERT_GE(enfant, 0);
  if (enfant == 0) {
    QFile f(Recettes());
    VerrouillerEchange(f, Recettes(), QIODevice::ReadWrite);
    char c = 1;
    if (::write(pret[1], &c, 1) != 1) ::_exit(2);
    if (::read(fin[0], &c, 1) < 0) ::_exit(3);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(pret[0], &c, 1), 1);
  try {
    AjouterLignes(Recettes(), {Ligne("FSE1")});
    ADD_FAILURE() << "written over a held lock";
  } catch (const ErreurLb2035& e) {
    EXPECT_EQ(e.numero(), EcritureEnCours);
    EXPECT_EQ(e.description(), N("Le fichier d'échange %1 est en cours d'écriture par un autre Velorand (processus %2) : "
                                 "réessayez dans un instant.")
                                   .arg(Recettes())
                                   .arg(enfant));
    SignalerErreurLb2035(ctx, e);
    EXPECT_TRUE(boites.questions().back().texte.startsWith(N("Lien Lb2035 Erreur n° 70. impossible enregistrement!")));
    EXPECT_FALSE(boites.questions().back().texte.contains(N("LB2035 est ouverte")));
  }
  ASSERT_EQ(::write(fin[1], &c, 1), 1);
  int etat = 0;
  ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
  EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
  for (int fd : {pret[0], pret[1], fin[0], fin[1]}) ::close(fd);
  AjouterLignes(Recettes(), {Ligne("FSE1")});
  EXPECT_EQ(Lignes(Recettes()), (QStringList{N("\"avant\""), Ligne("FSE1")}));
}

}  // namespace
