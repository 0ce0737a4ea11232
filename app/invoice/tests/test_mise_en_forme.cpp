// test-servers: postgres
// The formatting of a sheet into stored invoices as one unit of work, on
// both engines, with the SRT control through the stand-in: two coverage
// keys give two headers and their series; a storage failure on the second
// invoice (a trigger of the base) leaves nothing of the sheet and takes the
// payment line back, so that the next save records it once; a check that
// refuses, an SRT refusal and a payment amount that is not an amount store
// nothing; the forcing parameters are announced and added once.
#include "invoice/tests/reglement_montant_saisi.h"
#include "enregistrement_test.h"
#include "stockage_test.h"
#include "data/parametres.h"
#include "invoice/enregistrement/mise_en_forme.h"

#include <set>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

class EtapesTest : public EtapesFeuille {
 public:
  explicit EtapesTest(Poste& p) : p_(p) {}
  bool ControlerFacture() override {
    ++controles;
    stsPendantControle = p_.ctx().cartes.praticien.STSaffichageinformation;
    return enErreur;
  }
  void CalculerRemboursements() override { ++calculs; }
  FormulaireFacture Formulaire() override { return p_.form; }
  ReglagesFacture Reglages() override { return p_.reglages; }
  bool enErreur = false, stsPendantControle = true;
  int controles = 0, calculs = 0;

 private:
  Poste& p_;
};

class MiseEnForme : public AvecPosteEnregistrement {
 protected:
  void SetUp() override {
    AvecPosteEnregistrement::SetUp();
    if (HasFatalFailure()) return;
    ContexteApplication& ctx = poste->ctx();
    ctx.cartes.praticien.STSaffichageinformation = true;
    etapes = std::make_unique<EtapesTest>(*poste);
    stockage = std::make_unique<Stockage>(*ctx.bases, poste->boites);
    reglement = std::make_unique<invoice::test::ReglementMontantSaisi>(ctx, [this] { return montantTape; });
  }
  void TearDown() override {
    reglement.reset();
    stockage.reset();
    AvecPosteEnregistrement::TearDown();
  }
  // Two lines of two coverage keys: two invoices.
  void DeuxCles() {
    PoserActe(*poste, 0, QStringLiteral("C"), "25");
    PoserActe(*poste, 1, QStringLiteral("V"), "30");
    poste->ctx().feuille.saisiefse[1].couvertureligne.ald = QStringLiteral("1");
  }
  int Formater() {
    ServicesMiseEnForme s{*etapes, poste->services, *stockage, reglement.get()};
    return FormaterFeuille(poste->ctx(), s);
  }
  void PanneSecondeFSE(bool active) { invoice::test::PanneSecondeFSE(**b, active); }

  std::unique_ptr<EtapesTest> etapes;
  std::unique_ptr<Stockage> stockage;
  std::unique_ptr<invoice::test::ReglementMontantSaisi> reglement;
  QString montantTape;
};

TEST_P(MiseEnForme, DeuxClesDeCouvertureDonnentDeuxFacturesEtLeursSeries) {
  DeuxCles();
  Script({QStringLiteral("code|0"), QStringLiteral("code|0")});
  montantTape = QStringLiteral("12,50");
  ASSERT_EQ(Formater(), 1) << Textes().join(u'\n').toStdString();
  EXPECT_EQ(etapes->controles, 1);
  EXPECT_FALSE(etapes->stsPendantControle);
  EXPECT_TRUE(poste->ctx().cartes.praticien.STSaffichageinformation);
  EXPECT_EQ(etapes->calculs, 1);
  EXPECT_TRUE(Textes().contains(QStringLiteral("Le nombre de fse à générer est :2"))) << Textes().join(u'|').toStdString();
  EXPECT_EQ(Nombre("stockage_DES"), 2);
  ASSERT_GT(Numero(1), 0);
  ASSERT_GT(Numero(2), Numero(1));
  for (int i = 1; i <= 2; ++i) {
    const QSqlRecord r = LireEntete(*poste->ctx().bases, QStringLiteral("stockage_DES"), Numero(i));
    EXPECT_EQ(r.value(QStringLiteral("SDES_TYPE_FSE")).toString(), QStringLiteral("E"));
    EXPECT_EQ(r.value(QStringLiteral("SDES_TYPE_FACTURE")).toString(), QStringLiteral("1"));
    EXPECT_EQ(r.value(QStringLiteral("SDES_TYPE_FLUX")).toString(), QStringLiteral("R"));
    EXPECT_EQ(r.value(QStringLiteral("SDES_TRIBORDEREAU")).toString(), QStringLiteral("A01"));
    EXPECT_EQ(r.value(QStringLiteral("SDES_FSE_SIGNEE")).toInt(), 0);
    std::vector<SSVbloc> groupes;
    ASSERT_TRUE(stockage->RecupererStockage(BaseStockage::Stockage, Numero(i), groupes));
    ASSERT_GE(groupes.size(), 3u);
    // The number taken in the unit is the one of group 1110.
    EXPECT_EQ(groupes.front().typegroupe, 1110);
    EXPECT_EQ(groupes.front().champ[0], QByteArray::number(Numero(i)).rightJustified(9, '0'));
    EXPECT_EQ(groupes[groupes.size() - 2].typegroupe, 1910);
    QString actes;
    for (const SSVbloc& g : groupes)
      if (g.typegroupe == 1610) actes += QString::fromLatin1(g.champ.value(3)).trimmed();
    EXPECT_EQ(actes, i == 1 ? QStringLiteral("C") : QStringLiteral("V"));
  }
  EXPECT_EQ(reglement->lignes(), 1);
  EXPECT_EQ(poste->ctx().feuille.montantdejaregle, Montant::DepuisCentimes(1250));
}

