// test-servers: postgres
// From the beneficiary's confirmation to the care sheet's amounts, on both
// engines and the real care-sheet form: an act typed before the card, the
// rights forced in the beneficiary choice (ALD, maternity), OK, the hand-over;
// the act's AMO rate follows the forcing, and without it it stays.

#include "caresheet/formsoin/controleur_formsoin.h"
#include "caresheet/formsoin/formulaire_cartes_formsoin.h"
#include "caresheet/references_actes.h"
#include "caresheet/saisie_actes.h"
#include "beneficiaries/controleur_choixbenvit.h"
#include "beneficiaries/tests/reponses_test.h"
#include "cards/rights/choix_cmu.h"
#include "cards/rights/services_amo.h"
#include "cards/vitale/lecture_vitale.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/profil.h"
#include "common/dialogues_scriptees.h"
#include "data/tests/bases_test.h"
#include "data/tests/carte_test.h"
#include "pricing/tarification_feuille.h"
#include "velorand_testing.h"

#include <QSqlQuery>

#include <functional>
#include "cards/tests/fenetres_vitale_premier.h"
#include "velorand/utf8_qt.h"

using namespace velorand;
using namespace velorand::beneficiaries;
using velorand::beneficiaries::test::DialoguesParTexte;
using velorand::beneficiaries::test::PasDeQuestion;

namespace {

// A doctor's sheet with one consultation typed, and Emma's card.
class Banc {
 public:
  explicit Banc(data::Moteur moteur) : b(moteur), lecteur(ctx, formulaire(), fenetres) {
    // The form prices its acts as the program does.
    pricing::BrancherTarificationFeuille(ctx.services);
    velorand::testing::writeFile(b.espace().path("etc/vlsoin.ini"), "[general]\n");
    velorand::testing::writeFile(b.espace().path("etc/velorand.ini"), "[specia01]\nnbligs1=8\n");
    b->executer(QStringLiteral("insert into %1 (specialite, acte_saisi, acte, prix_acte) values ('ALL', 'C', 'C', 25)")
                    .arg(caresheet::TableSaisieActes(ctx.parametres.suffixeeuro)));
    b->executer(N("insert into prestations (code) values ('C')"));
    caresheet::ChargerSaisieActes(ctx.feuille.saisieactes, *ctx.bases, ctx.parametres.suffixeeuro, 1, 3, 3);
    SSVbloc situation;
    situation.champ = QList<QByteArray>(16);
    situation.champ[13] = "24";  // a nurse
    ctx.cartes.cps.situcps = {SSVbloc{}, situation};
    ctx.cartes.cps.situec = 1;
    ctx.cartes.praticien.categoriepraticien = N("A");
    ctx.cartes.positions = cards::PositionsDisposition(2);
    ctx.cartes.vitale = data::test::carteFamille();
    // No ALD, no maternity at first; a maternity period that ended the day before.
    BeneficiaireVitale& emma = ctx.cartes.vitale.benef[0];
    emma.percc = {{N("202501010000"), N("202606140000"), N("0"), N("0103")},
                  {N("202606150000"), N("202612310000"), N("0"), N("0100")}};
    emma.mutuelles.clear();
    emma.perdmut.clear();
    ctx.cartes.codeporteurvalide = true;
    ctx.feuille.facfse.ident.fsevalid = N("O");
    controleur = std::make_unique<caresheet::ControleurFormsoin>(ctx, modele);
    controleur->aujourdhui = [] { return QDate(2026, 6, 15); };
    controleur->ChargerParamFeuille();
    controleur->Load();
    controleur->Resize(QSize(12370, 10375));
    formulaire().recalculer = [this] { controleur->RecalculerFeuille(); };
    modele.definirTexte(N("datefds"), N("15/06/2026"));
    modele.donnerFocus(N("cp(0)"));
    controleur->cp_KeyPress(0, u'c');
    controleur->TraiterToucheLigneActes(0, caresheet::touches::Bas, 0);
    boites.regles = {{N("ACCIDENT"), Dialogues::Non}, {N("reporter le choix ald"), Dialogues::Oui}};
  }

