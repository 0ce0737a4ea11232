// The invoice check's tests of the sheet as a whole, on the care sheet's real
// controller and form model over a SQLite base: a table of small sheets, each
// spoiled in one way, with the answers given, the ordered messages shown and
// the result; then the exact texts, the start-of-care questions that a second
// run does not ask again, and the answers kept per beneficiary.
#include "controle_test.h"

#include "caresheet/formsoin/modele_formsoin.h"
#include "common/profil.h"

#include <QSqlQuery>

#include <functional>
#include <vector>

using namespace velorand;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

// Gives the case its own vlsoin.ini. The currency cases are the ones that need it: devisetrans=0
// leads to the francs message and devisetrans=1 to the partial euro one, while t6_euro_par_defaut
// writes no file and so covers a missing setting.
void Ini(PosteControle& p, const std::string& texte) {
  velorand::testing::writeFile(p.b.espace().path("etc/vlsoin.ini"), texte);
}
// The cases depend on the order of this list: 3 is the Vitale card, 2 is the entry whose origin
// and date are checked, and -1 leaves nothing selected.
void Piece(PosteControle& p, int index) { p.modele.definirIndex(N("Combonpj"), index); }
// A sheet outside the secured mode, the Vitale card as its document.
void NonSecurisee(PosteControle& p) {
  // Leaving the secured mode takes this flag of the sheet, not a mode box. A case that wants
  // another document must call Piece after this helper, otherwise the 3 set below replaces its
  // choice.
  p.f().ident.fsevalid = N("N");
  Piece(p, 3);
}
// Leaves the first beneficiary a single coverage period, begun on 1 January 2020 and with an empty
// end, so that the given situation code is the one in force in March 2026.
void Situation(PosteControle& p, const char* code) {
  p.ctx.cartes.vitale.benef[0].percc = {PeriodeCouvertureCarte{N("20200101"), QString(), N("0"), N(code)}};
}
// The rules take the specialty from the practitioner's card, so it is planted there. Code 37 lifts
// the refusal of SESAM without Vitale, 19 and 36 bring up the start-of-care question, and 44 a
// finding on the date itself.
void Specialite(PosteControle& p, const char* code) { p.ctx.cartes.cps.situcps[1].champ[13] = code; }
void TiersAMO(PosteControle& p) {
  // The box on the form and the flag in the sheet are separate states, and both are set. A case
  // that withdraws the tiers payant has to reset both, as t22_t26_ayant_droit_sans_tiers does.
  p.cocher("tpamo");
  p.f().tpamo = N("O");
}
// A work accident on the card's own insurer, which accepts electronic sheets.
void Accident(PosteControle& p) {
  // The row is for regime 1 with caisse and centre 0, yet it serves an accident declared on caisse
  // 751 and centre 0031. The flags accept at -1: t37_organisme sets fseAT to 0 and is refused.
  p.ctx.bases->executer(N("insert into gestionAccident (regime, caisse, centre, risqueat, fseAT, fseatps, fseatic) "
                          "values (1, 0, 0, -1, -1, -1, -1)"));
  p.f().acctfse = N("O");
  p.f().dateaccmat = N("01/03/2026");
  // The regime given for the accident has to agree with the card's. Replacing it with 0 brings the
  // message about differing regimes in t23_t24_feuillet.
  p.texte("regacc", N("01"));
  p.texte("caisseacc", N("751"));
  p.texte("centacc", N("0031"));
  // A work accident without tiers payant is a finding of its own, so this keeps the basic accident
  // sheet free of messages.
  TiersAMO(p);
}
// Tiers payant on the complementary part under separate management, with a
// complete contract and no finding of the complementary section.
void ContratSepare(PosteControle& p) {
  p.ctx.complementaires.contratcourant.numero = N("75500017");
  p.f().mutuelleforcee = true;  // the contract was chosen by hand
  p.cocher("tpcomp");
  p.f().tpcomp = N("O");
  p.cocher("DRE");
  p.ctx.complementaires.numeroconvention = 999999;
  sheet::complemebtairemutuelle& cc = p.f().cc;
  // Mode 2 goes with the DRE box ticked above. When t38_gestion_unique returns to 1 and unticks
  // the box, an empty contract type raises nothing.
  cc.modegestion = 2;
  cc.typecontrat = N("01");
  cc.Routage = N("RO");
  cc.domaine = N("DOMAINE");
  // This indicator allows tiers payant on the complementary part; t7_indicateur puts 12 in its
  // place and is refused.
  cc.indictrt = N("21");
  cc.hote = N("H01");
  // Amounts are built from cents, so 300 stands for 3.00.
  p.ctx.feuille.totalcomplementaire = Montant::DepuisCentimes(300);
}
// A CMU patient whose complementary rights are open, with an amount to pay.
void PatientCMU(PosteControle& p, const char* contrat = "99999997") {
  // The context holds two CMU contract numbers, and the patient counts as CMU when his own number
  // matches either one: the default matches the first, and t9_cmu_bis_non passes 88888888 to match
  // the second.
  p.ctx.complementaires.numcontratcmu = N("99999997");
  p.ctx.complementaires.numcontratcmubis = N("88888888");
  p.services.numeroComplementaire = N(contrat);
  // Open rights are a condition of the obligatory tiers payant message: with N in place of O,
  // t9_cmu_droits_fermes shows nothing.
  p.services.droitsComplementaires = N("O");
  p.f().mttotal = Montant::DepuisCentimes(2500);
}

