// The exceeding contexts a new workspace ships with travel through the
// reference update: the reference base the program makes beside a new
// workspace holds them, and the update of A0T2 (mode 19) from that base puts
// them back into a billing base that lost them.
#include "settings_test.h"

#include "data/ouverture.h"
#include "common/tests/contexte_essai.h"
#include "settings/refupdate/majbaseref.h"

#include <QSqlRecord>

using namespace velorand;
using namespace velorand::settings;
using namespace velorand::settings::refupdate;

namespace {

QStringList Lignes(data::BasesDonnees& b) {
  QStringList r;
  QSqlQuery q = b.executer(QStringLiteral("select convention, coord, qd, declamt <> 0, IPS, CMUC <> 0, specialite, "
                                          "nonspecialite from A0T2 order by 2, 4"));
  while (q.next()) {
    QStringList v;
    for (int i = 0; i < q.record().count(); ++i) v << q.value(i).toString();
    r << v.join(u'|');
  }
  return r;
}

TEST(ReferenceDepassements, LaMiseAJourLesRamene) {
  test::applicationFenetres();
  velorand::testing::ContexteEssai essai{{.ini = "[general]\nTLA=0\n", .bases = data::OuvrirBases}};
  const velorand::testing::TempWorkspace& espace = essai.espace();
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ASSERT_TRUE(ctx.bases);
  // Outside the pathway, a specialist under convention 1, no CMU-C, with or
  // without a declared treating doctor, whatever the coordination option.
  const QStringList livrees{QStringLiteral("1|N|A|0|S|0|0|1"), QStringLiteral("1|N|A|1|S|0|0|1"),
                            QStringLiteral("1|O|A|0|S|0|0|1"), QStringLiteral("1|O|A|1|S|0|0|1")};
  ASSERT_EQ(Lignes(*ctx.bases), livrees);
  ctx.bases->executer(QStringLiteral("delete from A0T2"));
  MajTablesReference(*ctx.bases, boites, QString::fromStdString(espace.path("ref/radid32iv.mdb")), 19);
  EXPECT_EQ(Lignes(*ctx.bases), livrees);
}

}  // namespace
