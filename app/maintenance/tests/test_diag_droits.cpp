// The diagnostic reports and the support archive hold the practitioner's
// identifiers, his servers and, when asked, his mailboxes: whatever the
// umask, and even over a report left readable by an older run, they are
// readable by their owner only.
#include "diag_test.h"

#include "maintenance/diagnostic/formdiag.h"

#include <QFileInfo>

#include <sys/stat.h>

using namespace velorand;
using namespace velorand::maintenance::diag;
using velorand::maintenance::test::AvecDiag;

namespace {

mode_t Droits(const QString& chemin) {
  struct stat st {};
  if (::stat(QFile::encodeName(chemin).constData(), &st) != 0) return 07777;
  return st.st_mode & 07777;
}

class DroitsDiag : public AvecDiag {
 protected:
  void SetUp() override {
    AvecDiag::SetUp();
    ancien_ = ::umask(022);
  }
  void TearDown() override {
    ::umask(ancien_);
    AvecDiag::TearDown();
  }
  mode_t ancien_ = 022;
};

TEST_F(DroitsDiag, RapportsAuSeulProprietaire) {
  for (const bool nouveau : {true, false}) {
    EtatDiag e = Etat(nouveau ? TestPOP : TestSMTP);
    EcrireRapport(e, nouveau, QStringLiteral("Connexion au serveur : pop.exemple.test"));
    EXPECT_EQ(Droits(e.fichierrapport), 0600u) << nouveau;
    EXPECT_EQ(Lignes(e), QStringList{QStringLiteral("Connexion au serveur : pop.exemple.test")});
  }
  // A report of an older run, readable by all: narrowed at the next write, emptied or appended to.
  for (const bool nouveau : {true, false}) {
    EtatDiag e = Etat(TestDisque);
    velorand::testing::writeFile(e.fichierrapport.toStdString(), "ancien\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(e.fichierrapport).constData(), 0644), 0);
    EcrireRapport(e, nouveau, QStringLiteral("suite"));
    EXPECT_EQ(Droits(e.fichierrapport), 0600u) << nouveau;
  }
}

TEST_F(DroitsDiag, ArchiveAuSeulProprietaire) {
  Fichiers(racine_ + "0123456789/In", 2);
  EtatDiag e = Etat(TestPOP);
  EcrireRapport(e, true, QStringLiteral("essai"));
  // A leftover temporary of a run killed while it wrote, readable by all.
  velorand::testing::writeFile((DossierDiag(*ctx_) + NomDiag(e) + ".zip.tmp").toStdString(), "ancien");
  ASSERT_EQ(::chmod(QFile::encodeName(DossierDiag(*ctx_) + NomDiag(e) + ".zip.tmp").constData(), 0644), 0);
  const QString archive = ConstruireArchiveSupport(*ctx_, e, true);
  EXPECT_EQ(archive, DossierDiag(*ctx_) + NomDiag(e) + ".zip");
  EXPECT_EQ(Droits(archive), 0600u);
  EXPECT_GT(QFileInfo(archive).size(), 0);
  EXPECT_FALSE(QFile::exists(archive + ".tmp"));
}

}  // namespace
