// test-servers: postgres
// The confirmation of the beneficiary choice (OK) on both engines: the
// contract looked up among the conventions, the convention's data and the
// third-party boxes handed to the sheet with the patient row; every stop and
// Annuler leave the card data, the sheet and the bases as they were.

#include "beneficiaries/controleur_choixbenvit.h"
#include "beneficiaries/tests/reponses_test.h"
#include "cards/vitale/formulaire_cartes.h"
#include "caresheet/formsoin/formulaire_cartes_formsoin.h"
#include "caresheet/formsoin/modele_formsoin.h"
#include "cards/vitale/lecture_vitale.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "data/tests/bases_test.h"
#include "data/tests/carte_test.h"
#include "velorand_testing.h"

#include <QDir>
#include <QSqlQuery>

#include <functional>
#include "cards/tests/fenetres_vitale_premier.h"

using namespace velorand;
using namespace velorand::beneficiaries;
using velorand::beneficiaries::test::PasDeQuestion;

namespace {

class Confirmation : public ::testing::TestWithParam<data::Moteur> {
 protected:
  Confirmation() : formulaire(ctx.feuille), lecteur(ctx, formulaire, fenetres) {
    data::test::application();
    QDir().mkpath(ctx.espace.windows());
    ctx.fichierinilocal = ctx.espace.windows() + QStringLiteral("/vlsoin.ini");
    data::ParametresBases p;
    if (GetParam() == data::Moteur::SQLite)
      p = data::test::parametresSQLite(ws.root());
    else
      p.serveur = data::test::nouvelleBasePostgres();
    ctx.bases = data::BasesDonnees::ouvrir(p);
    ctx.feuille.facfse.datfse = QDate(2026, 6, 15);
    ctx.feuille.saisiefse[0].datesaisie = QStringLiteral("15/06/2026");  // line 0 dated, as the form dates it
    ctx.feuille.facfse.tpamo = QStringLiteral("N");
    ctx.feuille.facfse.tpcomp = QStringLiteral("N");
    ctx.cartes.positions = cards::PositionsDisposition(2);
    ctx.cartes.vitale = data::test::carteFamille();
    // Emma's mutuelle is a known contract with a "T" agreement.
    ctx.bases->executer(QStringLiteral("insert into mutuelles4 (numcontrat, typecontrat, typeconvention, "
                                       "criteresecondaire, typeaccord, Routage, oper, specialite, identsignataire) "
                                       "values ('99990001', 2, 'RO', '01??????\?', 'T', 'RO', 'OPER1', 1, '99990001')"));
    SSVbloc situation;
    situation.champ = QList<QByteArray>(21);
    situation.champ[13] = "01";
    ctx.cartes.cps.situcps[1] = situation;
    ctx.cartes.cps.situec = 1;
  }
  std::unique_ptr<ControleurChoixBenvit> ouvrir() {
    auto f = std::make_unique<ControleurChoixBenvit>(ctx, formulaire, nullptr, questions, ctx.cartes.vitale,
                                                     QDate(2026, 6, 15));
    f->Charger();
    // No ALD question: answered "no" on the form.
    f->modele().definirValeur(QStringLiteral("Option4"), 1);
    return f;
  }
  qint64 patients() {
    QSqlQuery q = ctx.bases->executer(QStringLiteral("select count(*) from patient"));
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  QString colonne(const char* nom) {
    QSqlQuery q = ctx.bases->executer(QStringLiteral("select %1 from patient").arg(QLatin1String(nom)));
    return q.next() ? q.value(0).toString() : QStringLiteral("<aucun>");
  }

  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws = essai.espace();
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  cards::FormulaireCartesDonnees formulaire;
  cards::vitale::test::FenetresVitalePremierBeneficiaire fenetres;
  cards::vitale::LecteurVitale lecteur;
  PasDeQuestion questions;
};

}  // namespace

TEST_P(Confirmation, OkRemetLeContratLesTiersPayantsEtLaFichePatient) {
  auto f = ouvrir();
  ASSERT_EQ(f->modele().c(QStringLiteral("Text2")).texte, QStringLiteral("99990001"));
  boites.repondre(Dialogues::Non);  // accident caused by a third party: no
  const std::optional<ResultatChoixBenvit> r = f->Valider();
  ASSERT_TRUE(r);
  // Nothing reaches the sheet before the hand-over.
  EXPECT_EQ(ctx.feuille.facfse.tpcomp, QStringLiteral("N"));
  EXPECT_EQ(ctx.feuille.facfse.cc.contrat.trimmed(), QString());

  cards::vitale::ChoixBeneficiaireVitale choix(lecteur, formulaire);
  ASSERT_TRUE(choix.valider(r->beneficiaire - 1, r->carte, cards::vitale::DecisionPatient::Creer, &r->facfse.cc));
  AppliquerConfirmation(ctx, formulaire, *r);

  const sheet::complemebtairemutuelle& cc = ctx.feuille.facfse.cc;
  EXPECT_GT(r->numeroconvention, 0);
  EXPECT_EQ(cc.contrat, QStringLiteral("99990001  "));
  EXPECT_EQ(cc.Routage, QStringLiteral("RO"));
  EXPECT_EQ(cc.modegestion, 1);
  EXPECT_EQ(cc.typecontrat, QStringLiteral("02"));
  EXPECT_EQ(cc.typeconvention, QStringLiteral("RO"));
  EXPECT_EQ(cc.criteresecondaire.trimmed(), QStringLiteral("01???????"));
  EXPECT_EQ(cc.operateurreglement.trimmed(), QStringLiteral("OPER1"));
  // A "T" agreement: both third-party boxes.
  EXPECT_EQ(ctx.feuille.facfse.tpamo, QStringLiteral("O"));
  EXPECT_EQ(ctx.feuille.facfse.tpcomp, QStringLiteral("O"));
  EXPECT_EQ(ctx.feuille.facfse.accfse, QStringLiteral("N"));
  EXPECT_EQ(ctx.feuille.facfse.aldfse, QStringLiteral("N"));
  EXPECT_TRUE(ctx.feuille.facfse.abandonpatient);
  EXPECT_EQ(ctx.cartes.benec, 1);
  EXPECT_EQ(patients(), 1);
  EXPECT_EQ(colonne("identmutuelle"), QStringLiteral("99990001"));
  EXPECT_EQ(colonne("routagefluxAMC"), QStringLiteral("RO"));
  EXPECT_EQ(colonne("prenom"), QStringLiteral("Emma"));

  // Handed over to the care-sheet form, the sheet's amounts are computed again.
  caresheet::ModeleFormsoin modeleFeuille;
  caresheet::FormulaireCartesFormsoin feuille(ctx, modeleFeuille);
  int calculs = 0;
  feuille.recalculer = [&] { ++calculs; };
  AppliquerConfirmation(ctx, feuille, *r);
  EXPECT_EQ(calculs, 1);
}

// Emma's complementary period runs 2020-2035: open on 15/06/2026, so the
// patient row keeps the member number; the sheet shows the patient's postcode.
TEST_P(Confirmation, LeNumeroAdherentEstGardeQuandLesDroitsSontOuverts) {
  auto f = ouvrir();
  f->modele().definirTexte(QStringLiteral("Text1"), QStringLiteral("ADH12345"));
  f->modele().definirValeur(QStringLiteral("Check2"), 1);  // the rights certificate was shown
  boites.repondre(Dialogues::Non);  // accident caused by a third party: no
  const std::optional<ResultatChoixBenvit> r = f->Valider();
  ASSERT_TRUE(r);
  cards::vitale::ChoixBeneficiaireVitale choix(lecteur, formulaire);
  ASSERT_TRUE(choix.valider(r->beneficiaire - 1, r->carte, cards::vitale::DecisionPatient::Creer, &r->facfse.cc,
                            r->contrat.adherent));
  EXPECT_EQ(colonne("noadhermut"), QStringLiteral("ADH12345"));
  EXPECT_EQ(formulaire.textes.value(QStringLiteral("r(5)")), QStringLiteral("99999"));
}

TEST_P(Confirmation, UnContratInconnuPeutEtreAbandonne) {
  // No convention of the speciality for the regime either (the search's fallback).
  ctx.bases->executer(QStringLiteral("update mutuelles4 set criteresecondaire = '02??????\?'"));
  auto f = ouvrir();
  f->modele().definirTexte(QStringLiteral("Text2"), QStringLiteral("77770001"));
  f->modele().definirTexte(QStringLiteral("Text3"), QStringLiteral("RO"));
  f->modele().definirTexte(QStringLiteral("Text8"), QStringLiteral("01/01/2020"));
  f->modele().definirTexte(QStringLiteral("Text9"), QStringLiteral("31/12/2030"));
  f->modele().definirValeur(QStringLiteral("Check2"), 1);
  boites.repondre(Dialogues::Non);  // no convention: drop the contract
  boites.repondre(Dialogues::Non);  // accident: no
  const std::optional<ResultatChoixBenvit> r = f->Valider();
  ASSERT_TRUE(r);
  ASSERT_GE(boites.questions().size(), 1u);
  EXPECT_TRUE(boites.questions()[0].texte.startsWith(
      QStringLiteral("Attention : Le numéro de contrat complémentaire n'est pas connu")));
  // The second lookup runs for the emptied box and finds nothing: 0.
  EXPECT_EQ(r->numeroconvention, 0);
  EXPECT_EQ(ctx.complementaires.numeroconvention, 0);
  EXPECT_EQ(f->modele().c(QStringLiteral("Text2")).texte, QString());
  EXPECT_EQ(r->facfse.cc.contrat.trimmed(), QString());
  EXPECT_NE(r->facfse.tpcomp, QStringLiteral("O"));
}

// A contract box emptied by the user: the first lookup finds nothing, the
// second runs all the same and leaves no convention (0), which the sheet's
// check and complementary search read as "no contract".
TEST_P(Confirmation, UnContratEffaceNeLaissePasDeConventionMoinsUn) {
  auto f = ouvrir();
  f->modele().definirTexte(QStringLiteral("Text2"), QString());
  f->modele().definirTexte(QStringLiteral("Text3"), QStringLiteral("DE"));
  f->modele().definirValeur(QStringLiteral("Check2"), 1);
  boites.repondre(Dialogues::Non);  // accident: no
  const std::optional<ResultatChoixBenvit> r = f->Valider();
  ASSERT_TRUE(r) << boites.questions().size();
  EXPECT_EQ(r->numeroconvention, 0);
  EXPECT_EQ(ctx.complementaires.numeroconvention, 0);
}

// Each stop of OK, and Annuler after it: the card data, the sheet and the
// bases are what they were before the form opened.
TEST_P(Confirmation, ArretsEtAnnulerNeChangentRien) {
  struct Cas {
    const char* nom;
    std::function<void(ControleurChoixBenvit&, DialoguesScriptees&)> preparer;
  };
  const std::vector<Cas> cas = {
      {"attestation refusee",
       [](ControleurChoixBenvit& f, DialoguesScriptees& b) {
         f.modele().definirTexte(QStringLiteral("Text1"), QStringLiteral("ADH"));  // a change by hand
         b.repondre(Dialogues::Non);
       }},
      {"date de fin invalide",
       [](ControleurChoixBenvit& f, DialoguesScriptees&) {
         f.modele().definirTexte(QStringLiteral("Text9"), QStringLiteral("31/02/2030"));
       }},
      {"debut apres la reference",
       [](ControleurChoixBenvit& f, DialoguesScriptees&) {
         f.modele().definirTexte(QStringLiteral("Text8"), QStringLiteral("01/01/2030"));
       }},
      {"convention inconnue, Annuler",
       [](ControleurChoixBenvit& f, DialoguesScriptees& b) {
         f.modele().definirTexte(QStringLiteral("Text2"), QStringLiteral("77770001"));
         f.modele().definirTexte(QStringLiteral("Text3"), QStringLiteral("RO"));
         f.modele().definirTexte(QStringLiteral("Text8"), QStringLiteral("01/01/2020"));
         f.modele().definirTexte(QStringLiteral("Text9"), QStringLiteral("31/12/2030"));
         f.modele().definirValeur(QStringLiteral("Check2"), 1);
         b.repondre(Dialogues::Annuler);
       }},
      {"accident, Annuler",
       [](ControleurChoixBenvit&, DialoguesScriptees& b) { b.repondre(Dialogues::Annuler); }},
  };
  // Forcings and a complementary request the display resets (and Annuler restores).
  ctx.feuille.facfse.tpcomp = QStringLiteral("O");
  ctx.feuille.facfse.forcageFACAMO.nb = 1;
  const CarteVitale carte = ctx.cartes.vitale;
  const sheet::facture avant = ctx.feuille.facfse;
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    auto f = ouvrir();
    c.preparer(*f, boites);
    EXPECT_FALSE(f->Valider());
    EXPECT_FALSE(f->termine());
    // The form's own copy and the context's card are untouched.
    EXPECT_EQ(f->carte().benef[0].mutuelles, carte.benef[0].mutuelles);
    EXPECT_EQ(f->carte().benef[0].perdmut, carte.benef[0].perdmut);
    EXPECT_EQ(ctx.cartes.vitale.benef[0].mutuelles, carte.benef[0].mutuelles);
    EXPECT_EQ(ctx.feuille.facfse.abandonpatient, false);
    f->Annuler();
    const sheet::facture& apres = ctx.feuille.facfse;
    EXPECT_EQ(apres.tpcomp, avant.tpcomp);
    EXPECT_EQ(apres.tpamo, avant.tpamo);
    EXPECT_EQ(apres.topcmu, avant.topcmu);
    EXPECT_EQ(apres.forcageFACAMO.nb, 1);
    EXPECT_EQ(apres.cc.contrat, avant.cc.contrat);
    EXPECT_EQ(apres.cc.noamc, avant.cc.noamc);
    EXPECT_EQ(apres.cc.typecontrat, avant.cc.typecontrat);
    EXPECT_EQ(apres.accfse, avant.accfse);
    EXPECT_EQ(ctx.cartes.benec, 0);
    EXPECT_EQ(patients(), 0);
    EXPECT_EQ(boites.reponsesRestantes(), 0u);
  }
}

