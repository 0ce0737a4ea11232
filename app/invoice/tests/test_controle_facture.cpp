// The invoice check's frame and its complementary-insurance section, on the
// care sheet's real controller and form model over a SQLite base: a table of
// small sheets, each spoiled in one way, with the answers given, the ordered
// messages shown and the result; then the anomaly prompt's exact texts, the
// changes the check leaves on the form, and the convention's tests.
#include "controle_test.h"

#include "cards/rights/forcages.h"
#include "rules/parcours/liste_parcours.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <functional>
#include <vector>

using namespace velorand;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {


// A DRE asked for: the DRE box keeps its tick only for a sheet whose
// contract has a convention.
void CocherDRE(PosteControle& p, const char* nom = "DRE") {
  // The contract number goes in before the tick, because the box is judged when it is ticked; in
  // the other order it would lose its tick and the case would test a sheet without a DRE.
  p.ctx.complementaires.contratcourant.numero = N("75500017");
  p.cocher(nom);
}
// Prepares a sheet in complementary tiers payant. As the expected messages show, modegestion 2 is
// separate management, 1 is single management and 0 is undetermined. The invoice field tpcomp is
// written after the box is ticked, so it reads "O" whatever the box's own handling left there. The
// number 999999 is non-zero, which is enough to keep "contrat complémentaire non défini" quiet;
// cases that want that message put it back to 0 after this call.
void TiersComplementaire(PosteControle& p, int modegestion) {
  p.ctx.complementaires.contratcourant.numero = N("75500017");
  p.f().mutuelleforcee = true;  // the contract was chosen by hand
  p.cocher("tpcomp");
  p.f().tpcomp = N("O");
  p.f().cc.modegestion = static_cast<qint16>(modegestion);
  p.ctx.complementaires.numeroconvention = 999999;  // a contract, no convention row
  // A complete contract for the sheet-level tests.
  sheet::complemebtairemutuelle& cc = p.f().cc;
  // These values are defaults for the cases that follow. A case that tests routing or the
  // treatment indicator, such as t22_tp_refuse or t23_ro, has to overwrite them after calling this
  // helper, or its own values would be lost.
  cc.typecontrat = N("01");
  cc.Routage = N("RO");
  cc.domaine = N("DOM");
  cc.indictrt = N("21");
  cc.hote = N("H01");
}

// A work accident on the card's insurer, which accepts electronic sheets,
// its date and its sheet's insurer given, in tiers payant.
void AccidentAdmis(PosteControle& p) {
  // One row for regime 0 and one for regime 1, both with fund 0 and centre 0, while the sheet
  // below names regime 01, fund 751 and centre 0031. The four -1 flags are what lets the accident
  // through, so that the tiers payant question is the one left to see.
  for (const char* regime : {"0", "1"})
    p.ctx.bases->executer(N("insert into gestionAccident (regime, caisse, centre, risqueat, fseAT, fseatps, fseatic) "
                            "values (?, 0, 0, -1, -1, -1, -1)"),
                          {QString::fromLatin1(regime).toInt()});
  // Ticking the accident box comes first and the date and insurer are filled in afterwards, so
  // they stand whatever that tick does to the form. The callers likewise write tpcomp again after
  // this helper.
  p.cocher("Check1(1)");
  p.f().dateaccmat = N("01/03/2026");
  p.texte("regacc", N("01"));
  p.texte("caisseacc", N("751"));
  p.texte("centacc", N("0031"));
  p.cocher("tpamo");
  p.f().tpamo = N("O");
}

using Cas = CasControle;

// Each row gives a name, the change that spoils the sheet, the scripted answers, the first line of
// each expected message in order, and the result, where true means the sheet is refused. The table
// is a static inside a function because the suite below asks for its size during static
// initialisation; a global vector in another file could still be unbuilt at that point. Answers
// can be fewer than messages: a box with OK alone needs none.
const std::vector<Cas>& TableCasFacture() {
  static const std::vector<Cas> cas = {
      {"sain", [](PosteControle&) {}, {}, {}, false},
      // 1: the preliminary rules abandoned in the care-pathway check.
      {"t1_abandon", [](PosteControle& p) { p.services.parcours = -1; p.ctx.cartes.benec = 0; }, {}, {}, true},
      {"t1_parcours_accepte", [](PosteControle& p) { p.services.parcours = -2; }, {}, {}, true},
      // 2
      {"t2_ame_cmu",
       [](PosteControle& p) {
         // The AME contract number precedes the tick on CASAME, as in the later AME test. The
         // first anomaly is passed with OK and the nil amount with Yes, yet the result stays true:
         // a later Yes does not wipe out the error already recorded.
         p.ctx.complementaires.numcontratame = N("75500017");
         p.cocher("CASAME");
         p.f().topcmu = true;
         p.ctx.complementaires.numeroconvention = 1;
       },
       {OK, OUI},
       // The sheet's act has an amount: the AME's tiers payant leaves an amount due, so its nil
       // complementary part is asked about.
       {"Cas AME non compatible avec TOP CMU. La facture ne peut être réalisée dans ce mode",
        "Montant en tiers payant complémentaire nul : Vous ne pouvez pas faire de Tiers payant sur la part "
        "complémentaire"},
       true},
      // 3
      {"t3_lecteur", [](PosteControle& p) { p.cocher("signature140(2)"); p.ctx.cartes.lecteurV140 = false; }, {OK},
       {"Lecteur non compatible avec le mode désynchronisé. La facture ne peut être réalisée dans ce mode"}, true},
      // 4, 5
      {"t4_amo_nul", [](PosteControle& p) { p.cocher("tpamo"); p.services.totalAMOtp = Montant(); }, {OK},
       {"Tiers payant sur part obligatoire et montant remboursable nul"}, true},
      {"t5_dressfse_tpamo",
       [](PosteControle& p) {
         // Two tests fire on this sheet. The DRE without FSE clashes with the ticked AMO box, and
         // then with the AMO amount that is not nil; the second message is the one case t14 gets
         // alone, where tpamo is not ticked.
         CocherDRE(p, "dressfse");
         p.cocher("tpamo");
       },
       {OK, OK},
       {"Tiers payant sur part obligatoire et DRE sans FSE incompatibles",
        "Montant remboursable AMO non nul : Vous ne pouvez pas faire de DRE sans FSE"},
       true},
      // 6: Yes ticks tpamo; No leaves it; neither puts the sheet in error.
      {"t6_aide_oui", [](PosteControle& p) { p.f().aideacquiscomp = true; }, {OUI},
       {"Patient dans le cadre de l'aide à l'acquisition d'une complémentaire. Voulez-vous faire du Tiers payant ?"},
       false},
      {"t6_hors_parcours", [](PosteControle& p) { p.f().aideacquiscomp = true; p.texte("listmt", N("Hors parcours - S")); },
       {}, {}, false},
      // 7: 25 characters pass, 26 do not.
      {"t7_25",
       [](PosteControle& p) {
         p.texte("listmt", N("Orienté par médecin traitant - O"));
         p.texte("nomoriente", QString(25, u'A'));
       },
       {}, {}, false},
      {"t7_26",
       [](PosteControle& p) {
         p.texte("listmt", N("Orienté par médecin traitant - O"));
         // The message quotes the measured length, so the (26) in the expected text has to change
         // together with this number.
         p.texte("nomoriente", QString(26, u'A'));
       },
       {OK},
       {"Patient orienté par le médecin traitant : le nom ne peut dépasser 25 caractères (26)"},
       true},
      // 8 to 10: separate management.
      {"t8_cmu_oui",
       [](PosteControle& p) {
         // Separate management without a DRE would normally bring the test 10 message. Yes to the
         // coordinated mode settles it, so one question is shown and the sheet passes.
         TiersComplementaire(p, 2);
         p.f().topcmu = true;
       },
       {OUI},
       {"Tiers payant complémentaire en mode de gestion séparé en CMU : Voulez-vous faire du TP coordonné (Pas de "
        "DRE, la part complémentaire sera transmise par l'AMO ?"},
       false},
      {"t9_referent_non_t10",
       [](PosteControle& p) {
         // The referent box brings the same kind of question as the CMU case above, but here the
         // answer is No: management stays separate with no DRE, so test 10 speaks next and the
         // sheet is refused.
         TiersComplementaire(p, 2);
         p.cocher("conventionreferentnew");
         p.ctx.feuille.totalcomplementaire = Montant::DepuisCentimes(500);
       },
       {NON, OK},
       {"Tiers payant complémentaire en mode de gestion séparé et convention référent : Voulez-vous faire du TP "
        "coordonné (Pas de DRE, la part complémentaire sera transmise par l'AMO ?",
        "Tiers payant complémentaire en mode de gestion séparé : Vous devez faire une DRE"},
       true},
      {"t10_puis_t12",
       [](PosteControle& p) {
         // Two faults on one sheet: separate management with no DRE, and a convention number of 0.
         // OK at the first lets the second appear. The 5.00 complementary amount keeps the
         // nil-amount questions out of the list.
         TiersComplementaire(p, 2);
         p.ctx.complementaires.numeroconvention = 0;
         p.ctx.feuille.totalcomplementaire = Montant::DepuisCentimes(500);
       },
       {OK, OK},
       {"Tiers payant complémentaire en mode de gestion séparé : Vous devez faire une DRE",
        "Tiers payant complémentaire et contrat complémentaire non défini"},
       true},
      {"t10_annuler",
       [](PosteControle& p) {
         // The same sheet as t10_puis_t12, answered with Cancel. The undefined contract is still
         // there to be found, so its absence from the expected list proves that the check stopped
         // at the first message.
         TiersComplementaire(p, 2);
         p.ctx.complementaires.numeroconvention = 0;
         p.ctx.feuille.totalcomplementaire = Montant::DepuisCentimes(500);
       },
       {ANNULER},
       {"Tiers payant complémentaire en mode de gestion séparé : Vous devez faire une DRE"},
       true},
      // 11: Yes drops tpcomp; No keeps it in error; Cancel ends.
      {"t11_at_oui",
       [](PosteControle& p) {
         TiersComplementaire(p, 1);
         AccidentAdmis(p);
         p.f().tpcomp = N("O");
         // An amount due is what makes test 11 ask its question; t11_muet_t12_t13 has the same
         // accident with nothing due and gets no such question.
         p.f().mtdu = Montant::DepuisCentimes(300);
         p.ctx.feuille.totalcomplementaire = Montant::DepuisCentimes(300);
       },
       {OUI},
       {"Tiers payant complémentaire incompatible avec un accident du travail"},
       false},
      {"t11_at_annuler",
       [](PosteControle& p) {
         TiersComplementaire(p, 1);
         AccidentAdmis(p);
         p.f().tpcomp = N("O");
         p.f().mtdu = Montant::DepuisCentimes(300);
         // A trap for the Cancel: with the convention number at 0, test 12 would add its message
         // if the check went on after the first question.
         p.ctx.complementaires.numeroconvention = 0;
       },
       {ANNULER},
       {"Tiers payant complémentaire incompatible avec un accident du travail"},
       true},
      // 11 silent with nothing due, 12 and 13 still run on the flag read before.
      {"t11_muet_t12_t13",
       [](PosteControle& p) {
         TiersComplementaire(p, 1);
         p.cocher("mater");
         AccidentAdmis(p);
         p.cocher("mater");
         // The accident date and tpcomp are written again after the last tick, so the sheet
         // carries both whatever the box handling did. Nothing is due, which silences test 11; the
         // convention number 0 then brings test 12 and the maternity box test 13.
         p.f().dateaccmat = N("01/03/2026");
         p.f().tpcomp = N("O");
         p.f().mtdu = Montant();
         p.ctx.complementaires.numeroconvention = 0;
       },
       {OK, OK},
       {"Tiers payant complémentaire et contrat complémentaire non défini",
        "Tiers payant complémentaire incompatible avec une nature d'assurance maternité"},
       true},
      // The member number of a complementary tiers payant.
      {"t13_adherent",
       [](PosteControle& p) {
         TiersComplementaire(p, 1);
         p.texte("noadh", QString());
         p.f().mtdu = Montant::DepuisCentimes(300);
         // A complementary amount from the act groups keeps the nil-amount question away, as
         // t19_total_des_groupes shows with the same 3.00. The empty member number is then the one
         // fault left.
         p.ctx.factures.constructeurs.montantcompfse = Montant::DepuisCentimes(300);
       },
       {OK},
       {"Tiers payant mutuelle : Entrez un numero d'adhérent"},
       true},
      // 14 to 16
      {"t14", [](PosteControle& p) { CocherDRE(p, "dressfse"); }, {OK},
       {"Montant remboursable AMO non nul : Vous ne pouvez pas faire de DRE sans FSE"}, true},
      {"t15",
       [](PosteControle& p) {
         // Management mode 1 is the single mode, where the complementary part travels with the
         // AMO's, so a ticked DRE contradicts it. The same two helpers with mode 2 are accepted
         // once an amount is present, as t18_total_des_groupes shows.
         TiersComplementaire(p, 1);
         CocherDRE(p);
         p.ctx.feuille.totalcomplementaire = Montant::DepuisCentimes(300);
       },
       {OK},
       {"Tiers payant complémentaire en mode de gestion unique : Vous ne pouvez pas faire de DRE"},
       true},
      {"t16",
       [](PosteControle& p) {
         TiersComplementaire(p, 0);
         p.ctx.feuille.totalcomplementaire = Montant::DepuisCentimes(300);
       },
       {OK},
       {"Tiers payant complémentaire et mode de gestion non déterminé  ... consultez le support technique"},
       true},
      // 17: errors left by the complementary tarification end the check.
      {"t17_erreurs",
       [](PosteControle& p) {
         TiersComplementaire(p, 1);
         p.ctx.feuille.totalcomplementaire = Montant::DepuisCentimes(300);
         p.ctx.cartes.praticien.utilisationSTS = true;
         p.services.sts().erreursSTS = true;
         p.services.sts().texteerreursSTS = N("\r\nE1");
         p.ctx.cartes.benec = 0;  // test 32 would fire if the check went on
       },
       {},
       {"Il reste des erreurs dans le calcul de la part complémentaire."},
       true},
      {"t17_corrigees",
       [](PosteControle& p) {
         TiersComplementaire(p, 1);
         p.ctx.feuille.totalcomplementaire = Montant::DepuisCentimes(300);
         p.ctx.cartes.praticien.utilisationSTS = true;
         p.services.sts().erreursSTS = true;
         // The set-up differs from t17_erreurs by this switch, which makes the scripted service
         // clear its errors when it is called again; the check then goes through without a
         // message.
         p.services.corrigeSTS = true;
       },
       {}, {}, false},
      // 18, 19: nothing complementary to pay.
      {"t18_dre_oui",
       [](PosteControle& p) {
         // No complementary amount is set, neither in the sheet's total nor in the act groups. Yes
         // to the question gives up the DRE and the sheet passes, whereas the No of t19_non keeps
         // its sheet in error.
         TiersComplementaire(p, 2);
         CocherDRE(p);
       },
       {OUI},
       {"Montant en tiers payant complémentaire nul : Vous ne pouvez pas faire de DRE"},
       false},
      {"t19_non",
       [](PosteControle& p) {
         TiersComplementaire(p, 1);
         p.f().mtdu = Montant::DepuisCentimes(300);
       },
       {NON},
       {"Montant en tiers payant complémentaire nul : Vous ne pouvez pas faire de Tiers payant sur la part "
        "complémentaire"},
       true},
      // 18, 19 waived: the last series of act groups put a complementary amount into the invoice.
      {"t18_total_des_groupes",
       [](PosteControle& p) {
         // Same sheet as t18_dre_oui apart from the amount in the act groups. The sheet's own
         // total is still nil, so it is this second total that stops the question.
         TiersComplementaire(p, 2);
         CocherDRE(p);
         p.ctx.factures.constructeurs.montantcompfse = Montant::DepuisCentimes(300);
       },
       {}, {}, false},
      {"t19_total_des_groupes",
       [](PosteControle& p) {
         TiersComplementaire(p, 1);
         p.f().mtdu = Montant::DepuisCentimes(300);
         p.ctx.factures.constructeurs.montantcompfse = Montant::DepuisCentimes(300);
       },
       {}, {}, false},
      // 20: No at the information ends the check in error.
      {"t20_non",
       [](PosteControle& p) {
         PraticienCourant& ps = p.ctx.cartes.praticien;
         ps.utilisationSTS = ps.STSaffichageinformation = true;
         p.services.sts().informationsSTS = true;
         p.services.sts().texteinformationsSTS = N("\r\n140510 information");
         // Without a patient the closing tests would speak; their silence shows that No ended the
         // check at once.
         p.ctx.cartes.benec = 0;
       },
       {NON},
       {"Le traitement de calcul de la part complémentaire a renvoyé les informations suivantes :"},
       true},
      {"t20_oui",
       [](PosteControle& p) {
         PraticienCourant& ps = p.ctx.cartes.praticien;
         ps.utilisationSTS = ps.STSaffichageinformation = true;
         p.services.sts().informationsSTS = true;
         p.services.sts().texteinformationsSTS = N("\r\n140510 information");
       },
       {OUI},
       {"Le traitement de calcul de la part complémentaire a renvoyé les informations suivantes :"},
       false},
      // 22, 23
      {"t22_00", [](PosteControle& p) { p.f().cc.indictrt = N("00"); }, {OK},
       {"Le service complémentaire ne propose pas de services sesam-vitale"}, true},
      {"t22_dre_sans_tp",
       [](PosteControle& p) {
         // TiersComplementaire is not called here, so the indicator has to be set by hand. With 21
         // a DRE needs tiers payant beside it: the convention tests further down use the same
         // value with tpcomp ticked and pass.
         p.f().cc.indictrt = N("21");
         CocherDRE(p);
       },
       {OK},
       {"Le service complémentaire n'accepte que le tiers payant pour les DRE"},
       true},
      {"t22_tp_refuse",
       [](PosteControle& p) {
         TiersComplementaire(p, 2);
         CocherDRE(p);
         p.ctx.feuille.totalcomplementaire = Montant::DepuisCentimes(300);
         // The contract helper wrote RO and 21; both are replaced, and after the call. With
         // another routing, it is the indicator 10 that refuses the tiers payant.
         p.f().cc.Routage = N("AB");
         p.f().cc.indictrt = N("10");
       },
       {OK},
       {"Le service complémentaire n'accepte pas le tiers payant"},
       true},
      {"t23_ro",
       [](PosteControle& p) {
         TiersComplementaire(p, 1);
         p.ctx.feuille.totalcomplementaire = Montant::DepuisCentimes(300);
         // The indicator 00 gives another message here than in t22_00. There no tiers payant was
         // asked for and the service is said to offer nothing; here, with routing RO and the box
         // ticked, it is the tiers payant that is refused.
         p.f().cc.Routage = N("RO");
         p.f().cc.indictrt = N("00");
       },
       {OK},
       {"Le service complémentaire n'accepte pas le tiers payant"},
       true},
      // 24: the TLA patient was never fetched.
      {"t24_tla", [](PosteControle& p) { p.cocher("mdfse(4)"); p.ctx.cartes.benec = 0; }, {},
       {"Les données patient étaient invalides pour une feuille de soins TLA "}, true},
      // 30, 32, 33
      {"t30_desynchronise",
       [](PosteControle& p) {
         p.cocher("signature140(2)");
         p.ctx.cartes.vitalelue = false;
       },
       {OK},
       {"Signature en mode désynchronisé impossible sans lecture de carte VITALE"},
       true},
      {"t32_patient", [](PosteControle& p) { p.ctx.cartes.benec = 0; }, {},
       {"Il faut au moins choisir un patient"}, true},
      {"t33_premiere_ligne", [](PosteControle& p) { p.ctx.feuille.saisiefse[0].prestfac[0] = 0; }, {},
       {"Aucune prestation saisie dans la première ligne"}, true},
      // OK at one anomaly shows the next; Cancel at the first shows no other.
      {"suite_ok",
       [](PosteControle& p) {
         // Three independent faults: a reader unfit for the desynchronised mode, a Vitale card not
         // read, and no patient. Two OKs are enough for three messages, since the patient message
         // closes the check with a box that needs no scripted answer.
         p.cocher("signature140(2)");
         p.ctx.cartes.lecteurV140 = false;
         p.ctx.cartes.vitalelue = false;
         p.ctx.cartes.benec = 0;
       },
       {OK, OK},
       {"Lecteur non compatible avec le mode désynchronisé. La facture ne peut être réalisée dans ce mode",
        "Signature en mode désynchronisé impossible sans lecture de carte VITALE",
        "Il faut au moins choisir un patient"},
       true},
      {"suite_annuler",
       [](PosteControle& p) {
         p.cocher("signature140(2)");
         p.ctx.cartes.lecteurV140 = false;
         p.ctx.cartes.vitalelue = false;
         p.ctx.cartes.benec = 0;
       },
       {ANNULER},
       {"Lecteur non compatible avec le mode désynchronisé. La facture ne peut être réalisée dans ce mode"},
       true},
  };
  return cas;
}

// The parameter is an index into the table and not the case itself, so a failure report stays
// readable and the lambdas are not copied into the test framework.
class TableControle : public ::testing::TestWithParam<std::size_t> {};

TEST_P(TableControle, MessagesDansLOrdre) { VerifierCas(TableCasFacture()[GetParam()]); }

// Range excludes its upper bound, so the indexes run from 0 to size - 1 and a new row is picked up
// without any change here. The row's name becomes part of the test's name: it has to be unique and
// made of letters, digits and underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(Facture, TableControle, ::testing::Range<std::size_t>(0, TableCasFacture().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& i) { return std::string(TableCasFacture()[i.param].nom); });

// ---------------------------------------------------------------- the prompt and the form

TEST(AfficherAnomalies, StylesEtLeursLignes) {
  // One answer is scripted for two prompts. The first offers OK and Cancel and uses it up; the
  // second has OK alone and returns Ok with nothing left in the script. The many cases that expect
  // a message but give no answer depend on this.
  DialoguesScriptees d;
  d.repondre(Dialogues::Annuler);
  EXPECT_EQ(AfficherAnomalies(d, N("Défaut"), StyleOkAnnuler), Dialogues::Annuler);
  EXPECT_EQ(AfficherAnomalies(d, N("Fin"), StyleOk), Dialogues::Ok);
  ASSERT_EQ(d.questions().size(), 2u);
  EXPECT_EQ(d.questions()[0].texte,
            N("Défaut\n\rOK pour voir les anomalies suivantes\n\rAnnuler pour abandonner"));
  EXPECT_EQ(d.questions()[0].boutons, Dialogues::Boutons::OkAnnuler);
  EXPECT_EQ(d.questions()[0].titre, N("Velorand"));
  EXPECT_EQ(d.questions()[0].icone, Dialogues::Icone::Aucune);
  // The OK style still adds its line ending, in the order \n\r, although no instruction follows.
  // Tests that compare a whole message have to include it.
  EXPECT_EQ(d.questions()[1].texte, N("Fin\n\r"));
  EXPECT_EQ(d.questions()[1].boutons, Dialogues::Boutons::Ok);
}

TEST(ControleFacture, LaQuestionATroisReponsesFaitCinqLignesEtOuiDecoche) {
  PosteControle p;
  TiersComplementaire(p, 1);
  AccidentAdmis(p);
  p.f().tpcomp = N("O");
  p.f().mtdu = Montant::DepuisCentimes(300);
  p.ctx.feuille.totalcomplementaire = Montant::DepuisCentimes(300);
  p.boites.repondre(OUI);
  EXPECT_FALSE(p.controler());
  // An assertion that stops the test, because the next line indexes the list and would go out of
  // bounds on an empty one.
  ASSERT_EQ(p.vus.size(), 1);
  EXPECT_EQ(p.vus[0], N("Tiers payant complémentaire incompatible avec un accident du travail\n\r"
                        "Voulez-vous abandonner le tiers payant ?\n\r"
                        "Oui pour abandonner le tiers payant et poursuivre les contrôles\n\r"
                        "Non pour garder le tiers payant et poursuivre les contrôles (la feuille reste en erreur)\n\r"
                        "Annuler pour abandonner l'enregistrement"));
  EXPECT_EQ(p.boites.questions().back().boutons, Dialogues::Boutons::OuiNonAnnuler);
  // The box's own handling ran: the sheet's flag follows the box.
  EXPECT_EQ(p.modele.c(N("tpcomp")).valeur, 0);
  EXPECT_EQ(p.f().tpcomp, N("N"));
  // A second run does not ask again: its condition no longer holds.
  EXPECT_FALSE(p.controler());
  EXPECT_TRUE(p.vus.isEmpty());
}

// The form as a plain value, its changes recorded instead of made on a model.
class FormsoinEnregistre : public caresheet::FormsoinFacture {
 public:
  explicit FormsoinEnregistre(caresheet::LectureFormsoin l) : lecture(std::move(l)) {}
  caresheet::LectureFormsoin lire() const override { return lecture; }
  // Writes the change down and applies it to the stored reading too, so that a later lire()
  // returns what the check has just done. The log uses one name for each tiers payant box and
  // "DRE" for any other value; a new CaseFacture value would need its own name here.
  void cocher(caresheet::CaseFacture c, bool coche) override {
    const char* nom = c == caresheet::CaseFacture::TiersPayantAMO   ? "tpamo"
                      : c == caresheet::CaseFacture::TiersPayantAMC ? "tpcomp"
                                                                    : "DRE";
    changements << QString::fromLatin1(nom) + (coche ? N(" coché") : N(" décoché"));
    if (c == caresheet::CaseFacture::TiersPayantAMO) lecture.tiersPayantAMO = coche;
    if (c == caresheet::CaseFacture::TiersPayantAMC) lecture.tiersPayantAMC = coche;
    if (c == caresheet::CaseFacture::DRE) lecture.dre = coche;
  }
  void griserAME() override { changements << N("AME grisé"); }
  void choisirNaturePiece(int index) override { changements << N("pièce %1").arg(index); }
  void dateDePrescription(const QString& date) override { changements << N("prescription ") + date; }
  void dateDuJour(const QString& jour) override { changements << N("date ") + jour; }
  void activerEnregistrement(bool actif) override { changements << N("enregistrer %1").arg(actif); }
  void afficherOnglet(int onglet) override { changements << N("onglet %1").arg(onglet); }
  void montantRegle(const QString& texte) override { changements << N("réglé ") + texte; }
  // The recorder has no card or pathway form behind it and hands back null for both, so it suits
  // checks that do not go through either form.
  std::unique_ptr<cards::FormulaireCartes> formulaireCartes() override { return nullptr; }
  std::unique_ptr<rules::parcours::FormeParcours> formeParcours() override { return nullptr; }
  caresheet::LectureFormsoin lecture;
  QStringList changements;
};

// The check reads the value the form built and changes the form only through
// its write-back: the Yes of a question unticks the box there, and the value
// handed back says so (the save reads it after the check).
TEST(ControleFacture, LeControleLitLaValeurDeLaFeuilleEtRendSesChangements) {
  PosteControle p;
  TiersComplementaire(p, 1);
  AccidentAdmis(p);
  p.f().tpcomp = N("O");
  p.f().mtdu = Montant::DepuisCentimes(300);
  p.ctx.feuille.totalcomplementaire = Montant::DepuisCentimes(300);
  // The starting value is read from the real controller once the sheet is prepared, so the
  // recorder starts from exactly what the form holds. The two assertions after it make sure the
  // boxes kept their ticks; without them the test could pass on a sheet that never raised the
  // question.
  FormsoinEnregistre formsoin(p.controleur->facturation().lire());
  ASSERT_TRUE(formsoin.lecture.tiersPayantAMC);
  ASSERT_TRUE(formsoin.lecture.accidentTravail);
  caresheet::LectureFormsoin feuille = formsoin.lire();
  // Preparing the sheet may already have asked something, so the test counts from here and expects
  // exactly one more question.
  const std::size_t avant = p.boites.questions().size();
  p.boites.repondre(OUI);
  ControlerFacture(p.ctx, feuille, formsoin, LireReglagesFacture(p.ctx), p.services);
  ASSERT_EQ(p.boites.questions().size(), avant + 1);
  EXPECT_TRUE(p.boites.questions().back().texte.startsWith(N("Tiers payant complémentaire incompatible")));
  // The whole list is compared, which also proves that the check made no other change to the form.
  // The caller's value is then read: tpcomp has gone from it while tpamo, also ticked by the
  // accident helper, is untouched.
  EXPECT_EQ(formsoin.changements, QStringList{N("tpcomp décoché")});
  EXPECT_FALSE(feuille.tiersPayantAMC);
  EXPECT_TRUE(feuille.tiersPayantAMO);
  // The form's model was not written behind the write-back's back.
  EXPECT_EQ(p.modele.c(N("tpcomp")).valeur, 1);
}

TEST(ControleFacture, LAmePoseLesQualificatifsEtGriseLaCase) {
  PosteControle p;
  p.ctx.complementaires.numcontratame = N("75500017");
  p.cocher("CASAME");
  ASSERT_EQ(p.modele.c(N("CASAME")).valeur, 1);
  // The box is made active by hand first, so that finding it greyed at the end can only come from
  // the check.
  p.modele.activer(N("CASAME"), true);
  // A blank qualifier on act 1: the check is expected to replace it with "N" for an AME sheet,
  // even though this sheet ends in error because of the CMU flag.
  p.f().prest[1].qualifdep = N(" ");
  p.ctx.complementaires.numeroconvention = 0;
  p.f().topcmu = true;  // no contract needed
  p.boites.repondre(OK);
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.f().prest[1].qualifdep, N("N"));
  EXPECT_FALSE(p.modele.c(N("CASAME")).actif);
}

