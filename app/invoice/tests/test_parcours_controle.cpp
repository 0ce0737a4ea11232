// The invoice check's act walk, on the care sheet's real controller and form
// model over a SQLite base with the acts' reference rows: tables of small
// sheets, each spoiled in one way, with the answers given and the ordered
// messages shown; the walk's bounds, the exact act lines of the messages,
// Cancel inside the walk, the questions kept per sheet, the tests after the
// walk, the accounting count and the reference look-ups.
#include "controle_test.h"
#include "caresheet/donnees_feuille.h"

#include "invoice/controle/controle_actes.h"
#include "invoice/controle/regles_presta.h"

#include <functional>
#include <vector>

using namespace velorand;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

// Puts act `code` at the end of line `ligne` (dated 05/03/2026 unless the
// line has a date) in the first free slot: quantity and coefficient given,
// the amount as unit price and base.
sheet::prestation_facturee& Acte(PosteControle& p, int ligne, const char* code, const char* montant = "25",
                          const char* coefficient = "1") {
  // The link is in two steps: a line's prestfac holds slot numbers, and the act itself stands in
  // facfse.prest at that number. Acte must therefore fill both sides. Cases that touch only one
  // side do it on purpose to show how the walk follows the link.
  sheet::EtatFeuille& f = p.ctx.feuille;
  sheet::lignesaisie& l = f.saisiefse.at(static_cast<std::size_t>(ligne));
  // A date already on the line is kept, so a second act on the same line shares the first one's
  // date. A case that wants another date may set it after its last Acte call.
  if (l.datesaisie.isEmpty()) l.datesaisie = N("05/03/2026");
  // prestfac[0] is read before the new act is linked, so it tells whether the line already has
  // one. The first act replaces the text and later ones are joined to it: C, then K, then K gives
  // "C+K+K", the text that line messages quote.
  l.prestasaisie = l.prestfac[0] == 0 ? N(code) : l.prestasaisie + u'+' + N(code);
  // The search starts at slot 1 because 0 in prestfac marks the end of a line, so an act in slot 0
  // could never be reached. On a new sheet slot 1 holds the C act, and the first act added lands
  // in slot 2.
  int k = 1;
  while (!f.facfse.prest.at(static_cast<std::size_t>(k)).presta.isEmpty()) ++k;
  int rang = 0;
  while (l.prestfac.at(static_cast<std::size_t>(rang)) != 0) ++rang;
  l.prestfac[static_cast<std::size_t>(rang)] = static_cast<qint16>(k);
  sheet::prestation_facturee& a = f.facfse.prest[static_cast<std::size_t>(k)];
  // A slot counts as free as soon as its code is empty, whatever else is left in it, so it is
  // reset before it is filled.
  a = sheet::prestation_facturee{};
  a.presta = N(code);
  a.quantite = Decimal::Entier(1);
  a.coefficient = Decimal::DepuisTexte(QString::fromLatin1(coefficient));
  a.montantpaye = Montant::DepuisTexte(QString::fromLatin1(montant));
  // Unit price and reimbursement base both equal the amount paid, so an act has no excess by
  // default. A case makes one by lowering baseremb, for example to 23.00 under an amount of 25.
  a.prixunitaire = a.montantpaye.valeur();
  a.baseremb = a.montantpaye;
  // A single space stands for no qualifier; the look-up tests below check that it is accepted for
  // an act whose rules refuse others.
  a.qualifdep = N(" ");
  // The reference points into the sheet's own slot, so a caller can go on to spoil the act. It
  // stays good after another Acte call, which fills a different slot in place.
  return a;
}

// The first line emptied: the sheet then holds only what the case puts.
void Vider(PosteControle& p) {
  p.ctx.feuille.saisiefse[0] = sheet::lignesaisie{};
  p.ctx.feuille.facfse.prest[1] = sheet::prestation_facturee{};
}

// Call this before Colonne for the same codes: Colonne only updates, and an update on a code
// without a row changes nothing and reports nothing.
void ReglesActes(PosteControle& p, std::initializer_list<const char*> codes) {
  for (const char* c : codes) PoserReglesActe(*p.ctx.bases, N(c));
}
void Colonne(PosteControle& p, const char* table, const char* colonne, const QVariant& valeur, const char* code) {
  // The prestations table is keyed by code, the others used here by codeprestation. A table with
  // another key column needs its own branch.
  const QString cle = QString::fromLatin1(table) == QLatin1String("prestations") ? N("code") : N("codeprestation");
  // Table and column names cannot be bound as SQL parameters, so they go into the text and must be
  // constants of the tests. The value and the act code are bound.
  p.ctx.bases->executer(QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(N(table), N(colonne), cle),
                        {valeur, N(code)});
}
// The entry takes the specialty as text, and situation 1 is the one the checks read here: "19"
// changes the public holiday tests and "21" the travel test.
void Specialite(PosteControle& p, const char* code) { p.ctx.cartes.cps.situcps[1].champ[13] = code; }

// One row of the table. The preparer gets a new desk with a sound sheet and spoils it. When the
// answers run out, the boxes still shown let the walk go on, which is why a case without answers
// can expect several messages.
struct CasParcours {
  const char* nom;
  std::function<void(PosteControle&)> preparer;
  std::vector<R> reponses;
  std::vector<const char*> attendus;  // the first line of each message shown, in order
  // True means that the check ended in error. It is not the same as "a message was shown": a
  // message accepted with OK can leave it false, and a failing SRT control makes it true without
  // any message.
  bool resultat;
};

