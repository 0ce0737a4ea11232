// A care-sheet line bound on the demo reference through the acts area's CCAM
// reference: the act's regroupement code and, with [options] modificateurz =
// 1, the modifier Z with its AMC type.
#include "acts/referentiel_ccam_srt.h"
#include "acts/regles_ccam.h"

#include "acts/tests/referentiel_test.h"
#include "caresheet/affectation.h"
#include "caresheet/copie_lignes.h"
#include "sheet/etat_feuille.h"
#include "caresheet/saisie_actes.h"
#include "pricing/remboursements_feuille.h"

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

class AffectationCCAM : public AvecReferentielCCAM {
 protected:
  void SetUp() override {
    AvecReferentielCCAM::SetUp();
    ReferentielDemo();
    OuvrirBases();
    ctx->feuille.facfse.datfse = QDate(2025, 6, 1);
    ctx->feuille.saisiefse[0].datesaisie = QStringLiteral("01/06/2025");
    entrees.datefds = QStringLiteral("01/06/2025");
    BrancherReferentielCCAM(ctx->services);
  }

  // The line typed and closed as the form does: parsed, then bound.
  void saisir(const QString& texte) {
    std::unique_ptr<caresheet::ReferentielCCAM> ccam = caresheet::ReferentielCCAMDuProgramme(*ctx);
    caresheet::ChargerSaisieActes(ctx->feuille.saisieactes, *ctx->bases, QString(), 1, 3, 3);
    caresheet::EnvironnementSaisie env;
    env.saisiefse = ctx->feuille.saisiefse.data();
    env.nblignes = static_cast<int>(ctx->feuille.saisiefse.size());
    env.datefds = entrees.datefds;
    env.ccam = ccam.get();
    caresheet::AnalyseurSaisie a(ctx->feuille.saisieactes, env);
    QString chaine = texte;
    a.AfficherSaisiePresta(chaine, 0);
    QList<sheet::tSaisieActe> jetons;
    qint16 nb = 0;
    ASSERT_FALSE(a.AnalyserSaisiePresta(chaine, jetons, nb, 0)) << a.messages().join(u'\n').toStdString();
    ctx->feuille.saisiefse[0].prestasaisie = chaine;
    ASSERT_TRUE(AffecterLignePrestations(*ctx, 0, caresheet::ActesDesJetons(jetons, nb), entrees, *ccam));
  }
  const sheet::prestation_facturee& slot(int k) { return ctx->feuille.facfse.prest[static_cast<std::size_t>(k)]; }

  caresheet::EntreesAffectation entrees;
};

TEST_F(AffectationCCAM, ZBQK002SansModificateurZ) {
  saisir(QStringLiteral("ZBQK002"));
  const sheet::prestation_facturee& p = slot(1);
  EXPECT_EQ(p.presta, QStringLiteral("ZBQK002"));
  EXPECT_TRUE(p.prestaCCAM);
  EXPECT_EQ(p.regroupementCCAM, QStringLiteral("ADI "));
  EXPECT_EQ(p.modCCAM.modAMO[1], QStringLiteral(" "));
  EXPECT_TRUE(Boites().isEmpty());
}

TEST_F(AffectationCCAM, ZBQK002AvecModificateurZ) {
  velorand::testing::writeFile(ws_.path("etc/vlsoin.ini"), "[options]\nmodificateurz=1\n");
  saisir(QStringLiteral("ZBQK002"));
  const sheet::prestation_facturee& p = slot(1);
  EXPECT_EQ(p.regroupementCCAM, QStringLiteral("ADI "));
  EXPECT_EQ(p.modCCAM.modAMO[1], QStringLiteral("Z"));
  EXPECT_EQ(p.modCCAM.modAMC[1], QStringLiteral("Z"));
  EXPECT_EQ(p.modCCAM.modAMO[2], QStringLiteral(" "));
  // An act whose activity does not take Z keeps its modifiers blank.
  saisir(QStringLiteral("DEQP003"));
  EXPECT_EQ(slot(1).presta, QStringLiteral("DEQP003"));
  EXPECT_EQ(slot(1).modCCAM.modAMO[1], QStringLiteral(" "));
  EXPECT_TRUE(Boites().isEmpty());
}

