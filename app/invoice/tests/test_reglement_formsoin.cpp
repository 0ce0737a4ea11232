// test-servers: postgres
// The save's payment on the care-sheet form, through the formatting of a
// sheet of two invoices on both engines: the typed payment is checked and
// recorded by the payment entry, its line is written once under the first
// invoice, each invoice gets its own acts and its own expected insurer row;
// a unit that fails writes no row and takes the payment back, so that the
// next save records it once.
#include "enregistrement_test.h"
#include "stockage_test.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/montant_local.h"
#include "invoice/enregistrement/mise_en_forme.h"
#include "invoice/enregistrement/reglement_formsoin.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

// 12.50 as the user types it, with the workstation's decimal separator.
QString DouzeCinquante() {
  return QStringLiteral("12") + caresheet::SeparateurDecimalUtilisateur() + QStringLiteral("50");
}

// The sheet's amounts are set by the test, not computed again.
class CrochetsFixes : public caresheet::CrochetsFormsoinSansAnalyseur {
 public:
  using caresheet::CrochetsFormsoinSansAnalyseur::CrochetsFormsoinSansAnalyseur;
  void CalculerRemboursements() override {}
  void CalculerTotauxFeuille() override {}
};

class EtapesSansAnomalie : public EtapesFeuille {
 public:
  explicit EtapesSansAnomalie(Poste& p) : p_(p) {}
  bool ControlerFacture() override { return false; }
  void CalculerRemboursements() override {}
  FormulaireFacture Formulaire() override { return p_.form; }
  ReglagesFacture Reglages() override { return p_.reglages; }

 private:
  Poste& p_;
};

class ReglementFormsoin : public AvecPosteEnregistrement {
 protected:
  void SetUp() override {
    AvecPosteEnregistrement::SetUp();
    if (HasFatalFailure()) return;
    ContexteApplication& ctx = poste->ctx();
    ctx.cartes.praticien.idpscourant = 3;
    ctx.idpatientcourant = 12;
    Script({QStringLiteral("code|0"), QStringLiteral("code|0")});
    controleur =
        std::make_unique<caresheet::ControleurFormsoin>(ctx, modele, std::make_unique<CrochetsFixes>(ctx, modele));
    modele.definirTexte(N("t(2)"), N("MARTIN"));
    modele.definirTexte(N("t(3)"), N("Paul"));
    modele.definirTexte(N("datefds"), N("05/03/2026"));
    modele.viderListe(N("Comboreglement"));
    modele.ajouterElement(N("Comboreglement"), N("Espèces"), 1);
    modele.ajouterElement(N("Comboreglement"), N("Chèque"), 6);
    modele.definirIndex(N("Comboreglement"), 1);
    modele.definirIndex(N("Combotiers"), 0);  // the patient
    etapes = std::make_unique<EtapesSansAnomalie>(*poste);
    stockage = std::make_unique<Stockage>(*ctx.bases, poste->boites);
    reglement = std::make_unique<ReglementEnregistrementFormsoin>(ctx, *controleur);

    // Two coverage keys: two invoices, third-party AMO.
    PoserActe(*poste, 0, QStringLiteral("C"), "25").rembamo = Montant::DepuisCentimes(1750);
    PoserActe(*poste, 1, QStringLiteral("V"), "30").rembamo = Montant::DepuisCentimes(2100);
    ctx.feuille.saisiefse[1].couvertureligne.ald = QStringLiteral("1");
    ctx.feuille.facfse.tpamo = QStringLiteral("O");
    ctx.feuille.facfse.mttotal = Montant::DepuisCentimes(5500);
  }
  void TearDown() override {
    reglement.reset();
    stockage.reset();
    controleur.reset();
    AvecPosteEnregistrement::TearDown();
  }
  int Formater() {
    ServicesMiseEnForme s{*etapes, poste->services, *stockage, reglement.get()};
    return FormaterFeuille(poste->ctx(), s);
  }
  // "payeur|type|du|paye" per row of an invoice, in key order.
  QStringList Paiements(qint32 nofse) {
    QSqlQuery q = (*b)->executer(QStringLiteral("SELECT payeur, typetierspayant, montantdu, montantpaye FROM "
                                                   "paiements WHERE nofse = ? ORDER BY identpaiement"),
                                    {nofse});
    QStringList l;
    while (q.next())
      l << QStringLiteral("%1|%2|%3|%4")
               .arg(q.value(0).toString(), q.value(1).toString(), QString::number(q.value(2).toDouble(), 'f', 2),
                    QString::number(q.value(3).toDouble(), 'f', 2));
    return l;
  }
  QStringList Actes(qint32 nofse) {
    QSqlQuery q = (*b)->executer(QStringLiteral("SELECT Prestation FROM actes WHERE nofse = ? ORDER BY Prestation"),
                                    {nofse});
    QStringList l;
    while (q.next()) l << q.value(0).toString();
    return l;
  }