// The table is built on the first call and then shared, so the number of cases, their names and
// the test bodies all refer to the same rows by index. Preparers keep no state of their own and
// act only on the desk they are given.
const std::vector<CasParcours>& Table() {
  static const std::vector<CasParcours> cas = {
      {"sain", [](PosteControle&) {}, {}, {}, false},
      // The walk: an empty line does not end it; a 0 in prestfac ends the line; an empty slot is skipped.
      {"ligne_vide_puis_ligne",
       [](PosteControle& p) {
         ReglesActes(p, {"P"});
         Acte(p, 4, "P").presta = N("P");
       },
       {},
       {"La facturation du code prestation P n'est plus valide"},
       true},
      {"zero_termine_la_ligne",
       [](PosteControle& p) {
         ReglesActes(p, {"P"});
         Acte(p, 0, "C");
         Acte(p, 0, "P");
         // P stays in slot 2 and is still named by prestfac[2], but after a 0. If the walk went
         // past the 0 it would report P, as the case before this one does; silence shows that it
         // stops there.
         p.ctx.feuille.saisiefse[0].prestfac[1] = 0;
         p.ctx.feuille.saisiefse[0].prestfac[2] = 2;
       },
       {},
       {},
       false},
      {"emplacement_vide_saute",
       [](PosteControle& p) {
         ReglesActes(p, {"P"});
         // The code is cleared only once P is placed. Cleared earlier, slot 2 would be free again
         // and P would take it, leaving no empty slot between the two acts.
         sheet::prestation_facturee& c = Acte(p, 0, "C");
         Acte(p, 0, "P");
         c.presta.clear();
       },
       {},
       {"La facturation du code prestation P n'est plus valide"},
       true},
      // Line tests.
      {"L1_aucun_acte", [](PosteControle& p) { p.ctx.feuille.saisiefse[1].prestasaisie = N("XX"); }, {},
       {"Prestation saisie incorrecte", "Date de prestation invalide"}, true},
      {"L3_prescription_apres_acte", [](PosteControle& p) { p.f().datpres = N("06/03/2026"); }, {},
       {"Date de prescription ou début des soins postérieure à la date de l'acte"}, true},
      // A series: no line test, but a practitioner of category R tests the start of care (second section).
      {"L3_serie", [](PosteControle& p) { p.f().datpres = N("06/03/2026"); p.cocher("actserie"); }, {},
       {"Date de prescription ou de début des soins invalide"}, true},
      {"L4_apres_feuille", [](PosteControle& p) { p.f().datfse = QDate(2026, 3, 4); }, {},
       {"Date de prestation postérieure à date F.S.E."}, true},
      {"L5_infirmier_deux_dates",
       [](PosteControle& p) {
         // Two lines, on 05/03 and 04/03. The next case has the same dates without changing the
         // category and gives no message, so the test depends on the practitioner's category.
         p.ctx.cartes.praticien.categoriepraticien = N("A");
         Acte(p, 1, "C").presta = N("C");
         p.ctx.feuille.saisiefse[1].datesaisie = N("04/03/2026");
       },
       {},
       {"Acte isolé avec des prestations à des dates différentes hors soins dentaires"},
       true},
      {"L5_medecin", [](PosteControle& p) {
         Acte(p, 1, "C");
         p.ctx.feuille.saisiefse[1].datesaisie = N("04/03/2026");
       }, {}, {}, false},
      {"L5_dentaire_avant",
       [](PosteControle& p) {
         p.ctx.cartes.praticien.categoriepraticien = N("A");
         PoserReglesActe(*p.ctx.bases, N("HBLD001"), N("DENT"));
         Acte(p, 1, "HBLD001").prestaCCAM = true;
         Acte(p, 2, "C");
         p.ctx.feuille.saisiefse[2].datesaisie = N("04/03/2026");
       },
       {},
       {},  // the dental act of line 1 ends the test
       false},
      {"L6_maternite",
       [](PosteControle& p) {
         // The date of 06/03 is later than both the act of 05/03 and the prescription of 01/03,
         // hence two messages. The prescription is kept before the act so that the test of one
         // against the other stays silent.
         p.f().matfse = N("O");
         p.f().dateaccmat = N("06/03/2026");
         p.f().datpres = N("01/03/2026");
       },
       {},
       {"Date de prestation antérieure à la date accouchement ou de début de grossesse",
        "Date de prescription antérieure à la date accouchement ou de début de grossesse"},
       true},
      {"L7_accident", [](PosteControle& p) { p.f().accfse = N("O"); p.f().dateaccmat = N("06/03/2026"); }, {},
       {"Date accident  postérieure à la date des soins"}, true},
      // First act section.
      {"A2_smg_entente",
       [](PosteControle& p) {
         // One fault is seen by two sections: the first objects to the value under SMG, the second
         // to the missing date. The order of the messages is the order of the sections.
         p.f().smgfse = N("O");
         p.f().prest[1].ep = N("1");
       },
       {},
       {"Entente préalable avec réponse positive ou urgence obligatoire en SMG", "Entente préalable avec date invalide"},
       true},
      {"A3_P_le_premier_mars",
       [](PosteControle& p) {
         // The last day P may be billed is 01/03/2011: that date passes here and 02/03/2011 is
         // reported in the next case. The date is set after Acte, which would otherwise have put
         // 05/03/2026 on the blank line.
         ReglesActes(p, {"P"});
         Vider(p);
         Acte(p, 0, "P");
         p.ctx.feuille.saisiefse[0].datesaisie = N("01/03/2011");
       },
       {},
       {},
       false},
      {"A3_P_le_deux_mars",
       [](PosteControle& p) {
         ReglesActes(p, {"P"});
         Vider(p);
         Acte(p, 0, "P");
         p.ctx.feuille.saisiefse[0].datesaisie = N("02/03/2011");
       },
       {},
       {"La facturation du code prestation P n'est plus valide"},
       true},
      {"A8_acte_inconnu", [](PosteControle& p) { p.f().prest[1].presta = N("XYZ"); }, {},
       {"Acte saisi invalide", "Coefficient invalide"}, true},
      {"A8_sans_prestaqual",
       [](PosteControle& p) { p.ctx.bases->executer(N("delete from prestaqual where codeprestation = 'C'")); }, {},
       {"Acte saisi invalide", "Coefficient invalide"}, true},
      {"A9_secondaire_en_tete", [](PosteControle& p) { Colonne(p, "prestations", "Type", N("S"), "C"); }, {},
       {"Acte secondaire ne pouvant être facturé seul ou en premier"}, true},
      {"A9_association",
       [](PosteControle& p) {
         // The row ties C to MCS, and the sheet bills C without it. The trailing space of the
         // expected message is part of the text and must stay.
         p.ctx.bases->executer(N("insert into prestaass (specia, presta, associe) values (0, 'C', 'MCS')"));
       },
       {},
       {"Association d'actes incorrecte "},
       true},
      {"A10_dm_refuse",
       [](PosteControle& p) {
         // The test double refuses the qualifiers listed in a0t2Refuse. The answer OK accepts the
         // act as it is, so the check ends without error; the next case answers the same kind of
         // box with Cancel and ends in error.
         p.f().prest[1].qualifdep = N("M");
         p.services.actesTest.a0t2Refuse = {N("M")};
       },
       {OK},
       {"DM incompatible avec le contexte"},
       false},
      {"A10_depassement_annule",
       [](PosteControle& p) {
         p.f().prest[1].qualifdep = N("A");
         p.services.actesTest.a0t2Refuse = {N("A")};
       },
       {ANNULER},
       {"Depassement A incompatible avec le contexte"},
       true},
      {"A11_coordination", [](PosteControle& p) { p.services.actesTest.t17bisRefuse = {N("C")}; }, {},
       {"Majoration de coordination incompatible avec le contexte "}, true},
      {"A11_age",
       [](PosteControle& p) {
         // Born on 01/01/1990, the patient is 36 on 05/03/2026, over the limit of 16. The next
         // case takes a birth in 2015, an age of 11, and passes.
         Colonne(p, "prestaqual", "agemaxa", 16, "C");
         p.ctx.cartes.vitale.benef[0].naissance = N("19900101");
       },
       {},
       {"Acte hors limites d'age"},
       true},
      {"A11_age_dans_les_limites",
       [](PosteControle& p) {
         Colonne(p, "prestaqual", "agemaxa", 16, "C");
         p.ctx.cartes.vitale.benef[0].naissance = N("20150101");
       },
       {},
       {},
       false},
      // Up to 6 years, the act on 05/03/2026: the sixth birthday itself passes, the day after does not.
      {"A11_age_six_ans_le_jour_meme",
       [](PosteControle& p) {
         // Birth on 05/03/2020 plus 6 years is 05/03/2026, the day of the act, and a limit reached
         // that day is still respected.
         Colonne(p, "prestaqual", "agemaxa", 6, "C");
         p.ctx.cartes.vitale.benef[0].naissance = N("20200305");
       },
       {},
       {},
       false},
      {"A11_age_six_ans_le_lendemain",
       [](PosteControle& p) {
         Colonne(p, "prestaqual", "agemaxa", 6, "C");
         // One day older: the limit falls on 04/03/2026, the day before the act.
         p.ctx.cartes.vitale.benef[0].naissance = N("20200304");
       },
       {},
       {"Acte hors limites d'age"},
       true},
      {"A11_age_six_ans_et_demi",
       [](PosteControle& p) {
         Colonne(p, "prestaqual", "agemaxa", 6, "C");
         // The limit was reached on 06/09/2025. The patient is still six in whole years on the day
         // of the act, so a test on the truncated age would wrongly let this pass.
         p.ctx.cartes.vitale.benef[0].naissance = N("20190906");
       },
       {},
       {"Acte hors limites d'age"},
       true},
      {"A11_reduction",
       [](PosteControle& p) {
         ReglesActes(p, {"K"});
         // On one line, K at 2 is followed by K at 1.5. The lower second coefficient is reported;
         // the next case puts the same two acts on separate lines and is accepted, so the
         // comparison stays within a line.
         Acte(p, 0, "K", "10", "2");
         Acte(p, 0, "K", "10", "1.5");
       },
       {},
       {"Pas de réduction de coefficient"},
       true},
      {"A11_reduction_deux_lignes",
       [](PosteControle& p) {
         ReglesActes(p, {"K"});
         Acte(p, 0, "K", "10", "2");
         Acte(p, 1, "K", "10", "1.5");
       },
       {},
       {},
       false},
      {"A5_parcours",
       [](PosteControle& p) {
         p.ctx.cartes.vitale.benef[0].naissance = N("19900101");
         p.services.actesTest.t153 = 1;
         caresheet::ModeleFormsoin& m = p.modele;
         // The skip returns from this lambda only, not from the test that called it. The test body
         // therefore asks IsSkipped right after the preparer.
         if (!m.existe(N("listmt"))) GTEST_SKIP();
         // The list is replaced by a single entry that is then selected, so the case does not
         // depend on what the form put there.
         m.viderListe(N("listmt"));
         m.ajouterElement(N("listmt"), N("Patient hors résidence habituelle (non concerné)"));
         m.definirIndex(N("listmt"), 0);
       },
       {},
       {"Indicateur de parcours incorrect"},
       true},
      // Second act section.
      {"S2_atd_en_tete",
       [](PosteControle& p) {
         // With the sheet emptied first, ATD has no act before it to support it.
         ReglesActes(p, {"ATD"});
         Vider(p);
         Acte(p, 0, "ATD", "5");
       },
       {},
       {"La prestation ATD/ATL doit etre placée immédiatement après l'acte support auquel elle se rapporte"},
       true},
      {"S2_atl_moitie",
       [](PosteControle& p) {
         // The supporting act is the one just before, ORT at 20. ATL at 10 is exactly half and
         // passes; one cent more, 10.01, is refused in the next case, and the message names the
         // supporting act.
         ReglesActes(p, {"ORT", "ATL"});
         Acte(p, 0, "ORT", "20");
         Acte(p, 0, "ATL", "10");
       },
       {},
       {},
       false},
      {"S2_atl_plus_de_moitie",
       [](PosteControle& p) {
         ReglesActes(p, {"ORT", "ATL"});
         Acte(p, 0, "ORT", "20");
         Acte(p, 0, "ATL", "10.01");
       },
       {},
       {"Le montant de la prestation ATD/ATL ne peut dépasser 50% du montant facturé pour l'acte ORT"},
       true},
      {"S2_premiere_ik",
       [](PosteControle& p) {
         // The zone entry and the place of execution are set so that IK raises neither the zone
         // message nor one about the place. Only its position at the head of the line is left to
         // report.
         ReglesActes(p, {"IK"});
         Vider(p);
         Acte(p, 0, "IK", "5");
         p.ctx.cartes.cps.situcps[1].champ[15] = "1";
         p.ctx.feuille.saisiefse[0].lieuexec = 1;
       },
       {},
       {"Première prestation de la ligne invalide"},
       true},
      {"S2_qualificatif_inconnu", [](PosteControle& p) { p.f().prest[1].qualifdep = N("Z"); }, {},
       {"Qualificatif dépense invalide"}, true},
      {"S2_qualificatif_F_cabinet", [](PosteControle& p) { p.f().prest[1].qualifdep = N("F"); }, {},
       {"Qualificatif dépense à 'F' Déplacement non prescrit et acte effectué au cabinet"}, true},
      {"S2_complement_inconnu", [](PosteControle& p) { p.f().prest[1].complementp = N("X"); }, {},
       {"Complément prestation invalide"}, true},
      {"S2_qualite", [](PosteControle& p) {
         // A 0 in the column enfant refuses quality 6 only; the look-up tests show 0 and 7 passing
         // under the same row.
         Colonne(p, "prestaqual", "enfant", 0, "C");
         p.ctx.cartes.vitale.benef[0].qualite = N("6");
       }, {}, {"Bénéficiaire invalide"}, true},
      {"S2_qualificatif_L_hors_smg", [](PosteControle& p) { p.f().prest[1].qualifdep = N("L"); }, {},
       {"Qualificatif dépense invalide"}, true},
      {"S2_nature", [](PosteControle& p) { Colonne(p, "prestadiv", "actnatass", N("N"), "C"); }, {},
       {"Nature d'assurance invalide "}, true},
      {"S2_deux_nuits_une_ligne",
       [](PosteControle& p) {
         p.f().prest[1].complementp = N("N");
         Acte(p, 0, "C").complementp = N("N");
       },
       {},
       {"Complément prestation nuit ou férié invalide (Une seule facturation autorisée)"},
       true},
      {"S2_deux_nuits_deux_lignes",
       [](PosteControle& p) {
         p.f().prest[1].complementp = N("N");
         Acte(p, 1, "C").complementp = N("N");
       },
       {},
       {},
       false},
      {"S2_prescription",
       [](PosteControle& p) { Colonne(p, "prestadiv", "prescription", N("O"), "C"); }, {},
       {"Pas d'identification du prescripteur", "Identification du prescripteur invalide", "Pas de date de prescription",
        "Date de prescription invalide"},
       true},
      {"S2_entente_apres_acte",
       [](PosteControle& p) {
         // The agreement is dated the day after the act. The same fault is reported twice, once as
         // later than the act and once as invalid.
         p.f().prest[1].ep = N("4");
         p.f().prest[1].datep = N("06/03/2026");
       },
       {},
       {"Entente préalable avec date postérieure à la date de l'acte", "Entente préalable avec date invalide"},
       true},
      {"S2_entente_neuf_jours",
       [](PosteControle& p) {
         // From 24/02 to 05/03/2026 there are 9 days, February having 28, and the date is refused.
         // One day earlier, 23/02, makes 10 and passes in the next case.
         p.f().prest[1].ep = N("1");
         p.f().prest[1].datep = N("24/02/2026");
       },
       {},
       {"Entente préalable avec date invalide"},
       true},
      {"S2_entente_dix_jours",
       [](PosteControle& p) {
         p.f().prest[1].ep = N("1");
         p.f().prest[1].datep = N("23/02/2026");
       },
       {},
       {},
       false},
      {"S2_visite_au_cabinet", [](PosteControle& p) { ReglesActes(p, {"V"}); Acte(p, 0, "V"); }, {},
       {"Prestation Visite incompatible avec lieu exécution"}, true},
      {"S2_visite_en_deplacement",
       [](PosteControle& p) {
         // The same visit as in the case before, with the place of execution set to 1: this is
         // enough to make it acceptable.
         ReglesActes(p, {"V"});
         Acte(p, 0, "V");
         p.ctx.feuille.saisiefse[0].lieuexec = 1;
       },
       {},
       {},
       false},
      {"S2_S3_ferie_samedi_specialite_19",
       [](PosteControle& p) {
         // 07/03/2026 is a Saturday. The sheet's date moves with the line's, or the test of the
         // act against the sheet would add its own message. The second and third sections each
         // report the complement, in their own words.
         Specialite(p, "19");
         p.ctx.feuille.saisiefse[0].datesaisie = N("07/03/2026");
         p.f().datfse = QDate(2026, 3, 7);
         p.f().prest[1].complementp = N("F");
       },
       {},
       {"Complément prestation jour férié invalide", "Complément de Jour férié invalide"},
       true},
      {"S2_S3_ferie_samedi_ferie_specialite_19",
       [](PosteControle& p) {
         // Same Saturday and same specialty, but the reference now lists the day as a public
         // holiday, and both messages go.
         Specialite(p, "19");
         p.ctx.feuille.saisiefse[0].datesaisie = N("07/03/2026");
         p.f().datfse = QDate(2026, 3, 7);
         p.f().prest[1].complementp = N("F");
         p.ctx.cartes.praticien.gestionCCAM = true;
         p.services.actesTest.reference.feries = {QDate(2026, 3, 7)};
       },
       {},
       {},
       false},
      {"S2_S3_ferie_samedi_specialite_1",
       [](PosteControle& p) {
         // The specialty is left as the desk sets it: a plain Saturday is then accepted with the
         // holiday complement.
         p.ctx.feuille.saisiefse[0].datesaisie = N("07/03/2026");
         p.f().datfse = QDate(2026, 3, 7);
         p.f().prest[1].complementp = N("F");
       },
       {},
       {},
       false},
      {"S2_sage_femme_prescrit_des_soins_infirmiers",
       [](PosteControle& p) {
         p.ctx.cartes.praticien.categoriepraticien = N("A");
         ReglesActes(p, {"AMI"});
         // C is removed so that AMI is the only act and the one message can come from it alone.
         Vider(p);
         Acte(p, 0, "AMI", "5");
         p.f().idprescripteur = N("125000000");
       },
       {},
       {"Identification du prescripteur invalide : une sage-femme ne peut prescrire de soins infirmiers"},
       true},
      {"S2_minuscules_pas_un_atl",
       [](PosteControle& p) {
         // At 20 against C at 25, an ATL would exceed half, 12.50, and be refused. The lower-case
         // code passes, so the codes are compared with their case.
         ReglesActes(p, {"atl"});
         Acte(p, 0, "atl", "20");
       },
       {},
       {},
       false},
      {"S2_complementaire_plus_amo_au_dessus_du_montant",
       [](PosteControle& p) {
         // 17.50 + 7.51 = 25.01, one cent over the 25.00 billed. The next case has 7.50, a sum
         // equal to the amount, and gives no such message.
         p.f().tpcomp = N("O");
         p.f().prest[1].rembamo = Montant::DepuisCentimes(1750);
         p.f().prest[1].rembcomp = Montant::DepuisCentimes(751);
       },
       {},
       {"Montant complémentaire + montant remboursé par AMO supérieur au montant facturé"},
       true},
      {"S2_complementaire_plus_amo_egal_au_montant",
       [](PosteControle& p) {
         p.f().tpcomp = N("O");
         p.f().prest[1].rembamo = Montant::DepuisCentimes(1750);
         p.f().prest[1].rembcomp = Montant::DepuisCentimes(750);
       },
       {},
       {},  // the complementary tiers payant without contract is the sheet sections' finding
       true},
      {"S2_ame_avec_depassement",
       [](PosteControle& p) {
         // Base 23.00 under an amount of 25.00 leaves an excess of 2.00. The next case differs
         // only by the qualifier E, which accounts for that excess.
         p.f().tpcomp = N("O");
         p.modele.definirValeur(N("CASAME"), 1);
         p.f().prest[1].baseremb = Montant::DepuisCentimes(2300);
       },
       {},
       {"CMU avec dépassement et pas d'indication d'exigence particulière"},
       true},
      {"S2_ame_avec_depassement_et_exigence",
       [](PosteControle& p) {
         p.f().tpcomp = N("O");
         p.modele.definirValeur(N("CASAME"), 1);
         p.f().prest[1].baseremb = Montant::DepuisCentimes(2300);
         p.f().prest[1].qualifdep = N("E");
       },
       {},
       {},  // the complementary tiers payant without contract is the sheet sections' finding
       true},
      {"S2_entente_avant_la_prescription",
       [](PosteControle& p) {
         // The agreement of 01/03 is earlier than the prescription of 02/03, while both are before
         // the act, so that no other date test fails.
         p.ctx.cartes.praticien.categoriepraticien = N("A");
         p.f().datpres = N("02/03/2026");
         p.f().prest[1].ep = N("4");
         p.f().prest[1].datep = N("01/03/2026");
       },
       {},
       {"Entente préalable avec date antérieure à la date de prescription"},
       true},
      {"S2_urgence_avant_la_prescription",
       [](PosteControle& p) {
         p.ctx.cartes.praticien.categoriepraticien = N("A");
         p.f().datpres = N("02/03/2026");
         // Same dates as in the case before, with 5 in place of 4: an agreement earlier than the
         // prescription is then accepted.
         p.f().prest[1].ep = N("5");
         p.f().prest[1].datep = N("01/03/2026");
       },
       {},
       {},
       false},
      {"S2_nuit_de_prevention",
       [](PosteControle& p) {
         // The night complement alone is accepted on other acts; what is refused is ZM with that
         // complement while the prevention box is ticked.
         ReglesActes(p, {"ZM"});
         Acte(p, 1, "ZM").complementp = N("N");
         p.cocher("checkPrevention");
       },
       {},
       {"Complément de nuit invalide pour cet acte en action de prévention"},
       true},
      {"S2_acte_ccam_sans_tests_ngap",
       [](PosteControle& p) {
         PoserReglesActe(*p.ctx.bases, N("QZFA001"));
         sheet::prestation_facturee& a = Acte(p, 1, "QZFA001");
         // Z and X are each reported on an NGAP act by cases above. With this flag set the same
         // values raise nothing, so the flag must be kept right for the act's kind.
         a.prestaCCAM = true;
         a.qualifdep = N("Z");
         a.complementp = N("X");
       },
       {},
       {},
       false},
      // Third act section.
      {"S3_quantite_99", [](PosteControle& p) { p.f().prest[1].quantite = Decimal::Entier(99); }, {}, {}, false},
      {"S3_quantite_99_5", [](PosteControle& p) { p.f().prest[1].quantite = Decimal::DepuisTexte(N("99.5")); }, {},
       {"Quantité supérieure à 99"}, true},
      {"S3_coefficient_au_maximum",
       [](PosteControle& p) {
         // The limit itself is allowed: 10 passes under a coefmax of 10, and 10.5 is refused in
         // the next case.
         Colonne(p, "prestadiv", "coefmax", 10, "C");
         p.f().prest[1].coefficient = Decimal::Entier(10);
       },
       {},
       {},
       false},
      {"S3_coefficient_au_dessus",
       [](PosteControle& p) {
         Colonne(p, "prestadiv", "coefmax", 10, "C");
         p.f().prest[1].coefficient = Decimal::DepuisTexte(N("10.5"));
       },
       {},
       {"Coefficient invalide"},
       true},
      {"S3_coefficient_10000", [](PosteControle& p) { p.f().prest[1].coefficient = Decimal::Entier(10000); }, {},
       {"Coefficient invalide"}, true},
      {"S3_zone_ik",
       [](PosteControle& p) {
         // IKM is billed without the zone entry "1" that the cases with IK set; the place is set
         // to 1 so that the zone is the only fault.
         ReglesActes(p, {"IKM"});
         Acte(p, 0, "IKM", "5");
         p.ctx.feuille.saisiefse[0].lieuexec = 1;
       },
       {},
       {"Prestation IK incompatible avec la zone IK"},
       true},
      {"S3_deplacement_refuse",
       [](PosteControle& p) {
         ReglesActes(p, {"IK"});
         // The refusal is on C, the act that the travel goes with, and not on IK. The message is
         // therefore about the pair.
         Colonne(p, "prestadiv", "inddepl", N("N"), "C");
         p.f().prest[1].coefficient = Decimal::DepuisTexte(N("2.5"));
         Acte(p, 0, "IK", "5");
         p.ctx.cartes.cps.situcps[1].champ[15] = "1";
         p.ctx.feuille.saisiefse[0].lieuexec = 1;
       },
       {},
       {"Prestation ID ou IK incompatible avec la prestation"},
       true},
      {"S3_deplacement_specialite_21",
       [](PosteControle& p) {
         ReglesActes(p, {"IK"});
         // The only change from the case before is the specialty: with 21 and a coefficient of
         // 2.5, the travel is accepted despite the N of C.
         Specialite(p, "21");
         Colonne(p, "prestadiv", "inddepl", N("N"), "C");
         p.f().prest[1].coefficient = Decimal::DepuisTexte(N("2.5"));
         Acte(p, 0, "IK", "5");
         p.ctx.cartes.cps.situcps[1].champ[15] = "1";
         p.ctx.feuille.saisiefse[0].lieuexec = 1;
       },
       {},
       {},
       false},
      {"S3_exoneration",
       [](PosteControle& p) {
         Acte(p, 0, "C", "20").codjustif = 3;
         Acte(p, 1, "C", "20");
       },
       {},
       {"Code justification invalide (situation d'exonération)"},
       true},
      {"S3_exoneration_pas_avant_le_premier_code_3",
       [](PosteControle& p) {
         Acte(p, 1, "C", "20");
         Acte(p, 2, "C", "20").codjustif = 3;
       },
       {},
       {},
       false},
      {"S3_nuit_non_autorisee",
       [](PosteControle& p) {
         // A night complement that the second section accepts is still refused here, because the
         // act's own row does not allow it.
         Colonne(p, "prestadiv", "majnuit", N("N"), "C");
         p.f().prest[1].complementp = N("N");
       },
       {},
       {"Complément de prestation Nuit ou Jour férié invalide"},
       true},
      {"S3_appareil", [](PosteControle& p) { ReglesActes(p, {"FTN"}); Acte(p, 0, "FTN", "5"); }, {},
       {"Indication numéro agrément de l'appareil"}, true},
      {"S3_gratuit_avec_montant", [](PosteControle& p) { p.f().prest[1].qualifdep = N("G"); }, {},
       {"Montant non nul pour acte gratuit"}, true},
      {"S3_montant_nul", [](PosteControle& p) { p.f().prest[1].montantpaye = Montant(); }, {},
       {"Montant nul pour acte non gratuit"}, true},
      {"S3_montant_nul_hcs", [](PosteControle& p) { ReglesActes(p, {"MTN"}); Acte(p, 0, "MTN", "0"); }, {}, {}, false},
      {"S3_entente_exacte",
       [](PosteControle& p) {
         p.ctx.bases->executer(N("insert into entente (codeprestation, coefficient, specialite) values ('C', 1, 1)"));
         Acte(p, 1, "C");
       },
       {},
       {"Entente préalable nécessaire"},  // once per run: the second C is listed
       true},
      {"S3_entente_portee_par_un_acte",
       [](PosteControle& p) {
         // The agreement on the first C answers for the second one too, which has none of its own.
         // Its date of 01/03 is only 4 days before the act, and this passes with 4 although it
         // would not with 1.
         p.ctx.bases->executer(N("insert into entente (codeprestation, coefficient, specialite) values ('C', 1, 1)"));
         p.f().prest[1].ep = N("4");
         p.f().prest[1].datep = N("01/03/2026");
         Acte(p, 1, "C");
       },
       {},
       {},
       false},
      // After the walk.
      {"E1_titre_sans_tiers", [](PosteControle& p) { p.cocher("Check7"); p.cocher("tpamo", 0); }, {},
       {"Titre médecin : tiers-payant nécessaire sur la part Assurance Maladie Obligatoire"}, true},
      {"E3_deux_KFA",
       [](PosteControle& p) {
         // The two KFA are on separate lines, so they are counted over the whole sheet. Only the
         // count is reported, not the lack of a surgical act.
         ReglesActes(p, {"KFA"});
         Acte(p, 0, "KFA", "10");
         Acte(p, 1, "KFA", "10");
       },
       {},
       {"Trop de prestations KFA ou KFB facturées"},
       true},
      {"E4_KFA_seul", [](PosteControle& p) { ReglesActes(p, {"KFA"}); Acte(p, 0, "KFA", "10"); }, {},
       {"Prestations KFA ou KFB facturées sans acte de chirurgie"}, true},
      {"E5_KFA_KC_50",
       [](PosteControle& p) {
         // The three cases with KC show that the two codes want different coefficients: KFA passes
         // with 50 and fails with 120.5, while KFB fails with 119.
         ReglesActes(p, {"KFA", "KC"});
         Acte(p, 1, "KC", "100", "50");
         Acte(p, 2, "KFA", "10");
       },
       {},
       {},
       false},
      {"E5_KFA_KC_120_5",
       [](PosteControle& p) {
         ReglesActes(p, {"KFA", "KC"});
         Acte(p, 1, "KC", "100", "120.5");
         Acte(p, 2, "KFA", "10");
       },
       {},
       {"Prestations KFA ou KFB facturées avec acte de chirurgie coefficient incorrect"},
       true},
      {"E5_KFB_KC_119",
       [](PosteControle& p) {
         ReglesActes(p, {"KFB", "KC"});
         Acte(p, 1, "KC", "100", "119");
         Acte(p, 2, "KFB", "10");
       },
       {},
       {"Prestations KFA ou KFB facturées avec acte de chirurgie coefficient incorrect"},
       true},
      {"E6_srt", [](PosteControle& p) { p.services.actesTest.resultatSRT = -1; }, {}, {}, true},
  };
  return cas;
}