TEST(ControleFacture, ErreursStsRappelPuisAssistance) {
  PosteControle p;
  TiersComplementaire(p, 1);
  p.ctx.feuille.totalcomplementaire = Montant::DepuisCentimes(300);
  p.ctx.cartes.praticien.utilisationSTS = true;
  p.ctx.cartes.praticien.STSassistanceAuto = false;
  // The reason starts as P and has to end as E. The two recorded calls show the order: the first
  // is made with P, the second, once the errors are known, with E, both with parameter 7. The
  // context keeps E afterwards.
  p.ctx.complementaires.motifappelSTS = N("P");
  p.services.sts().erreursSTS = true;
  p.services.sts().parametreSTS = 7;
  p.services.sts().texteerreursSTS = N("\r\nErreur 1\r\nErreur 2");
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.services.appelsSTS, (QStringList{N("0/P/7/0"), N("1/E/7/1")}));
  ASSERT_EQ(p.vus.size(), 1);
  // The break just before "Erreur 1" belongs to the service's own text, which begins with \r\n;
  // the two before it come from the prompt, and the final \n\r from the OK style.
  EXPECT_EQ(p.vus[0], N("Il reste des erreurs dans le calcul de la part complémentaire.\r\n"
                        "Utilisez le bouton 'Assistance STS' pour les corriger :\r\n\r\n\r\nErreur 1\r\nErreur 2\n\r"));
  EXPECT_EQ(p.ctx.complementaires.motifappelSTS, N("E"));
}