using Cas = CasControle;

// Each row gives a name, the change made to a sound sheet, the answers in the order they are used,
// the first lines of the expected messages, and the value the check returns. True means the sheet
// is held back; a message can still end in false, as in t5_referent. The table sits inside a
// function because the test registration below reads its size during static initialisation, when a
// global vector might not be built yet.
const std::vector<Cas>& TableCasFeuille() {
  static const std::vector<Cas> cas = {
      {"sain", [](PosteControle&) {}, {}, {}, false},
      // 1, 2: without the card.
      {"t1_carte_vitale_sans_lecture",
       [](PosteControle& p) {
         p.ctx.cartes.vitalelue = false;
         Piece(p, 3);
       },
       {OK}, {"Pièce justificative Carte Vitale interdite dans ce mode"}, true},
      {"t1_sans_situation",
       [](PosteControle& p) {
         p.ctx.cartes.vitalelue = false;
         Piece(p, 3);
         // This is the sheet of the case before, which by itself brings the message on the
         // supporting document. With no situation on the CPS card only the CPS message is
         // expected, so that finding takes precedence.
         p.ctx.cartes.cps.situec = 0;
       },
       {OK}, {"Carte CPS ne permettant pas la signature de facture."}, true},
      {"t2_sans_vitale_generaliste", [](PosteControle& p) { p.cocher("fsessvitale"); }, {OK},
       {"Mode SESAM sans VITALE Réservé à certains professionnels"}, true},
      {"t2_sans_vitale_37",
       [](PosteControle& p) {
         p.cocher("fsessvitale");
         // The specialty is the sole difference from the generalist's case, so it alone lifts the
         // refusal.
         Specialite(p, "37");
       },
       {}, {}, false},
      {"t2_sans_vitale_recette",
       [](PosteControle& p) {
         p.cocher("fsessvitale");
         // The test mode lifts the refusal as well, with the specialty left as it was.
         p.ctx.parametres.modetestDAZE = true;
       },
       {}, {}, false},
      // 3, 4: situation codes of the secured mode.
      {"t3_r25",
       [](PosteControle& p) {
         p.ctx.cartes.vitale.assure.regime = N("02");
         Situation(p, "0224");
         p.f().accfse = N("O");
         p.f().dateaccmat = N("01/03/2026");
       },
       {OK}, {"Accident impossible en mode FSE pour ce code situation (R25)"}, true},
      {"t3_r25_non_securisee",
       [](PosteControle& p) {
         p.ctx.cartes.vitale.assure.regime = N("02");
         Situation(p, "0224");
         p.f().accfse = N("O");
         p.f().dateaccmat = N("01/03/2026");
         // Same regime, situation code and accident as t3_r25. Nothing is shown once the sheet
         // leaves the secured mode, which proves the rule is limited to that mode.
         NonSecurisee(p);
       },
       {}, {}, false},
      {"t4_r18", [](PosteControle& p) { Situation(p, "9022"); }, {OK},
       {"Impossible en mode FSE pour ce code situation (R18 ErV4)"}, true},
      {"t4_ratp",
       [](PosteControle& p) {
         Situation(p, "0550");
         p.cocher("Check7");
       },
       {OK}, {"Titre médecin : ne concerne pas les agents actifs RATP"}, true},
      // 5: a notice that puts nothing in error; Cancel ends the check.
      {"t5_referent", [](PosteControle& p) { p.f().patientmedecinreferent = true; }, {OK},
       {"Attention Hors Tiers payant pour un patient en option conventionnelle Médecin référent (non bloquant)"},
       false},
      {"t5_referent_annuler",
       [](PosteControle& p) {
         p.f().patientmedecinreferent = true;
         // Plants a second finding, the francs of rule 6, behind the notice. Its absence from the
         // expected messages shows that Cancel stops the check at once, and the result turns to
         // true although the notice alone gives false.
         p.f().datfse = QDate(2002, 1, 2);
         Ini(p, "[options]\ndevisetrans=0\n");
       },
       {ANNULER},
       {"Attention Hors Tiers payant pour un patient en option conventionnelle Médecin référent (non bloquant)"},
       true},
      // 6: the currency.
      {"t6_francs_2002_01_02",
       [](PosteControle& p) {
         // 2 January 2002 is the first refused day; the case dated 1 January passes with the same
         // setting.
         p.f().datfse = QDate(2002, 1, 2);
         Ini(p, "[options]\ndevisetrans=0\n");
       },
       {OK}, {"Pas de facture en francs après le 1 janvier 2002"}, true},
      {"t6_euro_partiel",
       [](PosteControle& p) {
         p.f().datfse = QDate(2002, 1, 2);
         Ini(p, "[options]\ndevisetrans=1\n");
       },
       {OK}, {"Pas de facture en euro partiel après le 1 janvier 2002"}, true},
      {"t6_francs_2002_01_01",
       [](PosteControle& p) {
         // Last accepted day for francs, the other side of the limit tested above.
         p.f().datfse = QDate(2002, 1, 1);
         p.ctx.feuille.saisiefse[0].datesaisie = N("01/01/2002");  // no act after the sheet
         Ini(p, "[options]\ndevisetrans=0\n");
       },
       {}, {}, false},
      {"t6_euro_par_defaut",
       [](PosteControle& p) {
         p.f().datfse = QDate(2002, 1, 2);
         p.ctx.feuille.saisiefse[0].datesaisie = N("02/01/2002");  // no act after the sheet
       },
       {}, {}, false},
      // 7, 8
      {"t7_indicateur",
       [](PosteControle& p) {
         TiersAMO(p);
         ContratSepare(p);
         // ContratSepare has just set 21, so this must come after it. The rest of the contract
         // stays complete, which leaves the indicator as the only finding.
         p.f().cc.indictrt = N("12");
       },
       {OK}, {"L'indicateur de traitement n'authorise pas le tiers payant sur la part complémentaire"}, true},
      {"t8_non_securisee_seule",
       [](PosteControle& p) {
         // Ticking the unsecured mode does not say which kind of sheet is wanted, and that is the
         // finding here. The next case adds a signature140 choice to the same setup and passes.
         p.cocher("mdfse(3)");
         Piece(p, 3);
       },
       {OK}, {"Vous devez définir le type de facture que vous désirez faire (sécurisée, dégradée, ...)"}, true},
      {"t8_desynchronise",
       [](PosteControle& p) {
         p.cocher("mdfse(3)");
         Piece(p, 3);
         p.cocher("signature140(2)");
       },
       {}, {}, false},
      // 9, 10: a CMU patient.
      {"t9_cmu_refuse_oui",
       [](PosteControle& p) { PatientCMU(p); },
       {OK, OUI}, {"Patient entrant dans le cadre CMU : tiers payant obligatoire", "Patient entrant dans le cadre CMU : "},
       false},
      {"t9_cmu_bis_non",
       [](PosteControle& p) { PatientCMU(p, "88888888"); },
       {OK, NON}, {"Patient entrant dans le cadre CMU : tiers payant obligatoire", "Patient entrant dans le cadre CMU : "},
       true},
      {"t9_cmu_annuler",
       [](PosteControle& p) {
         PatientCMU(p);
         // Two findings in a row: the OK on this one lets the check go on to the CMU message, and
         // Cancel there ends it before the question on refusing the dispensation, which
         // t9_cmu_refuse_oui does reach.
         Situation(p, "9020");  // earlier finding: the check went on
       },
       {OK, ANNULER},
       {"Impossible en mode FSE pour ce code situation (R18 ErV4)",
        "Patient entrant dans le cadre CMU : tiers payant obligatoire"},
       true},
      {"t9_cmu_droits_fermes",
       [](PosteControle& p) {
         // The contract number still matches and an amount is due, so the closed rights alone
         // silence rule 9.
         PatientCMU(p);
         p.services.droitsComplementaires = N("N");
       },
       {}, {}, false},
      {"t10_cmu_piece",
       [](PosteControle& p) {
         PatientCMU(p);
         // Closed rights keep the message of rule 9 away, as the case above shows, so the CMU
         // message expected here comes from another rule, the one on the supporting document.
         p.services.droitsComplementaires = N("N");
         p.f().ident.fsevalid = N("N");
         p.f().tpcomp = N("O");
         p.ctx.complementaires.numeroconvention = 999999;
         p.f().cc.modegestion = 1;
         Piece(p, 2);
         // An origin of two digits and a real date satisfy the general document rule, which would
         // otherwise add its own message.
         p.texte("origpj", N("12"));
         p.texte("datepj", N("01/01/2026"));
         p.ctx.cartes.vitalelue = false;
       },
       {OK}, {"Patient entrant dans le cadre CMU : "}, true},
      // 11, 12, 16, 17
      {"t11_t17_sncf",
       [](PosteControle& p) {
         // The category is changed to A because the sound sheet follows the rules of category R,
         // some of which are tested further down.
         p.ctx.cartes.praticien.categoriepraticien = N("A");
         p.ctx.cartes.vitale.assure.regime = N("04");
         Situation(p, "0401");
       },
       {OK, OK}, {"Patient SNCF et prescripteur incorrect ", "Feuille de soins pour patient SNCF CC401"}, true},
      {"t11_prescription_sncf",
       [](PosteControle& p) {
         p.ctx.cartes.praticien.categoriepraticien = N("A");
         p.ctx.cartes.vitale.assure.regime = N("04");
         Situation(p, "0401");
         // The one change from the case before. This box clears both SNCF findings, the prescriber
         // of rule 11 and the CC401 form of rule 17.
         p.cocher("Check5");
       },
       {}, {}, false},
      {"t12_t16_maternite",
       [](PosteControle& p) {
         // One sheet for two rules: the beneficiary's quality 1 is incompatible with maternity,
         // and no maternity date is entered, hence the date message after it.
         p.f().matfse = N("O");
         p.ctx.cartes.vitale.benef[0].qualite = N("1");
       },
       {OK, OK}, {"Nature d'assurance maternité incompatible avec le bénéficiaire ", "Date invalide pour maternité"},
       true},
      // 13 to 15: the supporting document outside the secured mode.
      {"t13_lecture_sans_carte_vitale",
       [](PosteControle& p) {
         NonSecurisee(p);
         // Has to follow NonSecurisee, which selects the Vitale card. The card remains read, so
         // any other document is refused.
         Piece(p, 1);
       },
       {OK}, {"Pièce justificative invalide (CARTE VITALE OBLIGATOIRE SI LECTURE CARTE)"}, true},
      {"t13_accident_normal",
       [](PosteControle& p) {
         Accident(p);
         NonSecurisee(p);
         Piece(p, 1);
         // The document and the card reading are those of the case above; the accident together
         // with this choice makes the combination acceptable.
         p.cocher("signature140(1)");
       },
       {}, {}, false},
      {"t14_aucune_piece",
       [](PosteControle& p) {
         NonSecurisee(p);
         // With the card still read, the rule on the obligatory Vitale card could answer first and
         // hide the missing document.
         p.ctx.cartes.vitalelue = false;
         Piece(p, -1);
       },
       {OK}, {"Pièce justificative invalide (Date ou origine ou nature)"}, true},
      {"t15_forcer_cmu_carte_assure",
       [](PosteControle& p) {
         NonSecurisee(p);
         p.ctx.cartes.vitalelue = false;
         Piece(p, 2);
         // Origin and date are both valid, so the general document rule has nothing to say and the
         // CMU one is tested alone.
         p.texte("origpj", N("12"));
         p.texte("datepj", N("01/01/2026"));
         // The box ticked without its forcing dialog.
         p.modele.brancher(N("CMU"), Evenement::Click, [](const QString&) {});
         // The empty Click handler must already be in place, because the forcing dialog hangs on
         // that event.
         p.modele.definirValeur(N("CMU"), 1);
       },
       {OK}, {"Pièce justificative invalide pour CMU (Date ou origine ou nature)"}, true},
      // 19, 20: accident dates.
      {"t19_date",
       [](PosteControle& p) {
         p.f().accfse = N("O");
         // Well formed but not in the calendar: the date has to be a real day, not just match the
         // pattern.
         p.f().dateaccmat = N("31/02/2026");
       },
       {OK}, {"Date invalide pour accident"}, true},
      {"t20_apres_feuille_et_prescription",
       [](PosteControle& p) {
         p.f().accfse = N("O");
         // One date fails two comparisons, with the sheet of 05/03/2026 and then with the
         // prescription of 02/03/2026, and the messages come in that order.
         p.f().dateaccmat = N("06/03/2026");
         p.f().datpres = N("02/03/2026");
       },
       {OK, OK},
       {"Date accident invalide ou postérieure à la date FSE",
        "Date accident invalide ou postérieure à la date de prescription"},
       true},
      // 21 to 26: the work accident.
      {"t21_sain", [](PosteControle& p) { Accident(p); }, {}, {}, false},
      {"t21_numero_sans_cle",
       [](PosteControle& p) {
         Accident(p);
         // The number is given without its key, and this single gap yields two messages, one on
         // the pair and one on the key itself.
         p.f().noacc = N("12345678");
       },
       {OK, OK}, {"N° accident ou clé invalide", "Clé accident invalide"}, true},
      {"t21_cle_juste",
       [](PosteControle& p) {
         Accident(p);
         p.f().noacc = N("12345678");
         // The key is worked out on the eight digits followed by a 0 that holds its place:
         // 12345678 goes in as 123456780.
         p.f().cleacct = QString::number(CleModulo10(N("123456780")));
       },
       {}, {}, false},
      {"t22_t26_ayant_droit_sans_tiers",
       [](PosteControle& p) {
         Accident(p);
         p.ctx.cartes.vitale.benef[0].qualite = N("6");
         // Undoes both halves of what Accident set through TiersAMO, the box here and the flag on
         // the next line.
         p.cocher("tpamo", 0);
         p.f().tpamo = N("N");
       },
       {OK, OK},
       {"Un Acccident du travail ne peut concerner que l'assuré lui-même",
        "Tiers payant obligatoire en Accident du travail"},
       true},
      {"t23_t24_feuillet",
       [](PosteControle& p) {
         Accident(p);
         p.modele.definirValeur(N("Check1(1)"), 1);
         // Replaces the 01 set by Accident. Regime 0 does not match the card, accepts no accident
         // number and allows no electronic sheet, so several findings follow from this value.
         p.texte("regacc", N("0"));
         // The number comes with its right key, so the finding is about a number being present
         // under this regime and not about its form.
         p.f().noacc = N("12345678");
         p.f().cleacct = QString::number(CleModulo10(N("123456780")));
       },
       {OK, OK, OK, OK},
       {"Accident du travail : Régime ou caisse feuillet AT invalide",
        "Le numéro d'accident du travail n'est accepté que pour le régime 01",
        "Le régime 0 ne permet pas l'envoi de FSE en Accident travail",
        "L'organisme gestionnaire du risque AT ne permet pas l'envoi de FSE en mode sécurisé en Accident travail pour "
        "ce patient (régimes différents)"},
       true},
      // 27: the complementary guarantees.
      {"t27_garantie",
       [](PosteControle& p) {
         TiersAMO(p);
         ContratSepare(p);
         // The first of the nine letters is N, and the sheet's ordinary act falls under it. The
         // same string raises nothing in the next case, where the act is PRO.
         p.services.garanties = N("NOOOOOOOO");
       },
       {OK}, {"Tiers payant complémentaire : Pas de garantie pour ces prestations (NOOOOOOOO)"}, true},
      {"t27_prothese",
       [](PosteControle& p) {
         TiersAMO(p);
         ContratSepare(p);
         p.services.garanties = N("NOOOOOOOO");
         p.f().prest[1].presta = N("PRO");
         // The act code has just been changed, so the base is given the rules that go with the new
         // one.
         PoserReglesActe(*p.ctx.bases, N("PRO"));
       },
       {}, {}, false},
      // 28 to 31: the prescriber and the prescription date.
      {"t28_identifiant_cle_juste",
       [](PosteControle& p) { p.f().idprescripteur = N("12345678") + QString::number(CleModulo10(N("123456780"))); },
       {}, {}, false},
      {"t28_onze_chiffres",
       [](PosteControle& p) {
         // Ten digits and a correct key make eleven. As the key is right, the refusal is about the
         // length; eight digits and a key, nine in all, pass in the case above.
         p.f().idprescripteur = N("1234567890") + QString::number(CleModulo10(N("12345678900")));
       },
       {OK}, {"Identification du prescripteur invalide"}, true},
      {"t28_lettre", [](PosteControle& p) { p.f().idprescripteur = N("A23456782"); }, {OK},
       {"Identification du prescripteur invalide"}, true},
      {"t29_salarie_sans_specialite",
       [](PosteControle& p) {
         p.modele.definirValeur(N("Check6"), 1);
         // The box and the sheet's flag are both set, as for the tiers payant; the specialty of 0
         // is then what is missing.
         p.f().prescripteursalarie = true;
         p.f().speciaprescripteur = 0;
       },
       {OK}, {"Spécialité du prescripteur salarié ou bénévole invalide"}, true},
      {"t30_t31_dates",
       [](PosteControle& p) { p.f().datpres = N("32/01/2026"); }, {OK}, {"Date de prescription invalide"}, true},
      {"t31_posterieure", [](PosteControle& p) { p.f().datpres = N("06/03/2026"); }, {OK},
       {"Date de prescription ou de début des soins postérieure à la date FSE"}, true},
      // 32 to 36: category R.
      {"t32_arret",
       [](PosteControle& p) {
         // A negative number of days and an empty end date are reported separately, each with its
         // own message.
         p.f().atnbjours = N("-2");
         p.f().atdatefin = N("");
       },
       {OK, OK}, {"Nombre de jours AT invalide", "Date fin AT invalide"}, true},
      {"t32_categorie_a",
       [](PosteControle& p) {
         // The same -2 days pass unnoticed in category A, so the rule on sick leave is limited to
         // category R.
         p.ctx.cartes.praticien.categoriepraticien = N("A");
         p.f().atnbjours = N("-2");
       },
       {}, {}, false},
      {"t33_entente_non",
       [](PosteControle& p) { p.f().prest[1].datep = N("01/03/2026"); }, {NON, OK},
       {"Entente préalable et pas de date de début des soins",
        "La date de début des soins doit être renseignée en cas d'entente préalable"},
       true},
      {"t34_t35_non_non",
       [](PosteControle& p) { Specialite(p, "19"); }, {NON, OK, NON, OK},
       {"Pas de date de proposition ou début des soins", "Pas de date de proposition ou début des soins ou date invalide",
        "Pas de date de proposition ou début des soins", "Pas de date de proposition des soins ou date invalide"},
       true},
      {"t34_oui", [](PosteControle& p) { Specialite(p, "36"); }, {OUI},
       {"Pas de date de proposition ou début des soins"}, false},
      {"t34_44_posterieure",
       [](PosteControle& p) {
         Specialite(p, "44");
         // A date is present, so the start-of-care question is not asked. Being one day after the
         // sheet, it is reported twice: by the general date rule, then by the one tied to the
         // specialty.
         p.f().datpres = N("06/03/2026");
       },
       {OK, OK},
       {"Date de prescription ou de début des soins postérieure à la date FSE",
        "Date de proposition ou début des soins invalide"},
       true},
      {"t36_serie_non", [](PosteControle& p) { p.cocher("actserie"); }, {NON, OK},
       {"Pas de date de proposition ou début des soins",
        "Pas de date de prescription ou début des soins ou date invalide pour acte en série"},
       true},
      // 37: the work-accident organisation runs between the dates and the contract.
      {"t37_organisme",
       [](PosteControle& p) {
         Accident(p);
         p.f().datpres = N("32/01/2026");
         // Must follow Accident, which inserts the row; run earlier, the update would touch
         // nothing. The organisation's message is expected twice, after the prescription date and
         // before the contract.
         p.ctx.bases->executer(N("update gestionAccident set fseAT = 0"));
         ContratSepare(p);
         // Three null characters count as an empty host, although the string has a length of 3.
         p.f().cc.hote = QString(3, QChar(u'\0'));
       },
       {OK, OK, OK, OK},
       {"Date de prescription invalide", "Le régime 01 ne permet pas l'envoi de FSE en Accident travail",
        "Le régime 01 ne permet pas l'envoi de FSE en Accident travail", "Contrat complémentaire invalide pour cette feuille (Hote)"},
       true},
      // 38 to 42: the complementary contract under separate management.
      {"t38_t42_contrat_vide",
       [](PosteControle& p) {
         TiersAMO(p);
         ContratSepare(p);
         sheet::complemebtairemutuelle& cc = p.f().cc;
         // The five fields are blank in different ways, by two spaces, twenty spaces or an empty
         // string, and each is reported. The messages follow a fixed order: type, routing, domain,
         // indicator, host.
         cc.typecontrat = N("  ");
         cc.Routage.clear();
         cc.domaine = QString(20, u' ');
         cc.indictrt.clear();
         cc.hote.clear();
       },
       {OK, OK, OK, OK, OK},
       {"Contrat complémentaire invalide pour cette feuille (Type de contrat)",
        "Contrat complémentaire invalide pour cette feuille (Routage)",
        "Contrat complémentaire invalide pour cette feuille (Domaine)",
        "Contrat complémentaire invalide pour cette feuille (Indicateur de traitement)",
        "Contrat complémentaire invalide pour cette feuille (Hote)"},
       true},
      {"t38_annuler",
       [](PosteControle& p) {
         TiersAMO(p);
         ContratSepare(p);
         p.f().cc.typecontrat.clear();
         // A second blank field placed behind the first. Cancel on the contract type means the
         // host is never reported.
         p.f().cc.hote.clear();
       },
       {ANNULER}, {"Contrat complémentaire invalide pour cette feuille (Type de contrat)"}, true},
      {"t38_gestion_unique",
       [](PosteControle& p) {
         TiersAMO(p);
         ContratSepare(p);
         // Back to single management after ContratSepare: the contract type is emptied as in the
         // previous case, but it is not required here.
         p.cocher("DRE", 0);
         p.f().cc.modegestion = 1;
         p.f().cc.typecontrat.clear();
       },
       {}, {}, false},
  };
  return cas;
}

