// The money of the care sheet without a base: the payment frame's checks
// alone, and the recording of partial payments (euros, francs, the tenth
// refused, the next patient's).
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "caresheet/reglements/saisie_reglement.h"
#include "velorand_testing.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::caresheet;

namespace {

// A frame that passes every check, for tests to alter one field at a time. No bank position is
// set, so the bank comes from the text, and the names carry stray spaces to exercise the trimming.
CadreReglement Cadre(const QString& montant) {
  CadreReglement c;
  c.montantregle = montant;
  c.indexmode = 1;
  c.codemode = 6;
  c.indexpayeur = 0;
  c.codepayeur = payeurs::Patient;
  c.textebanque = QStringLiteral("CIC");
  c.mtpaye = QStringLiteral("30,00");
  c.nom = QStringLiteral("  MARTIN ");
  c.prenom = QStringLiteral(" Paul");
  return c;
}

TEST(ControleReglement, LesRefusDansLeurOrdre) {
  struct Cas {
    const char* montant;
    int mode, payeur;
    qsizetype deja;
    IssueReglement issue;
    const char* refus;
  };
  // Several rows break more than one rule, which is what fixes the order: "0,00" with no mode, no
  // payer and nine payments is still MontantNul, and "30" with neither mode nor payer reports the
  // mode. The last two rows sit on either side of the limit, 9 refused and 8 accepted.
  const Cas cas[] = {
      {"abc", 1, 0, 0, IssueReglement::Refuse, "Montant réglé non numérique !"},
      {"", 1, 0, 0, IssueReglement::Refuse, "Montant réglé non numérique !"},
      {"0,00", -1, -1, 9, IssueReglement::MontantNul, ""},
      {"30", -1, -1, 0, IssueReglement::Refuse, "Choisissez un mode de règlement"},
      {"30", 0, -1, 0, IssueReglement::Refuse, "Choisissez le payeur ou tiers payant"},
      {"30", 0, 0, 9, IssueReglement::Refuse, "Plus de règlement partiel possible"},
      {"30,5", 0, 0, 8, IssueReglement::Accepte, ""},
  };
  for (const Cas& c : cas) {
    CadreReglement cadre = Cadre(QString::fromUtf8(c.montant));
    cadre.indexmode = c.mode;
    cadre.indexpayeur = c.payeur;
    const ControleReglement r = ControlerReglement(cadre, c.deja, QLatin1Char(','));
    EXPECT_EQ(r.issue, c.issue) << c.montant;
    EXPECT_EQ(r.refus, QString::fromUtf8(c.refus)) << c.montant;
  }
}

// GoogleTest builds a new fixture for each test, so payments and the paid total never carry over
// from one test to another.
class SaisieReglement : public ::testing::Test {
 protected:
  // Must stay declared before boites and ctx, which are references into it and are initialised in
  // declaration order.
  velorand::testing::ContexteEssai essai;
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  ResultatSaisieReglement saisir(const CadreReglement& c) { return SaisirReglement(ctx, c, QLatin1Char(',')); }
};

TEST_F(SaisieReglement, DeuxReglementsPartielsEnEurosPuisEnFrancs) {
  ResultatSaisieReglement r = saisir(Cadre(QStringLiteral("10,00")));
  EXPECT_EQ(r.resultat, 0);
  EXPECT_EQ(r.montantrestant, QStringLiteral("20,00"));
  ASSERT_EQ(ctx.reglements.lignesreglement.size(), 1);
  // This reference points into the list, and the next saisir appends to that list, so it must not
  // be read after that call.
  const LigneReglement& l = ctx.reglements.lignesreglement[0];
  EXPECT_EQ(l.devise, QStringLiteral("E"));
  EXPECT_EQ(l.nompayeur, QStringLiteral("MARTIN Paul"));
  EXPECT_EQ(l.banquepayeur, QStringLiteral("CIC"));
  EXPECT_EQ(l.codemode, 6);

  // Payments in francs now: 65.60 F is 10.00 € paid, 10.00 € left is 65.60 F.
  ctx.feuille.formsoin.devisereglement = 0;
  r = saisir(Cadre(QStringLiteral("65,60")));
  EXPECT_EQ(r.resultat, 0);
  EXPECT_EQ(ctx.feuille.montantdejaregle.texte(), QStringLiteral("20.00"));
  EXPECT_EQ(r.montantrestant, QStringLiteral("65,60"));
  EXPECT_EQ(ctx.reglements.lignesreglement[1].devise, QStringLiteral("F"));
  // Neither payment was refused, so no box was shown.
  EXPECT_TRUE(boites.questions().empty());
}

TEST_F(SaisieReglement, FrancsSurUnResteEnEuros) {
  // Set before the first payment, so the whole remainder is converted at once. At 6.55957 F to the
  // euro, 65.60 F rounds to 10.00 €, and the 20.00 € left make 131.1914 F, shown as 131,19.
  // Doubling the rounded 65,60 would give 131,20, so the expected text also shows that rounding
  // comes after the subtraction.
  ctx.feuille.formsoin.devisereglement = 0;
  const ResultatSaisieReglement r = saisir(Cadre(QStringLiteral("65,60")));
  EXPECT_EQ(ctx.feuille.montantdejaregle.texte(), QStringLiteral("10.00"));
  EXPECT_EQ(r.montantrestant, QStringLiteral("131,19"));
}

TEST_F(SaisieReglement, LeDixiemeEstRefuseEtLesNeufRestent) {
  for (int i = 0; i < 9; ++i) ASSERT_EQ(saisir(Cadre(QStringLiteral("1"))).resultat, 0);
  // Kept to show that the refused payment leaves the total alone as well as the list.
  const Montant paye = ctx.feuille.montantdejaregle;
  EXPECT_EQ(saisir(Cadre(QStringLiteral("1"))).resultat, -1);
  // An ASSERT, because the next line indexes the first box and must not run on an empty list.
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("Plus de règlement partiel possible"));
  EXPECT_EQ(ctx.reglements.lignesreglement.size(), 9);
  EXPECT_EQ(ctx.feuille.montantdejaregle, paye);
  // Zero then lets the sheet go on with its nine payments.
  const ResultatSaisieReglement r = saisir(Cadre(QStringLiteral("0,00")));
  EXPECT_EQ(r.resultat, 0);
  EXPECT_FALSE(r.enregistre);
  EXPECT_EQ(ctx.reglements.lignesreglement.size(), 9);
}