TEST(ControleFacture, TransfertVersOctCoupeLesTestsDeGestionSeparee) {
  PosteControle p;
  // The option is written before the check runs. Without it this sheet, in separate management
  // with the CMU flag and no DRE, would bring the question of t8_cmu_oui; with it nothing is asked
  // and the sheet passes.
  velorand::testing::writeFile(p.b.espace().path("etc/vlsoin.ini"), "[options]\ntransfertversoct=1\n");
  TiersComplementaire(p, 2);
  p.f().topcmu = true;
  p.ctx.feuille.totalcomplementaire = Montant::DepuisCentimes(500);
  EXPECT_FALSE(p.controler());
  EXPECT_TRUE(p.vus.isEmpty()) << p.vus.join(u'|').toStdString();
}

TEST(ControleFacture, PatientTlaRecupereAccepte) {
  PosteControle p;
  p.ctx.bases->executer(N("insert into patient (nom, tla_recup) values ('DUPONT', 1)"));
  // The base is new and holds the single patient just inserted, so the highest identifier is that
  // patient's.
  QSqlQuery q = p.ctx.bases->executer(N("select max(identifiant) from patient"));
  ASSERT_TRUE(q.next());
  p.ctx.idpatientcourant = q.value(0).toInt();
  // The TLA mode reads the patient's coverage periods, as the terminal unloaded them.
  TLAPeriodePatient(p);
  // The same mode as case t24_tla, which is refused. What differs is the patient row marked
  // tla_recup and the periods loaded just before, so both steps have to come ahead of the check.
  p.cocher("mdfse(4)");
  EXPECT_FALSE(p.controler()) << p.vus.join(u'|').toStdString();
}