// The parameter is a position in the table and not the case itself, so it stays a plain number
// that gtest can copy and print.
class TableFeuille : public ::testing::TestWithParam<std::size_t> {};

TEST_P(TableFeuille, MessagesDansLOrdre) { VerifierCas(TableCasFeuille()[GetParam()]); }

// The upper bound is excluded, so the indexes run from 0 to size - 1 and a new row is picked up by
// itself. The row's name becomes part of the test's name: gtest wants it unique and made of plain
// letters, digits and underscores, hence no accents or spaces.
INSTANTIATE_TEST_SUITE_P(Feuille, TableFeuille, ::testing::Range<std::size_t>(0, TableCasFeuille().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& i) { return std::string(TableCasFeuille()[i.param].nom); });

// ---------------------------------------------------------------- the supporting document's origin

TEST(ControleFeuille, OrigineEtDateDeLaPieceJustificative) {
  // One combination of document, origin and date; valide says whether the check should let it
  // through.
  struct Ligne {
    int piece;
    const char* origine;
    const char* date;
    bool valide;
  };
  // Document 2 needs an origin of exactly two digits and a date: "12" passes, while "1234", "A1"
  // and an empty origin or date fail. Documents 0 and 1 are not held to this, so even "A1234" with
  // the date "x" passes.
  const Ligne lignes[] = {{2, "12", "01/01/2026", true},  {2, "", "01/01/2026", false},
                          {2, "1234", "01/01/2026", false}, {2, "A1", "01/01/2026", false},
                          {2, "12", "", false},            {1, "", "", true},
                          {1, "A1234", "x", true},          {0, "", "", true}};
  for (const Ligne& l : lignes) {
    // A new workstation for each row, so that no answer or field is carried over from the row
    // before.
    PosteControle p;
    NonSecurisee(p);
    // Without this, document 1 would meet the rule that a read card requires the Vitale card as
    // document.
    p.ctx.cartes.vitalelue = false;
    Piece(p, l.piece);
    p.texte("origpj", N(l.origine));
    p.texte("datepj", N(l.date));
    // Needed by the refused rows, which show one message; on a valid row it stays unused.
    p.repondre({OK});
    // The check returns true when it holds the sheet back, hence the negation.
    EXPECT_EQ(p.controler(), !l.valide) << l.piece << ' ' << l.origine << ' ' << l.date;
    EXPECT_EQ(p.premieresLignes(), l.valide ? QStringList{}
                                            : QStringList{N("Pièce justificative invalide (Date ou origine ou nature)")})
        << l.piece << ' ' << l.origine;
  }
}