// The line copy's holiday supplement asks the same holiday test: Good Friday
// 2025 is a holiday of the reference for fund 571, the day before is not.
TEST_F(AffectationCCAM, LigneRecopieeSurUnFerieDuReferentiel) {
  ctx->cartes.praticien.gestionCCAM = true;
  ctx->cartes.praticien.caissepraticien = 571;
  ctx->bases->executer(QStringLiteral("delete from jourferies"));
  ctx->bases->executer(QStringLiteral("insert into prestadiv (codeprestation, majnuit) values ('QQ', 'O')"));
  ctx->bases->executer(QStringLiteral("insert into saisie_actes (specialite, acte_saisi, prix_acte) values ('ALL', 'FERIE', 19.06)"));
  sheet::lignesaisie& l = ctx->feuille.saisiefse[0];
  l.prestasaisie = QStringLiteral("QQ");
  l.datesaisie = QStringLiteral("15/04/2025");
  caresheet::ActeAnalyse a;
  a.codesaisi = QStringLiteral("QQ");
  a.coefficient = QStringLiteral("1");
  a.prixunitaire = 10;
  entrees.datefds = l.datesaisie;
  std::unique_ptr<caresheet::ReferentielCCAM> ccam = caresheet::ReferentielCCAMDuProgramme(*ctx);
  ASSERT_TRUE(AffecterLignePrestations(*ctx, 0, {a}, entrees, *ccam));
  sheet::DemandeCopie d;
  d.lignes[0] = {true, QStringLiteral("QQ")};
  d.dates = {QDate(2025, 4, 18), QDate(2025, 4, 17)};
  d.supplementferie = true;
  const QList<int> copiees = caresheet::CopierLigneAuxDates(*ctx, 0, d);
  ASSERT_EQ(copiees.size(), 2);
  auto acteDe = [this](int ligne) -> const sheet::prestation_facturee& {
    return slot(ctx->feuille.saisiefse[static_cast<std::size_t>(ligne)].prestfac[0]);
  };
  EXPECT_EQ(acteDe(copiees[0]).complementp, QStringLiteral("F"));
  EXPECT_EQ(acteDe(copiees[0]).montantpaye, Montant::DepuisCentimes(2906));
  EXPECT_EQ(acteDe(copiees[1]).complementp.trimmed(), QString());
  // Not a holiday of fund 751.
  ctx->cartes.praticien.caissepraticien = 751;
  d.dates = {QDate(2025, 4, 18)};
  const QList<int> autre = caresheet::CopierLigneAuxDates(*ctx, 0, d);
  ASSERT_EQ(autre.size(), 1);
  EXPECT_EQ(acteDe(autre[0]).complementp.trimmed(), QString());
  EXPECT_TRUE(Boites().isEmpty());
}

TEST_F(AffectationCCAM, LeTestDesFeriesDuProgramme) {
  ctx->cartes.praticien.gestionCCAM = true;
  ctx->cartes.praticien.caissepraticien = 571;
  ctx->bases->executer(QStringLiteral("delete from jourferies"));
  std::unique_ptr<caresheet::ReferentielCCAM> ccam = caresheet::ReferentielCCAMDuProgramme(*ctx);
  EXPECT_TRUE(ccam->EstJourFerie(QDate(2025, 4, 18)));
  ctx->cartes.praticien.caissepraticien = 751;
  EXPECT_FALSE(ccam->EstJourFerie(QDate(2025, 4, 18)));
}

// The sheet's computation, as the form runs it after each change, with the
// program's CCAM rules on the demo reference: a billing situation and a
// chosen beneficiary.
TEST_F(AffectationCCAM, LeCalculDeLaFeuilleAppliqueLesReglesCCAM) {
  BrancherReglesCCAM(ctx->services);
  SSVbloc s;
  for (int i = 0; i <= 16; ++i) s.champ.append(QByteArray());
  s.champ[8] = "12345678";
  s.champ[9] = "9";
  s.champ[12] = "1";
  s.champ[13] = "01";
  s.nbchamps = static_cast<int32_t>(s.champ.size());
  ctx->cartes.cps.situcps = {SSVbloc{}, s};
  ctx->cartes.cps.situec = 1;
  ctx->cartes.praticien.categoriepraticien = QStringLiteral("R");
  ctx->cartes.vitale.assure.regime = QStringLiteral("01");
  ctx->cartes.vitale.benef.append(BeneficiaireVitale{});
  ctx->cartes.benec = 1;
  saisir(QStringLiteral("ZBQK002"));
  // What the binding wrote is not what the rules answer.
  ctx->feuille.facfse.prest[1].prixunitaire = Decimal::Entier(1);
  caresheet::CasesFormulaire cases;
  pricing::CalculerRemboursementsFeuille(*ctx, cases);
  const sheet::prestation_facturee& p = slot(1);
  EXPECT_EQ(p.prixunitaire, Decimal(2128, 2)) << p.prixunitaire.texte().toStdString();
  EXPECT_EQ(p.baseremb, Montant::DepuisCentimes(2128));
  EXPECT_EQ(p.montantpaye, Montant::DepuisCentimes(2128));
  EXPECT_EQ(p.tauxremb, 70);
  EXPECT_EQ(p.rembamo, Montant::DepuisCentimes(1490));
  EXPECT_TRUE(Boites().isEmpty());

  // Two acts without an association code: C-Base cannot compute, its warning
  // once for the sheet however often it is computed.
  saisir(QStringLiteral("ZBQK002+ZCQM001"));
  pricing::CalculerRemboursementsFeuille(*ctx, cases);
  pricing::CalculerRemboursementsFeuille(*ctx, cases);
  const QStringList affichees = Boites();
  ASSERT_EQ(affichees.size(), 1);
  EXPECT_TRUE(affichees[0].startsWith(QString::fromUtf8("Velorand|ATTENTION : Le référentiel CCAM n'a pas pu calculer la "
                                                     "base de remboursement")));
}

}  // namespace