// ---------------------------------------------------------------- the sheet's convention (25 to 29)

class ConventionControle : public ::testing::Test {
 protected:
  // A convention row; its number becomes the sheet's.
  void convention(const char* typeaccord, const char* routage, const char* hote, const char* domaine,
                  const char* aiguillage, const char* attestation) {
    p.ctx.bases->executer(N("insert into mutuelles4 (numcontrat, typeaccord, Routage, hote, domaine, aiguillageSTS, "
                            "attestationpapier) values ('CONV1', ?, ?, ?, ?, ?, ?)"),
                          {N(typeaccord), N(routage), N(hote), N(domaine), N(aiguillage), N(attestation)});
    // Reads back the number the base gave to the row. The assertion leaves this helper but not the
    // calling test; numero would then stay at 0, which the check treats as no convention.
    QSqlQuery q = p.ctx.bases->executer(N("select max(numero) from mutuelles4"));
    ASSERT_TRUE(q.next());
    numero = q.value(0).toInt();
  }
  // To be called after convention(), since it copies the number found there. The copy also has to
  // follow TiersComplementaire, which puts 999999 in the same field; the other way round the sheet
  // would point at no row.
  void tiersEtDre() {
    TiersComplementaire(p, 2);
    CocherDRE(p);
    p.ctx.complementaires.numeroconvention = numero;
    p.ctx.feuille.totalcomplementaire = Montant::DepuisCentimes(300);
  }
  PosteControle p;
  qint32 numero = 0;
};