TEST_F(SaisieReglement, PaiementPourLePatientSuivant) {
  saisir(Cadre(QStringLiteral("10")));
  CadreReglement c = Cadre(QStringLiteral("5,50"));
  c.indexpayeur = 6;
  c.codepayeur = payeurs::PatientSuivant;
  const ResultatSaisieReglement r = saisir(c);
  // The next patient's payment is also an ordinary line of this sheet, hence two lines; the result
  // carries its amount and the context its currency.
  EXPECT_EQ(ctx.reglements.lignesreglement.size(), 2);
  ASSERT_TRUE(r.patientsuivant.has_value());
  EXPECT_EQ(r.patientsuivant->texte(), QStringLiteral("5.50"));
  EXPECT_EQ(ctx.reglements.devisepatientsuivant, QStringLiteral("E"));
}

TEST_F(SaisieReglement, PayeurBanqueEtDateEncaissement) {
  CadreReglement c = Cadre(QStringLiteral("3"));
  // 40 letters, a space and 20 letters come to 61 characters, past the limit of 50.
  c.nom = QString(40, u'N');
  c.prenom = QString(20, u'P');
  // Position 1 with lb2035 set picks "B1" from the codes, so the text "LCL" must not appear in the
  // line.
  c.indexbanque = 1;
  c.textebanque = QStringLiteral("LCL");
  c.lb2035 = true;
  c.codesbanqueslb2035 = {QStringLiteral("B0"), QStringLiteral("B1")};
  c.datencvisible = true;
  c.datenc = QStringLiteral("12/03/2025");
  saisir(c);
  // A second payment whose cashing date is hidden keeps none.
  CadreReglement d = Cadre(QStringLiteral("2"));
  d.payepar = QStringLiteral("Mme MARTIN");
  // A valid date, but datencvisible stays false in this frame, so the line's date must remain
  // empty.
  d.datenc = QStringLiteral("12/03/2025");
  saisir(d);
  const auto& l = ctx.reglements.lignesreglement;
  EXPECT_EQ(l[0].nompayeur.size(), 50);
  EXPECT_EQ(l[0].banquepayeur, QStringLiteral("B1"));
  EXPECT_EQ(l[0].dateencaissement, QStringLiteral("12/03/2025"));
  EXPECT_EQ(l[1].nompayeur, QStringLiteral("Mme MARTIN"));
  EXPECT_EQ(l[1].dateencaissement, QString());
}

TEST_F(SaisieReglement, LaMarqueRameneLesReglementsDAvant) {
  saisir(Cadre(QStringLiteral("10")));
  // Taken between the two payments: going back drops the 5 and returns the total from 15.00 to
  // 10.00, while the first payment stays.
  const MarqueReglements marque = MarquerReglements(ctx);
  saisir(Cadre(QStringLiteral("5")));
  RevenirAuxReglements(ctx, marque);
  EXPECT_EQ(ctx.reglements.lignesreglement.size(), 1);
  EXPECT_EQ(ctx.feuille.montantdejaregle.texte(), QStringLiteral("10.00"));
  ViderReglements(ctx);
  EXPECT_TRUE(ctx.reglements.lignesreglement.isEmpty());
}

// The comparison is on the exact text, not on the value: "0.00" with a point and an empty box both
// leave the frame active.
TEST(InitialiserReglement, SeulZeroVirguleDesactive) {
  EXPECT_FALSE(CadreReglementActif(QStringLiteral("0,00")));
  EXPECT_TRUE(CadreReglementActif(QStringLiteral("0.00")));
  EXPECT_TRUE(CadreReglementActif(QString()));
  EXPECT_TRUE(CadreReglementActif(QStringLiteral("12,00")));
}

}  // namespace