// ---------------------------------------------------------------- exact texts

TEST(ControleFeuille, MessagesSurDeuxLignesEnLfCr) {
  // The table compares first lines; here the whole text counts, including its line breaks, which
  // are LF then CR and not the usual order.
  PosteControle p;
  PatientCMU(p);
  p.ctx.cartes.praticien.categoriepraticien = N("A");
  // Unlike t11_t17_sncf, the card's regime is not set to 04, so the code 0401 brings the CC401
  // message without the one on the prescriber.
  Situation(p, "0401");
  p.repondre({OK, OUI, OK});
  EXPECT_TRUE(p.controler());
  ASSERT_EQ(p.vus.size(), 3);
  EXPECT_EQ(p.vus[0], N("Patient entrant dans le cadre CMU : tiers payant obligatoire\n\rsur la part obligatoire et sur "
                        "la part complémentaire\n\rOu bien relisez la carte VITALE si des éléments ont changé"));
  EXPECT_EQ(p.vus[1], N("Patient entrant dans le cadre CMU : \n\rle patient refuse-t-il la dispense d'avance des frais ?"));
  // This question offers Cancel besides Yes and No, unlike the start-of-care question, which has
  // only the two.
  EXPECT_EQ(p.boites.questions()[1].boutons, Dialogues::Boutons::OuiNonAnnuler);
  EXPECT_EQ(p.vus[2], N("Feuille de soins pour patient SNCF CC401\n\rPrécisez la spécialité du prescripteur (Régimes "
                        "spéciaux)\n\rOK pour voir les anomalies suivantes\n\rAnnuler pour abandonner"));
}