// The parameter is the index of the case and not the case itself, so a case needs no printing or
// comparing of its own.
class TableParcours : public ::testing::TestWithParam<std::size_t> {};

TEST_P(TableParcours, MessagesDansLOrdre) {
  const CasParcours& c = Table()[GetParam()];
  PosteControle p;
  c.preparer(p);
  if (::testing::Test::IsSkipped()) return;
  // Answers are queued after the preparer and before the check, and are used in the order in which
  // the boxes appear.
  for (R x : c.reponses) p.boites.repondre(x);
  const bool r = p.controler();
  QStringList attendus;
  for (const char* a : c.attendus) attendus << N(a);
  // The whole list is compared, so an extra message, a missing one or a changed order each fail
  // the case. The result is then tested on its own, as the list does not decide it.
  EXPECT_EQ(p.lignesParcours(), attendus) << c.nom;
  EXPECT_EQ(r, c.resultat) << c.nom;
}

INSTANTIATE_TEST_SUITE_P(Cas, TableParcours, ::testing::Range<std::size_t>(0, Table().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& i) {
                           // GoogleTest takes this as the test's name: it must be unique in the
                           // table and made only of ASCII letters, digits and underscores, so no
                           // accents or spaces in nom.
                           return std::string(Table()[i.param].nom);
                         });