TEST_P(MiseEnForme, UnePanneSurLaSecondeFactureNeLaisseRienEtLeReglementUneSeuleFois) {
  DeuxCles();
  montantTape = QStringLiteral("12,50");
  PanneSecondeFSE(true);
  Script({QStringLiteral("code|0"), QStringLiteral("code|0"), QStringLiteral("code|0"), QStringLiteral("code|0")});
  EXPECT_EQ(Formater(), -1);
  EXPECT_EQ(Nombre("stockage_DES"), 0);
  EXPECT_EQ(Nombre("stockage_FSE"), 0);
  EXPECT_EQ(Numero(1), 0);
  EXPECT_EQ(Numero(2), 0);
  ASSERT_FALSE(Textes().isEmpty());
  EXPECT_TRUE(Textes().last().startsWith(QStringLiteral("Erreur stockage"))) << Textes().last().toStdString();
  EXPECT_EQ(reglement->lignes(), 0);
  EXPECT_EQ(poste->ctx().feuille.montantdejaregle, Montant());

  // Saved again once the base is mended: both invoices, the payment once.
  PanneSecondeFSE(false);
  ASSERT_EQ(Formater(), 1);
  EXPECT_EQ(Nombre("stockage_DES"), 2);
  EXPECT_EQ(reglement->lignes(), 1);
  EXPECT_EQ(poste->ctx().feuille.montantdejaregle, Montant::DepuisCentimes(1250));
}

// The pathway exclusion of a date is asked once in a save, for the count and
// every build, and asked again at the next save: the builds split the acts
// by the answers the count had, the new ones once they turn.
TEST_P(MiseEnForme, LExclusionDuParcoursDUneDateEstDemandeeUneFoisParEnregistrement) {
  const QString jour1 = QStringLiteral("05/03/2026"), jour2 = QStringLiteral("06/03/2026");
  PoserActe(*poste, 0, QStringLiteral("C"), "25").codeT153 = 1;
  poste->ctx().feuille.saisiefse[1].datesaisie = jour2;
  PoserActe(*poste, 1, QStringLiteral("V"), "30").codeT153 = 1;
  ServicesTest& sv = poste->services;
  const auto actes = [this](int i) {
    std::vector<SSVbloc> groupes;
    if (!stockage->RecupererStockage(BaseStockage::Stockage, Numero(i), groupes)) return QStringLiteral("?");
    QString a;
    for (const SSVbloc& g : groupes)
      if (g.typegroupe == 1610) a += QString::fromLatin1(g.champ.value(3)).trimmed();
    return a;
  };
  const QMap<QString, int> uneFoisChacune{{jour1, 1}, {jour2, 1}};
  struct Cas {
    bool reponse1, reponse2;
  };
  for (const Cas& cas : {Cas{true, false}, Cas{false, true}}) {
    SCOPED_TRACE(cas.reponse1);
    sv.exclusionsDemandees.clear();
    sv.reponsesExclusion = {{jour1, cas.reponse1}, {jour2, cas.reponse2}};
    Script({QStringLiteral("code|0"), QStringLiteral("code|0")});
    ASSERT_EQ(Formater(), 1) << Textes().join(u'\n').toStdString();
    EXPECT_EQ(sv.exclusionsDemandees, uneFoisChacune);
    EXPECT_EQ(actes(1), QStringLiteral("C"));
    EXPECT_EQ(actes(2), QStringLiteral("V"));
  }
  EXPECT_EQ(Nombre("stockage_DES"), 4);
}

