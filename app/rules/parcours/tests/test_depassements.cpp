// The exceeding qualifiers and coordination majorations the pathway context
// allows, over fresh SQLite bases.
#include "parcours_test.h"

#include "rules/parcours/depassements.h"

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::parcours;
using namespace velorand::rules::parcours::test;

namespace {

void LigneA0T2(FeuilleParcours& f, int specialite, int nonspecialite, const char* qd, bool declamt = true) {
  f.Executer(N("insert into A0T2 (convention, coord, specialite, nonspecialite, qd, CMUC, IPS, declamt) "
               "values (1, 'O', ?, ?, ?, ?, 'T', ?)"),
             {specialite, nonspecialite, N(qd), 0, declamt ? -1 : 0});
}

TEST(Depassements, A0T2) {
  FeuilleParcours f;
  for (const char* t : {"A0T2", "prestaqual"}) f.Executer(N("delete from %1").arg(QLatin1String(t)));
  LigneA0T2(f, 1, 99, "A");
  LigneA0T2(f, 0, 1, "M");
  LigneA0T2(f, 0, 99, "C");
  f.Executer(N("insert into prestaqual (codeprestation, da, dm, daed, dmde) values ('CS', ?, ?, ?, ?)"),
             {-1, -1, -1, 0});
  struct Cas {
    const char* qd;
    const char* specialite;
    int declaration;
    const char* code;
    bool permis;
  };
  const Cas cas[] = {
      {"A", "22", 1, "CS", true},   // 22 read as 01
      {"A", "01", 2, "CS", false},  // two boxes ticked: no declaration
      {"M", "01", 1, "CS", false},  // nonspecialite 1 excludes it
      {"M", "05", 1, "CS", true},
      {"C", "01", 1, "CS", false},  // the act's own dmde refuses it
      {"C", "01", 1, "V", true},    // another act without a rule of its own
      {"B", "01", 1, "CS", false},  // no row for the context
  };
  for (const Cas& c : cas) {
    QString option = N("O");
    EXPECT_EQ(RechercherA0T2(f.ctx, N(c.qd), N(c.specialite), N("1"), option, false, c.declaration, N("T"), N(c.code)),
              c.permis)
        << c.qd << " " << c.specialite << " " << c.code;
  }
  QString option = N("X");
  EXPECT_FALSE(RechercherA0T2(f.ctx, N("A"), N("01"), N("1"), option, false, 1, N("T"), N("CS")));
  EXPECT_EQ(option, N("N"));
  // A typed code with a quote reaches SQL bound (no rule of its own: allowed).
  option = N("O");
  EXPECT_TRUE(RechercherA0T2(f.ctx, N("A"), N("01"), N("1"), option, false, 1, N("T"), N("C'S")));
}

TEST(Depassements, T17BIS) {
  FeuilleParcours f;
  f.Executer(N("delete from T17BIS"));
  f.Executer(N("insert into T17BIS (convention, coord, acte, encmu, horscmu, parcours) values (1, ?, 'MCG', ?, ?, 'SH')"),
             {-1, 0, -1});
  f.Executer(N("insert into T17BIS (convention, coord, acte, encmu, horscmu, parcours) values (1, ?, 'MCC', ?, ?, ' ')"),
             {0, 0, -1});
  f.ctx.feuille.facfse.datfse = QDate(2026, 3, 5);
  EXPECT_FALSE(RechercherT17BIS(f.ctx, f.sujet(), N("1"), N("O"), false, N("H"), N("MCG")));
  EXPECT_TRUE(RechercherT17BIS(f.ctx, f.sujet(), N("1"), N("O"), false, N("M"), N("MCG")));
  EXPECT_TRUE(RechercherT17BIS(f.ctx, f.sujet(), N("1"), N("N"), false, N("H"), N("MCG")));  // no row for that option
  EXPECT_TRUE(RechercherT17BIS(f.ctx, f.sujet(), N("1"), N("O"), true, N("H"), N("MCG")));   // CMU-C: no encmu row
  // Tiers payant on the complementary share, "S" and contract 75500017 read as CMU-C.
  f.ctx.feuille.facfse.tpcomp = N("O");
  f.ctx.feuille.facfse.cc.contrat = N("75500017  ");
  EXPECT_TRUE(RechercherT17BIS(f.ctx, f.sujet(), N("1"), N("O"), false, N("S"), N("MCG")));
  f.ctx.feuille.facfse.tpcomp = N("N");
  EXPECT_FALSE(RechercherT17BIS(f.ctx, f.sujet(), N("1"), N("O"), false, N("S"), N("MCG")));

  // MCC with a blank code: under 16 on the latest act date, allowed whatever parcours says.
  f.Acte(0, "MCC", "05/03/2026");
  f.ctx.cartes.vitale.benef[0].naissance = N("20100306");
  EXPECT_TRUE(RechercherT17BIS(f.ctx, f.sujet(), N("1"), N("N"), false, N(" "), N("MCC")));
  f.ctx.cartes.vitale.benef[0].naissance = N("20100305");
  EXPECT_FALSE(RechercherT17BIS(f.ctx, f.sujet(), N("1"), N("N"), false, N(" "), N("MCC")));
  f.ctx.cartes.vitale.benef[0].naissance = N("20100000");  // no date on the card
  EXPECT_FALSE(RechercherT17BIS(f.ctx, f.sujet(), N("1"), N("N"), false, N(" "), N("MCC")));
}

TEST(Qualificatifs, ListeSelonLaCategorie) {
  const QStringList medecin = RemplirListeQualificatifs(N("R"));
  ASSERT_EQ(medecin.size(), 10);
  EXPECT_EQ(medecin.first(), N("D - Entente directe"));
  EXPECT_EQ(medecin.last(), N("L - Prestation soumise à un accord de prise en charge SMG"));
  QString codes;
  for (const QString& l : RemplirListeQualificatifs(N("A"))) codes += l.front();
  EXPECT_EQ(codes, N("DEFGNL"));
}

}  // namespace