QString Invite(const QString& message) {
  // The line breaks are "\n\r" in this order, unlike the "\r\n" of the PAV boxes. Whole texts are
  // compared, so the difference matters.
  return message + N("\n\rOK pour voir les anomalies suivantes\n\rAnnuler pour abandonner");
}

TEST(ParcoursControle, SuffixesDeLaLigneDeLActeEtDuCoefficient) {
  PosteControle p;
  ReglesActes(p, {"K"});
  // Only the slot's code changes; the line's typed text stays C+K+K. The messages below thus show
  // which of the two each one quotes.
  p.f().prest[1].presta = N("XYZ");  // act suffix (A8)
  Acte(p, 0, "K", "10", "2");
  Acte(p, 0, "K", "10", "0.5");  // coefficient " .5"
  p.f().accfse = N("O");
  p.f().dateaccmat = N("06/03/2026");  // L7
  p.controler();
  // The walk's messages, after those of the sheet-level section.
  ASSERT_GE(p.avantParcours, 0);
  // avantParcours is the number of messages shown before the walk. It is asserted first, since a
  // negative value would mean that there is nothing to cut at.
  const QStringList vus = p.vus.mid(p.avantParcours);
  // This has to be an ASSERT: the lines below index the list and must not run on a shorter one.
  ASSERT_GE(vus.size(), 4);
  EXPECT_EQ(vus[0], Invite(N("Date accident  postérieure à la date des soins\n\rpour la prestation C+K+K")));
  EXPECT_EQ(vus[1], Invite(N("Acte saisi invalide\n\rpour la prestation C+K+K  \n\rdu 05/03/2026")));
  // Two spaces follow the code and the coefficient brings its own leading space, hence three
  // before the 1. This message quotes the slot's code, where the one above quotes the line's text.
  EXPECT_EQ(vus[2], Invite(N("Coefficient invalide\n\rpour la prestation XYZ  \n\rdu 05/03/2026").replace(
                          N("XYZ  \n\r"), N("XYZ   1\n\r"))));
  // K at 0.5 after K at 2 on the same line. The coefficient is written " .5", without a zero, and
  // this message carries no date.
  EXPECT_EQ(vus[3], Invite(N("Pas de réduction de coefficient\n\rpour la prestation K  .5").replace(
                          N("K  .5"), N("K   .5"))));
}

