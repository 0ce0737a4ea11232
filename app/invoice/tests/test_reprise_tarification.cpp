// test-servers: postgres
// The save prices the sheet, then the invoice check builds its groups (the
// build derives the unit price of an act the tariff did not price, for its
// group only), then the formatting would price it again. Over sheets of several kinds, on the real
// pricing and the real build: the formatting's reuse of the last pricing
// leaves exactly the sheet that pricing again would leave, and it reuses it
// where only the unit prices that pricing read from the tariff have changed.
#include "enregistrement_test.h"
#include "regles_actes_test.h"
#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/crochets_formsoin.h"
#include "caresheet/tarification_feuille.h"
#include "pricing/tarification_feuille.h"

#include <QScopeGuard>

#include <functional>

using namespace velorand;
using namespace velorand::invoice::test;

namespace {

// The act slots that differ, with the amounts the pricing and the build write.
std::string Ecarts(const sheet::facture& a, const sheet::facture& b) {
  QStringList l;
  sheet::facture sansActes = a;
  sansActes.prest = b.prest;
  if (!(sansActes == b)) l << QStringLiteral("en-tête");
  const auto champ = [&](const char* nom, bool egal) {
    if (!egal) l << QString::fromLatin1(nom);
  };
#define VELORAND_CHAMP(x) champ(#x, a.x == b.x)
  VELORAND_CHAMP(ident); VELORAND_CHAMP(couvfse); VELORAND_CHAMP(nofseann); VELORAND_CHAMP(datefseann);
  VELORAND_CHAMP(natop); VELORAND_CHAMP(datfse); VELORAND_CHAMP(nbprest); VELORAND_CHAMP(aldfse);
  VELORAND_CHAMP(prevention); VELORAND_CHAMP(matfse); VELORAND_CHAMP(accfse); VELORAND_CHAMP(acctfse);
  VELORAND_CHAMP(dateaccmat); VELORAND_CHAMP(noacc); VELORAND_CHAMP(cleacct); VELORAND_CHAMP(tpamo);
  VELORAND_CHAMP(tpcomp); VELORAND_CHAMP(lieuexecfse); VELORAND_CHAMP(carnetm); VELORAND_CHAMP(atnbjours);
  VELORAND_CHAMP(atdatefin); VELORAND_CHAMP(datpres); VELORAND_CHAMP(idprescripteur);
  VELORAND_CHAMP(speciaprescripteur); VELORAND_CHAMP(idprescription); VELORAND_CHAMP(nomprescrip);
  VELORAND_CHAMP(mttotal); VELORAND_CHAMP(mtdu); VELORAND_CHAMP(mutuelleforcee); VELORAND_CHAMP(fsesansvitale);
  VELORAND_CHAMP(pourletla); VELORAND_CHAMP(patientmedecinreferent); VELORAND_CHAMP(topcmu);
  VELORAND_CHAMP(tpcoordonne); VELORAND_CHAMP(abandonpatient); VELORAND_CHAMP(actenouveaune);
  VELORAND_CHAMP(actionprevention); VELORAND_CHAMP(acteexoneranthorsfact); VELORAND_CHAMP(cc);
  VELORAND_CHAMP(FormuleSTSfacture); VELORAND_CHAMP(DescFormuleSTSfacture); VELORAND_CHAMP(LibFormuleSTSfacture);
  VELORAND_CHAMP(ChoixFormuleSTSfacture); VELORAND_CHAMP(STSidentModule); VELORAND_CHAMP(STSversionModule);
  VELORAND_CHAMP(forcageFACAMO); VELORAND_CHAMP(forcageFACAMC); VELORAND_CHAMP(topMT); VELORAND_CHAMP(IPS);
  VELORAND_CHAMP(majorationok); VELORAND_CHAMP(signalementmaj); VELORAND_CHAMP(depassementok);
  VELORAND_CHAMP(signalementdep); VELORAND_CHAMP(modulationtaux); VELORAND_CHAMP(nomorienteur);
  VELORAND_CHAMP(prenomorienteur); VELORAND_CHAMP(aideacquiscomp); VELORAND_CHAMP(prescripteursalarie);
  VELORAND_CHAMP(prescripteurbenevole); VELORAND_CHAMP(identstructureprescripteur); VELORAND_CHAMP(rppsprescripteur);
  VELORAND_CHAMP(smgfse); VELORAND_CHAMP(montantsmg); VELORAND_CHAMP(smgsanssgs); VELORAND_CHAMP(smgactesrembourses);
  VELORAND_CHAMP(smgactesnonrembourses); VELORAND_CHAMP(smgsdsmgrembourses); VELORAND_CHAMP(smgsdsmgnonrembourses);
  VELORAND_CHAMP(smgdatenonrembourses); VELORAND_CHAMP(smgdaterembourses);
#undef VELORAND_CHAMP
  for (std::size_t i = 0; i < a.prest.size(); ++i) {
    const sheet::prestation_facturee& x = a.prest[i];
    const sheet::prestation_facturee& y = b.prest[i];
    if (x == y) continue;
    l << QStringLiteral("acte %1 %2: pu %3/%4 payé %5/%6 base %7/%8 amo %9/%10 comp %11/%12 dén %13/%14 qual %15/%16")
             .arg(i)
             .arg(x.presta)
             .arg(x.prixunitaire.versDouble())
             .arg(y.prixunitaire.versDouble())
             .arg(x.montantpaye.versDouble())
             .arg(y.montantpaye.versDouble())
             .arg(x.baseremb.versDouble())
             .arg(y.baseremb.versDouble())
             .arg(x.rembamo.versDouble())
             .arg(y.rembamo.versDouble())
             .arg(x.rembcomp.versDouble())
             .arg(y.rembcomp.versDouble())
             .arg(x.denombrement)
             .arg(y.denombrement)
             .arg(x.qualifdep, y.qualifdep);
  }
  return l.join(QStringLiteral(" | ")).toStdString();
}

class RepriseTarification : public AvecPosteEnregistrement {
 protected:
  void SetUp() override {
    AvecPosteEnregistrement::SetUp();
    if (HasFatalFailure()) return;
    ContexteApplication& ctx = poste->ctx();
    PoserReglesActes(*ctx.bases, {N("C"), N("V"), N("HN"), N("IK"), N("ATL")});
    controleur = std::make_unique<caresheet::ControleurFormsoin>(ctx, modele);
    ChargerFormulaire(*controleur, modele);
    vierge = ctx.feuille.facfse;
    lignes = ctx.feuille.saisiefse;
    ctx.services.feuille.tarification = [this](ContexteApplication& c, const caresheet::CasesFormulaire& cases,
                                               const std::function<cards::rights::SourceDroits()>& source) {
      ++tarifications;
      return pricing::TarifierFeuille(c, cases, source);
    };
  }
  void TearDown() override {
    controleur.reset();
    AvecPosteEnregistrement::TearDown();
  }
  caresheet::ModeleFormsoin modele;
  std::unique_ptr<caresheet::ControleurFormsoin> controleur;
  sheet::facture vierge;
  std::array<sheet::lignesaisie, sheet::DerniereLigne + 1> lignes;
  int tarifications = 0;
};

TEST_P(RepriseTarification, LaRepriseLaisseLaFeuilleQueDonneraitUneNouvelleTarification) {
  ContexteApplication& ctx = poste->ctx();
  sheet::EtatFeuille& f = ctx.feuille;
  PoserTarif(*ctx.bases, N("C"), 25, 35, 20);
  PoserTarif(*ctx.bases, N("HN"), 0);
  PoserTarif(*ctx.bases, N("ATL"), 10);
  struct Cas {
    const char* nom;
    std::function<void()> saisir;
    bool reprise;      // the formatting reuses the last pricing
    std::function<void()> ensuite = [] {};  // between the build and the formatting
  };
  const auto tiersPayant = [&] {
    modele.definirValeur(N("tpamo"), 1);
    f.facfse.tpamo = N("O");
  };
  const auto cEtIK = [&] {
    PoserActe(*poste, 0, N("C"), "25");
    PoserActe(*poste, 0, N("IK"), "6").quantite = Decimal::Entier(10);
  };
  const Cas cas[] = {
      {"C au tarif", [&] { PoserActe(*poste, 0, N("C"), "25"); }, true},
      {"V sans tarif", [&] { PoserActe(*poste, 0, N("V"), "30"); }, true},
      {"C en dépassement, tiers payant",
       [&] {
         PoserActe(*poste, 0, N("C"), "40").qualifdep = N("D");
         tiersPayant();
       },
       true},
      {"C de nuit et V sans tarif sur deux lignes",
       [&] {
         PoserActe(*poste, 0, N("C"), "60").complementp = N("N");
         f.saisiefse[1].datesaisie = N("04/03/2026");
         PoserActe(*poste, 1, N("V"), "30");
       },
       true},
      {"hors nomenclature", [&] { PoserActe(*poste, 0, N("HN"), "12"); }, true},
      // Its unit price becomes its base, the amount paid.
      {"ATL", [&] { PoserActe(*poste, 0, N("ATL"), "15"); }, true},
      {"C et IK", cEtIK, true},
      // A CCAM act whose base is forced: its group carries its base as unit
      // price.
      {"CCAM à base forcée, tiers payant",
       [&] {
         sheet::prestation_facturee& a = PoserActe(*poste, 0, N("QZFA001"), "50", true);
         a.regroupementCCAM = N("ADC");
         a.activiteCCAM = N("1");
         a.prixunitaire = Decimal::Entier(45);
         a.donneeforcee[2] = true;
         tiersPayant();
       },
       true},
      // Anything else changed is priced again: a unit price the pricing
      // takes as it stands (travel), an amount paid.
      {"prix de l'IK changé", cEtIK, false, [&] { f.facfse.prest[2].prixunitaire = Decimal::Entier(1); }},
      {"montant du C changé", cEtIK, false, [&] { f.facfse.prest[1].montantpaye = Euros("30"); }},
  };
  caresheet::CrochetsFormsoin& crochets = controleur->crochets();
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    f.facfse = vierge;
    f.saisiefse = lignes;
    modele.definirValeur(N("tpamo"), 0);
    f.facfse.tpamo = N("N");
    c.saisir();
    // The save checks the sheet (split and build) before its recomputation.
    ASSERT_GE(Serie(*poste), 0);
    crochets.GarderTampon(true);
    const auto oublier = qScopeGuard([&] { crochets.GarderTampon(false); });
    crochets.CalculerRemboursements();
    const sheet::facture tarifee = f.facfse;
    ASSERT_GE(Serie(*poste), 0);
    bool rempli = false;
    for (std::size_t i = 0; i < tarifee.prest.size(); ++i)
      rempli = rempli || !(f.facfse.prest[i].prixunitaire == tarifee.prest[i].prixunitaire);
    // The build leaves every unit price as the pricing left it.
    EXPECT_FALSE(rempli) << Ecarts(tarifee, f.facfse);
    c.ensuite();
    const sheet::facture construite = f.facfse;
    const auto lignesConstruites = f.saisiefse;

    tarifications = 0;
    crochets.RecalculerRemboursementsSiModifie();
    EXPECT_EQ(tarifications, c.reprise ? 0 : 1);
    const sheet::facture reprise = f.facfse;
    const auto lignesReprises = f.saisiefse;

    // Priced again over the built sheet: the same sheet, every amount.
    f.facfse = construite;
    f.saisiefse = lignesConstruites;
    crochets.CalculerRemboursements();
    EXPECT_TRUE(reprise == f.facfse) << Ecarts(reprise, f.facfse);
    EXPECT_TRUE(lignesReprises == f.saisiefse);
    if (c.reprise) {
      sheet::facture attendue = tarifee;
      attendue.couvfse = reprise.couvfse;  // the split's, made again by the build
      EXPECT_TRUE(reprise == attendue) << Ecarts(attendue, reprise);
    }
  }
}