  caresheet::FormulaireCartesFormsoin& formulaire() {
    if (!formulaire_) formulaire_ = std::make_unique<caresheet::FormulaireCartesFormsoin>(ctx, modele);
    return *formulaire_;
  }
  const sheet::prestation_facturee& acte() const {
    return ctx.feuille.facfse.prest[static_cast<std::size_t>(ctx.feuille.saisiefse[0].prestfac[0])];
  }

  // The choice on Emma's line, `forcer` clicked on it, OK and the hand-over.
  void confirmer(const std::function<void(ControleurChoixBenvit&)>& forcer) {
    ControleurChoixBenvit f(ctx, formulaire(), nullptr, questions, ctx.cartes.vitale, QDate(2026, 6, 15));
    f.Charger();
    if (forcer) forcer(f);
    const std::optional<ResultatChoixBenvit> r = f.Valider();
    ASSERT_TRUE(r) << boites.textes.join(u'|').toStdString();
    cards::vitale::ChoixBeneficiaireVitale choix(lecteur, formulaire());
    ASSERT_TRUE(choix.valider(r->beneficiaire - 1, r->carte, cards::vitale::DecisionPatient::Creer, &r->facfse.cc));
    AppliquerConfirmation(ctx, formulaire(), *r);
  }

  data::test::BasesDeTest b;
  DialoguesParTexte boites;
  velorand::testing::ContexteEssai essai{b.poste(&boites)};
  ContexteApplication& ctx = essai.ctx;
  caresheet::ModeleFormsoin modele;
  std::unique_ptr<caresheet::ControleurFormsoin> controleur;
  std::unique_ptr<caresheet::FormulaireCartesFormsoin> formulaire_;
  cards::vitale::test::FenetresVitalePremierBeneficiaire fenetres;
  cards::vitale::LecteurVitale lecteur;
  PasDeQuestion questions;
};

class ForcagesMontants : public ::testing::TestWithParam<data::Moteur> {};

struct Cas {
  const char* nom;
  std::function<void(Banc&, ControleurChoixBenvit&)> forcer;  // null: no forcing
  bool centPourCent;  // the AMO pays it all
  const char* codes;  // the AMO forcing codes of the sheet
};

QString codes(const sheet::ListeCodes& l) {
  QString t;
  for (int k = 1; k <= l.nb && k < l.elements.size(); ++k) t += l.elements[k];
  return t;
}

}  // namespace

TEST_P(ForcagesMontants, LeForcageAtteintLesMontantsDeLaFeuille) {
  const Cas table[] = {
      {"sans forçage", nullptr, false, ""},
      {"droits ALD forcés",
       [](Banc& t, ControleurChoixBenvit& f) {
         t.boites.regles << qMakePair(N("soins sont en rapport avec une ALD"), Dialogues::Oui);
         f.modele().cliquer(N("Command5"));
       },
       true, "A"},
      {"droits maternité forcés",
       [](Banc& t, ControleurChoixBenvit& f) {
         t.boites.regles << qMakePair(N("forcage de la date de fin des droits au titre de la maternité"),
                                      Dialogues::Oui);
         f.modele().cliquer(N("Command6"));
       },
       true, "M"},
  };
  for (const Cas& c : table) {
    SCOPED_TRACE(c.nom);
    // On the heap: the context and the sheet are too big for the test's stack.
    auto banc = std::make_unique<Banc>(GetParam());
    Banc& t = *banc;
    ASSERT_GT(t.ctx.feuille.saisiefse[0].prestfac[0], 0);
    const Montant honoraires = t.acte().montantpaye;
    t.confirmer([&](ControleurChoixBenvit& f) {
      if (c.forcer) c.forcer(t, f);
    });
    EXPECT_EQ(codes(t.ctx.feuille.facfse.forcageFACAMO), QString::fromLatin1(c.codes));
    const int taux = t.acte().tauxremb;
    EXPECT_EQ(taux == 100, c.centPourCent) << taux << t.boites.textes.join(u'|').toStdString();
    EXPECT_EQ(t.acte().montantpaye, honoraires);
  }
}

