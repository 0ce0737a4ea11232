// The preparation window's settings: a first opening without any signfse
// section, a later one, the place brought back on screen, the default
// filters, the resize layout below and above its minimum, the closing's
// writes (maximised or not) and the purge proposal.
#include "data/tests/bases_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/journal.h"
#include "common/profil.h"
#include "transmission/reglages_signfse.h"

#include <QFile>

using namespace velorand;
using namespace velorand::transmission;

namespace {

// Checks the settings kept in the ini file's signfse section, the arithmetic that lays the window
// out, and the purge flag set at closing. The two fixture tests share nothing: googletest builds a
// new object, and so a new workspace, for each, and inside a test the ini file carries state from
// one call to the next. The layout test is pure computation, without file or window. The purge
// test needs a database as well, since the proposal depends on how many rows are stored.
class EssaiReglagesSignFSE : public ::testing::Test {
 protected:
  QString ini() const { return QString::fromStdString(ws_.path("etc/vlsoin.ini")); }
  velorand::testing::TempWorkspace ws_;
};

TEST_F(EssaiReglagesSignFSE, PremiereOuvertureSansSectionPuisLaSuivante) {
  velorand::testing::writeFile(ini().toStdString(), "[general]\npaslect=0\n");
  ReglagesSignFSE r = ChargerReglagesSignFSE(ini(), 20000, 15000);
  EXPECT_EQ(r.width, 9555);
  EXPECT_EQ(r.height, 6060);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.timer, 1000);
  EXPECT_EQ(r.maxfseparlot, 20);
  EXPECT_EQ(r.selectauto, 1);
  EXPECT_EQ(r.boutondef, 1);
  EXPECT_TRUE(r.premierlancement);
  const std::array<int, 8> ajustees{700, 750, 1935, 1165, 1250, 900, 2300, 350};
  EXPECT_EQ(r.colonnes, ajustees);
  // The file held no such key before the load, so loading also writes, and the filter defaults
  // below are read from a file it has already completed.
  EXPECT_EQ(LireTexte(ini(), "signfse", "Check5Def"), QStringLiteral("0"));
  EXPECT_EQ(LireTexte(ini(), "signfse", "premierlancement140"), QStringLiteral("0"));
  const std::array<bool, 9> pdt{false, true, true, true, false, true, false, false, true};
  EXPECT_EQ(CasesParDefaut(ini(), false), pdt);
  const std::array<bool, 9> tla{false, false, false, false, true, true, false, false, false};
  EXPECT_EQ(CasesParDefaut(ini(), true), tla);

  EcrireTexte(ini(), "signfse", "width", QStringLiteral("9435"));
  // 16000 lies beyond the 15000 passed as last argument, so the load brings top back to 0.
  EcrireTexte(ini(), "signfse", "top", QStringLiteral("16000"));
  EcrireTexte(ini(), "signfse", "col7width", QStringLiteral("1000"));
  r = ChargerReglagesSignFSE(ini(), 20000, 15000);
  EXPECT_FALSE(r.premierlancement);
  EXPECT_EQ(r.width, 9435);  // the adjustment is made once only
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.colonnes[6], 1000);

  // Setting the flag back to 1 makes the adjustment run again: the stored 9435 becomes 9555.
  EcrireTexte(ini(), "signfse", "premierlancement140", QStringLiteral("1"));
  r = ChargerReglagesSignFSE(ini(), 20000, 15000);
  EXPECT_EQ(r.width, 9555);
}