// A unit price the tariff left empty: the build derives it for the act's
// group only. A store that fails leaves the sheet's as the pricing left it;
// once stored, the sheet shows the price its invoice carries (the receipt
// and the patient's record read it there).
TEST_P(MiseEnForme, LePrixUnitaireDeriveNeRevientALaFeuilleQuUneFoisStockee) {
  DeuxCles();
  sheet::EtatFeuille& f = poste->ctx().feuille;
  sheet::prestation_facturee& v = f.facfse.prest[static_cast<std::size_t>(f.saisiefse[1].prestfac[0])];
  ASSERT_EQ(v.presta, QStringLiteral("V"));
  v.prixunitaire = Decimal();
  montantTape = QStringLiteral("12,50");
  PanneSecondeFSE(true);
  Script({QStringLiteral("code|0"), QStringLiteral("code|0"), QStringLiteral("code|0"), QStringLiteral("code|0")});
  EXPECT_EQ(Formater(), -1);
  EXPECT_TRUE(v.prixunitaire.estNul());

  PanneSecondeFSE(false);
  ASSERT_EQ(Formater(), 1);
  EXPECT_EQ(Montant::ArrondiMontant(v.prixunitaire), Montant::DepuisCentimes(3000));
  std::vector<SSVbloc> groupes;
  ASSERT_TRUE(stockage->RecupererStockage(BaseStockage::Stockage, Numero(2), groupes));
  QStringList prix;
  for (const SSVbloc& g : groupes)
    if (g.typegroupe == 1610) prix << QString::fromLatin1(g.champ.value(3).trimmed() + ':' + g.champ.value(10));
  EXPECT_EQ(prix, QStringList{QStringLiteral("V:3000")});
}

TEST_P(MiseEnForme, LesRefusNeStockentRien) {
  DeuxCles();
  // The check finds an anomaly.
  etapes->enErreur = true;
  EXPECT_EQ(Formater(), -1);
  EXPECT_TRUE(poste->ctx().cartes.praticien.STSaffichageinformation);
  etapes->enErreur = false;
  // The payment typed is no amount.
  montantTape = QStringLiteral("douze");
  EXPECT_EQ(Formater(), -1);
  EXPECT_TRUE(Textes().last().contains(QStringLiteral("« douze »"))) << Textes().last().toStdString();
  montantTape = QStringLiteral("5");
  // The SRT control refuses the second invoice.
  Script({QStringLiteral("code|0"), QStringLiteral("code|53538\ngroupe|3520|CC8|O|Acte non valide|V|1|0001")});
  EXPECT_EQ(Formater(), -1);
  EXPECT_EQ(Textes().last(), QStringLiteral("Erreur controle complet FSE CCAM 53538"));
  EXPECT_EQ(Nombre("stockage_DES"), 0);
  EXPECT_EQ(Nombre("stockage_FSE"), 0);
  EXPECT_EQ(reglement->lignes(), 0);
  EXPECT_EQ(poste->ctx().feuille.montantdejaregle, Montant());
}

// The numbers each SRT full control received (its group 1110), in order,
// from the stand-in's journal.
QStringList NumerosControles(const std::string& journal) {
  QStringList numeros;
  for (const QString& ligne : QString::fromStdString(velorand::testing::readFile(journal)).split(u'\n')) {
    if (!ligne.contains(QLatin1String("SRT_ControleComplet"))) continue;
    const qsizetype p = ligne.indexOf(QLatin1String(" facture="));
    numeros << (p < 0 ? QString() : ligne.mid(p + 9, 9));
  }
  return numeros;
}