TEST(ControleFeuille, MessageDuContratEtQuestionDeDate) {
  PosteControle p;
  TiersAMO(p);
  ContratSepare(p);
  p.f().cc.Routage = QString(2, QChar(u'\0'));  // never assigned: blank
  // The leading space is deliberate: the question must offer the date trimmed, as 01/03/2026.
  p.f().prest[1].datep = N(" 01/03/2026");
  // Yes accepts the proposed date, so the finding that follows a No in t33_entente_non is not
  // expected; the OK goes to the contract message.
  p.repondre({OUI, OK});
  EXPECT_TRUE(p.controler());
  ASSERT_EQ(p.vus.size(), 2) << p.vus.join(u'|').toStdString();
  // The date questions break their lines with CR LF, whereas the contract message below uses LF
  // CR. The two must not be made uniform without changing the texts shown.
  EXPECT_EQ(p.vus[0], N("Entente préalable et pas de date de début des soins\r\nVoulez-vous prendre le 01/03/2026"));
  EXPECT_EQ(p.boites.questions().front().boutons, Dialogues::Boutons::OuiNon);
  EXPECT_EQ(p.vus[1], N("Contrat complémentaire invalide pour cette feuille (Routage)\n\rVous devez abandonner  la "
                        "DRE\n\rOK pour voir les anomalies suivantes\n\rAnnuler pour abandonner"));
}

