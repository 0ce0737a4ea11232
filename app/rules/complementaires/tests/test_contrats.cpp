// test-servers: postgres
// The complementary share of an act from its contract rules, the sheet's
// "F" limits and the AME contract, on both engines.
#include "complementaires_test.h"

#include "rules/complementaires/contrats.h"

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::complementaires;
using namespace velorand::rules::complementaires::test;

namespace {

class Contrats : public ::testing::TestWithParam<data::Moteur> {
 protected:
  FeuilleComplementaire f{GetParam()};
  // One rule row of contract "C1".
  void Regle(const QString& colonnes, const QVariantList& valeurs) {
    QStringList m(valeurs.size() + 1, QStringLiteral("?"));
    f.Executer(QStringLiteral("insert into mutuelles4 (numcontrat, %1) values (%2)").arg(colonnes, m.join(u',')),
               QVariantList{N("C1")} + valeurs);
  }
  Montant Part(const char* fee, const char* base, int taux, const char* acte = "C") {
    ContratCourant c{N("C1"), 0};
    const Montant m = CalculPartComplementaire(f.ctx, f.ctx.cartes.cps, c, Montant::DepuisTexte(N(fee)),
                                               Montant::DepuisTexte(N(base)), taux, N(acte));
    type = c.type;
    return m;
  }
  int type = 0;
};

// A row for every act of the family (read with stnrpres 0).
const QString kRegle = QStringLiteral("typecontrat, typepresta, stmalpres, malpres, stratlimit, tauxlimit, limite1, "
                                      "limforfait, stnrpres");

TEST_P(Contrats, MontantsParMode) {
  struct Cas {
    int mode;
    double taux;
    int limite;
    double limite1, forfait;
    const char* attendu;
  };
  const Cas cas[] = {
      {1, 100, 0, 0, 0, "12.50"},  // 30.00 - 17.50
      {2, 30, 0, 0, 0, "7.50"},    // capped by 30 - 17.50 = 12.50: no
      {2, 30, 3, 5, 0, "5.00"},    // limite1
      {0, 0, 0, 0, 8, "8.00"},     // flat amount
      {2, 30, 8, 0, 0, "0.00"},    // an unknown limit mode: ceiling 0
      {3, 100, 2, 0, 0, "0.00"},   // (25 - 17.50) capped at 25 x 0 / 100
      {4, 50, 7, 0, 10, "10.00"},  // 15.00 capped by the flat amount 10
  };
  for (const Cas& c : cas) {
    f.Executer(N("delete from mutuelles4"));
    Regle(kRegle, {3, N("M"), c.mode, c.taux, c.limite, 0, c.limite1, c.forfait, 0});
    EXPECT_EQ(Part("30.00", "25.00", 70).texte(), N(c.attendu)) << c.mode << " " << c.limite;
    EXPECT_EQ(type, 3);
  }
  f.Executer(N("delete from mutuelles4"));
  EXPECT_EQ(Part("30.00", "25.00", 70), Montant());
}

// Ceilings ending in half a cent: the ceiling itself stays unrounded, the
// act's share is rounded to the cent (fee and base 25.00, AMO 70 %: 17.50).
TEST_P(Contrats, PlafondNonArronditPartAuCentime) {
  const QString colonnes = QStringLiteral("typecontrat, typepresta, presta, stmalpres, malpres, stratlimit, tauxlimit, "
                                          "limite1, limforfait");
  struct Cas {
    int mode;
    double taux;
    int limite, tauxlimite;
    double limite1, forfait;
    const char *plafond, *part;
  } cas[] = {
      {2, 30, 4, 33, 0, 0, "5.775", "5.78"},     // 33 % of the AMO share 17.50
      {2, 30, 3, 0, 5.775, 0, "5.775", "5.78"},  // fixed ceiling
      {2, 30, 7, 0, 0, 5.775, "5.775", "5.78"},  // flat amount
      {2, 30, 3, 0, 5.774, 0, "5.774", "5.77"},
      {4, 23.12, 3, 0, 5.775, 0, "5.775", "5.78"},  // 5.78 is above 5.775: capped, 5.78 all the same
      {4, 23.08, 3, 0, 5.775, 0, "5.775", "5.77"},  // 5.77: under the ceiling
      {2, 30, 3, 0, 0.004, 0, "0.004", "0.00"},     // under half a cent
  };
  for (const Cas& c : cas) {
    f.Executer(N("delete from mutuelles4"));
    Regle(colonnes, {3, N("M"), N("C"), c.mode, c.taux, c.limite, c.tauxlimite, c.limite1, c.forfait});
    ContratCourant contrat{N("C1"), 0};
    RegleContrat r;
    RechercherRegleContrat(f.ctx, f.ctx.cartes.cps, contrat, 70, N("M"), N("C"), r);
    const Montant vingtcinq = Montant::DepuisTexte(N("25.00"));
    EXPECT_EQ(LimiteActeContrat(vingtcinq, vingtcinq, 70, r).reduit().texte(), N(c.plafond)) << c.plafond;
    EXPECT_EQ(Part("25.00", "25.00", 70).texte(), N(c.part)) << c.plafond << " " << c.taux;
  }
}

TEST_P(Contrats, FamilleDentaireEtTransfertVersOct) {
  const QString regle = QStringLiteral("typecontrat, typepresta, presta, stmalpres, malpres, stratlimit");
  Regle(regle, {5, N("D"), N("C"), 4, 100, 0});
  EXPECT_EQ(Part("30.00", "25.00", 70), Montant());
  f.ctx.cartes.cps.situcps[1].champ[13] = "19";
  EXPECT_EQ(Part("30.00", "25.00", 70), Montant::DepuisTexte(N("12.50")));
  EXPECT_EQ(type, 5);
  // [options] transfertversoct 1 reads only the types above 89.
  velorand::testing::writeFile(f.b.espace().path("etc/vlsoin.ini"), "[options]\ntransfertversoct=1\n");
  EXPECT_EQ(Part("30.00", "25.00", 70), Montant());
  Regle(regle, {95, N("D"), N("C"), 2, 30, 0});
  EXPECT_EQ(Part("30.00", "25.00", 70), Montant::DepuisTexte(N("7.50")));
  EXPECT_EQ(type, 95);
}

TEST_P(Contrats, TauxAmoNulLaRegleDeLActeGagne) {
  // A general row and the act's own row: the act's wins on both engines.
  Regle(QStringLiteral("typecontrat, typepresta, presta, stnrpres, nrres, stratlimit, tauxlimit"),
        {1, N("M"), QVariant(), 4, 10, 0, 0});
  Regle(QStringLiteral("typecontrat, typepresta, presta, stnrpres, nrres, stratlimit, tauxlimit"),
        {2, N("M"), N("C"), 4, 50, 0, 0});
  Regle(QStringLiteral("typecontrat, typepresta, presta, stnrpres, nrres, stratlimit, tauxlimit"),
        {1, N("M"), QVariant(), 4, 20, 0, 0});
  EXPECT_EQ(Part("30.00", "25.00", 0), Montant::DepuisTexte(N("15.00")));
  EXPECT_EQ(type, 2);
  EXPECT_EQ(Part("30.00", "25.00", 0, "CS"), Montant::DepuisTexte(N("3.00")));
}

TEST_P(Contrats, LimiteForfaitDeLaFeuille) {
  const Montant total = Montant::DepuisTexte(N("120"));
  EXPECT_EQ(LimiteForfaitContrat(f.ctx, N("C1"), total), total);
  Regle(QStringLiteral("typepresta, limforfait, franchise, seuil"), {N("F"), 100, 10, 50});
  EXPECT_EQ(LimiteForfaitContrat(f.ctx, N("C1"), total), Montant::DepuisTexte(N("90")));
  f.Executer(N("update mutuelles4 set seuil = 95"));
  EXPECT_EQ(LimiteForfaitContrat(f.ctx, N("C1"), total), Montant());
  f.Executer(N("update mutuelles4 set seuil = 50, limforfait = 0"));
  EXPECT_EQ(LimiteForfaitContrat(f.ctx, N("C1"), total), Montant::DepuisTexte(N("110")));
}

TEST_P(Contrats, TypeEtContratAME) {
  ContratCourant c{N("C1"), 7};
  TypeContrat(f.ctx, c);
  EXPECT_EQ(c.type, 0);
  Regle(N("typecontrat"), {42});
  TypeContrat(f.ctx, c);
  EXPECT_EQ(c.type, 42);
  f.ctx.complementaires.numcontratame = N("75500017");
  EntreeContrat e;
  e.contrat = N("75500017");
  QString sortie;
  qint32 numero = 5;
  int mode = 0;
  f.ctx.complementaires.numeroconvention = 5;
  EXPECT_FALSE(ChargerContratMutuelle(f.ctx, e, sortie, numero, mode));
  EXPECT_EQ(f.ctx.complementaires.numeroconvention, 0);
  const qint32 ame = f.Convention("", "75500017", nullptr);
  EXPECT_TRUE(ChargerContratMutuelle(f.ctx, e, sortie, numero, mode));
  EXPECT_EQ(numero, ame);
  EXPECT_EQ(mode, 1);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Contrats, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL));

}  // namespace