// The AMO services forced in the beneficiary choice reach the sheet at OK
// where the hand-over reads them: the service "11" (complementary health aid)
// of a doctor's patient sets the third party on the AMO part. Nothing is shown
// again after the forcing, so the CMU service "01" brings no contract into the
// frame and OK hands no CMU over; the "S" code stays.
TEST_P(ForcagesMontants, LesServicesAMOForcesAtteignentLaFeuille) {
  const struct {
    const char* code;
    bool aide;  // ACS: third party on the AMO part
    bool cmu;   // CMU: third party on both parts
  } table[] = {{"11", true, false}, {"01", false, false}, {"0", false, false}};
  for (const auto& c : table) {
    SCOPED_TRACE(c.code);
    auto banc = std::make_unique<Banc>(GetParam());
    Banc& t = *banc;
    t.ctx.complementaires.numcontratcmu = N("99999997");
    t.ctx.complementaires.numcontratcmubis = N("88888888");
    t.ctx.cartes.praticien.categoriepraticien = N("R");
    t.ctx.feuille.facfse.tpamo = N("N");
    t.boites.regles << qMakePair(N("forcage des services AMO"), Dialogues::Oui);
    t.confirmer([&](ControleurChoixBenvit& f) {
      f.dialogueServicesAMO = [&](cards::rights::ServicesAMO& d) {
        d.Text1 = QString::fromLatin1(c.code);
        d.datdeb = N("01/01/2026");
        d.datfin = N("31/12/2026");
        ASSERT_TRUE(d.ok());
      };
      f.modele().cliquer(N("Command7"));
    });
    const sheet::facture& fac = t.ctx.feuille.facfse;
    EXPECT_EQ(codes(fac.forcageFACAMO), N("S"));
    EXPECT_EQ(fac.aideacquiscomp, c.aide) << t.boites.textes.join(u'|').toStdString();
    EXPECT_EQ(fac.tpamo == N("O"), c.aide || c.cmu);
    EXPECT_EQ(fac.topcmu, c.cmu);
    EXPECT_EQ(fac.tpcomp == N("O"), c.cmu);
    EXPECT_EQ(t.modele.c(N("tpamo")).valeur == 1, c.aide || c.cmu);
    EXPECT_EQ(t.modele.c(N("tpcomp")).valeur == 1, c.cmu);
  }
}

// A CMU mutuelle renewed each year: one mutuelle element for the periods of
// 2025 and 2026, the sheet of 15 June 2026. The card's contract is the CMU
// one, so OK forces nothing ("N" would reach the FSE) and sets the CMU.
TEST_P(ForcagesMontants, LaMutuelleCMUDeDeuxPeriodesEstReconnue) {
  auto banc = std::make_unique<Banc>(GetParam());
  Banc& t = *banc;
  t.ctx.complementaires.numcontratcmu = N("99999997");
  t.ctx.complementaires.numcontratcmubis = N("88888888");
  BeneficiaireVitale& emma = t.ctx.cartes.vitale.benef[0];
  emma.mutuelles = {{N("99999997"), N("OOOOOOOOO"), QString(), QString(), QString(), QString()}};
  emma.perdmut = {{N("202501010000"), N("202512310000")}, {N("202601010000"), N("202612310000")}};
  t.confirmer([&](ControleurChoixBenvit& f) {
    EXPECT_EQ(f.modele().c(N("Text2")).texte, N("99999997"));
    EXPECT_EQ(f.modele().c(N("Text8")).texte, N("01/01/2026"));
    EXPECT_EQ(f.modele().c(N("LabCMU")).texte, N("CMU Complémentaire caisse"));
  });
  const sheet::facture& fac = t.ctx.feuille.facfse;
  EXPECT_EQ(codes(fac.forcageFACAMO), QString()) << t.boites.textes.join(u'|').toStdString();
  EXPECT_TRUE(fac.topcmu);
  EXPECT_EQ(fac.tpamo, N("O"));
  EXPECT_EQ(fac.tpcomp, N("O"));
  EXPECT_EQ(fac.cc.contrat.trimmed(), N("99999997"));
}