// A second-section message, made only when its test fails, names the act
// and its date; the walk then goes on to the next failing test.
TEST(ParcoursControle, MessageDeLaDeuxiemeSectionEntier) {
  PosteControle p;
  // Both faults are on the same act, one for the second section and one for the third, so the
  // order of the messages is the order of the sections.
  p.f().prest[1].complementp = N("X");
  p.f().prest[1].quantite = Decimal::Entier(100);
  p.controler();
  ASSERT_GE(p.avantParcours, 0);
  const QStringList vus = p.vus.mid(p.avantParcours);
  ASSERT_GE(vus.size(), 2);
  EXPECT_EQ(vus[0], Invite(N("Complément prestation invalide\n\rpour la prestation C   1\n\rdu 05/03/2026")));
  EXPECT_EQ(vus[1], Invite(N("Quantité supérieure à 99\n\rpour la prestation C   1\n\rdu 05/03/2026")));
}

// The line and association messages, made only when their test fails,
// name the line's acts and its date.
TEST(ParcoursControle, MessagesDeLigneEtDAssociationEntiers) {
  PosteControle p;
  p.f().datfse = QDate(2026, 3, 4);  // L4
  p.ctx.bases->executer(N("insert into prestaass (specia, presta, associe) values (0, 'C', 'MCS')"));
  p.controler();
  ASSERT_GE(p.avantParcours, 0);
  const QStringList vus = p.vus.mid(p.avantParcours);
  // The exact count matters: the association message must follow the line message with nothing
  // between or after them.
  ASSERT_EQ(vus.size(), 2);
  EXPECT_EQ(vus[0], Invite(N("Date de prestation postérieure à date F.S.E.\n\rpour la prestation C\n\rdu 05/03/2026")));
  EXPECT_EQ(vus[1], Invite(N("Association d'actes incorrecte \n\rpour la prestation C  \n\rdu 05/03/2026")));
}

// The beneficiary's birth date is read again when the card's text changes
// between two acts of one walk (a card read while a box is shown): the next
// act's age test takes the new date. The next run starts afresh.
TEST(ParcoursControle, UneNaissanceChangeeEnCoursDeParcoursEstRelue) {
  PosteControle p;
  Colonne(p, "prestaqual", "agemaxa", 16, "C");
  // Born in 2015, the patient passes the limit of 16 for the first act. The quantity of 100 is
  // there only to raise a box on that act, during which the birth date can change before the
  // second act is tested.
  p.ctx.cartes.vitale.benef[0].naissance = N("20150101");
  p.f().prest[1].quantite = Decimal::Entier(100);
  Acte(p, 1, "C");
  p.boites.pendant = [&p](const QString& texte) {
    if (texte.startsWith(N("Quantité supérieure à 99"))) p.ctx.cartes.vitale.benef[0].naissance = N("19900101");
  };
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.lignesParcours(), (QStringList{N("Quantité supérieure à 99"), N("Acte hors limites d'age")}));
  // The hook is removed and the quantity put right, but the card keeps the birth date of 1990. The
  // first act, accepted in the run before, now fails as well.
  p.boites.pendant = nullptr;
  p.f().prest[1].quantite = Decimal::Entier(1);
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.lignesParcours(), (QStringList{N("Acte hors limites d'age"), N("Acte hors limites d'age")}));
}

// The beneficiary's quality is read again when the card's text changes
// between two acts of one walk: the next act's quality test takes it.
TEST(ParcoursControle, UneQualiteChangeeEnCoursDeParcoursEstRelue) {
  PosteControle p;
  Colonne(p, "prestaqual", "enfant", 0, "C");
  // Quality 0 is allowed and 6 is not when enfant is 0. The first act is tested before its
  // quantity box opens, so only the second meets the new value.
  p.ctx.cartes.vitale.benef[0].qualite = N("0");
  p.f().prest[1].quantite = Decimal::Entier(100);
  Acte(p, 1, "C");
  p.boites.pendant = [&p](const QString& texte) {
    if (texte.startsWith(N("Quantité supérieure à 99"))) p.ctx.cartes.vitale.benef[0].qualite = N("6");
  };
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.lignesParcours(), (QStringList{N("Quantité supérieure à 99"), N("Bénéficiaire invalide")}));
}

// The prescription date is read again when its text changes between two
// lines of one walk: the next line's tests take it.
TEST(ParcoursControle, UneDateDePrescriptionChangeeEnCoursDeParcoursEstRelue) {
  PosteControle p;
  p.f().prest[1].quantite = Decimal::Entier(100);
  Acte(p, 1, "C");
  p.boites.pendant = [&p](const QString& texte) {
    if (texte.startsWith(N("Quantité supérieure à 99"))) p.f().datpres = N("06/03/2026");
  };
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.lignesParcours(), (QStringList{N("Quantité supérieure à 99"),
                                             N("Date de prescription ou début des soins postérieure à la date de l'acte")}));
}

// The coefficient's limits are tested on the act as it stands after the
// prior-agreement question: the sheet may change while its box is shown.
TEST(ParcoursControle, LeCoefficientApresLaQuestionDAccordPrealable) {
  PosteControle p;
  Colonne(p, "prestadiv", "coefmax", 2, "C");
  // A coefficient of -1 in the row stands for any coefficient, and such a row makes the check ask
  // instead of reporting at once.
  p.ctx.bases->executer(N("insert into entente (codeprestation, coefficient, specialite) values ('C', -1, 1)"));
  p.boites.pendant = [&p](const QString& texte) {
    if (texte.startsWith(N("Une Entente préalable est elle nécessaire")))
      p.f().prest[1].coefficient = Decimal::Entier(3);
  };
  p.repondre({NON});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.lignesParcours(),
            (QStringList{N("Une Entente préalable est elle nécessaire"), N("Coefficient invalide")}));
}