TEST(DispositionSignFSE, SousLeMinimumPuisAuDessus) {
  // Both dimensions are too small here, 8000 under 9555 and 3000 under 4140, so the answer carries
  // the size to grow to.
  auto d = Disposer(8000, 3000, 1500, 1200, 2000, true);
  ASSERT_TRUE(d.agrandir);
  EXPECT_EQ(*d.agrandir, (std::pair<int, int>{9555, 4140}));
  d = Disposer(12000, 8000, 1500, 1200, 2000, true);
  EXPECT_FALSE(d.agrandir);
  EXPECT_EQ(d.largeurFiltres, 11590);
  EXPECT_EQ(d.largeurListe, 11750);
  EXPECT_EQ(d.hauteurListe, 8000 - 1500 - 1300);
  EXPECT_EQ(d.largeurOnglets, 11790);
  // Two tabs share the row: 12000 - 210 = 11790, less 50 is 11740, and half of that is 5870.
  EXPECT_EQ(d.largeurOnglet, 5870);
  EXPECT_EQ(d.hautRangeeHaute, 6740);
  EXPECT_EQ(d.hautRangeeBasse, 7120);
  EXPECT_EQ(d.gaucheFermer, 12000 - 1200 - 150);
  EXPECT_EQ(d.largeurSupprimer, 2000);
  EXPECT_EQ(Disposer(9555, 8000, 1500, 1200, 2000, false).largeurSupprimer, 1590);
  // With the last argument false the tab is not halved and takes the full 9295.
  EXPECT_EQ(Disposer(9555, 8000, 1500, 1200, 2000, false).largeurOnglet, 9555 - 210 - 50);
  // Halves go to the even number.
  EXPECT_EQ(Disposer(9557, 8000, 1500, 1200, 2000, true).largeurOnglet, 4648);
}

TEST_F(EssaiReglagesSignFSE, LaFermetureEcritLaPlaceSeulementEnEtatNormal) {
  EnregistrerReglagesSignFSE(ini(), false, 1, 2, 3, 4, {1, 2, 3, 4, 5, 6, 7, 8});
  // The columns are written in either state; the place needs the second argument true, so width
  // still reads as empty.
  EXPECT_EQ(LireTexte(ini(), "signfse", "width"), QString());
  EXPECT_EQ(LireTexte(ini(), "signfse", "col8width"), QStringLiteral("8"));
  EnregistrerReglagesSignFSE(ini(), true, 10000, 7000, 30, 40, LargeursColonnesDefaut);
  EXPECT_EQ(LireTexte(ini(), "signfse", "width"), QStringLiteral("10000"));
  EXPECT_EQ(LireTexte(ini(), "signfse", "left"), QStringLiteral("40"));
  EXPECT_EQ(LireTexte(ini(), "signfse", "col1width"), QStringLiteral("690"));
}

TEST(PurgeSignFSE, LaPropositionDeLaFermeture) {
  data::test::BasesDeTest b(data::Moteur::SQLite);
  velorand::testing::ContexteEssai essai{b.poste()};
  ContexteApplication& ctx = essai.ctx;
  for (int i = 0; i < 3; ++i) ctx.bases->executer(QStringLiteral("INSERT INTO stockage_DES (SDES_NOMPATIENT) VALUES ('X')"));
  // Three rows against a limit of 3 propose nothing: the count must exceed the limit, as it does
  // once nombresel is 2.
  velorand::testing::writeFile(ctx.fichierinilocal.toStdString(), "[purge]\npurgeafaire=0\nnombresel=3\n");
  ProposerPurge(ctx);
  EXPECT_EQ(LireEntier(ctx.fichierinilocal, "purge", "purgeafaire", 0), 0);
  EcrireTexte(ctx.fichierinilocal, "purge", "nombresel", QStringLiteral("2"));
  ProposerPurge(ctx);
  EXPECT_EQ(LireEntier(ctx.fichierinilocal, "purge", "purgeafaire", 0), 1);
  QFile journal(CheminJournal(ctx.espace));
  ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
  // The journal is decoded as Latin-1, without which the accented text searched for below would
  // not match.
  const QString texte = QString::fromLatin1(journal.readAll());
  EXPECT_EQ(texte.count(QStringLiteral("Nombre de selection max dépassée ... proposition de purge")), 1);
  ProposerPurge(ctx);  // already proposed: nothing more
  // The first readAll left the position at the end, so without this the second count would see
  // only newly added text.
  journal.seek(0);
  EXPECT_EQ(QString::fromLatin1(journal.readAll()).count(QStringLiteral("proposition de purge")), 1);
}

}  // namespace