// ---------------------------------------------------------------- the start of care

TEST(ControleFeuille, DebutDeSoinsAccepteResteAuSecondPassage) {
  PosteControle p;
  Specialite(p, "19");
  p.repondre({OUI});
  EXPECT_FALSE(p.controler()) << p.vus.join(u'|').toStdString();
  EXPECT_EQ(p.premieresLignes(), QStringList{N("Pas de date de proposition ou début des soins")});
  EXPECT_EQ(p.vus[0], N("Pas de date de proposition ou début des soins\r\nVoulez-vous prendre le 05/03/2026"));
  // The accepted date goes both into the sheet and into the field on screen. The copy in the sheet
  // is what a later run finds in place of a missing date.
  EXPECT_EQ(p.f().datpres, N("05/03/2026"));
  EXPECT_EQ(p.modele.c(N("saiprescripteur(0)")).texte, N("05/03/2026"));
  // The formatting runs the check again: nothing is asked.
  EXPECT_FALSE(p.controler());
  // The list covers the last run alone, so it is empty although the first run did ask a question.
  EXPECT_TRUE(p.vus.isEmpty()) << p.vus.join(u'|').toStdString();
}

TEST(ControleFeuille, AccordPrealablePosterieurALaLigneProposeLaLigne) {
  PosteControle p;
  // An agreement dated after the act cannot start the care: 20/03/2026 is set aside and the line's
  // own 05/03/2026 is proposed. An earlier agreement, such as 01/03/2026 in the contract test, is
  // proposed as it stands.
  p.f().prest[1].datep = N("20/03/2026");
  p.repondre({OUI});
  EXPECT_FALSE(p.controler());
  EXPECT_EQ(p.f().datpres, N("05/03/2026"));
}