TEST_F(ConventionControle, TiersPayantExclusifBloqueSauf140518) {
  // The first argument, "T", is the agreement type that makes the convention exclusively tiers
  // payant. The sheet has a DRE but no tpcomp, which is the combination it refuses.
  convention("T", "AB", "H1", "DOM", "A", "0");
  CocherDRE(p);
  p.ctx.complementaires.numeroconvention = numero;
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.premieresLignes(), QStringList{N("La convention complémentaire choisie est exclusivement en tiers payant ")});
  EXPECT_EQ(p.boites.questions().back().boutons, Dialogues::Boutons::Ok);

  p.services.sts().informationsSTS = true;
  // The code 140518 in the service's information lifts the refusal: the same sheet now passes, and
  // the answer is kept on the sheet for later readers.
  p.services.sts().texteinformationsSTS = N("\r\n140518");
  EXPECT_FALSE(p.controler()) << p.vus.join(u'|').toStdString();
  EXPECT_TRUE(p.ctx.feuille.reponsescontrolefacture.informationSTS140518);
}

TEST_F(ConventionControle, DonneesDeRoutageForceesEtManquantes) {
  // The row has an empty host code, and the sheet below differs from it in routing and domain,
  // which gives three messages in that order. The host can only be reported, while the other two
  // are overwritten with the convention's values: XY becomes AB and "autre" becomes DOMAINE.
  convention("", "AB", "", "DOMAINE", "A", "0");
  tiersEtDre();
  p.f().cc.Routage = N("XY");
  p.f().cc.domaine = sheet::Fixe(N("autre"), 20);
  p.f().cc.aiguillage = N("A");
  p.repondre({OK, OK, OK});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.premieresLignes(),
            (QStringList{N("Le code hote de la convention complémentaire est absent"),
                         N("Le code routage ne peut être modifié par rapport à la convention complémentaire forcage a AB"),
                         N("Le domaine ne peut être modifié par rapport à la convention complémentaire forcage a DOMAINE")}));
  EXPECT_EQ(p.f().cc.Routage, N("AB"));
  // Trimmed before comparing, because the domain is a fixed-width field of 20 characters and comes
  // back padded.
  EXPECT_EQ(p.f().cc.domaine.trimmed(), N("DOMAINE"));
  EXPECT_EQ(p.services.aiguillages.size(), 1);
}