  caresheet::ModeleFormsoin modele;
  std::unique_ptr<caresheet::ControleurFormsoin> controleur;
  std::unique_ptr<EtapesSansAnomalie> etapes;
  std::unique_ptr<Stockage> stockage;
  std::unique_ptr<ReglementEnregistrementFormsoin> reglement;
};

TEST_P(ReglementFormsoin, ChaqueFactureASesActesEtSonTiersLeReglementSousLaPremiere) {
  modele.definirTexte(N("Montantregle"), DouzeCinquante());
  ASSERT_EQ(Formater(), 1);
  const qint32 n1 = Numero(1), n2 = Numero(2);
  ASSERT_GT(n1, 0);
  ASSERT_GT(n2, 0);
  EXPECT_EQ(Paiements(n1), QStringList({N("MARTIN Paul||12.50|12.50"), N("CPAM|CPAM|17.50|0.00")}));
  EXPECT_EQ(Paiements(n2), QStringList({N("CPAM|CPAM|21.00|0.00")}));
  EXPECT_EQ(Actes(n1), QStringList({N("C")}));
  EXPECT_EQ(Actes(n2), QStringList({N("V")}));
  EXPECT_EQ(poste->ctx().reglements.lignesreglement.size(), 1);
}

// Every act of the sheet gets its act row, the ones folded into the line's
// first Z group and a leading travel allowance too, so that the act
// statistics add them all.
TEST_P(ReglementFormsoin, ChaqueActeDeLaFeuilleASaLigneDActe) {
  struct Cas {
    std::vector<std::pair<const char*, const char*>> actes;
    QStringList attendus;  // act codes in code order
    const char* totalZ;
  } cas[] = {
      {{{"Z", "10"}, {"Z", "20"}, {"Z", "10"}, {"K", "20"}}, {N("K"), N("Z"), N("Z"), N("Z")}, "40.00"},
      {{{"IK", "5"}, {"C", "25"}}, {N("C"), N("IK")}, "0.00"},
  };
  ContexteApplication& ctx = poste->ctx();
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.attendus.join(u',').toStdString());
    (*b)->executer(N("DELETE FROM actes"));
    (*b)->executer(N("DELETE FROM paiements"));
    ctx.feuille.saisiefse = {};
    for (auto& a : ctx.feuille.facfse.prest) a = sheet::prestation_facturee{};
    for (const auto& [code, montant] : c.actes) PoserActe(*poste, 0, N(code), montant);
    Script({N("code|0")});
    ctx.reglements.lignesreglement.clear();
    modele.definirTexte(N("Montantregle"), DouzeCinquante());
    ASSERT_EQ(Formater(), 1) << Textes().join(u'\n').toStdString();
    const qint32 n1 = Numero(1);
    EXPECT_EQ(Actes(n1), c.attendus);
    QSqlQuery q = (*b)->executer(N("SELECT SUM(prixacte) FROM actes WHERE nofse = ? AND Prestation = 'Z'"), {n1});
    EXPECT_EQ(QString::number(q.next() ? q.value(0).toDouble() : -1.0, 'f', 2), N(c.totalZ));
  }
}