// The reference rows are read once a walk for lines with the same code: both
// lines get the row's answer. A row changed between two checks is read
// again by the next one.
TEST(ParcoursControle, LesLignesDeReferenceSontReluesAChaqueControle) {
  PosteControle p;
  Acte(p, 1, "C");
  // A first check without the row must pass. Only then does the insertion below show that nothing
  // is kept from one check to the next.
  EXPECT_FALSE(p.controler());
  EXPECT_EQ(p.lignesParcours(), QStringList{});
  p.ctx.bases->executer(N("insert into prestaass (specia, presta, associe) values (0, 'C', 'MCS')"));
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.lignesParcours(),
            (QStringList{N("Association d'actes incorrecte "), N("Association d'actes incorrecte ")}));
  // The next fault replaces the first: Type S is reported on both lines, each having C at its
  // head, and the association message goes with its row.
  Colonne(p, "prestations", "Type", N("S"), "C");
  p.ctx.bases->executer(N("delete from prestaass"));
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.lignesParcours(), (QStringList{N("Acte secondaire ne pouvant être facturé seul ou en premier"),
                                             N("Acte secondaire ne pouvant être facturé seul ou en premier")}));
  Colonne(p, "prestations", "Type", N("A"), "C");
  EXPECT_FALSE(p.controler());
  EXPECT_EQ(p.lignesParcours(), QStringList{});
}

// The rules and the prestadiv row of each code are read once a walk and
// answer every act of that code, whatever act stands between two of them;
// a row changed between two checks is read again by the next one.
TEST(ParcoursControle, LesReglesDeChaqueCodeLuesUneFoisParControle) {
  PosteControle p;
  ReglesActes(p, {"K"});
  // The acts come in the order C at 1, K at 5, C at 3, with a limit of 2 for C and 10 for K. Rules
  // of K wrongly used for the last C would let its 3 pass.
  Colonne(p, "prestadiv", "coefmax", 2, "C");
  Colonne(p, "prestadiv", "coefmax", 10, "K");
  Colonne(p, "prestadiv", "prescription", N("O"), "K");
  Acte(p, 1, "K", "25", "5");
  Acte(p, 2, "C", "25", "3");
  const auto messages = [&p] {
    EXPECT_TRUE(p.controler());
    // A negative index is raised to 0 so that the whole list is compared if the walk was not
    // reached. Each text is then cut before its date and put on one line, keeping the act and its
    // coefficient.
    QStringList l = p.vus.mid(std::max(p.avantParcours, 0));
    for (QString& m : l) m = m.section(N("\n\rdu "), 0, 0).replace(N("\n\r"), N(" / "));
    return l;
  };
  // An act that needs a prescription, on a sheet without one: four messages.
  const auto sansPrescription = [](const char* acte) {
    QStringList l;
    for (const char* m : {"Pas d'identification du prescripteur", "Identification du prescripteur invalide",
                          "Pas de date de prescription", "Date de prescription invalide"})
      l << N(m) + N(" / pour la prestation ") + N(acte);
    return l;
  };
  EXPECT_EQ(messages(), sansPrescription("K   5") << N("Coefficient invalide / pour la prestation C   3"));
  // The limits and the need of a prescription change places: K at 5 is now over 4, while C at 3 is
  // under it and both C lack a prescription. Each answer differs from the first run, so rows kept
  // from it would show.
  Colonne(p, "prestadiv", "coefmax", 4, "C");
  Colonne(p, "prestadiv", "coefmax", 4, "K");
  Colonne(p, "prestadiv", "prescription", N("N"), "K");
  Colonne(p, "prestadiv", "prescription", N("O"), "C");
  EXPECT_EQ(messages(), sansPrescription("C   1") << N("Coefficient invalide / pour la prestation K   5")
                                                  << sansPrescription("C   3"));
}

// The T17BIS rows a check reads are kept for its other acts, each act's
// own pathway indicator applied to the kept row; the next check reads them
// again.
TEST(ParcoursControle, LesLignesT17BISGardeesLeTempsDUnControle) {
  PosteControle p;
  // The table is emptied so that the one row below decides alone.
  p.ctx.bases->executer(N("delete from T17BIS"));
  p.ctx.bases->executer(
      N("insert into T17BIS (convention, coord, acte, encmu, horscmu, parcours) values (1, -1, 'MCG', 0, -1, 'SH')"));
  const auto chercher = [](ServicesActesContexte& s, const char* option, const char* ips) {
    QString o = N(option);
    QString i = N(ips);
    return s.RechercherT17BIS(N("1"), o, false, i, N("MCG"));
  };
  {
    // The object holds the rows it has read, so its lifetime plays the part of one check. The
    // block ends it before the table is changed.
    ServicesActesContexte s(p.ctx);
    // A letter found in the row's parcours refuses the act: H and S are in "SH", M is not. The
    // four calls share one object, and the answer must follow each call's own letter and not the
    // first one's.
    EXPECT_FALSE(chercher(s, "O", "H"));
    EXPECT_TRUE(chercher(s, "O", "M"));
    EXPECT_TRUE(chercher(s, "N", "H"));  // no row for that option
    EXPECT_FALSE(chercher(s, "O", "S"));
  }
  p.ctx.bases->executer(N("update T17BIS set parcours = 'M'"));
  // A new object reads the changed row: with parcours at M, the answers for H and M are reversed.
  ServicesActesContexte s(p.ctx);
  EXPECT_TRUE(chercher(s, "O", "H"));
  EXPECT_FALSE(chercher(s, "O", "M"));
}

TEST(ParcoursControle, TexteDuCoefficient) {
  // The first character is the sign's place, a space or a minus. Final zeros go, and so does the
  // zero before the point, but a plain zero stays as " 0".
  EXPECT_EQ(TexteCoefficient(Decimal::Entier(2)), N(" 2"));
  EXPECT_EQ(TexteCoefficient(Decimal::DepuisTexte(N("1.50"))), N(" 1.5"));
  EXPECT_EQ(TexteCoefficient(Decimal::DepuisTexte(N("0.5"))), N(" .5"));
  EXPECT_EQ(TexteCoefficient(Decimal::DepuisTexte(N("-0.25"))), N("-.25"));
  EXPECT_EQ(TexteCoefficient(Decimal::Entier(0)), N(" 0"));
}

TEST(ParcoursControle, AnnulerDansLeParcoursLeTermine) {
  PosteControle p;
  p.f().prest[1].quantite = Decimal::Entier(100);
  Acte(p, 1, "C").quantite = Decimal::Entier(100);
  // This sheet-level fault is a witness for the tests after the walk: its message must be missing
  // after Cancel and present after OK.
  p.cocher("Check7");
  p.cocher("tpamo", 0);
  p.repondre({ANNULER});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.premieresLignes(), QStringList{N("Quantité supérieure à 99")});
  // Cancel ends more than the walk: the SRT control is not called and no invoice line is built.
  EXPECT_EQ(p.services.actesTest.controlesSRT, 0);
  EXPECT_EQ(p.ctx.factures.constructeurs.lignefse, 0);
  // OK goes on to the second act and the tests after the walk.
  p.repondre({OK, OK, OK});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.premieresLignes(),
            (QStringList{N("Quantité supérieure à 99"), N("Quantité supérieure à 99"),
                         N("Titre médecin : tiers-payant nécessaire sur la part Assurance Maladie Obligatoire")}));
  EXPECT_EQ(p.services.actesTest.controlesSRT, 1);
}