TEST_F(ConventionControle, AvisDeForcageReponduOkLaisseLaFeuilleValide) {
  convention("", "AB", "H1", "DOMAINE", "A", "0");
  tiersEtDre();
  p.f().cc.Routage = N("AB");
  p.f().cc.domaine = sheet::Fixe(N("domaine"), 20);  // compared in capitals: no notice
  // Everything agrees with the convention except this code, B against A. With the
  // paper-attestation column at "0" the check reports the difference, returns true and does not
  // correct the code; the next test has that column at "1" and sees the code forced.
  p.f().cc.aiguillage = N("B");
  EXPECT_TRUE(p.controler());
  ASSERT_EQ(p.vus.size(), 1);
  EXPECT_EQ(p.vus[0], N("Le code aiguillage STS (B) est différent du code aiguillage de la convention (A) : vérifiez "
                        "les données de la convention"));
  // With the switch code right, nothing.
  p.f().cc.aiguillage = N("A");
  EXPECT_FALSE(p.controler()) << p.vus.join(u'|').toStdString();
}

TEST_F(ConventionControle, AttestationPapierForceLeCodeAiguillageDansLaCarte) {
  convention("", "AB", "H1", "DOMAINE", "S", "1");
  tiersEtDre();
  p.f().cc.aiguillage = N("A");
  // The position of the switch code in the card's complementary data depends on the card layout,
  // so it is read from the context. It also sizes the list below: pos + 1 empty strings, the last
  // of them set to A, so that the card disagrees with the convention's S.
  const int pos = p.ctx.cartes.positions.posamccodests;
  ASSERT_GE(pos, 0);
  QStringList entree(pos + 1);
  entree[pos] = N("A");
  p.ctx.cartes.vitale.beneficiaire(1).donneescomp = {entree};
  p.repondre({OK});
  const bool r = p.controler();
  ASSERT_GE(p.vus.size(), 1);
  EXPECT_EQ(p.premieresLignes()[0],
            N("Le code aiguillage STS de la carte est différent du code aiguillage de la convention : forcage a S"));
  EXPECT_EQ(p.f().cc.aiguillage, N("S"));
  EXPECT_EQ(p.services.aiguillages, QStringList{N("A/A/S")});
  // A code that was forced and accepted with OK is no error, unlike the plain difference of the
  // preceding test.
  EXPECT_FALSE(r) << p.vus.join(u'|').toStdString();
}

}  // namespace