// "Forcer CMU" on a card without complementary rights: the hand-over tells
// the save that the CMU was chosen by hand and the complementary data typed,
// so that the save does not compare the CMU with the card read again (which
// has none) and refuse at every secured save. A choice left as the card
// gives it tells nothing of the kind.
TEST_P(ForcagesMontants, LeCMUForceEstDitALEnregistrement) {
  for (const bool forcer : {true, false}) {
    SCOPED_TRACE(forcer);
    auto banc = std::make_unique<Banc>(GetParam());
    Banc& t = *banc;
    t.ctx.complementaires.numcontratcmu = N("99999997");
    t.ctx.complementaires.numcontratcmubis = N("88888888");
    sheet::EtatEnregistrement& e = t.ctx.feuille.enregistrement;
    e.cmusaisiemain = e.donneesAMCmodifiees = !forcer;
    e.reponseattestationcmu = 6;
    t.confirmer([&](ControleurChoixBenvit& f) {
      if (!forcer) return;
      f.dialogueCMU = [](cards::rights::DialogueCMU& d) {
        d.choisirOption(1);
        EXPECT_TRUE(d.ok());
      };
      f.modele().cliquer(N("Command2"));
      EXPECT_EQ(f.modele().c(N("Text2")).texte, N("99999997"));
    });
    EXPECT_EQ(e.cmusaisiemain, forcer) << t.boites.textes.join(u'|').toStdString();
    EXPECT_EQ(e.donneesAMCmodifiees, forcer);
    EXPECT_EQ(e.reponseattestationcmu, 0);
    EXPECT_EQ(t.ctx.feuille.facfse.topcmu, forcer) << t.boites.textes.join(u'|').toStdString();
  }
}

// Emma's complementary rights open on the sheet's date and the AMO part in
// tiers payant: at OK the complementary box takes the practice's tpmut,
// unticked by default even when ticked before, and the complementary mode is
// chosen again: by the box's own reaction when it changes, at once otherwise.
TEST_P(ForcagesMontants, LesDroitsComplementairesOuvertsDonnentTpmutALaCaseComplementaire) {
  const struct {
    const char* tpmut;  // null: not in the settings
    int avant, apres;   // "Comp./Mut." before and after OK
  } table[] = {{nullptr, 1, 0}, {"0", 1, 0}, {"0", 0, 0}, {"1", 0, 1}, {"1", 1, 1}};
  for (const auto& c : table) {
    SCOPED_TRACE(std::string(c.tpmut ? c.tpmut : "-") + " " + std::to_string(c.avant));
    auto banc = std::make_unique<Banc>(GetParam());
    Banc& t = *banc;
    if (c.tpmut) EcrireTexte(t.ctx.fichierinilocal, "options", "tpmut", N(c.tpmut));
    const CarteVitale famille = data::test::carteFamille();
    BeneficiaireVitale& emma = t.ctx.cartes.vitale.benef[0];
    emma.mutuelles = famille.benef[0].mutuelles;
    emma.perdmut = famille.benef[0].perdmut;
    t.b->executer(N("insert into mutuelles4 (numcontrat, typecontrat, typeconvention, criteresecondaire, Routage, "
                    "specialite) values ('99990001', 2, 'RO', '01\?\?\?\?\?\?\?', 'RO', 24)"));
    int choix = 0;
    t.formulaire().modeComplementaire = [&] {
      ++choix;
      t.controleur->crochets().ChoixModeComplementaire();
    };
    // The beneficiary and convention of an earlier choice, the boxes as the
    // user left them.
    t.ctx.cartes.benec = 1;
    QSqlQuery convention = t.b->executer(N("select max(numero) from mutuelles4"));
    ASSERT_TRUE(convention.next());
    t.ctx.complementaires.numeroconvention = convention.value(0).toInt();
    t.ctx.complementaires.contratcourant.numero = N("99990001");
    t.modele.definirValeur(N("tpamo"), 1);
    t.modele.definirValeur(N("tpcomp"), c.avant);
    ASSERT_EQ(t.modele.c(N("tpcomp")).valeur, c.avant) << t.boites.textes.join(u'|').toStdString();
    const int avant = choix;
    t.confirmer({});
    EXPECT_EQ(t.modele.c(N("tpamo")).valeur, 1);
    EXPECT_EQ(t.modele.c(N("tpcomp")).valeur, c.apres) << t.boites.textes.join(u'|').toStdString();
    EXPECT_EQ(t.ctx.feuille.facfse.tpcomp, c.apres == 1 ? N("O") : N("N"));
    // A box the hand-over leaves as it found it: the mode is chosen once all
    // the same (a box ticked before is emptied with the choice's reset).
    EXPECT_EQ(choix - avant, c.apres == 0 ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Moteurs, ForcagesMontants, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL));