TEST_P(ReglementFormsoin, UneUniteQuiEchoueNEcritRienEtRendLeReglement) {
  modele.definirTexte(N("Montantregle"), DouzeCinquante());
  // The second invoice's groups refused by the base: nothing of the sheet.
  PanneSecondeFSE(**b, true);
  EXPECT_EQ(Formater(), -1);
  EXPECT_EQ(Nombre("paiements"), 0);
  EXPECT_EQ(Nombre("actes"), 0);
  EXPECT_TRUE(poste->ctx().reglements.lignesreglement.isEmpty());
  EXPECT_EQ(modele.c(N("Montantregle")).texte, DouzeCinquante());

  PanneSecondeFSE(**b, false);
  ASSERT_EQ(Formater(), 1);
  EXPECT_EQ(compter(**b, N("SELECT COUNT(*) FROM paiements WHERE montantpaye > 0")), 1);
  EXPECT_EQ(Nombre("actes"), 2);
}

TEST_P(ReglementFormsoin, UnCadreRefuseArreteAvantToutStockage) {
  modele.definirTexte(N("Montantregle"), DouzeCinquante());
  modele.definirIndex(N("Comboreglement"), -1);
  EXPECT_EQ(Formater(), -1);
  EXPECT_EQ(Nombre("stockage_DES"), 0);
  EXPECT_EQ(Nombre("paiements"), 0);
  ASSERT_FALSE(poste->boites.questions().empty());
  EXPECT_EQ(poste->boites.questions().back().texte, N("Choisissez un mode de règlement"));
}

// With the accounting link and "reglementapresvitale", a payment left "to be
// chosen later" (mode 10) takes the mode picked in choixmodereg before its
// row is written; without the link no question is asked.
TEST_P(ReglementFormsoin, LeModeAChoisirPlusTardEstDemandeAvantLesLignes) {
  modele.ajouterElement(N("Comboreglement"), N("A choisir plus tard"), 10);
  QStringList proposes;
  int questions = 0;
  controleur->choixModeReglement = [&](const QStringList& libelles, const QList<QVariant>& identifiants) {
    ++questions;
    proposes = libelles;
    EXPECT_EQ(identifiants.value(2).toInt(), 10);
    return 1;  // "Chèque"
  };
  const auto mode = [&] {
    QSqlQuery q = (*b)->executer(N("SELECT modereglement FROM paiements WHERE montantpaye > 0"));
    return q.next() ? q.value(0).toString() : N("(aucune)");
  };
  struct Cas {
    const char* ini;
    int questions;
    const char* mode;
  } cas[] = {
      {"[general]\nlienlb2035=1\n[options]\nreglementapresvitale=1\n", 1, "6"},
      {"[general]\nlienlb2035=0\n[options]\nreglementapresvitale=1\n", 0, "0"},
      {"[general]\nlienlb2035=1\n[options]\nreglementapresvitale=0\n", 0, "0"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.ini);
    (*b)->executer(N("DELETE FROM paiements"));
    velorand::testing::writeFile(ws_.path("etc/vlsoin.ini"), c.ini);
    poste->reglages = LireReglagesFacture(poste->ctx());  // as the save reads them at its start
    velorand::testing::writeFile(ws_.path("srt/controle_complet.txt"), "code|0\n---\ncode|0");
    poste->ctx().reglements.lignesreglement.clear();
    questions = 0;
    modele.definirIndex(N("Comboreglement"), 2);
    modele.definirTexte(N("Montantregle"), DouzeCinquante());
    ASSERT_EQ(Formater(), 1) << poste->boites.questions().size();
    EXPECT_EQ(questions, c.questions);
    EXPECT_EQ(mode(), N(c.mode));
  }
  EXPECT_EQ(proposes, QStringList({N("Espèces"), N("Chèque"), N("A choisir plus tard")}));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, ReglementFormsoin, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);

}  // namespace