// ---------------------------------------------------------------- the preliminary rules

namespace {

TEST(ControlerPrealables, PatientSoinsGratuitsFactureEnSoinsGratuits) {
  PosteControle p;
  AssureVitale& a = p.ctx.cartes.vitale.assure;
  // Regime 08, fund 835 and centre 0300 together mark a free-care patient. Changing the centre
  // alone to 0301, further down, is enough for the anomaly to disappear.
  a.regime = N("08");
  a.caisse = N("835");
  a.centre = N("0300");
  p.boites.repondre(ANNULER);
  EXPECT_TRUE(p.controler());
  ASSERT_EQ(p.vus.size(), 1);  // Cancel: nothing after it
  EXPECT_EQ(p.vus[0], N("Le patient entre dans le cadre des soins médicaux gratuits\r\n"
                        "Vous ne pouvez le désactiver dans la facture\n\r"
                        "OK pour voir les anomalies suivantes\n\rAnnuler pour abandonner"));
  // Another centre of the same fund: no anomaly.
  a.centre = N("0301");
  EXPECT_FALSE(p.controler()) << p.vus.join(u'|').toStdString();
}

// The free-care patient's sheet must be marked both ways (box and invoice
// field); a free-care sheet takes no complementary tiers payant.
TEST(ControlerPrealables, SoinsGratuitsMarquesDesDeuxCotesEtSansTiersPayantComplementaire) {
  PosteControle p;
  AssureVitale& a = p.ctx.cartes.vitale.assure;
  a.regime = N("08");
  a.caisse = N("835");
  a.centre = N("0300");
  // Only one of the two marks is set: the box is ticked but the invoice field says "N", so the
  // anomaly remains. Once the field is "O" as well, the check gets past it and reaches the tiers
  // payant rule.
  p.cocher("CheckSMG");
  p.f().smgfse = N("N");
  p.repondre({OK});
  EXPECT_TRUE(p.controler());
  EXPECT_TRUE(p.premieresLignes().contains(N("Le patient entre dans le cadre des soins médicaux gratuits")))
      << p.vus.join(u'|').toStdString();
  p.f().smgfse = N("O");
  p.ctx.complementaires.contratcourant.numero = N("75500017");
  p.f().mutuelleforcee = true;
  p.cocher("tpcomp");
  // Both ticks are verified before the check, because handling one box could have undone the other
  // and the expected message needs the two together.
  ASSERT_EQ(p.modele.c(N("tpcomp")).valeur, 1);
  ASSERT_EQ(p.modele.c(N("CheckSMG")).valeur, 1);
  p.repondre({ANNULER});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.premieresLignes(), QStringList{N("Pas de tiers payant complémentaire pour des soins médicaux gratuits")});
}

TEST(ControlerPrealables, RemplacementPanneauEtDroitDeSigner) {
  PosteControle p;
  p.ctx.cartes.praticien.moderemplacement = 1;
  p.cocher("signature140(2)");
  // The speciality is set not to manage the pathway while the pathway panel is still shown. The
  // second sheet has the opposite mismatch, a hidden panel with a speciality that manages it, and
  // gets the opposite message.
  p.ctx.cartes.praticien.specialiteparcours = false;
  p.ctx.cartes.cps.situcps[1].champ[19] = "0";
  p.repondre({OK, OK});
  EXPECT_TRUE(p.controler());
  // Desynchronised: the signing right is not needed.
  EXPECT_EQ(p.premieresLignes(), (QStringList{N("Mode désynchronisé impossible en situation de remplacement"),
                                              N("Votre Spécialité ne doit pas gérer le parcours coordonné de soins")}));
  PosteControle q;
  // The same signing field as on the first sheet, but here the mode is not desynchronised, so the
  // card is refused for signing.
  q.ctx.cartes.cps.situcps[1].champ[19] = "0";
  q.modele.montrer(N("Panelparcours"), false);
  q.repondre({OK, OK});
  EXPECT_TRUE(q.controler());
  EXPECT_EQ(q.premieresLignes(), (QStringList{N("Votre Spécialité doit gérer le parcours coordonné de soins"),
                                              N("Carte CPS ne permettant pas la signature de facture.")}));
}