// The act before the PAV act bears a forced AMO amount: forcing "5" for an
// NGAP act, element 4 of donneeforcee (its fifth entry counted from 1) for a
// CCAM act; then no "sans forçage" box.
TEST(ParcoursControle, PavApresUnMontantForceNeDemandeRien) {
  const struct {
    const char* nom;
    bool ccam;
    int element;  // donneeforcee element set, -1: none
    bool cinq;    // NGAP forcing "5"
    bool boite;
  } cas[] = {
      {"NGAP without forcing", false, -1, false, true},
      {"NGAP forcing 5", false, -1, true, false},
      {"CCAM AMO amount forced", true, 4, false, false},
      {"CCAM element 5 alone", true, 5, false, true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    PosteControle p;
    ReglesActes(p, {"PAV"});
    Acte(p, 0, "PAV", "0");
    sheet::prestation_facturee& precedent = p.f().prest[1];
    precedent.prestaCCAM = c.ccam;
    // The elements count from 0. Case 5 is there to catch a reading one place too far, which would
    // accept it and refuse 4.
    if (c.element >= 0) precedent.donneeforcee[static_cast<std::size_t>(c.element)] = true;
    if (c.cinq) caresheet::AjouterForcage5(p.f(), 1);
    p.repondre({OK});
    EXPECT_FALSE(p.controler());
    // The boxes are filtered by their opening words, so that another message would not be taken
    // for the PAV one. The check ends without error in each case, so the number of boxes is what
    // tells them apart.
    QStringList pav;
    for (const QString& v : p.vus)
      if (v.startsWith(N("Facturation indicateur PAV"))) pav << v;
    EXPECT_EQ(pav.size(), c.boite ? 1 : 0) << p.vus.join(u'|').toStdString();
  }
}

TEST(ParcoursControle, LesBoitesPavUneFoisAccepteesNeSontPlusMontrees) {
  PosteControle p;
  ReglesActes(p, {"PAV"});
  Acte(p, 0, "PAV", "0");
  // With ald at O and no forcing on the act before, the sheet raises both PAV boxes, the one on
  // the long-term illness first. Each needs its own OK.
  p.ctx.feuille.saisiefse[0].ald = N("O");
  p.repondre({OK, OK});
  EXPECT_FALSE(p.controler());
  ASSERT_EQ(p.vus.size(), 2);
  EXPECT_EQ(p.boites.questions()[0].titre, N("Velorand Controle PAV"));
  EXPECT_EQ(p.vus[0], N("Facturation indicateur PAV Participation assuré\r\npour un acte en rapport avec une situation "
                        "ALD\r\nOk pour accepter le forçage, Annuler pour retourner corriger la facture\r\n(ATTENTION LA "
                        "BASE DE REMBOURSEMENT A ETE FORCEE)"));
  EXPECT_EQ(p.vus[1], N("Facturation indicateur PAV Participation assuré\r\nsans forçage montant remboursable"));
  // No answer is queued: the two accepted boxes are remembered in the sheet's
  // reponsescontrolefacture, and nothing may be shown.
  EXPECT_FALSE(p.controler());
  EXPECT_TRUE(p.vus.isEmpty());
  // A new sheet asks again; a previous act with justification 6 or a situation ending in 8 needs no forcing.
  p.ctx.feuille.reponsescontrolefacture = sheet::ReponsesControleFacture{};
  // The N removes the first box. Each run below then removes the second by a different route, and
  // as no box is shown, no acceptance is recorded that could hide the last one.
  p.ctx.feuille.saisiefse[0].ald = N("N");
  p.f().prest[1].codjustif = 6;
  EXPECT_FALSE(p.controler());
  EXPECT_TRUE(p.vus.isEmpty());
  p.f().prest[1].codjustif = 0;
  p.services.actesTest.situation = N("0108");
  EXPECT_FALSE(p.controler());
  EXPECT_TRUE(p.vus.isEmpty());
  // Cancel stops the check in error.
  p.services.actesTest.situation = N("0100");
  p.repondre({ANNULER});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.vus.size(), 1);
  // Five checks were run, but the last was cancelled before it reached the SRT control, so the
  // counter stands at 4.
  EXPECT_EQ(p.services.actesTest.controlesSRT, 4);
}

TEST(ParcoursControle, QualificatifAccepteUneFoisPourLaFeuille) {
  PosteControle p;
  p.f().prest[1].qualifdep = N("M");
  p.services.actesTest.a0t2Refuse = {N("M")};
  p.repondre({OK});
  EXPECT_FALSE(p.controler());
  EXPECT_EQ(p.vus.size(), 1);
  // The second check has no answer queued and still shows nothing, since the OK of the first is
  // kept with the sheet.
  EXPECT_FALSE(p.controler());
  EXPECT_TRUE(p.vus.isEmpty());
}

TEST(ParcoursControle, QuestionDAccordPrealableUneFoisParFeuille) {
  PosteControle p;
  // The exact coefficient's row first: the first matching row decides.
  p.ctx.bases->executer(N("insert into entente (codeprestation, coefficient, specialite) values ('C', 3, 1)"));
  // The act at coefficient 1 finds only this row and raises the question. The act at 3 meets the
  // exact row first and is reported without one.
  p.ctx.bases->executer(N("insert into entente (codeprestation, coefficient, specialite) values ('C', -1, 1)"));
  Acte(p, 1, "C", "25", "3");
  // No: nothing for the "any coefficient" row, the exact coefficient still reported.
  p.repondre({NON});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.premieresLignes(), (QStringList{N("Une Entente préalable est elle nécessaire"), N("Entente préalable nécessaire")}));
  // The answer No is kept as 1, not as 0, so that it can be told from a sheet not yet asked.
  EXPECT_EQ(p.ctx.feuille.reponsescontrolefacture.ententeprealable, 1);
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.premieresLignes(), QStringList{N("Entente préalable nécessaire")});
  // Yes on a new sheet: reported once per run.
  p.ctx.feuille.reponsescontrolefacture = sheet::ReponsesControleFacture{};
  // With Yes, both acts are reported after the question, one for each row. On the next check the
  // kept Yes gives the same two messages without asking.
  p.repondre({OUI});
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.premieresLignes(), (QStringList{N("Une Entente préalable est elle nécessaire"), N("Entente préalable nécessaire"),
                                              N("Entente préalable nécessaire")}));
  EXPECT_TRUE(p.controler());
  EXPECT_EQ(p.premieresLignes(), (QStringList{N("Entente préalable nécessaire"), N("Entente préalable nécessaire")}));
}

TEST(ParcoursControle, QuestionSfUneFoisParFeuille) {
  PosteControle p;
  ReglesActes(p, {"SF"});
  Colonne(p, "prestadiv", "prescription", N("O"), "SF");
  Acte(p, 1, "SF", "25");
  // No means that this SF needs no prescription, whatever its row says: the sheet has none and the
  // check still ends without error.
  p.repondre({NON});
  EXPECT_FALSE(p.controler());
  EXPECT_EQ(p.premieresLignes(), QStringList{N("Le traitement SF est-il l'observation et le traitement à domicile d'une "
                                               "grossesse demandant une surveillance intensive (soumise à prescription "
                                               "médicale)")});
  EXPECT_FALSE(p.controler());
  EXPECT_TRUE(p.vus.isEmpty());
  p.ctx.feuille.reponsescontrolefacture = sheet::ReponsesControleFacture{};
  p.repondre({OUI});
  EXPECT_TRUE(p.controler());
  // The question, then the four messages of an act whose prescription is missing.
  EXPECT_EQ(p.premieresLignes().size(), 5);
  EXPECT_EQ(p.premieresLignes()[1], N("Pas d'identification du prescripteur"));
}

TEST(ParcoursControle, UnActeCcamDentairePoseLeDrapeau) {
  PosteControle p;
  PoserReglesActe(*p.ctx.bases, N("HBLD001"), N("DENT"));
  Acte(p, 1, "HBLD001").prestaCCAM = true;
  // Slot 2 is the dental act, slot 1 being held by C.
  p.f().prest[2].qualifdep = N("Z");  // a CCAM act gets no NGAP test
  EXPECT_FALSE(p.controler());
  EXPECT_TRUE(p.vus.isEmpty());
  // The flag is set on the sheet by the walk itself, so code that reads it must run after the
  // check.
  EXPECT_TRUE(p.ctx.feuille.presenceactedentaire);
}

TEST(ParcoursControle, LeDernierAppelStsAvecErreursFinitLeControle) {
  PosteControle p;
  p.ctx.cartes.praticien.utilisationSTS = true;
  p.ctx.cartes.praticien.STSassistanceAuto = true;
  p.ctx.complementaires.contratcourant.numero = N("75500017");  // the DRE box keeps its tick
  p.cocher("DRE");
  p.services.erreursApresAppel = true;
  const bool r = p.controler();
  EXPECT_TRUE(r);
  ASSERT_GE(p.services.appelsSTS.size(), 2);
  // Only the last two calls are compared, as earlier ones may come from other steps. They differ
  // by their last field, and the size is asserted first so that two exist.
  EXPECT_EQ(p.services.appelsSTS.mid(p.services.appelsSTS.size() - 2),
            (QStringList{N("0/P/0/0"), N("0/P/0/1")}));
  EXPECT_EQ(p.ctx.complementaires.motifappelSTS, N("E"));
}

// ---------------------------------------------------------------- the reference look-ups

class Regles : public ::testing::Test {
 protected:
  // The desk is built before this body runs, so its base is there to take the rows of C. r starts
  // empty: each test loads it after its own updates, since a row changed later is not seen by
  // rules already loaded.
  Regles() { PoserReglesActe(*p.ctx.bases, N("C")); }
  PosteControle p;
  ReglesPresta r;
};

TEST_F(Regles, ChargeesUneFoisEtVidesSansLignes) {
  ChargerReglesPresta(p.ctx, r, N("C"));
  EXPECT_EQ(r.codeprestation, N("C"));
  EXPECT_TRUE(r.actnatassmg);
  ChargerReglesPresta(p.ctx, r, N("L'X"));  // an apostrophe reaches no SQL text
  // Loading a code without rows clears the rules of C instead of leaving them in place. Empty
  // rules then forbid nothing for quality, nature and age, whereas the coefficient test refuses
  // them.
  EXPECT_TRUE(r.codeprestation.isEmpty());
  EXPECT_FALSE(QualiteInterditePresta(r, N("6")));
  EXPECT_FALSE(NatureInterditePresta(r, p.f()));
  EXPECT_TRUE(oklimiteagepresta(r, p.boites, N("L'X"), QDate(2026, 1, 1), QDate(2026, 1, 1)));
}

