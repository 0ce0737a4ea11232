// The out-of-pathway majoration of one act from T14 rows, and its ceiling
// from the convention prices, over fresh SQLite bases.
#include "parcours_test.h"

#include "rules/parcours/calcul_parcours.h"

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::parcours;
using namespace velorand::rules::parcours::test;

namespace {

TEST(CalculParcours, MajorationHorsParcours) {
  struct Cas {
    const char* date;
    const char* base;
    int regime;        // card and row
    QList<int> taux;   // one T14 row per rate (tauxhorsparcours), in id order
    bool modulation;
    int tauxremb;
    const char* plafond;
    const char* mtm;
  };
  // The two regime 3 cases sit on either side of a change of date: 20.00 reaches the 5.00 ceiling
  // on 16/01/2008, and gives 4.00, or 20%, one day later.
  const Cas cas[] = {
      {"15/03/2008", "23.00", 1, {0}, true, 70, "5.00", "4.60"},
      {"15/03/2008", "30.00", 1, {0}, true, 70, "5.00", "5.00"},
      {"16/01/2008", "20.00", 3, {0}, true, 70, "5.00", "5.00"},
      {"17/01/2008", "20.00", 3, {0}, true, 70, "5.00", "4.00"},
      {"01/02/2009", "23.00", 1, {40}, true, 70, "2.30", "2.30"},
      {"01/02/2009", "23.00", 1, {40, 10}, true, 70, "5.00", "2.30"},  // the later row decides
      {"01/02/2009", "23.00", 1, {10, 40}, true, 70, "5.00", "5.00"},
      {"31/12/2005", "23.00", 1, {0}, true, 70, "5.00", "0.00"},
      {"15/03/2008", "23.00", 1, {0}, false, 70, "5.00", "0.00"},
      {"15/03/2008", "23.00", 1, {0}, true, 0, "5.00", "0.00"},
      {"pas une date", "23.00", 1, {0}, true, 70, "5.00", "0.00"},
  };
  for (const Cas& c : cas) {
    FeuilleParcours f;
    // The rows carry caisse 0 while the entries ask for 751, so a 0 in the row has to match
    // whatever caisse is asked for.
    for (int t : c.taux)
      f.Executer(N("insert into T14 (natureassu, regime, caisse, Prestation, justifexo, parcours, topMT, "
                   "tauxhorsparcours) values ('M', ?, 0, 'C', '', '', '', ?)"),
                 {c.regime, t});
    sheet::prestation_facturee& a = f.Acte(0, "C", c.date);
    a.baseremb = Montant::DepuisTexte(N(c.base));
    a.tauxremb = static_cast<qint16>(c.tauxremb);
    // 9.99 is not the expected result of any case, so the zero cases prove that the amount is
    // overwritten and not just left alone.
    a.mtm = Montant::DepuisCentimes(999);
    f.ctx.feuille.facfse.modulationtaux = c.modulation;
    EntreesParcours e;
    e.situation = N("Hors parcours - S");
    e.regime = c.regime;
    e.caisse = 751;
    e.plafondmtm = Montant::DepuisTexte(N(c.plafond));
    CalculerParcours(f.ctx.feuille.facfse, f.ctx.feuille.saisiefse[0], a, e, ChargerT14(*f.ctx.bases));
    EXPECT_EQ(a.mtm, Montant::DepuisTexte(N(c.mtm))) << c.date << " " << c.base << " " << c.regime;
    // Reading only the rows this sheet can match changes nothing.
    a.mtm = Montant::DepuisCentimes(999);
    CalculerParcours(f.ctx.feuille.facfse, f.ctx.feuille.saisiefse[0], a, e, ChargerT14(*f.ctx.bases, &e));
    EXPECT_EQ(a.mtm, Montant::DepuisTexte(N(c.mtm))) << c.date << " " << c.base << " " << c.regime << " (filtered)";
  }
}

// The row demands both a situation and a topMT of N. It is written for T141, yet the CCAM act
// YYYY010 falls under it. Once both conditions hold, 30% of 10.00 gives 3.00.
TEST(CalculParcours, RegleDeSituationEtDeMedecinTraitant) {
  FeuilleParcours f;
  f.Executer(N("insert into T14 (natureassu, regime, caisse, Prestation, parcours, topMT, tauxhorsparcours) "
               "values ('M', 0, 0, 'T141', 'Hors parcours - S', 'N', 30)"));
  sheet::prestation_facturee& a = f.Acte(0, "YYYY010", "05/03/2026", true);
  a.baseremb = Montant::DepuisTexte(N("10.00"));
  a.tauxremb = 70;
  f.ctx.feuille.facfse.modulationtaux = true;
  EntreesParcours e;
  e.regime = 1;
  e.situation = N("NON DETERMINE");
  const QList<RegleT14> t14 = ChargerT14(*f.ctx.bases);
  CalculerParcours(f.ctx.feuille.facfse, f.ctx.feuille.saisiefse[0], a, e, t14);
  EXPECT_EQ(a.mtm, Montant());
  e.situation = N("Hors parcours - S");
  CalculerParcours(f.ctx.feuille.facfse, f.ctx.feuille.saisiefse[0], a, e, t14);
  EXPECT_EQ(a.mtm, Montant::DepuisCentimes(300));  // a blank topMT reads "N"
  // With topMT at O the row no longer matches, and the 3.00 left by the previous call has to go
  // back to zero.
  f.ctx.feuille.facfse.topMT = N("O");
  CalculerParcours(f.ctx.feuille.facfse, f.ctx.feuille.saisiefse[0], a, e, t14);
  EXPECT_EQ(a.mtm, Montant());
}

// The ceiling is a tenth of the CS and MPC prices together: 21 + 2 gives 2.30, then 23 + 2 gives
// 2.50 once the row at 21 is gone. Among the rows not yet ended the one ending first counts, so 21
// wins over 23, and 19, ended in 2020, is passed over.
TEST(CalculParcours, PlafondDesPrixConventionnels) {
  FeuilleParcours f;
  const QDate jour(2026, 3, 5);
  for (const char* table : {"prixprest", "prixprestE"}) f.Executer(QStringLiteral("delete from %1").arg(N(table)));
  const auto prix = [&](const char* code, double p, QDate fin) {
    f.Executer(N("insert into prixprestE (convention, Prestation, prixconv, finvalid) values (1, ?, ?, ?)"),
               {N(code), p, f.ctx.bases->valeurDate(fin)});
  };
  prix("CS", 23.0, QDate(2099, 12, 31));
  prix("CS", 21.0, QDate(2026, 12, 31));  // the row in force today
  prix("CS", 19.0, QDate(2020, 12, 31));
  prix("MPC", 2.0, QDate(2099, 12, 31));
  EXPECT_EQ(PrixConventionActe(*f.ctx.bases, N("E"), N("cs"), jour), 21.0);
  EXPECT_EQ(PrixConventionActe(*f.ctx.bases, N("E"), N("XYZ"), jour), 0.0);
  EXPECT_EQ(ChargerParametresParcours(*f.ctx.bases, N("E"), jour), Montant::DepuisCentimes(230));
  f.Executer(N("delete from prixprestE where prixconv = 21"));
  EXPECT_EQ(ChargerParametresParcours(*f.ctx.bases, N("E"), jour), Montant::DepuisCentimes(250));
  f.Executer(N("delete from parametres where nom in ('ACTE_HP', 'TAUX_UNCAM')"));
  // "dix" cannot be read as a number, so the ceiling falls back to 5.00 and one line goes to the
  // journal callback.
  f.Executer(N("insert into parametres (nom, valeur) values ('TAUX_UNCAM', 'dix')"));
  QStringList journal;
  EXPECT_EQ(ChargerParametresParcours(*f.ctx.bases, N("E"), jour, [&](const QString& l) { journal << l; }),
            Montant::DepuisCentimes(500));
  EXPECT_EQ(journal.size(), 1);
}

}  // namespace