// One field of the sheet or the card changed alone, anywhere (the act's
// slot, a far slot, a far line, a list, a nested group): the formatting prices
// again. Each case twice: changed after the save's pricing (the comparison
// sees it), and changed before it then put back (the kept copy followed the
// change: taken from the second save on, it only copies what changed).
TEST_P(RepriseTarification, UnSeulChampChangeFaitTarifierDeNouveau) {
  ContexteApplication& ctx = poste->ctx();
  sheet::EtatFeuille& f = ctx.feuille;
  PoserTarif(*ctx.bases, N("C"), 25, 35, 20);
  struct Cas {
    const char* nom;
    std::function<void(sheet::EtatFeuille&)> changer;
    int tarifications = 1;
  };
  const auto acte = [](sheet::EtatFeuille& e) -> sheet::prestation_facturee& { return e.facfse.prest[1]; };
  const auto loin = [](sheet::EtatFeuille& e) -> sheet::prestation_facturee& {
    return e.facfse.prest[sheet::DernierEmplacement];
  };
  const auto derniere = [](sheet::EtatFeuille& e) -> sheet::lignesaisie& {
    return e.saisiefse[sheet::DerniereLigne];
  };
  const Cas cas[] = {
      {"rien", [](sheet::EtatFeuille&) {}, 0},
      {"le même texte ailleurs en mémoire",
       [&](sheet::EtatFeuille& e) { acte(e).presta = QString(acte(e).presta.constData(), acte(e).presta.size()); },
       0},
      {"le même nombre écrit autrement", [&](sheet::EtatFeuille& e) { acte(e).quantite = Decimal(10, 1); }, 0},
      // The invoices' coverage keys are the split's.
      {"une clé de couverture", [](sheet::EtatFeuille& e) { e.facfse.couvfse[3].situation = N("0104"); }, 0},
      {"un texte de l'en-tête", [](sheet::EtatFeuille& e) { e.facfse.nomprescrip = N("MARTIN"); }},
      {"une date de l'en-tête", [](sheet::EtatFeuille& e) { e.facfse.datefseann = QDate(2026, 1, 2); }},
      {"une case de l'en-tête", [](sheet::EtatFeuille& e) { e.facfse.pourletla = !e.facfse.pourletla; }},
      {"la complémentaire de l'en-tête", [](sheet::EtatFeuille& e) { e.facfse.cc.noadherent = N("12345678"); }},
      {"le dernier champ de la complémentaire", [](sheet::EtatFeuille& e) { e.facfse.cc.justifcomp = N("J"); }},
      {"le dernier numéro de l'identifiant", [](sheet::EtatFeuille& e) { e.facfse.ident.nofse[10] = 7; }},
      {"un groupe STS de l'en-tête",
       [](sheet::EtatFeuille& e) { e.facfse.LibFormuleSTSfacture.champ.append("X"); }},
      {"un texte de l'acte", [&](sheet::EtatFeuille& e) { acte(e).rmo = N("R"); }},
      {"le texte de l'acte changé sur place",
       [&](sheet::EtatFeuille& e) { acte(e).presta.data()[0] = QChar(u'V'); }},
      {"un nombre de l'acte", [&](sheet::EtatFeuille& e) { acte(e).quantite = Decimal::Entier(2); }},
      {"le dernier modificateur AMC de l'acte", [&](sheet::EtatFeuille& e) { acte(e).modCCAM.modAMC[4] = N("A"); }},
      {"la dernière donnée forcée de l'acte", [&](sheet::EtatFeuille& e) { acte(e).donneeforcee[5] = true; }},
      {"une liste de codes de l'acte", [&](sheet::EtatFeuille& e) { acte(e).forcageCCAM.elements.append(N("Z")); }},
      {"un groupe STS de l'acte", [&](sheet::EtatFeuille& e) { acte(e).LibFormuleSTSacte.champ.append("X"); }},
      {"un choix de groupes STS de l'acte",
       [&](sheet::EtatFeuille& e) { acte(e).ChoixFormuleSTSacte.elements[0].champ.append("X"); }},
      {"un montant du dernier emplacement",
       [&](sheet::EtatFeuille& e) { loin(e).rembcomp = Montant::DepuisCentimes(1); }},
      {"un texte du dernier emplacement", [&](sheet::EtatFeuille& e) { loin(e).datep = N("01/01/2026"); }},
      {"un des derniers octets du dernier emplacement", [&](sheet::EtatFeuille& e) { loin(e).codeT153 = 3; }},
      {"un texte de la ligne de l'acte", [](sheet::EtatFeuille& e) { e.saisiefse[0].ordo = N("O"); }},
      {"la dernière place de la ligne de l'acte",
       [](sheet::EtatFeuille& e) { e.saisiefse[0].prestfac[sheet::DerniereLigne] = 5; }},
      {"l'exécutant de la dernière ligne",
       [&](sheet::EtatFeuille& e) { derniere(e).executantligne.numrpps = N("12345678901"); }},
      {"la couverture de la dernière ligne",
       [&](sheet::EtatFeuille& e) { derniere(e).couvertureligne.codeT153 = 2; }},
      {"la date de la dernière ligne", [&](sheet::EtatFeuille& e) { derniere(e).datesaisie = N("05/03/2026"); }},
      {"le dernier champ de la dernière ligne", [&](sheet::EtatFeuille& e) { derniere(e).cpreventionc = N("X"); }},
  };
  caresheet::CrochetsFormsoin& crochets = controleur->crochets();
  const auto saisir = [&] {
    f.facfse = vierge;
    f.saisiefse = lignes;
    modele.definirValeur(N("tpamo"), 0);
    f.facfse.tpamo = N("N");
    PoserActe(*poste, 0, N("C"), "25");
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    saisir();
    crochets.GarderTampon(true);
    const auto oublier = qScopeGuard([&] { crochets.GarderTampon(false); });
    crochets.CalculerRemboursements();
    const sheet::facture tarifee = f.facfse;
    const auto lignesTarifees = f.saisiefse;
    c.changer(f);
    tarifications = 0;
    crochets.RecalculerRemboursementsSiModifie();
    EXPECT_EQ(tarifications, c.tarifications) << "changé après la tarification";

    // Priced with the change, then the sheet as it was before it.
    f.facfse = tarifee;
    f.saisiefse = lignesTarifees;
    c.changer(f);
    crochets.CalculerRemboursements();
    f.facfse = tarifee;
    f.saisiefse = lignesTarifees;
    tarifications = 0;
    crochets.RecalculerRemboursementsSiModifie();
    EXPECT_EQ(tarifications, c.tarifications) << "changé avant la tarification, puis remis";
  }

  // The card read: one of its lists.
  saisir();
  crochets.GarderTampon(true);
  crochets.CalculerRemboursements();
  ctx.cartes.vitale.amofamille.append(N("x"));
  tarifications = 0;
  crochets.RecalculerRemboursementsSiModifie();
  EXPECT_EQ(tarifications, 1);
  // Forgotten at the save's end: priced again, even unchanged.
  crochets.GarderTampon(false);
  tarifications = 0;
  crochets.RecalculerRemboursementsSiModifie();
  EXPECT_EQ(tarifications, 1);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, RepriseTarification, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