// An AMC record of the period with the processing indicator 62 makes the
// contract a CMU of separate management: the hand-over keeps the mode that
// reading gives, so no CMU is ticked and the DRE goes with it.
TEST_P(Confirmation, CMUEnGestionSepareeGardeSonMode) {
  ctx.cartes.vitale.benef[0].donneescomp = {
      {"99990001", "", "ADH", "62", "202001010000", "203512310000", "", "", "", "", "", ""}};
  auto f = ouvrir();
  boites.repondre(Dialogues::Non);  // accident caused by a third party: no
  const std::optional<ResultatChoixBenvit> r = f->Valider();
  ASSERT_TRUE(r);
  cards::vitale::ChoixBeneficiaireVitale choix(lecteur, formulaire);
  ASSERT_TRUE(choix.valider(r->beneficiaire - 1, r->carte, cards::vitale::DecisionPatient::Creer, &r->facfse.cc));
  AppliquerConfirmation(ctx, formulaire, *r);
  EXPECT_EQ(ctx.feuille.facfse.cc.modegestion, 2);
  EXPECT_FALSE(ctx.feuille.facfse.topcmu);
  EXPECT_EQ(formulaire.caseFeuille(QStringLiteral("DRE")), 1);
}

// The second lookup of the contract is given the card's convention list of
// the covering period: a convention of another type is not the contract's.
TEST_P(Confirmation, LaSecondeRechercheRecoitLaListeDeLaCarte) {
  EcrireTexte(ctx.fichierinilocal, "general", "afficheconventionunique", QStringLiteral("0"));
  ctx.bases->executer(QStringLiteral("delete from mutuelles4"));
  ctx.bases->executer(QStringLiteral("insert into mutuelles4 (numcontrat, typecontrat, typeconvention, typeaccord, "
                                     "Routage, specialite, identsignataire) values ('99990001', 2, 'ZZ', 'N', 'DE', 1, "
                                     "'99990001')"));
  const struct {
    const char* liste;
    bool convention;
  } cas[] = {{"1ZZ123", true}, {"1AB123", false}};
  for (const auto& k : cas) {
    SCOPED_TRACE(k.liste);
    ctx.cartes.vitale = data::test::carteFamille();
    ctx.cartes.vitale.benef[0].donneescomp = {
        {"99990001", k.liste, "ADH", "02", "202001010000", "203512310000", "", "", "", "", "", ""}};
    auto f = ouvrir();
    f->modele().definirTexte(QStringLiteral("Text3"), QStringLiteral("DE"));
    boites.repondre(Dialogues::Non);  // accident caused by a third party: no
    const std::optional<ResultatChoixBenvit> r = f->Valider();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->numeroconvention > 0, k.convention) << r->numeroconvention;
    EXPECT_EQ(r->facfse.cc.typeconvention == QStringLiteral("ZZ"), k.convention);
  }
}

TEST_P(Confirmation, CarteDuRegime09Refusee) {
  ctx.cartes.vitale.assure.regime = QStringLiteral("09");
  // The previous patient's treating doctor on the sheet.
  formulaire.cases[QStringLiteral("Checkdeclmt")] = 1;
  formulaire.textes[QStringLiteral("nomoriente")] = QStringLiteral("ANCIEN");
  auto f = ouvrir();
  EXPECT_FALSE(f->Valider());
  ASSERT_FALSE(boites.questions().empty());
  EXPECT_TRUE(boites.questions().back().texte.startsWith(QStringLiteral("Les spécificités du régime 09")));
  // Cleared by every OK, even one that stops.
  EXPECT_FALSE(formulaire.cases.contains(QStringLiteral("Checkdeclmt")));
  EXPECT_FALSE(formulaire.textes.contains(QStringLiteral("nomoriente")));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Confirmation, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         [](const ::testing::TestParamInfo<data::Moteur>& i) {
                           return i.param == data::Moteur::SQLite ? std::string("SQLite") : std::string("PostgreSQL");
                         });