// ---------------------------------------------------------------- the portable terminal

TEST(ControleFeuille, LeTerminalPortableExigeDesDroitsComplets) {
  // Only level 2 opens the terminal to the practitioner; 0 and 1 are refused with the same
  // message.
  for (int niveau : {0, 1, 2}) {
    PosteControle p;
    p.ctx.bases->executer(N("insert into patient (nom, tla_recup) values ('DUPONT', 1)"));
    // Fetches the identifier the base gave to the row just inserted, taken as the highest one, so
    // that the context points to a patient marked tla_recup.
    QSqlQuery q = p.ctx.bases->executer(N("select max(identifiant) from patient"));
    ASSERT_TRUE(q.next());
    p.ctx.idpatientcourant = q.value(0).toInt();
    // The TLA mode reads the patient's coverage periods, as the terminal unloaded them.
    TLAPeriodePatient(p);
    // An arbitrary identifier, found again at the end of the loop to prove that the service was
    // asked about this practitioner, and exactly once.
    p.ctx.cartes.praticien.idpscourant = 42;
    p.cocher("mdfse(4)");
    p.services.niveauTLA = niveau;
    p.repondre({OK});
    EXPECT_EQ(p.controler(), niveau != 2) << niveau;
    EXPECT_EQ(p.premieresLignes(),
              niveau == 2 ? QStringList{} : QStringList{N("Pas de Facture pour le TLA pour votre spécialité")});
    EXPECT_EQ(p.services.tlaDemandes, QList<qint32>{42});
  }
}

