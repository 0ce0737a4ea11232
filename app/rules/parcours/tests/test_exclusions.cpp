// Who and what the care pathway concerns, over fresh SQLite bases with a few
// rows of T152, T153, T05BIS and specialites.
#include "parcours_test.h"

#include "rules/parcours/exclusions.h"

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::parcours;
using namespace velorand::rules::parcours::test;

namespace {

// Passes empty dates, which ExclusionParcours fills from the entry lines, and returns its verdict:
// true when the pathway applies, false when the patient is left out.
bool Applique(FeuilleParcours& f, bool ame = false) {
  QString d1, d2;
  return ExclusionParcours(f.ctx, f.sujet(), d1, d2, ame);
}

// The ame flag, smgfse at O and a missing beneficiary each take the sheet out of the pathway. Each
// is set alone on a sheet that otherwise applies, with no T152 row yet in place.
TEST(Exclusions, SMGAmeEtSansBeneficiaire) {
  FeuilleParcours f;
  f.Acte(0, "C");
  EXPECT_TRUE(Applique(f));
  EXPECT_FALSE(Applique(f, true));
  f.ctx.feuille.facfse.smgfse = N("O");
  EXPECT_FALSE(Applique(f));
  f.ctx.feuille.facfse.smgfse = N("N");
  f.ctx.cartes.benec = 0;
  EXPECT_FALSE(Applique(f));
  // A beneficiary the card does not hold: no birth date, no criterion matches.
  f.Executer(N("insert into T152 (libelle, regime, caisse, centre, agemina, agemaxa) values ('x', 0, 0, 0, 0, 0)"));
  // The row just added sets no limit, so it excludes beneficiary 1. Beneficiaries count from 1 and
  // the card holds a single one, so 2 points past it.
  f.ctx.cartes.benec = 2;
  EXPECT_TRUE(Applique(f));
  f.ctx.cartes.benec = 1;
  EXPECT_FALSE(Applique(f));
}

TEST(Exclusions, DatesVidesRempliesParLesLignes) {
  FeuilleParcours f;
  f.Acte(0, "C", "05/03/2026");
  f.Acte(1, "C", "09/03/2026");
  QString d1, d2;
  ExclusionParcours(f.ctx, f.sujet(), d1, d2, false);
  EXPECT_EQ(d1, N("05/03/2026"));
  EXPECT_EQ(d2, N("09/03/2026"));
}

// The upper age bound runs up to the birthday itself. With 15 it ended on 15/03/2025, so an act of
// 05/03/2026 stays in the pathway; with 16 that act is excluded, and one of 16/03/2026 is not.
TEST(Exclusions, CriteresT152) {
  // Born 15/03/2010: 16 years on 15/03/2026, strictly before the act only from the 16th.
  struct Cas {
    const char* date;
    QVariant regime, nir, mutuelle, agemin, agemax;
    // True when the T152 row does not match, so that the pathway still applies.
    bool applique;
  };
  const QVariant nul;
  const Cas cas[] = {
      {"16/03/2026", 0, nul, nul, 16, 0, false},
      {"15/03/2026", 0, nul, nul, 16, 0, true},
      {"16/03/2026", 2, nul, nul, 16, 0, true},
      {"16/03/2026", 1, nul, nul, 16, 0, false},
      {"05/03/2026", 0, N("1????????????"), nul, 0, 0, false},
      {"05/03/2026", 0, N("2????????????"), nul, 0, 0, true},
      {"05/03/2026", 0, N("1???"), nul, 0, 0, true},
      {"05/03/2026", 0, nul, N("AB??"), 0, 0, false},
      {"05/03/2026", 0, nul, N("AC??"), 0, 0, true},
      {"05/03/2026", 0, nul, nul, 0, 15, true},
      {"05/03/2026", 0, nul, nul, 0, 16, false},
      {"16/03/2026", 0, nul, nul, 0, 16, true},
  };
  for (const Cas& c : cas) {
    FeuilleParcours f;
    f.Acte(0, "C", c.date);
    f.ctx.feuille.facfse.cc.contrat = N("AB 12     ");
    f.Executer(N("insert into T152 (libelle, regime, caisse, centre, NIR, mutuelle, agemina, agemaxa) "
                 "values ('x', ?, 0, 0, ?, ?, ?, ?)"),
               {c.regime, c.nir, c.mutuelle, c.agemin, c.agemax});
    EXPECT_EQ(Applique(f), c.applique) << c.date << " " << c.nir.toString().toStdString() << " "
                                       << c.mutuelle.toString().toStdString() << " " << c.agemax.toInt();
  }
}

// Without a T153 row the act is concerned from 01/07/2005 on, and not at all when its date is
// unreadable. A row takes it out, but one of nature R does so only when matfse is O.
TEST(Exclusions, ActeConcerneT153) {
  struct Cas {
    const char* date;
    const char* nature;  // natureassu of the T153 row for C; nullptr: no row
    const char* mat;
    bool concerne;
  };
  const Cas cas[] = {
      {"30/06/2005", nullptr, "N", false}, {"01/07/2005", nullptr, "N", true}, {"pas une date", nullptr, "N", false},
      {"05/03/2026", "", "N", false},      {"05/03/2026", "R", "N", true},      {"05/03/2026", "R", "O", false},
      {"05/03/2026", "M", "N", false},
  };
  for (const Cas& c : cas) {
    FeuilleParcours f;
    f.Acte(0, "C", c.date);
    f.ctx.feuille.facfse.matfse = N(c.mat);
    if (c.nature) f.Executer(N("insert into T153 (Prestation, natureassu) values ('C', ?)"), {N(c.nature)});
    // This row for another act is there in every case and must not weigh on the answer for C.
    f.Executer(N("insert into T153 (Prestation, natureassu) values ('V', null)"));
    EXPECT_EQ(RechercherT153(f.ctx, f.ctx.feuille, 0, 0), c.concerne) << c.date << " " << (c.nature ? c.nature : "-") << c.mat;
    EXPECT_EQ(ActesConcernesParcours(f.ctx, f.sujet()), c.concerne);
  }
}

// An act counts as urgent when a T05BIS row matches its code and CCAM modifier, or its code and
// complement. The sheet is checked before and after the matching row goes in, so the change comes
// from that row.
TEST(Exclusions, ContexteUrgence) {
  {
    // The table's literals carry a blank: compared trimmed.
    FeuilleParcours f;
    sheet::prestation_facturee& a = f.Acte(0, "YYYY010", "05/03/2026", true);
    a.modCCAM.modAMO[2] = N("U");
    EXPECT_FALSE(ContexteUrgenceActes(f.ctx, f.sujet()));
    f.Executer(N("insert into T05BIS (ccam, modCCAM) values ('YYYY010', 'U ')"));
    EXPECT_TRUE(ContexteUrgenceActes(f.ctx, f.sujet()));
  }
  {
    FeuilleParcours f;
    f.Acte(0, "C").complementp = N("F");
    f.Executer(N("insert into T05BIS (Prestation, complement) values ('C', 'N ')"));
    EXPECT_FALSE(ContexteUrgenceActes(f.ctx, f.sujet()));
    f.Executer(N("insert into T05BIS (Prestation, complement) values ('C', 'F ')"));
    EXPECT_TRUE(ContexteUrgenceActes(f.ctx, f.sujet()));
  }
}

TEST(Exclusions, ReporterParcoursActes) {
  FeuilleParcours f;
  // The three codes are cleared first so that the inserted Type decides. C, of type A, is judged
  // on its own, MNO, of type S, takes over the flag of the line's first act, and V is out through
  // its T153 row.
  f.Executer(N("delete from prestations where code in ('C', 'MNO', 'V')"));
  f.Executer(N("insert into prestations (code, Type) values ('C', 'A')"));
  f.Executer(N("insert into prestations (code, Type) values ('MNO', 'S')"));
  f.Executer(N("insert into T153 (Prestation) values ('V')"));
  sheet::prestation_facturee& c = f.Acte(0, "C");
  sheet::prestation_facturee& mno = f.Acte(0, "MNO");
  sheet::prestation_facturee& v = f.Acte(1, "V");
  ReporterParcoursActes(f.ctx, f.sujet(), false, false);
  EXPECT_EQ(c.codeT153, 1);
  EXPECT_EQ(mno.codeT153, 1);  // follows the line's first act
  EXPECT_EQ(v.codeT153, 0);
  // "...(non concerné)" selected: nothing marked.
  c.codeT153 = 7;
  ReporterParcoursActes(f.ctx, f.sujet(), true, false);
  EXPECT_EQ(c.codeT153, 7);
  // Excluded beneficiary: every act of the line not concerned.
  ReporterParcoursActes(f.ctx, f.sujet(), false, true);
  EXPECT_EQ(c.codeT153, 0);
  EXPECT_EQ(mno.codeT153, 0);
}

TEST(Exclusions, SpecialiteExecutantHorsParcours) {
  FeuilleParcours f;
  f.Executer(N("update specialites set excluparc = 1 where code = 5"));
  // The update does nothing when code 5 has no row, hence the insert; either way excluparc is 1
  // afterwards.
  if (!f.ctx.bases->executer(N("select 1 from specialites where code = 5")).next())
    f.Executer(N("insert into specialites (code, excluparc) values (5, 1)"));
  sheet::prestation_facturee& c = f.Acte(0, "C");
  sheet::prestation_facturee& k = f.Acte(0, "K");
  k.codeT153 = 1;
  // The specialty is set on the line's executant and differs from the 01 of the card situation.
  // The text 05 has to match the numeric code 5.
  f.ctx.feuille.saisiefse[0].executantligne.specia = N("05");
  ReporterParcoursActes(f.ctx, f.sujet(), false, false);
  EXPECT_EQ(c.codeT153, 0);
  EXPECT_EQ(k.codeT153, 1);  // the line's other acts keep their flags
  EXPECT_FALSE(SpecialiteConcerneeParcours(f.ctx, N("05")));
}

}  // namespace