TEST_F(Regles, LimitesDAgeEnMoisEtEnAnnees) {
  // The lower limit is in months and the upper in years. Birth on 15/05/2010 gives a range from
  // 15/08/2010 to 15/05/2026, both days included.
  p.ctx.bases->executer(N("update prestaqual set ageminm = 3, agemaxa = 16 where codeprestation = 'C'"));
  ChargerReglesPresta(p.ctx, r, N("C"));
  const QDate naissance(2010, 5, 15);
  // The limits are dates: birth plus the months or years; a date equal to a limit passes.
  const struct {
    QDate date;
    bool ok;
  } cas[] = {{QDate(2010, 8, 14), false}, {QDate(2010, 8, 15), true}, {QDate(2026, 5, 15), true},
             {QDate(2026, 5, 16), false}, {QDate(2027, 5, 14), false}};
  for (const auto& c : cas) EXPECT_EQ(oklimiteagepresta(r, p.boites, N("C"), c.date, naissance), c.ok) << c.date.toString().toStdString();
  const std::size_t avant = p.boites.questions().size();
  // The date is a year past the limit of C, so this would be refused if the loaded rules were
  // used. For another code the function shows a box and lets the act pass.
  EXPECT_TRUE(oklimiteagepresta(r, p.boites, N("K"), QDate(2027, 5, 15), naissance));  // not the loaded act
  ASSERT_EQ(p.boites.questions().size(), avant + 1);
  EXPECT_EQ(p.boites.questions().back().texte, N("QZ oklimiteagepresta prestas différentes"));
}

TEST_F(Regles, QualiteNatureEtQualificatifs) {
  p.ctx.bases->executer(N("update prestaqual set enfant = 0, entente = 0 where codeprestation = 'C'"));
  p.ctx.bases->executer(N("update prestadiv set actnatasm = 'N', actnatassmg = 0 where codeprestation = 'C'"));
  ChargerReglesPresta(p.ctx, r, N("C"));
  EXPECT_TRUE(QualiteInterditePresta(r, N("6")));
  EXPECT_FALSE(QualiteInterditePresta(r, N("0")));
  EXPECT_FALSE(QualiteInterditePresta(r, N("7")));
  EXPECT_FALSE(QualiteInterditePresta(r, N("X")));
  sheet::facture f;
  EXPECT_FALSE(NatureInterditePresta(r, f));
  f.matfse = N("O");
  EXPECT_TRUE(NatureInterditePresta(r, f));
  // Maternity is put back to N so that SMG alone can cause the next refusal.
  f.matfse = N("N");
  f.smgfse = N("O");
  EXPECT_TRUE(NatureInterditePresta(r, f));
  sheet::prestation_facturee a;
  a.presta = N("C");
  for (const char* q : {"D", "B"}) {
    a.qualifdep = N(q);
    EXPECT_TRUE(QualificatifInterditPresta(r, f, a)) << q;
  }
  for (const char* q : {"A", "M", "G", "E", " "}) {
    a.qualifdep = N(q);
    EXPECT_FALSE(QualificatifInterditPresta(r, f, a)) << q;
  }
  a.qualifdep = N("L");
  // L passes because f still has smgfse at O from above; on another sheet the walk refuses it.
  EXPECT_FALSE(QualificatifInterditPresta(r, f, a));  // an SMG sheet
}

TEST_F(Regles, LimitesDeCoefficientEtAutreActe) {
  p.ctx.bases->executer(N("update prestadiv set coefmin = 1, coefmax = 0 where codeprestation = 'C'"));
  ChargerReglesPresta(p.ctx, r, N("C"));
  EXPECT_TRUE(controlecoefficient(r, p.boites, N("C"), 1.0f));
  EXPECT_FALSE(controlecoefficient(r, p.boites, N("C"), 0.5f));
  // A coefmax of 0 means no limit of its own, and the general ceiling of 9999 then holds.
  EXPECT_TRUE(controlecoefficient(r, p.boites, N("C"), 9999.0f));
  EXPECT_FALSE(controlecoefficient(r, p.boites, N("C"), 10000.0f));
  const std::size_t avant = p.boites.questions().size();
  // For a code that is not the loaded one, this function also shows a box but answers false, the
  // opposite of the age test.
  EXPECT_FALSE(controlecoefficient(r, p.boites, N("K"), 1.0f));
  EXPECT_EQ(p.boites.questions().size(), avant + 1);
  ReglesPresta vide;
  EXPECT_FALSE(controlecoefficient(vide, p.boites, N("K"), 1.0f));
}

TEST_F(Regles, NuitEtDeplacementDepuisPrestadiv) {
  p.ctx.bases->executer(N("update prestadiv set majnuit = 'N', inddepl = 'N' where codeprestation = 'C'"));
  EXPECT_FALSE(MajorationNuitAutorisee(p.ctx, N(" C ")));
  EXPECT_FALSE(MajorationNuitAutorisee(p.ctx, N("ZZ")));
  // With inddepl at N, specialty 21 is allowed for 2.5 and 0.9 but not for exactly 1, and
  // specialty 01 is refused even at 2.5. A code without a row is refused too.
  EXPECT_TRUE(DeplacementAutorise(p.ctx, N("C"), 2.5f, N("21")));
  EXPECT_TRUE(DeplacementAutorise(p.ctx, N("C"), 0.9f, N("21")));
  EXPECT_FALSE(DeplacementAutorise(p.ctx, N("C"), 1.0f, N("21")));
  EXPECT_FALSE(DeplacementAutorise(p.ctx, N("C"), 2.5f, N("01")));
  EXPECT_FALSE(DeplacementAutorise(p.ctx, N("ZZ"), 2.5f, N("21")));
  // A null inddepl is no refusal: travel is then allowed for a coefficient and specialty refused
  // just above.
  p.ctx.bases->executer(N("update prestadiv set majnuit = 'O', inddepl = null where codeprestation = 'C'"));
  EXPECT_TRUE(MajorationNuitAutorisee(p.ctx, N("C")));
  EXPECT_TRUE(DeplacementAutorise(p.ctx, N("C"), 1.0f, N("01")));
}

TEST_F(Regles, RechercheDAccordPrealable) {
  for (const char* v : {"('C', 2, 1)", "('C', -1, 1)", "('C', 5, 2)"})
    p.ctx.bases->executer(N("insert into entente (codeprestation, coefficient, specialite) values ") + N(v));
  ActesEntente actes;
  // The results: -1 for a row with the exact coefficient, -2 for a row open to any coefficient, 0
  // for no row or an act already listed. The specialty is compared as a number, "01" matching 1.
  EXPECT_EQ(LireCoefficientEntente(p.ctx, actes, N("C"), N("01"), 2.0f), -1);
  EXPECT_EQ(LireCoefficientEntente(p.ctx, actes, N("C"), N("01"), 2.0f), 0);  // listed
  EXPECT_EQ(LireCoefficientEntente(p.ctx, actes, N("C"), N("01"), 3.0f), -2);
  EXPECT_EQ(LireCoefficientEntente(p.ctx, actes, N("C"), N("03"), 3.0f), 0);
  EXPECT_EQ(LireCoefficientEntente(p.ctx, actes, N(" C "), N("02"), 5.0f), -1);
  // Three of the five calls found a row and each added an entry; the repeated act and the one
  // without a row added none.
  EXPECT_EQ(actes.size(), 3);
  // The first matching row decides, even when a later one names the coefficient.
  for (const char* v : {"('D', -1, 1)", "('D', 4, 1)"})
    p.ctx.bases->executer(N("insert into entente (codeprestation, coefficient, specialite) values ") + N(v));
  EXPECT_EQ(LireCoefficientEntente(p.ctx, actes, N("D"), N("01"), 4.0f), -2);
}

}  // namespace

// The acts the walk counts for the accounting link: every act, one per entry
// line with lbactsaisie, the care-pathway codes left out with any value of
// ignoreactesparcours but 0; a line with a date and no act text and a slot
// without code count nothing and end nothing.
TEST(ParcoursControle, LeComptePourLaComptabilite) {
  const struct {
    const char* ini;
    int compte;
  } cas[] = {{"[general]\n", 4},
             {"[options]\nlbactsaisie=1\n", 2},
             {"[general]\nignoreactesparcours=1\n", 2},
             {"[general]\nignoreactesparcours=2\n", 2},
             {"[general]\nignoreactesparcours=0\n", 4}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.ini);
    PosteControle p;
    // The desk's own C has to go first, or the counts would include it.
    Vider(p);
    ReglesActes(p, {"MTN", "HCS"});
    Acte(p, 0, "C");
    Acte(p, 0, "MTN", "0");
    p.ctx.feuille.saisiefse[1].datesaisie = N("05/03/2026");  // a row clicked into
    Acte(p, 2, "C");
    // The slot number must be set between the two Acte calls: HCS then goes after it, in
    // prestfac[2], and is counted only if the walk passes over the slot without code.
    p.ctx.feuille.saisiefse[2].prestfac[1] = 150;  // a slot without code
    Acte(p, 2, "HCS", "0");
    // The settings are written once the desk exists, into its own space, and before the check that
    // counts the acts.
    velorand::testing::writeFile(p.b.espace().path("etc/vlsoin.ini"), c.ini);
    p.controler();
    EXPECT_EQ(p.ctx.factures.nbActesTransfert, c.compte) << p.premieresLignes().join(u'|').toStdString();
  }
}
