// test-servers: postgres
// The reimbursement computation of the care sheet: the AMO amount and its
// roundings, and whole sheets priced from their lines (consultation, nurse's
// visit with travel, AME contract, flat contribution, forced AMO, a deduction
// larger than the share, lines whose date is not a date, an act's coverage
// against its series coverage); the detailed entry's act by act computation.
#include "taux_test.h"

#include "common/dialogues_scriptees.h"
#include "caresheet/referentiel_ccam.h"
#include "pricing/calcul_remboursements.h"
#include "pricing/remboursement_detail.h"
#include "common/contexte.h"
#include "common/conversions.h"
#include "caresheet/donnees_feuille.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include "caresheet/tests/referentiel_vide.h"

using namespace velorand;
using namespace velorand::pricing;
using namespace velorand::pricing::test;

namespace {

TEST(MontantAMO, Arrondis) {
  struct Cas {
    const char* nom;
    Montant base;
    int taux;
    const char* mtm;
    const char* attendu;
  };
  const Cas cas[] = {
      {"6.15 at 70 %: 4.305 goes up", m("6.15"), 70, "0", "4.31"},
      {"33.333 at 70 %", Montant::ArrondiMontant(d("33.333")), 70, "0", "23.33"},
      {"33.333 at 70 % less 1.00", Montant::ArrondiMontant(d("33.333")), 70, "1", "22.33"},
      {"23.00 at 70 %", m("23"), 70, "0", "16.10"},
      {"23.00 at 70 % less 1.00", m("23"), 70, "1", "15.10"},
      {"deduction above the share: 0, not negative", m("10"), 70, "20", "0.00"},
      {"rate 0", m("23"), 0, "0", "0.00"},
      {"rate 100", m("23.45"), 100, "0", "23.45"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(MontantAMO(c.base, c.taux, m(c.mtm)), m(c.attendu));
  }
}

// Services whose care-pathway deduction is set by the test.
class ServicesTest : public ServicesRemboursement {
 public:
  Montant mtm;
  Montant partComplementaire = Montant::DepuisCentimes(500);
  int appelsSTS = 0;
  // Run at each act's pathway step, after its price was read.
  std::function<void()> pendantParcours;
  void CalculerParcours(sheet::EtatFeuille& etat, const caresheet::ActeParcouru& pos) override {
    etat.facfse.prest[static_cast<std::size_t>(pos.emplacement)].mtm = mtm;
    if (pendantParcours) pendantParcours();
  }
  Montant PartComplementaire(const sheet::prestation_facturee&) override { return partComplementaire; }
  void AppelerSTS(sheet::EtatFeuille&) override { ++appelsSTS; }
  // The CCAM invoice rules, in the order they ran.
  QStringList reglesFacture;
  void PrixUnitaireFacture(sheet::EtatFeuille&) override { reglesFacture << QStringLiteral("C-Pu"); }
  void BaseFacture(sheet::EtatFeuille&) override { reglesFacture << QStringLiteral("C-Base"); }
  void ExoFacture(sheet::EtatFeuille&) override { reglesFacture << QStringLiteral("C-exofacture"); }
  // The test input boxes: what they asked, and the answers given in turn.
  QStringList invites;
  std::deque<std::optional<QString>> reponses;
  std::optional<QString> SaisieTest(const QString& invite, const QString& valeur) override {
    invites << invite + QStringLiteral(" [") + valeur + u']';
    if (reponses.empty()) return valeur;
    const auto r = reponses.front();
    reponses.pop_front();
    return r;
  }
};

class CalculFeuille : public BaseTaux {
 protected:
  CalculFeuille() {
    viderTaux();
    for (const char* table : {"prixprest", "prixpreste", "prixdep", "prixdepe", "prestadiv"})
      b->executer(QStringLiteral("delete from %1").arg(QString::fromLatin1(table)));
    taux(1, "R", "00100", 70, 0);
    taux(1, "A", "00100", 60, 0);
    for (const char* acte : {"C", "V", "AMI", "PAV", "IK", "ID", "IFA", "HN"}) {
      prestadiv(acte, 70);
      prestation(acte);
    }
    prix(1, "C", 23.0);
    prix(1, "V", 33.0);
    prix(24, "AMI", 3.15);
    prix(1, "PAV", 0.0);
    b->executer(QStringLiteral("insert into prixdep (specia, convention, zonetarif, indemid, indemif, indemifa, prixik, "
                               "prixikm, prixiks, debutvalid, finvalid) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {24, 1, 1, 2.5, 2.5, 2.5, 0.35, 0.5, 0.61, b->valeurDate(QDate(2000, 1, 1)),
                 b->valeurDate(QDate(2099, 12, 31))});
    etat.facfse.datfse = QDate(2011, 3, 15);
    etat.facfse.tpcomp = QStringLiteral("N");
    p.situec = 1;
    p.benec = 1;
    p.convention = QStringLiteral("1");
    p.specialite = QStringLiteral("1");
    p.zone = QStringLiteral("1");
    p.categorie = QStringLiteral("R");
    p.regime = 1;
    p.couverture = CouvertureCarte{QStringLiteral("0"), QStringLiteral("0100")};
    p.dateDernierActe = QDate(2011, 3, 15);
    p.pav.niveauPAV = 1;
  }

  void prix(int specia, const char* acte, double prixconv) {
    b->executer(QStringLiteral("insert into prixprest (specia, Prestation, zonetarif, convention, prixconv, prixauto, "
                               "majornuit, majordjf, debutvalid, finvalid) values (?, ?, 1, 1, ?, ?, 35, 19.06, ?, ?)"),
                {specia, t(acte), prixconv, prixconv, b->valeurDate(QDate(2000, 1, 1)),
                 b->valeurDate(QDate(2099, 12, 31))});
  }

  // An act in the next free slot, appended to line `ligne`.
  sheet::prestation_facturee& acte(int ligne, const char* code, const char* paye, const char* coefficient = "1",
                            const char* date = "15/03/2011") {
    const int k = ++dernier_;
    sheet::lignesaisie& l = etat.saisiefse[static_cast<std::size_t>(ligne)];
    l.datesaisie = QString::fromLatin1(date);
    l.prestasaisie += QString::fromLatin1(code) + QLatin1Char(' ');
    int rang = 0;
    while (l.prestfac[static_cast<std::size_t>(rang)] != 0) ++rang;
    l.prestfac[static_cast<std::size_t>(rang)] = static_cast<qint16>(k);
    sheet::prestation_facturee& a = etat.facfse.prest[static_cast<std::size_t>(k)];
    a.presta = QString::fromLatin1(code);
    a.quantite = Decimal::Entier(1);
    a.coefficient = d(coefficient);
    a.montantpaye = m(paye);
    a.denombrement = 1;
    return a;
  }

  ResultatRemboursements calculer() {
    return CalculerRemboursements(etat, *b, p, services, dialogues);
  }

  sheet::EtatFeuille etat;
  ParametresRemboursement p;
  ServicesTest services;
  DialoguesScriptees dialogues;
  int dernier_ = 0;
};

TEST_P(CalculFeuille, ConsultationEtVisite) {
  sheet::prestation_facturee& c = acte(0, "C", "25");
  sheet::prestation_facturee& v = acte(1, "V", "33");
  services.mtm = m("1");
  const ResultatRemboursements r = calculer();
  EXPECT_FALSE(r.forcagebaseAMO);
  EXPECT_EQ(c.prixunitaire, d("23"));
  EXPECT_EQ(c.baseremb, m("23"));
  EXPECT_EQ(c.baserembthAMO, m("23"));
  EXPECT_EQ(c.tauxremb, 70);
  EXPECT_EQ(c.rembamo, m("15.10"));
  EXPECT_EQ(c.rembcomp, Montant()) << "no third-party complementary payment";
  EXPECT_EQ(v.baseremb, m("33"));
  EXPECT_EQ(v.rembamo, m("22.10"));
  EXPECT_EQ(etat.saisiefse[0].couvertureligne.ald, QStringLiteral("0"));
  EXPECT_EQ(etat.saisiefse[0].couvertureligne.situation, QStringLiteral("0100"));
  EXPECT_EQ(etat.facfse.aldfse, QStringLiteral("N"));
  EXPECT_EQ(etat.facfse.accfse, QStringLiteral("N"));
}

TEST_P(CalculFeuille, BaseTheoriqueAuPrixDeLaSituation) {
  // Outside the convention: the conventional price of the current situation's
  // speciality and zone (C 23.00), not the line executant's (C 30.00).
  prix(5, "C", 30.0);
  p.convention = QStringLiteral("0");
  sheet::prestation_facturee& c = acte(0, "C", "40");
  sheet::executant& e = etat.saisiefse[0].executantligne;
  e.numident = QStringLiteral("12345678");
  e.specia = QStringLiteral("5");
  e.zonetarif = QStringLiteral("1");
  calculer();
  EXPECT_EQ(c.baserembthAMO, m("23"));
}

TEST_P(CalculFeuille, DeductionSuperieureALaPart) {
  sheet::prestation_facturee& c = acte(0, "C", "23");
  services.mtm = m("20");
  calculer();
  EXPECT_EQ(c.rembamo, Montant()) << "never a negative AMO amount";
}

TEST_P(CalculFeuille, SansSituationRienNeChange) {
  sheet::prestation_facturee& c = acte(0, "C", "25");
  c.rembamo = m("9.99");
  p.situec = 0;
  calculer();
  EXPECT_EQ(c.rembamo, m("9.99"));
  EXPECT_EQ(c.baseremb, Montant());
  EXPECT_TRUE(etat.facfse.aldfse.isEmpty());
}

TEST_P(CalculFeuille, DateInvalideIgnoree) {
  // An ordinary act and travel allowances on a line whose date is not a date:
  // no price, no rate, no crash; the next line is still priced.
  sheet::prestation_facturee& c = acte(0, "C", "25", "1", "31/02/2011");
  sheet::prestation_facturee& id = acte(0, "ID", "2.5", "1", "31/02/2011");
  sheet::prestation_facturee& ik = acte(0, "IK", "3.5", "10", "31/02/2011");
  id.tauxremb = 42;
  sheet::prestation_facturee& v = acte(1, "V", "33");
  calculer();
  EXPECT_EQ(c.baseremb, Montant());
  EXPECT_EQ(c.tauxremb, 0);
  EXPECT_EQ(id.tauxremb, 42);
  EXPECT_EQ(ik.baseremb, Montant());
  EXPECT_EQ(v.rembamo, m("23.10"));
}

TEST_P(CalculFeuille, LigneDateeSansActeSauteeSansFinirLeParcours) {
  acte(0, "C", "25");
  etat.saisiefse[1].datesaisie = QStringLiteral("15/03/2011");
  sheet::prestation_facturee& c = acte(2, "C", "25");
  c.rembamo = m("99");
  calculer();
  EXPECT_EQ(c.tauxremb, 70);
  EXPECT_EQ(c.rembamo, m("16.10"));
  // An entirely empty line ends the pass.
  etat.saisiefse[1].datesaisie.clear();
  c.rembamo = m("99");
  c.tauxremb = 0;
  calculer();
  EXPECT_EQ(c.tauxremb, 0);
  EXPECT_EQ(c.rembamo, m("99"));
}

TEST_P(CalculFeuille, InfirmierEtDeplacement) {
  p.specialite = QStringLiteral("24");
  p.categorie = QStringLiteral("A");
  sheet::prestation_facturee& ami = acte(0, "AMI", "6.30", "2");
  sheet::prestation_facturee& id = acte(0, "IFA", "2.50");
  calculer();
  EXPECT_EQ(ami.baseremb, m("6.30"));
  EXPECT_EQ(ami.tauxremb, 70) << "the act's theoretical rate is above the base rate";
  EXPECT_EQ(ami.rembamo, m("4.41"));
  EXPECT_EQ(id.baseremb, m("2.50"));
  EXPECT_EQ(id.rembamo, m("1.75"));
}

TEST_P(CalculFeuille, ContratAME) {
  struct Cas {
    const char* nom;
    bool caseAME;
    const char* paye;
    const char* complement;
    const char* rembcomp;
  };
  const Cas cas[] = {
      {"box ticked, fee above the price", true, "30", "", "23.00"},
      {"box ticked, fee below the price", true, "20", "", "20.00"},
      {"box ticked, night", true, "30", "N", "30.00"},
      {"box not ticked: base less AMO", false, "30", "", "6.90"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    sheet::EtatFeuille vide;
    etat = vide;
    dernier_ = 0;
    etat.facfse.datfse = QDate(2011, 3, 15);
    etat.facfse.tpcomp = QStringLiteral("O");
    etat.prixnuit = d("35");
    p.numcontratcomplementaire = p.numcontratAME;
    p.caseAME = c.caseAME;
    sheet::prestation_facturee& a = acte(0, "C", c.paye);
    a.complementp = QString::fromLatin1(c.complement);
    calculer();
    EXPECT_EQ(a.rembcomp, m(c.rembcomp));
    EXPECT_TRUE(a.forcageAMC.contient(QStringLiteral("1")));
  }
}

TEST_P(CalculFeuille, ContratAMEPartJamaisNegative) {
  etat.facfse.tpcomp = QStringLiteral("O");
  p.numcontratcomplementaire = p.numcontratAME;
  sheet::prestation_facturee& a = acte(0, "C", "10");
  // A forced AMO amount above the fee.
  a.forcageacteNGAP.nb = 1;
  a.forcageacteNGAP.elements = QStringList{QString(), QStringLiteral("5")};
  a.rembamo = m("12");
  calculer();
  EXPECT_EQ(a.rembamo, m("12"));
  EXPECT_EQ(a.rembcomp, Montant());
}

TEST_P(CalculFeuille, ComplementaireEtSTS) {
  etat.facfse.tpcomp = QStringLiteral("O");
  sheet::prestation_facturee& a = acte(0, "C", "25");
  calculer();
  EXPECT_EQ(a.rembcomp, m("5")) << "the contract's share";
  EXPECT_EQ(services.appelsSTS, 0);
  a.rembcomp = m("1");
  p.utilisationSTS = true;
  calculer();
  EXPECT_EQ(a.rembcomp, m("1")) << "left to the tarification service";
  EXPECT_EQ(services.appelsSTS, 1);
  a.rembcompforce = true;
  p.utilisationSTS = false;
  calculer();
  EXPECT_EQ(a.rembcomp, m("1")) << "a forced share stays";
}

TEST_P(CalculFeuille, ForcageAMOEtPAV) {
  sheet::prestation_facturee& c = acte(0, "C", "25");
  c.forcageacteNGAP.nb = 1;
  c.forcageacteNGAP.elements = QStringList{QString(), QStringLiteral("5")};
  c.rembamo = m("12");
  EXPECT_TRUE(calculer().forcagebaseAMO);
  EXPECT_EQ(c.rembamo, m("12"));

  c.forcageacteNGAP.vider();
  acte(0, "PAV", "0");
  p.pav.niveauPAV = 4;
  p.pav.situation = QStringLiteral("0100");
  p.pav.montantPAV = m("18");
  c.montantpaye = m("150");
  c.presta = QStringLiteral("V");
  calculer();
  EXPECT_TRUE(c.forcageacteNGAP.contient(QStringLiteral("5")) && c.forcagePAV);
  EXPECT_EQ(c.rembamo, m("5.10")) << "23.10 less the flat 18.00";
  c.presta = QStringLiteral("C");
  calculer();
  EXPECT_FALSE(c.forcageacteNGAP.contient(QStringLiteral("5")) || c.forcagePAV) << "16.10 less 18.00 would be negative";
  EXPECT_EQ(c.rembamo, m("16.10"));
  // The situation read is the beneficiary's at the act's date: one ending in 5 there forces nothing.
  c.presta = QStringLiteral("V");
  QDate lue;
  p.dateDernierActe = QDate(2011, 3, 16);
  p.couvertureDatee = [&](const QDate& reference, const QDate& date, bool serie, CodesCouverture) {
    const bool pav = !serie && reference == date;
    if (pav) lue = date;
    return CouvertureCarte{QStringLiteral("0"), pav ? QStringLiteral("0105") : QStringLiteral("0100")};
  };
  calculer();
  EXPECT_EQ(lue, QDate(2011, 3, 15));
  EXPECT_FALSE(c.forcagePAV);
  EXPECT_EQ(c.rembamo, m("23.10"));
}

// An act's rights asked at the latest act: a card of the oldest layout is
// asked again for the line's coverage (its re-read may answer otherwise),
// the line taking that answer; another card answers alike and is asked once.
TEST_P(CalculFeuille, LaCouvertureDeLaLigneEstLaDerniereReponseDeLaCarte) {
  acte(0, "C", "25");
  int appels = 0;
  p.couvertureDatee = [&](const QDate& reference, const QDate&, bool serie, CodesCouverture) {
    EXPECT_FALSE(serie);
    EXPECT_EQ(reference, p.dateDernierActe);
    ++appels;
    return CouvertureCarte{QString::number(appels % 10), QStringLiteral("%1").arg(appels, 4, 10, QLatin1Char('0'))};
  };
  for (const int disposition : {0, 2, 1}) {
    SCOPED_TRACE(disposition);
    p.dispositionvitale = disposition;
    appels = 0;
    calculer();
    const int attendus = disposition == 0 ? 2 : 1;
    EXPECT_EQ(appels, attendus);
    EXPECT_EQ(etat.saisiefse[0].couvertureligne.ald, QString::number(attendus));
    EXPECT_EQ(etat.saisiefse[0].couvertureligne.situation, QStringLiteral("%1").arg(attendus, 4, 10, QLatin1Char('0')));
  }
}

// The flat contribution's mark lives in the slot: the totals, the save and the
// groups see a forced AMO amount from the next computation on; it goes when
// the PAV act goes; the user's own forcing "5" stays.
TEST_P(CalculFeuille, MarquePAVDansLEmplacement) {
  sheet::prestation_facturee& c = acte(0, "V", "150");
  acte(0, "PAV", "0");
  p.pav = ParametresPAV{4, m("18"), QStringLiteral("0100")};
  EXPECT_FALSE(calculer().forcagebaseAMO) << "marked after the act's own amount step";
  EXPECT_TRUE(caresheet::ContientForcage5(etat.facfse, 1));
  EXPECT_EQ(c.rembamo, m("5.10"));
  EXPECT_TRUE(calculer().forcagebaseAMO);
  EXPECT_EQ(c.rembamo, m("5.10"));
  const sheet::facture avant = etat.facfse;

  // The PAV act removed from the line: the mark goes, the amount is the act's own.
  etat.saisiefse[0].prestfac[1] = 0;
  etat.saisiefse[0].prestasaisie = QStringLiteral("V");
  EXPECT_FALSE(calculer().forcagebaseAMO);
  EXPECT_FALSE(caresheet::ContientForcage5(etat.facfse, 1));
  EXPECT_FALSE(c.forcagePAV);
  EXPECT_EQ(c.rembamo, m("23.10"));

  // A forcing "5" the user put is never taken back, with or without the PAV act.
  caresheet::AjouterForcage5(etat.facfse, 1);
  c.rembamo = m("20");
  EXPECT_TRUE(calculer().forcagebaseAMO);
  EXPECT_TRUE(caresheet::ContientForcage5(etat.facfse, 1));
  EXPECT_EQ(c.rembamo, m("20"));
  etat.saisiefse[0].prestfac[1] = 2;
  c.presta = QStringLiteral("C");  // 16.10: no flat contribution
  calculer();
  EXPECT_TRUE(caresheet::ContientForcage5(etat.facfse, 1));
  EXPECT_EQ(c.rembamo, m("20"));

  // Flat contribution switched off: its mark goes too.
  etat.facfse = avant;
  p.pav.niveauPAV = 2;
  calculer();
  EXPECT_FALSE(caresheet::ContientForcage5(etat.facfse, 1));
  EXPECT_EQ(c.rembamo, m("23.10"));
}

// A CCAM act bears the flat contribution through element 4 of donneeforcee,
// so that the second pass keeps the forced amount.
TEST_P(CalculFeuille, PAVActeCCAM) {
  sheet::prestation_facturee& a = acte(0, "QZFA036", "150");
  a.prestaCCAM = true;
  a.baseremb = m("150");
  a.tauxremb = 100;
  a.codjustifCCAM = QStringLiteral("C");
  acte(0, "PAV", "0");
  p.pav = ParametresPAV{4, m("18"), QStringLiteral("0100")};
  calculer();
  EXPECT_TRUE(a.donneeforcee[4]);
  EXPECT_TRUE(a.forcagePAV);
  EXPECT_EQ(a.rembamo, m("132"));
  EXPECT_TRUE(calculer().forcagebaseAMO);
  EXPECT_EQ(a.rembamo, m("132"));
  // No longer exonerated: the mark goes and the act's own amount is back.
  a.codjustifCCAM = QStringLiteral("0");
  EXPECT_FALSE(calculer().forcagebaseAMO);
  EXPECT_FALSE(a.donneeforcee[4]);
  EXPECT_EQ(a.rembamo, m("150"));
}

// A rate above 100 never pays more than the fee, a forced AMO amount
// included; a rate of 100 is never cut.
TEST_P(CalculFeuille, TauxAuDelaDeCentPlafonneAuxHonoraires) {
  const struct {
    int taux;
    const char* paye;
    const char* force;  // the AMO amount forced by the user, or none
    const char* rembamo;
  } cas[] = {{120, "25", nullptr, "25.00"}, {120, "30", nullptr, "27.60"}, {100, "25", nullptr, "23.00"},
             {70, "25", nullptr, "16.10"},  {120, "25", "30", "25.00"},   {100, "25", "30", "30.00"}};
  for (const auto& k : cas) {
    SCOPED_TRACE(k.force ? k.force : "-");
    SCOPED_TRACE(k.paye);
    SCOPED_TRACE(k.taux);
    viderTaux();
    taux(1, "R", "00100", k.taux, 0);
    // The act's theoretical rate, which bounds the table's.
    b->executer(QStringLiteral("update prestadiv set trtheorRGA = ? where codeprestation = 'C'"), {k.taux});
    etat = sheet::EtatFeuille();
    dernier_ = 0;
    etat.facfse.datfse = QDate(2011, 3, 15);
    etat.facfse.tpcomp = QStringLiteral("N");
    sheet::prestation_facturee& c = acte(0, "C", k.paye);
    if (k.force) {
      caresheet::AjouterForcage5(etat.facfse, 1);
      c.rembamo = m(k.force);
    }
    EXPECT_EQ(calculer().forcagebaseAMO, k.force != nullptr);
    EXPECT_EQ(c.tauxremb, k.taux);
    EXPECT_EQ(c.baseremb, m("23"));
    EXPECT_EQ(c.rembamo, m(k.rembamo));
  }
}

// Without a chosen beneficiary no act is computed, but the invoice's CCAM
// rules and the complementary tarification service still run.
TEST_P(CalculFeuille, SansBeneficiaireLesReglesDeFactureTournentQuandMeme) {
  sheet::prestation_facturee& c = acte(0, "C", "25");
  sheet::prestation_facturee& ccam = acte(1, "QZFA036", "150");
  ccam.prestaCCAM = true;
  ccam.baseremb = m("150");
  ccam.tauxremb = 80;
  ccam.rembamo = m("1");
  c.rembamo = m("9.99");
  etat.facfse.tpcomp = QStringLiteral("O");
  p.utilisationSTS = true;
  p.benec = 0;
  calculer();
  EXPECT_EQ(services.reglesFacture, (QStringList{"C-Pu", "C-Base", "C-exofacture"}));
  EXPECT_EQ(services.appelsSTS, 1);
  EXPECT_EQ(c.rembamo, m("9.99"));
  EXPECT_EQ(c.tauxremb, 0);
  EXPECT_EQ(c.baseremb, Montant());
  EXPECT_EQ(ccam.rembamo, m("1"));
  // With the beneficiary: both passes run, the second one giving the CCAM act its amount.
  p.benec = 1;
  calculer();
  EXPECT_EQ(c.rembamo, m("16.10"));
  EXPECT_EQ(ccam.rembamo, m("120"));
}

// The flat contribution is asked only for a "PAV" act after another act of its line.
TEST_P(CalculFeuille, PAVEnTeteDeLigneNeForceRien) {
  acte(0, "PAV", "0");
  sheet::prestation_facturee& v = acte(0, "V", "150");
  p.pav = ParametresPAV{3, m("18"), QStringLiteral("0100")};
  EXPECT_FALSE(calculer().forcagebaseAMO);
  EXPECT_FALSE(v.forcagePAV);
  EXPECT_FALSE(caresheet::ContientForcage5(etat.facfse, 2));
  EXPECT_EQ(v.rembamo, m("23.10"));
}

TEST_P(CalculFeuille, QualificatifDepense) {
  sheet::prestation_facturee& hn = acte(0, "HN", "40");
  sheet::prestation_facturee& g = acte(1, "C", "25");
  g.qualifdep = QStringLiteral("G");
  etat.facfse.tpcomp = QStringLiteral("O");
  calculer();
  EXPECT_EQ(hn.qualifdep, QStringLiteral("N"));
  EXPECT_EQ(hn.baseremb, Montant());
  EXPECT_EQ(hn.tauxremb, 0);
  EXPECT_EQ(hn.rembamo, Montant());
  EXPECT_EQ(g.tauxremb, 0);
  EXPECT_EQ(g.rembamo, Montant());
}

TEST_P(CalculFeuille, EmplacementSansActe) {
  // A listed slot left without act keeps no base and no rate (its AMO
  // amount stays); a CCAM slot without code is left alone; the act after
  // it is still priced.
  sheet::prestation_facturee& vide = acte(0, "C", "25");
  sheet::prestation_facturee& ccam = acte(0, "C", "25");
  sheet::prestation_facturee& v = acte(0, "V", "33");
  vide.presta.clear();
  vide.baseremb = m("23");
  vide.tauxremb = 70;
  vide.rembamo = m("16.10");
  ccam.presta.clear();
  ccam.prestaCCAM = true;
  ccam.baseremb = m("40");
  ccam.tauxremb = 70;
  calculer();
  EXPECT_EQ(vide.baseremb, Montant());
  EXPECT_EQ(vide.tauxremb, 0);
  EXPECT_EQ(vide.rembamo, m("16.10"));
  EXPECT_EQ(ccam.baseremb, m("40"));
  EXPECT_EQ(ccam.tauxremb, 70);
  EXPECT_EQ(v.rembamo, m("23.10"));
}

TEST_P(CalculFeuille, SaisiesTestQZ) {
  velorand::testing::TempWorkspace espace;
  const std::string ini = espace.path("etc/vlsoin.ini");
  velorand::testing::writeFile(ini, "[general]\ntestsituationqz=1\n");
  p.fichierinilocal = QString::fromStdString(ini);
  sheet::prestation_facturee& c = acte(0, "C", "23");
  acte(1, "V", "33");

  // A card of a later layout: no box.
  calculer();
  EXPECT_TRUE(services.invites.isEmpty());
  EXPECT_EQ(c.tauxremb, 70);

  // The oldest layout: three boxes for each act, the answers replace the
  // card's regime, ALD code and situation.
  p.dispositionvitale = 0;
  services.reponses = {QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("0100")};
  calculer();
  ASSERT_EQ(services.invites.size(), 6);
  EXPECT_EQ(services.invites[0], QStringLiteral("Test code Régime [01]"));
  EXPECT_EQ(services.invites[1], QStringLiteral("Test code ALD [0]"));
  EXPECT_EQ(services.invites[2], QStringLiteral("Test situation [0100]"));
  EXPECT_EQ(services.invites[4], QStringLiteral("Test code ALD [1]")) << "the second act sees the first answers";
  EXPECT_TRUE(p.saisiesTest);
  EXPECT_EQ(p.couverture.texte(), QStringLiteral("10100"));
  EXPECT_EQ(etat.saisiefse[0].couvertureligne.ald, QStringLiteral("1"));
  EXPECT_EQ(etat.saisiefse[1].couvertureligne.ald, QStringLiteral("1"));

  // A cancelled box empties the field.
  services.invites.clear();
  services.reponses = {QStringLiteral("01"), std::nullopt};
  calculer();
  EXPECT_EQ(p.couverture.ald, QString());
}

// A tariff row changed while a sheet is priced is read anew by the lines
// after it (same act, same date): changed on the computation's own
// connection between two acts, or during the flat contribution's box by
// this workstation or another one.
TEST_P(CalculFeuille, UnTarifChangeEnCoursDeCalculEstRelu) {
  auto autre = b.autrePoste();
  const QString changer = QStringLiteral("update prixprest set prixconv = ?, prixauto = ? where Prestation = 'V'");
  const struct {
    const char* nom;
    bool pendantLaBoite;
    data::BasesDonnees* poste;
  } cas[] = {{"ce poste, entre deux actes", false, &*b},
             {"ce poste, pendant une boîte", true, &*b},
             {"un autre poste, pendant une boîte", true, autre.get()}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    b->executer(changer, {33.0, 33.0});
    etat = sheet::EtatFeuille();
    etat.facfse.datfse = QDate(2011, 3, 15);
    etat.facfse.tpcomp = QStringLiteral("N");
    dernier_ = 0;
    sheet::prestation_facturee& premier = acte(0, "V", "150");
    if (c.pendantLaBoite) acte(0, "PAV", "0");
    sheet::prestation_facturee& second = acte(1, "V", "150");
    p.pav = ParametresPAV{c.pendantLaBoite ? 3 : 1, m("18"), QStringLiteral("0100")};
    bool change = false;
    const auto ecrire = [&] {
      if (change) return;
      change = true;
      c.poste->executer(changer, {40.0, 40.0});
    };
    services.pendantParcours = c.pendantLaBoite ? std::function<void()>() : std::function<void()>(ecrire);
    dialogues.pendantChaqueBoite([&](const DialoguesScriptees::Question&) { ecrire(); });
    const std::size_t boites = dialogues.questions().size();
    calculer();
    EXPECT_TRUE(change);
    EXPECT_EQ(dialogues.questions().size() - boites, c.pendantLaBoite ? 1u : 0u);
    EXPECT_EQ(premier.prixunitaire, d("33"));
    EXPECT_EQ(second.prixunitaire, d("40"));
    EXPECT_EQ(second.baseremb, m("40"));
  }
  services.pendantParcours = {};
  dialogues.pendantChaqueBoite({});
}

// The act's coverage against the series coverage: the higher rate wins, the
// series coverage on a tie.
TEST_P(CalculFeuille, CouvertureActeContreSerie) {
  p.situation.fsevalid = QStringLiteral("O");
  for (const char* categorie : {"R", "H"}) taux(1, categorie, "00102", 100, 5);
  taux(1, "H", "00100", 70, 0);
  struct Cas {
    const char* nom;
    const char* categorie;
    bool serie;
    const char* acte;
    const char* serieCouv;
    int taux;
    int justification;
    const char* ligne;
  };
  const Cas cas[] = {
      {"act coverage higher", "R", true, "00102", "00100", 100, 5, "00102"},
      {"series coverage higher", "R", true, "00100", "00102", 100, 5, "00102"},
      {"equal rates: the series", "R", true, "00100", "00100", 70, 0, "00100"},
      {"not a series: the act's coverage alone", "R", false, "00100", "00102", 70, 0, "00100"},
      {"category H: compared even outside a series", "H", false, "00100", "00102", 100, 5, "00102"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    sheet::EtatFeuille vide;
    etat = vide;
    dernier_ = 0;
    etat.facfse.datfse = QDate(2011, 3, 15);
    etat.facfse.tpcomp = QStringLiteral("O");
    etat.facfse.datpres = QStringLiteral("10/03/2011");  // a series takes its rights at the prescription
    p.categorie = QString::fromLatin1(c.categorie);
    p.specialite = p.categorie == QLatin1String("H") ? QStringLiteral("50") : QStringLiteral("1");
    p.actserie = c.serie;
    const QString acteCouv = QString::fromLatin1(c.acte), serieCouv = QString::fromLatin1(c.serieCouv);
    p.couvertureDatee = [&](const QDate&, const QDate&, bool serie, CodesCouverture) {
      const QString x = serie ? serieCouv : acteCouv;
      return CouvertureCarte{x.left(1), x.right(4)};
    };
    sheet::prestation_facturee& a = acte(0, "C", "25");
    a.tauxremb = 42;
    // A forced complementary amount: the first call's complementary rate never
    // lands in it.
    a.rembcompforce = true;
    a.rembcomp = m("7.77");
    etat.saisiefse[0].couvertureligne.ald = QStringLiteral("9");
    etat.saisiefse[0].couvertureligne.situation = QStringLiteral("9999");
    const ResultatRemboursements r = calculer();
    EXPECT_EQ(a.tauxremb, c.taux);
    EXPECT_EQ(a.codjustif, c.justification);
    EXPECT_EQ(etat.saisiefse[0].couvertureligne.ald + etat.saisiefse[0].couvertureligne.situation,
              QString::fromLatin1(c.ligne));
    EXPECT_EQ(a.rembcomp, m("7.77"));
    EXPECT_GE(*r.statutsTaux[1], 0);
  }
}

// The indicators an NGAP act hands its rate: the exoneration one from the
// justification as typed (before the prevention box rewrites it), the ALD one
// from justification 1, the newborn box overriding exoneration.
TEST_P(CalculFeuille, IndicateursDeLActe) {
  p.situation.fsevalid = QStringLiteral("O");
  taux(1, "H", "00100", 70, 0);
  struct Cas {
    const char* nom;
    const char* categorie;
    qint16 justification;
    bool prevention;
    bool nouveauNe;
    int taux;
    qint16 justificationApres;
  };
  const Cas cas[] = {
      {"justification 3: exonerated", "R", 3, false, false, 100, 3},
      {"justification 3, newborn box: not exonerated", "R", 3, false, true, 70, 0},
      {"justification 1: ALD indicator", "R", 1, false, false, 100, 1},
      {"category H, 7 without prevention: exonerated from the 7, then 0", "H", 7, false, false, 100, 3},
      {"category H, prevention box: 7", "H", 0, true, false, 100, 7},
      {"category R, 7 without prevention: 0, not exonerated", "R", 7, false, false, 70, 0},
      {"category R, prevention box: 7", "R", 0, true, false, 100, 7},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    sheet::EtatFeuille vide;
    etat = vide;
    dernier_ = 0;
    etat.facfse.datfse = QDate(2011, 3, 15);
    etat.facfse.tpcomp = QStringLiteral("N");
    etat.facfse.datpres = QStringLiteral("10/03/2011");
    p.categorie = QString::fromLatin1(c.categorie);
    p.specialite = p.categorie == QLatin1String("H") ? QStringLiteral("50") : QStringLiteral("1");
    p.prevention = c.prevention;
    p.nouveauNe = c.nouveauNe;
    sheet::prestation_facturee& a = acte(0, "C", "25");
    a.codjustif = c.justification;
    calculer();
    EXPECT_EQ(a.tauxremb, c.taux);
    EXPECT_EQ(a.codjustif, c.justificationApres);
  }
}

// "PA" and "DVO" keep the base they had before the price entry (its fee when
// none); every other code starts from 0.
TEST_P(CalculFeuille, PAEtDVOGardentLeurBase) {
  p.specialite = QStringLiteral("24");
  p.categorie = QStringLiteral("A");
  for (const char* code : {"PA", "DVO"}) {
    prestadiv(code, 70);
    prestation(code);
    prix(24, code, 0.0);
  }
  prix(24, "C", 23.0);
  sheet::prestation_facturee& pa = acte(0, "PA", "25");
  sheet::prestation_facturee& dvo = acte(0, "DVO", "30");
  sheet::prestation_facturee& sansBase = acte(1, "PA", "25");
  sheet::prestation_facturee& c = acte(1, "C", "25");
  pa.baseremb = m("12");
  dvo.baseremb = m("18");
  c.baseremb = m("99");
  calculer();
  EXPECT_EQ(pa.baseremb, m("12"));
  EXPECT_EQ(dvo.baseremb, m("18"));
  EXPECT_EQ(sansBase.baseremb, m("25"));
  EXPECT_EQ(c.baseremb, m("23"));
}

// Regime 3 in a series: the act is direct and takes its rights at the sheet's
// latest act for both dates; outside a series, at (latest act, act date).
TEST_P(CalculFeuille, Regime3EnSerieDroitsAuDernierActe) {
  taux(3, "R", "00102", 100, 5);
  taux(3, "R", "00100", 80, 0);
  p.situation.fsevalid = QStringLiteral("O");
  p.regime = 3;
  const QDate dateActe(2011, 3, 15);
  p.dateDernierActe = dateActe.addDays(3);
  QStringList dates;
  p.couvertureDatee = [&](const QDate& reference, const QDate& date, bool serie, CodesCouverture) {
    dates << QStringLiteral("%1 %2%3").arg(reference.toString(Qt::ISODate), date.toString(Qt::ISODate),
                                           serie ? QStringLiteral(" série") : QString());
    return date == p.dateDernierActe ? CouvertureCarte{QStringLiteral("0"), QStringLiteral("0102")}
                                     : CouvertureCarte{QStringLiteral("0"), QStringLiteral("0100")};
  };
  for (const bool serie : {true, false}) {
    SCOPED_TRACE(serie ? "series" : "not a series");
    sheet::EtatFeuille vide;
    etat = vide;
    dernier_ = 0;
    dates.clear();
    etat.facfse.datfse = dateActe;
    etat.facfse.tpcomp = QStringLiteral("N");
    p.actserie = serie;
    sheet::prestation_facturee& a = acte(0, "C", "25");
    calculer();
    EXPECT_EQ(a.tauxremb, serie ? 100 : 80);
    EXPECT_EQ(etat.saisiefse[0].couvertureligne.situation, serie ? QStringLiteral("0102") : QStringLiteral("0100"));
    EXPECT_FALSE(dates.join(u'|').contains(QStringLiteral("série"))) << "no series comparison";
  }
}

// The detailed entry: one NGAP act from its detail line, one CCAM work line.
class CalculDetail : public CalculFeuille {
 protected:
  // The act `code` on line 0 and its detail line.
  lignedetailNGAP& detailDe(const char* code, const char* paye) {
    sheet::prestation_facturee& a = acte(0, code, paye);
    lignedetailNGAP d;
    d.numprest = dernier_;
    d.complementp = a.complementp;
    d.qualifdep = a.qualifdep;
    d.montantpaye = a.montantpaye;
    d.codjustif = a.codjustif;
    d.denombrement = a.denombrement;
    detail.lignesDetail.append(d);
    return detail.lignesDetail.last();
  }
  std::optional<int> calculerActe(int n) {
    return CalculerRemboursementActe(etat, *b, p, services, detail, n, 0, n - 1);
  }
  sheet::prestation_facturee& slot(int k) { return etat.facfse.prest[static_cast<std::size_t>(k)]; }
  SaisieDetaillee detail;
};

TEST_P(CalculDetail, ActeNGAPDepuisSaLigneDetail) {
  lignedetailNGAP& d = detailDe("C", "25");
  d.montantpaye = m("60");
  d.complementp = QStringLiteral("N");
  services.mtm = m("1");
  etat.facfse.tpcomp = QStringLiteral("O");
  slot(1).baserembthAMO = m("1.23");
  EXPECT_GE(*calculerActe(1), 0);
  const sheet::prestation_facturee& a = slot(1);
  EXPECT_EQ(a.baserembthAMO, m("1.23")) << "no theoretical base in the detailed entry";
  EXPECT_EQ(detail.majorationdetail, ::d("35")) << "the night majoration, left for the form";
  EXPECT_EQ(a.baseremb, m("58"));
  EXPECT_EQ(a.tauxremb, 70);
  EXPECT_EQ(a.rembamo, m("39.60"));
  EXPECT_EQ(a.rembcomp, m("5"));
  EXPECT_FALSE(a.forcageAMC.contient(QStringLiteral("1"))) << "no forcing code from the detailed entry";
  EXPECT_EQ(a.montantpaye, m("25")) << "the slot's entry values wait for the detailed entry's storing";
  EXPECT_TRUE(a.complementp.isEmpty());
  EXPECT_EQ(d.montantpaye, m("60"));
  EXPECT_EQ(etat.saisiefse[0].couvertureligne.situation, QStringLiteral("0100"));
  EXPECT_EQ(etat.facfse.aldfse, QStringLiteral("N"));
}

TEST_P(CalculDetail, RienACalculer) {
  lignedetailNGAP& d = detailDe("C", "25");
  sheet::prestation_facturee& a = slot(1);
  a.baseremb = m("23");
  a.tauxremb = 70;
  a.rembamo = m("16.10");
  // No beneficiary: base and rate 0, the AMO amount kept.
  p.benec = 0;
  EXPECT_FALSE(calculerActe(1));
  EXPECT_EQ(a.baseremb, Montant());
  EXPECT_EQ(a.tauxremb, 0);
  EXPECT_EQ(a.rembamo, m("16.10"));
  // Slot 0, a detail line or a position outside the data, an empty code: nothing.
  p.benec = 1;
  a.tauxremb = 55;
  d.numprest = 0;
  EXPECT_FALSE(calculerActe(1));
  d.numprest = 1;
  EXPECT_FALSE(calculerActe(2));
  EXPECT_FALSE(CalculerRemboursementActe(etat, *b, p, services, detail, 1, 0, 1));
  a.presta.clear();
  EXPECT_FALSE(calculerActe(1));
  EXPECT_EQ(a.tauxremb, 55);
  // A line date that is not a date: the base reset, nothing priced.
  a.presta = QStringLiteral("C");
  etat.saisiefse[0].datesaisie = QStringLiteral("31/02/2011");
  EXPECT_FALSE(calculerActe(1));
  EXPECT_EQ(a.baseremb, Montant());
  EXPECT_EQ(a.tauxremb, 55);
}

TEST_P(CalculDetail, QualificatifsEtPartComplementaire) {
  detailDe("HN", "40");
  detailDe("C", "25");
  lignedetailNGAP& hn = detail.lignesDetail[0];
  lignedetailNGAP& g = detail.lignesDetail[1];
  g.qualifdep = QStringLiteral("G");
  etat.facfse.tpcomp = QStringLiteral("O");
  calculerActe(1);
  calculerActe(2);
  EXPECT_EQ(hn.qualifdep, QStringLiteral("N"));
  EXPECT_EQ(slot(1).baseremb, Montant());
  EXPECT_EQ(slot(1).rembamo, Montant());
  EXPECT_EQ(slot(2).baseremb, m("23")) << "a free act keeps its base";
  EXPECT_EQ(slot(2).tauxremb, 0);
  EXPECT_EQ(slot(2).rembamo, Montant());

  struct Cas {
    const char* nom;
    const char* tpcomp;
    bool force;
    bool sts;
    const char* rembcomp;
  };
  const Cas cas[] = {
      {"no third-party complementary payment", "N", false, false, "0"},
      {"the contract's share", "O", false, false, "5"},
      {"a forced share stays", "O", true, false, "1"},
      {"the tarification service's", "N", false, true, "1"},
  };
  g.qualifdep.clear();
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    etat.facfse.tpcomp = QString::fromLatin1(c.tpcomp);
    slot(2).rembcompforce = c.force;
    p.utilisationSTS = c.sts;
    slot(2).rembcomp = m("1");
    calculerActe(2);
    EXPECT_EQ(slot(2).rembcomp, m(c.rembcomp));
  }
}

TEST_P(CalculDetail, CouverturesEtJustification) {
  p.situation.fsevalid = QStringLiteral("O");
  taux(1, "R", "00102", 100, 5);
  lignedetailNGAP& d = detailDe("C", "25");
  QString acteCouv = QStringLiteral("00102"), serieCouv = acteCouv;
  p.couvertureDatee = [&](const QDate&, const QDate&, bool serie, CodesCouverture) {
    const QString x = serie ? serieCouv : acteCouv;
    return CouvertureCarte{x.left(1), x.right(4)};
  };
  // Equal coverages: the justification lands in the detail line.
  slot(1).codjustif = 2;
  calculerActe(1);
  EXPECT_EQ(slot(1).tauxremb, 100);
  EXPECT_EQ(d.codjustif, 5);
  EXPECT_EQ(slot(1).codjustif, 2);
  // Different, the series' lower: the act's rate, justification and coverage.
  d.codjustif = 0;
  serieCouv = QStringLiteral("00100");
  calculerActe(1);
  EXPECT_EQ(slot(1).tauxremb, 100);
  EXPECT_EQ(slot(1).codjustif, 5);
  EXPECT_EQ(etat.saisiefse[0].couvertureligne.situation, QStringLiteral("0102"));
  // The series' higher: the series coverage on the line.
  acteCouv = QStringLiteral("00100");
  serieCouv = QStringLiteral("00102");
  calculerActe(1);
  EXPECT_EQ(slot(1).tauxremb, 100);
  EXPECT_EQ(etat.saisiefse[0].couvertureligne.situation, QStringLiteral("0102"));
  // Regime 3: the act's coverage alone.
  p.regime = 3;
  taux(3, "R", "00100", 80, 0);
  calculerActe(1);
  EXPECT_EQ(etat.saisiefse[0].couvertureligne.situation, QStringLiteral("0100"));
  // Degraded mode without a read card: the card's rights, not the typed coverage.
  p.regime = 1;
  p.degrade = true;
  p.couverturesaisie = QStringLiteral("00100");
  acteCouv = serieCouv = QStringLiteral("00102");
  calculerActe(1);
  EXPECT_EQ(slot(1).tauxremb, 100);
  EXPECT_EQ(etat.saisiefse[0].couvertureligne.situation, QStringLiteral("0102"));
  // Without card and no coverage typed: the line has none.
  etat.facfse.fsesansvitale = true;
  p.couverturesaisie.clear();
  calculerActe(1);
  EXPECT_TRUE(etat.saisiefse[0].couvertureligne.ald.isEmpty());
  EXPECT_TRUE(etat.saisiefse[0].couvertureligne.situation.isEmpty());
}

// An act compared with its series asks the series rights at the prescription
// date first (a card of the oldest layout re-reads its rights there), then
// the act's at the latest act date and the series' at the act date.
TEST_P(CalculDetail, LesDroitsDeSerieDemandesDAbordALaPrescription) {
  detailDe("C", "25");
  etat.facfse.datpres = QStringLiteral("01/03/2011");
  const QDate dateActe = LireDateSaisie(etat.saisiefse[0].datesaisie);
  ASSERT_TRUE(dateActe.isValid());
  p.dateDernierActe = dateActe.addDays(2);
  QStringList appels;
  p.couvertureDatee = [&](const QDate& reference, const QDate& date, bool serie, CodesCouverture quoi) {
    appels << QStringLiteral("%1 %2 %3 %4")
                  .arg(reference.toString(Qt::ISODate), date.toString(Qt::ISODate),
                       serie ? QStringLiteral("série") : QStringLiteral("acte"),
                       quoi == CodesCouverture::ALD         ? QStringLiteral("ALD")
                       : quoi == CodesCouverture::Situation ? QStringLiteral("situation")
                                                            : QStringLiteral("les deux"));
    return CouvertureCarte{};
  };
  calculerActe(1);
  const QString acte = dateActe.toString(Qt::ISODate), dernier = p.dateDernierActe.toString(Qt::ISODate);
  ASSERT_GE(appels.size(), 6);
  // The series rights at the prescription (ALD, then situation), then one code
  // at a time: situation, series situation, ALD, series ALD.
  EXPECT_EQ(appels.mid(0, 6), (QStringList{QStringLiteral("2011-03-01 %1 série ALD").arg(acte),
                                            QStringLiteral("2011-03-01 %1 série situation").arg(acte),
                                            QStringLiteral("%1 %2 acte situation").arg(dernier, acte),
                                            QStringLiteral("%1 %1 série situation").arg(acte),
                                            QStringLiteral("%1 %2 acte ALD").arg(dernier, acte),
                                            QStringLiteral("%1 %1 série ALD").arg(acte)}));
  // Regime 3 compares nothing: no series question.
  appels.clear();
  p.regime = 3;
  calculerActe(1);
  EXPECT_FALSE(appels.join(u'|').contains(QStringLiteral("série")));
}

// The CCAM rules of the reference, as a test double over the work lines.
class ReferenceDeTest : public ServicesDetailCCAM {
 public:
  QStringList appels;
  bool BaseLigne(SaisieDetaillee& s, const QString& convention, const QDate& date) override {
    appels << QStringLiteral("C-Base %1 %2").arg(convention, date.toString(QStringLiteral("dd/MM/yyyy")));
    for (lignetravailCCAM& l : s.lignesCCAM) {
      if (l.donneeforcee[2]) l.baserembthAMO = l.baseremb;
      else l.baseremb = l.baserembthAMO = Montant::DepuisCentimes(4000);
    }
    return true;
  }
  bool ExoFactureParametres(SaisieDetaillee& s, const QDate&, const QString& texte, const QString&) override {
    appels << QStringLiteral("C-exofacture ") + texte;
    for (lignetravailCCAM& l : s.lignesCCAM)
      if (!l.donneeforcee[0] && l.presta == exonere) l.tauxremb = 100, l.codjustifCCAM = QStringLiteral("C");
    return true;
  }
  QString exonere;
};

class ServicesCCAMTest : public ServicesTest {
 public:
  explicit ServicesCCAMTest(Dialogues& d) : ccam_{referentiel_, regles_, d} {}
  ServicesCCAM* servicesCCAM() override { return &ccam_; }

 private:
  velorand::test::ReferentielVide referentiel_;
  ReglesExonerationCCAM regles_;
  ServicesCCAM ccam_;
};

TEST_P(CalculDetail, LigneCCAM) {
  prestadiv("ADC", 70.0, 70.0);
  acte(0, "C", "25");
  detail.lignesaisiedetail = 0;
  detail.datprest = QStringLiteral("15/03/2011");
  lignetravailCCAM l1, l2;
  l1.presta = QStringLiteral("QZFA001");
  l1.regroupementCCAM = QStringLiteral("ADC ");
  l2 = l1;
  l2.presta = QStringLiteral("HBQK002");
  l2.donneeforcee[2] = true;
  l2.baseremb = m("12");
  detail.lignesCCAM = {l1, l2};
  ServicesCCAMTest ccam(dialogues);
  ReferenceDeTest reference;
  const auto calculerLigne = [&](int w) { CalculerTauxLigneCCAM(etat, *b, p, ccam, reference, detail, w); };

  calculerLigne(1);
  EXPECT_EQ(reference.appels, QStringList({QStringLiteral("C-Base 1 15/03/2011"), QStringLiteral("C-exofacture N")}));
  EXPECT_EQ(detail.lignesCCAM[0].baseremb, m("40"));
  EXPECT_EQ(detail.lignesCCAM[0].tauxremb, 70);
  EXPECT_EQ(detail.lignesCCAM[1].baseremb, m("12")) << "a forced base stays";
  EXPECT_TRUE(etat.saisiefse[0].couvertureligne.situation.isEmpty()) << "the line's coverage is the sheet's";

  // Not reimbursed exceptionally: base and rate 0, then the exoneration rule
  // may give a rate again.
  detail.lignesCCAM[0].remboursementexceptionnelCCAM = QStringLiteral("N");
  reference.exonere = QStringLiteral("QZFA001");
  calculerLigne(1);
  EXPECT_EQ(detail.lignesCCAM[0].baseremb, Montant());
  EXPECT_EQ(detail.lignesCCAM[0].tauxremb, 100);
  EXPECT_EQ(detail.lignesCCAM[0].codjustifCCAM, QStringLiteral("C"));

  // No beneficiary: rate 0, base 0 unless forced; no rule runs.
  reference.appels.clear();
  p.benec = 0;
  calculerLigne(1);
  calculerLigne(2);
  EXPECT_EQ(detail.lignesCCAM[0].tauxremb, 0);
  EXPECT_EQ(detail.lignesCCAM[1].baseremb, m("12"));
  EXPECT_EQ(detail.lignesCCAM[1].tauxremb, 0);
  EXPECT_TRUE(reference.appels.isEmpty());

  // A care date that is not a date, a work line outside the list: nothing.
  p.benec = 1;
  detail.datprest = QStringLiteral("32/03/2011");
  calculerLigne(1);
  calculerLigne(3);
  EXPECT_TRUE(reference.appels.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Moteurs, CalculDetail, ::testing::Values(velorand::data::Moteur::SQLite),
                         velorand::data::test::nomMoteur);

INSTANTIATE_TEST_SUITE_P(Moteurs, CalculFeuille,
                         ::testing::Values(velorand::data::Moteur::SQLite,
                                           velorand::data::Moteur::PostgreSQL),
                         velorand::data::test::nomMoteur);

}  // namespace