TEST(ControleFeuille, LaRegleDuTerminalNonEnregistreRefuse) {
  PosteControle p;
  ServicesControleContexte services(p.ctx);
  // No rule is registered yet, and the answer is 0, a level the test above shows to be refused.
  // The absence of a rule therefore closes the terminal mode.
  EXPECT_EQ(services.PraticienAutoriseTLA(1), 0);
  // The rule depends on the identifier, 2 for practitioner 7 and 1 for the others, so the two
  // checks below show that the argument reaches it and its result comes back unchanged.
  p.ctx.services.facturation.regleTLA = ([](ContexteApplication&, qint32 idps) { return idps == 7 ? 2 : 1; });
  EXPECT_EQ(services.PraticienAutoriseTLA(7), 2);
  EXPECT_EQ(services.PraticienAutoriseTLA(8), 1);
}

// ---------------------------------------------------------------- answers kept per beneficiary

// Another patient on the same workstation: another card, another row.
void AutrePatient(PosteControle& p) {
  // Changes the insured's number, the name and the patient's row together, so that nothing still
  // ties the new beneficiary to the answers kept. The regime and the sheet are left alone.
  p.ctx.cartes.vitale.assure.nir = N("2850375123456");
  p.ctx.cartes.vitale.benef[0].nomusuel = N("MARTIN");
  p.ctx.idpatientcourant = 77;
}

TEST(ControleFeuille, AvisSerieSoinsGratuitsGardePourLePatientSeulement) {
  PosteControle p;
  p.f().smgfse = N("O");
  p.cocher("actserie");
  // A prescription date is given because acts in series without one bring up the start-of-care
  // question, as in t36_serie_non, and that would mix with the notice.
  p.f().datpres = N("01/03/2026");
  const QString avis = N("Actes en série en Soins médicaux gratuits : la facture doit comporter l'ensemble des soins "
                         "correspondant à l'accord de prise en charge");
  // Cancel: the check ends and the notice comes back at the next save.
  p.repondre({ANNULER});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.vus, QStringList{avis});
  EXPECT_EQ(p.boites.questions().back().boutons, Dialogues::Boutons::OkAnnuler);
  p.repondre({OK});
  EXPECT_FALSE(p.controler());
  EXPECT_EQ(p.vus, QStringList{avis});
  // Accepted: not shown again for this patient, on this sheet or the next.
  EXPECT_FALSE(p.controler());
  EXPECT_TRUE(p.vus.isEmpty());
  // Emptying the answers held by the sheet shows that the acceptance is also kept elsewhere, tied
  // to the patient; otherwise the notice would come back here.
  p.ctx.feuille.reponsescontrolefacture = sheet::ReponsesControleFacture{};  // a new sheet
  EXPECT_FALSE(p.controler());
  EXPECT_TRUE(p.vus.isEmpty());
  // Another patient is asked.
  AutrePatient(p);
  p.repondre({OK});
  EXPECT_FALSE(p.controler());
  EXPECT_EQ(p.vus, QStringList{avis});
}

TEST(ControleFeuille, ReponseArmateurGardeePourLePatientSeulement) {
  PosteControle p;
  Accident(p);
  const QString question =
      N("Accident du travail pour le régime 06 : Les soins sont-ils pris en charge par l'armateur ?");
  const QString refus = N("Accident du travail pour le régime 06 : Les soins sont pris en charge par l'armateur");
  // Accident provides the row of regime 1 only, so regime 6 needs its own.
  p.ctx.bases->executer(N("insert into gestionAccident (regime, caisse, centre, risqueat, fseAT, fseatps, fseatic) "
                          "values (6, 0, 0, -1, -1, -1, -1)"));
  p.ctx.cartes.vitale.assure.regime = N("06");
  // Kept equal to the card's regime set just above, so that the finding on differing regimes does
  // not join in.
  p.texte("regacc", N("06"));
  // Yes: refused, and every later save of this patient is refused without asking.
  p.repondre({OUI, OK});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.premieresLignes(), (QStringList{question, refus}));
  EXPECT_EQ(p.boites.questions().front().boutons, Dialogues::Boutons::OuiNon);
  EXPECT_EQ(p.vus[1], refus + N("\n\rEtablissez une feuille papier\n\rOK pour voir les anomalies suivantes\n\r"
                                "Annuler pour abandonner"));
  // A single OK is enough, for the refusal: the Yes is remembered and the question is not asked
  // again.
  p.repondre({OK});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.premieresLignes(), QStringList{refus});
  // Another patient of regime 06 is asked; No lets the sheet through, then holds.
  AutrePatient(p);
  // AutrePatient leaves the card in regime 06, so the question applies again, and the first
  // patient's Yes must not answer it.
  p.repondre({NON});
  EXPECT_FALSE(p.controler()) << p.vus.join(u'|').toStdString();
  EXPECT_EQ(p.premieresLignes(), QStringList{question});
  EXPECT_FALSE(p.controler());
  // The No is remembered like the Yes, but with the opposite effect: neither the question nor the
  // refusal appears.
  EXPECT_TRUE(p.vus.isEmpty());
}

}  // namespace