TEST(ControlerPrealables, DroitsEchusDemandesUneFoisParFeuille) {
  PosteControle p;
  BeneficiaireVitale& b = p.ctx.cartes.vitale.beneficiaire(1);
  b.donnees140 = true;
  // The one period of rights ends on 31 December 2020, well before the care, which is what brings
  // up the question while AMO tiers payant is ticked.
  b.perdamo = {QStringList{N("20200101"), N("20201231")}};
  p.cocher("tpamo");
  // No: the AMO box unticked by its own handling, in error.
  p.boites.repondre(NON);
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.premieresLignes(), QStringList{N("La date de fin des droits de la Carte Vitale est dépassée, la carte "
                                               "doit être mise à jour")});
  EXPECT_EQ(p.modele.c(N("tpamo")).valeur, 0);
  EXPECT_EQ(p.f().tpamo, N("N"));
  // The value 2 records a No. It does not stop the question from coming back once the box is
  // ticked again; the Yes further down does.
  EXPECT_EQ(p.ctx.feuille.reponsescontrolefacture.tiersdroitsechus, 2);
  // Asked again after No; Yes forces "Y" and is not asked again.
  p.cocher("tpamo");
  p.f().datpres = N("01/03/2026");
  p.boites.repondre(OUI);
  EXPECT_FALSE(p.controler()) << p.vus.join(u'|').toStdString();
  ASSERT_EQ(p.vus.size(), 1);
  EXPECT_TRUE(p.vus[0].startsWith(N("La date de fin des droits de la Carte Vitale est dépassée\r\nou la date de "
                                    "prescription")));
  // Yes leaves a forcing "Y" in the invoice data, and that is what goes with the sheet when
  // expired rights are accepted. The next run is silent because the answer is remembered.
  EXPECT_TRUE(cards::rights::ForcageAMOPresent(p.ctx.feuille.facfse, N("Y")));
  EXPECT_FALSE(p.controler());
  EXPECT_TRUE(p.vus.isEmpty());
  // The new sheet forgets the answer.
  p.controleur->InitialiserFeuilleSoins();
  EXPECT_EQ(p.ctx.feuille.reponsescontrolefacture.tiersdroitsechus, 0);
}

TEST(ControlerPrealables, DroitsEchusAnnulerEtCarteVirtuelle) {
  PosteControle p;
  BeneficiaireVitale& b = p.ctx.cartes.vitale.beneficiaire(1);
  b.donnees140 = true;
  b.perdamo = {QStringList{N("20200101"), N("20201231")}};
  p.cocher("tpamo");
  p.ctx.cartes.benec = 0;
  p.ctx.cartes.benec = 1;
  p.boites.repondre(ANNULER);
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.vus.size(), 1);
  velorand::testing::writeFile(p.b.espace().path("etc/vlsoin.ini"), "[options]\ncartevirtuelle=1\n");
  p.controler();
  // With a virtual card the rights question has to vanish, but other messages may still appear, so
  // each one is examined instead of requiring an empty list.
  for (const QString& t : p.vus) EXPECT_FALSE(t.contains(N("droits de la Carte Vitale"))) << t.toStdString();
}

TEST(ControlerPrealables, CarteSansPeriodesEtVitaleDegradee) {
  PosteControle p;
  // Beneficiary 1 normally has coverage periods, which is why the untouched sheet passes. Emptying
  // the list makes the card unusable, and OK does not redeem it: the result is still true.
  p.ctx.cartes.vitale.beneficiaire(1).percc.clear();
  p.boites.repondre(OK);
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.vus, QStringList{N("Carte VITALE invalide pour une feuille de soins (aucune période de droits).\n\r"
                                 "Relisez la carte VITALE\n\rOK pour voir les anomalies suivantes\n\r"
                                 "Annuler pour abandonner")});
  // Degraded mode with the Vitale card entry (item data 4): in error
  // whatever the answer; Cancel also ends the check.
  PosteControle q;
  q.cocher("mdfse(2)");
  const EtatControle& pj = q.modele.c(N("Combonpj"));
  // The entry is looked up by its item data, not by a fixed row, so the test survives a reordering
  // of the list. indexOf gives -1 when no entry matches, hence the assertion before the index is
  // used.
  const int carte = static_cast<int>(pj.donnees.indexOf(QVariant(4)));
  ASSERT_GE(carte, 0);
  q.modele.definirIndex(N("Combonpj"), carte);
  q.boites.repondre(OK);
  EXPECT_TRUE(q.controler());
  EXPECT_EQ(q.premieresLignes(),
            QStringList{N("Pièce justificative Carte VITALE invalide en mode dégradé. Indiquez attestation ou autre "
                          "ou changez de mode de sécurisation")});
  // Cancel: the whole check ends there.
  q.ctx.cartes.benec = 0;  // the closing tests would say so if the check went on
  q.boites.repondre(ANNULER);
  EXPECT_TRUE(q.controler());
  EXPECT_EQ(q.premieresLignes(),
            QStringList{N("Pièce justificative Carte VITALE invalide en mode dégradé. Indiquez attestation ou autre "
                          "ou changez de mode de sécurisation")});
}

TEST(ControlerPrealables, FeuilleSoinsGratuitsDeplaceLaJustificationEtControleLeMontant) {
  PosteControle p;
  p.cocher("CheckSMG");
  ASSERT_EQ(p.modele.c(N("CheckSMG")).valeur, 1);
  p.f().smgfse = N("O");
  // Starts on entry 2 so that the move to entry 1, made by the check for a free-care sheet, can be
  // seen.
  p.modele.definirIndex(N("Combonpj"), 2);
  p.f().montantsmg = Montant::DepuisCentimes(1000);
  // One centime above the sheet's amount, 10.01 against 10.00: the smallest gap that makes the
  // free-care amount lower than the AMO's share and brings the message.
  p.services.pecSMG = Montant::DepuisCentimes(1001);
  p.boites.repondre(OK);
  p.controler();
  EXPECT_EQ(p.modele.c(N("Combonpj")).index, 1);
  EXPECT_TRUE(p.premieresLignes().contains(N("Montant PEC SMG invalide (inférieure à la prise en charge AMO)")))
      << p.vus.join(u'|').toStdString();
  // A free-care amount of 0 skips the comparison.
  p.f().montantsmg = Montant();
  p.controler();
  EXPECT_FALSE(p.premieresLignes().contains(N("Montant PEC SMG invalide (inférieure à la prise en charge AMO)")));
}

}  // namespace