// Each invoice's number is known before its series is built, so that the
// SRT control receives the invoice's own number; a refused sheet stores
// nothing. On both engines the headers take theirs from the counter row
// inside the store's unit, so the refused sheet spent none and the next
// takes them: no gap.
TEST_P(MiseEnForme, LeControleSRTRecoitLeNumeroDeSaFacture) {
  DeuxCles();
  const std::string journal = ws_.path("log/srtw32-demo.log");
  Script({QStringLiteral("code|0"), QStringLiteral("code|0")});
  ASSERT_EQ(Formater(), 1) << Textes().join(u'\n').toStdString();
  const auto neuf = [](qint32 n) { return QString::number(n).rightJustified(9, u'0'); };
  const qint32 premier = Numero(1), second = Numero(2);
  EXPECT_EQ(NumerosControles(journal), (QStringList{neuf(premier), neuf(second)}));

  // The second invoice refused: its number and the first one's stay unused.
  Script({QStringLiteral("code|0"), QStringLiteral("code|53538\ngroupe|3520|CC8|O|Acte non valide|V|1|0001")});
  EXPECT_EQ(Formater(), -1);
  QStringList vus = NumerosControles(journal);
  ASSERT_EQ(vus.size(), 4);
  const qint32 refuse1 = vus[2].toInt(), refuse2 = vus[3].toInt();
  EXPECT_GT(refuse1, second);
  EXPECT_GT(refuse2, refuse1);
  EXPECT_EQ(Nombre("stockage_DES"), 2);
  EXPECT_EQ(Numero(1), 0);
  EXPECT_EQ(Numero(2), 0);

  // Saved again: stored under the numbers controlled, the refused sheet's.
  Script({QStringLiteral("code|0"), QStringLiteral("code|0")});
  ASSERT_EQ(Formater(), 1) << Textes().join(u'\n').toStdString();
  EXPECT_EQ(refuse1, second + 1);
  EXPECT_EQ(Numero(1), refuse1);
  EXPECT_EQ(Numero(2), refuse2);
  vus = NumerosControles(journal);
  EXPECT_EQ(vus.mid(4), (QStringList{neuf(Numero(1)), neuf(Numero(2))}));
  EXPECT_EQ(Nombre("stockage_DES"), 4);
  EXPECT_EQ(compter(**b, QStringLiteral("SELECT COUNT(*) FROM stockage_DES WHERE SDES_CODE IN (?, ?)"),
                    {refuse1, refuse2}),
            2);
  for (int i = 1; i <= 2; ++i) {
    std::vector<SSVbloc> groupes;
    ASSERT_TRUE(stockage->RecupererStockage(BaseStockage::Stockage, Numero(i), groupes));
    EXPECT_EQ(groupes.front().champ[0], neuf(Numero(i)).toLatin1());
  }
}

// Another workstation stores a header while the sheet's series are built: no
// two invoices share a number, and each stored series names its own.
TEST_P(MiseEnForme, UnEnteteStockeAilleursPendantLaConstructionNePartagePasSonNumero) {
  DeuxCles();
  struct Intrus : ServicesReglementEnregistrement {
    bool PreparerReglement() override { return true; }
    void ChoisirModeApresVitale(const ReglagesFacture&) override {}
    void AnnulerReglement() override {}
    void EcrireLignes(const QList<qint32>&) override {}
    void FSEFormatee(int index, const ContexteConstructeurs&) override {
      if (index == 1) autre = stockage->CreerStockage(BaseStockage::Stockage, EnteteStockage{});
    }
    Stockage* stockage = nullptr;
    qint32 autre = 0;
  };
  auto intrus = std::make_unique<Intrus>();
  intrus->stockage = stockage.get();
  ServicesMiseEnForme s{*etapes, poste->services, *stockage, intrus.get()};
  Script({QStringLiteral("code|0"), QStringLiteral("code|0")});
  ASSERT_EQ(FormaterFeuille(poste->ctx(), s), 1) << Textes().join(u'\n').toStdString();
  ASSERT_GT(intrus->autre, 0);
  const std::set<qint32> numeros{Numero(1), Numero(2), intrus->autre};
  EXPECT_EQ(numeros.size(), 3u);
  EXPECT_EQ(Nombre("stockage_DES"), 3);
  for (int i = 1; i <= 2; ++i) {
    std::vector<SSVbloc> groupes;
    ASSERT_TRUE(stockage->RecupererStockage(BaseStockage::Stockage, Numero(i), groupes));
    EXPECT_EQ(groupes.front().champ[0], QByteArray::number(Numero(i)).rightJustified(9, '0'));
  }
}

TEST_P(MiseEnForme, LesForcagesDeLInstallationSontAnnoncesEtAjoutesUneFois) {
  PoserActe(*poste, 0, QStringLiteral("C"), "25");
  poste->reglages.encoursagrement = 1;
  for (const char* nom : {"FORCAGEN", "FORCAGEZ"}) {
    QString n = QString::fromLatin1(nom);
    QVariant v = QStringLiteral("1");
    ASSERT_TRUE(EcrireParametre(*poste->ctx().bases, n, v));
  }
  sheet::facture& f = poste->ctx().feuille.facfse;
  f.forcageFACAMO.nb = 1;
  f.forcageFACAMO.elements = {QString(), QStringLiteral("N")};
  Script({QStringLiteral("code|0")});
  ASSERT_EQ(Formater(), 1);
  EXPECT_EQ(Textes().mid(0, 2), (QStringList{QStringLiteral("Forcage facture N"), QStringLiteral("Forcage facture Z")}));
  EXPECT_EQ(f.forcageFACAMO.nb, 2);
  EXPECT_EQ(f.forcageFACAMO.elements.value(1), QStringLiteral("N"));
  EXPECT_EQ(f.forcageFACAMO.elements.value(2), QStringLiteral("Z"));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, MiseEnForme, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);

}  // namespace
