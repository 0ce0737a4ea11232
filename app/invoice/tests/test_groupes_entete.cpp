// The header groups 1110 to 1515, one table of cases per builder (fields
// compared as texts), the changes they make to the sheet and the card data,
// and the order and conditions of the header set.
#include "entete_test.h"

#include "caresheet/formsoin/formsoin_facture.h"
#include "caresheet/formsoin/modele_formsoin.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velorand;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

using Builder = qint16 (GroupesEntete::*)();

// A null preparer runs the case on the Poste exactly as it is constructed, so the expected text of
// such a case also documents the defaults that the other cases change.
struct CasEntete {
  const char* nom;
  std::function<void(Poste&)> preparer;
  const char* attendu;  // the series appended, "" for none
};

// Each case gets a fresh Poste because the builders write back into the sheet and the card data,
// and a shared one would carry those changes into the next case. EXPECT rather than ASSERT lets
// the remaining cases run after a failure, and the case name identifies the culprit.
void Verifier(Builder b, std::initializer_list<CasEntete> cas) {
  for (const CasEntete& c : cas) {
    Poste p;
    // Calling an empty std::function throws std::bad_function_call, hence the test before the
    // call.
    if (c.preparer) c.preparer(p);
    EXPECT_EQ(p.construire(b).toStdString(), std::string(c.attendu)) << c.nom;
  }
}

}  // namespace

TEST(GroupesEntete, Groupe1110) {
  // The expected text holds a backslash, an x and two digits, not a raw byte: the series text
  // shows a control byte in that readable form.
  Verifier(&GroupesEntete::FormaterGroupe1110,
           {{"numero et date", nullptr, "1110 000000042|1|202603050000|\\x01||"},
            {"deuxieme FSE", [](Poste& p) {
               // The number is read from the slot that indexfse designates, so the slot and the
               // index have to be set together. 1234567 comes out padded to nine digits,
               // 001234567.
               p.f().ident.nofse[2] = 1234567;
               p.ctx().factures.constructeurs.indexfse = 2;
             }, "1110 001234567|1|202603050000|\\x01||"}});
}

TEST(GroupesEntete, Groupe1120) {
  Verifier(&GroupesEntete::FormaterGroupe1120,
           {{"titulaire, noms plies", nullptr,
             "1120 99900011|4|MEDECIN|JEROME|1|01|24|10|00|00|00|L|9990001111|3"},
            {"exercice salarie, identifiant national d'un autre type", [](Poste& p) {
               // The two changes act on the end of the group: L becomes S, and the national
               // identifier with its key, 9990001111 and 3, gives way to two empty fields.
               p.champSituation(1, QStringLiteral("01"));
               p.ctx().cartes.cps.bloc1cps.champ[1] = "0";
             }, "1120 99900011|4|MEDECIN|JEROME|1|01|24|10|00|00|00|S||"},
            {"remplacement: le remplace tel que stocke", [](Poste& p) {
               // The replaced practitioner supplies the first four fields as stored, accents and
               // lower case included, whereas the holder's names are folded to plain capitals. The
               // fields after them, up to 9990001111|3, stay those of the holder.
               PraticienCourant& r = p.ctx().cartes.praticien;
               r.moderemplacement = 1;
               r.noidentfacremplace = QStringLiteral("99900022");
               r.cleidentfacremplace = QStringLiteral("8");
               r.nomremplace = QStringLiteral("Lefèvre");
               r.prenomremplace = QStringLiteral("Hélène");
             }, "1120 99900022|8|Lefèvre|Hélène|1|01|24|10|00|00|00|L|9990001111|3"}});
}

TEST(GroupesEntete, Groupe1130) {
  // With mdfse at 2 the two coverage fields, 0 and 0100, are left empty but their separators
  // remain, so the later fields keep their positions.
  Verifier(&GroupesEntete::FormaterGroupe1130,
           {{"securisee: la couverture de la FSE", nullptr, "1130 01|2690175123456|07|19690115|1|0|0|0100|"},
            {"degradee signature normale: pas de couverture", [](Poste& p) { p.form.mdfse = 2; },
             "1130 01|2690175123456|07|19690115|1|0|||"},
            {"degradee desynchronisee", [](Poste& p) {
               p.form.mdfse = 2;
               // This setting is the sole difference from the previous case, and it alone brings
               // the coverage fields 0 and 0100 back.
               p.form.signature140 = 2;
             }, "1130 01|2690175123456|07|19690115|1|0|0|0100|"},
            {"sans vitale coche, carnet", [](Poste& p) {
               p.form.mdfse = 3;
               p.form.fsessvitale = true;
               p.f().carnetm = QStringLiteral("O");
             }, "1130 01|2690175123456|07|19690115|1|0|0|0100|O"},
            {"TLA, cle non numerique", [](Poste& p) {
               // A key that is not a number is written 00 and does not stop the group; the
               // identifier before it is unchanged.
               p.form.mdfse = 4;
               p.ctx().cartes.vitale.assure.cle = QStringLiteral("x");
             }, "1130 01|2690175123456|00|19690115|1|0|0|0100|"}});
}

TEST(GroupesEntete, Groupes1140Et1150) {
  // Field 5 (the number) and field 7 (the name) of the situation are both required: a number alone
  // appends nothing. The name is folded like the practitioner's, so "Cabinet Éole" becomes
  // "CABINET EOLE".
  Verifier(&GroupesEntete::FormaterGroupe1140,
           {{"sans structure", nullptr, ""},
            {"numero sans nom", [](Poste& p) { p.champSituation(5, QStringLiteral("75123456700011")); }, ""},
            {"structure", [](Poste& p) {
               p.champSituation(5, QStringLiteral("75123456700011"));
               p.champSituation(7, QStringLiteral("Cabinet Éole"));
             }, "1140 4|75123456700011|CABINET EOLE"}});
  // Field 10 of the situation triggers the group, but its value 99900022 does not appear in it:
  // the identity written is the holder's own, 99900011 with key 4.
  Verifier(&GroupesEntete::FormaterGroupe1150,
           {{"pas de remplace", nullptr, ""},
            {"remplacant", [](Poste& p) { p.champSituation(10, QStringLiteral("99900022")); },
             "1150 99900011|4|MEDECIN|JEROME|2"}});
}

TEST(GroupesEntete, Groupes1160Et1180) {
  Verifier(&GroupesEntete::FormaterGroupe1160,
           {{"NIR propre", [](Poste& p) {
               p.ctx().cartes.vitale.benef[0].nircertifie = QStringLiteral("1850575123456");
               p.ctx().cartes.vitale.benef[0].clenircertifie = QStringLiteral("12");
             }, "1160 1850575123456|12"}});
  // The referring doctor's name is carried for O and dropped for T, even when the form still holds
  // one. Where it is kept it is trimmed and folded: " Müller " gives MULLER.
  Verifier(&GroupesEntete::FormaterGroupe1180,
           {{"orienteur plie pour O", [](Poste& p) {
               p.f().IPS = QStringLiteral("O");
               p.f().topMT = QStringLiteral("T");
               p.form.nomoriente = QStringLiteral(" Müller ");
               p.form.prenomoriente = QStringLiteral("Zoé");
             }, "1180 O|T|||MULLER|ZOE|O"},
            {"pas d'orienteur pour T, option jamais chargee", [](Poste& p) {
               p.f().IPS = QStringLiteral("T");
               p.form.nomoriente = QStringLiteral("Müller");
               // A string holding one null character is not empty for QString, so the builder has
               // to treat it apart from an empty one. The last field must come out empty, without
               // that character.
               p.ctx().cartes.praticien.optioncoordinationpraticien = QString(QChar(0));
             }, "1180 T| |||||"}});
}

TEST(GroupesEntete, GroupesDePrescription) {
  // Shared starting point of the prescription cases. A case that varies it calls it first and
  // changes fields afterwards, otherwise its own values would be overwritten. The identifiers are
  // split before their last digit: 751234567 gives 75123456|7 and 10001234567 gives 1000123456|7.
  auto prescrit = [](Poste& p) {
    p.f().idprescripteur = QStringLiteral("751234567");
    p.f().datpres = QStringLiteral("12/01/2006");
    p.f().idprescription = QStringLiteral("ORD1");
    p.f().rppsprescripteur = QStringLiteral("10001234567");
    p.f().identstructureprescripteur = QStringLiteral("75000000000001");
    p.f().speciaprescripteur = 7;
  };
  // The category chooses whose national identifier is written: the holder's 9990001111|3 for R,
  // the prescriber's RPPS 1000123456|7 for A. The other fields are the same in both cases.
  Verifier(&GroupesEntete::FormaterGroupe1211,
           {{"sans prescripteur", nullptr, ""},
            {"categorie R: l'identifiant du titulaire", prescrit,
             "1211 75123456|7|200601120000|ORD1|9990001111|3|75000000000001"},
            {"categorie A: le RPPS du prescripteur", [&](Poste& p) {
               prescrit(p);
               p.ctx().cartes.praticien.categoriepraticien = QStringLiteral("A");
             }, "1211 75123456|7|200601120000|ORD1|1000123456|7|75000000000001"}});
  // Unlike 1211, which is left out when there is no prescriber, this group is appended even
  // without a usable date, with its field empty. 32/13/2006 is treated as no date.
  Verifier(&GroupesEntete::FormaterGroupe1212,
           {{"date", prescrit, "1212 200601120000"},
            {"vide", nullptr, "1212 "},
            {"pas une date: champ vide, pas d'arret", [](Poste& p) { p.f().datpres = QStringLiteral("32/13/2006"); },
             "1212 "}});
  // Compared with 1211, the speciality is inserted on two digits (7 gives 07) and the RPPS is the
  // prescriber's here without any change of category. An empty RPPS leaves two empty fields, one
  // for the number and one for the key.
  Verifier(&GroupesEntete::FormaterGroupe1213,
           {{"salarie", prescrit, "1213 75123456|7|07|200601120000|ORD1|1000123456|7|75000000000001"},
            {"RPPS vide", [&](Poste& p) {
               prescrit(p);
               p.f().rppsprescripteur.clear();
             }, "1213 75123456|7|07|200601120000|ORD1|||75000000000001"}});
  // The content is the same as in 1213 for the same prescription; what differs is the condition,
  // since nothing is appended until prescripteurbenevole is set.
  Verifier(&GroupesEntete::FormaterGroupe1214,
           {{"pas benevole", prescrit, ""},
            {"benevole", [&](Poste& p) {
               prescrit(p);
               p.f().prescripteurbenevole = true;
             }, "1214 75123456|7|07|200601120000|ORD1|1000123456|7|75000000000001"}});
  Verifier(&GroupesEntete::FormaterGroupe1220,
           {{"pas d'arret", nullptr, ""},
            {"trois jours", [](Poste& p) {
               p.f().atnbjours = QStringLiteral("3");
               p.f().atdatefin = QStringLiteral("12/02/2006");
             }, "1220 3|200602120000"}});
}

TEST(GroupesEntete, Groupe1310) {
  Verifier(&GroupesEntete::FormaterGroupe1310,
           {{"carte", nullptr, "1310 01|751|0031|751|000"},
            {"centre 31 au regime 03", [](Poste& p) {
               // The centre is brought to four digits in a way that depends on the regime: 31
               // under regime 03 becomes 0310, with the zero added after it, while the card's
               // centre under regime 01 reads 0031. A full 1234 is kept and letters give 0000.
               p.ctx().cartes.vitale.assure.regime = QStringLiteral("03");
               p.ctx().cartes.vitale.assure.centre = QStringLiteral("31");
             }, "1310 03|751|0310|751|000"},
            {"centre 1234", [](Poste& p) { p.ctx().cartes.vitale.assure.centre = QStringLiteral("1234"); },
             "1310 01|751|1234|751|000"},
            {"centre non numerique", [](Poste& p) { p.ctx().cartes.vitale.assure.centre = QStringLiteral("AB"); },
             "1310 01|751|0000|751|000"},
            {"soins gratuits", [](Poste& p) {
               // Free care replaces the card's codes in the group with the fixed set 08, 835,
               // 0300. The flag on the sheet and the check box on the form are both set here.
               p.f().smgfse = QStringLiteral("O");
               p.form.CheckSMG = true;
             }, "1310 08|835|0300|835|000"},
            {"assureur AT identique a la carte", [](Poste& p) {
               // The typed regime is "1" and the centre "31", without the card's leading zeros;
               // the group still carries the card's codes, 01, 751 and 0031.
               p.form.accidenttravail = true;
               p.form.regacc = QStringLiteral("1");
               p.form.caisseacc = QStringLiteral("751");
               p.form.centacc = QStringLiteral("31");
             }, "1310 01|751|0031|751|000"}});

  // Free care without a beneficiary: the card's codes, status -1.
  Poste p;
  p.f().smgfse = QStringLiteral("O");
  p.form.CheckSMG = true;
  // This is what separates the block from the free care case in the table above: without a
  // beneficiary the codes 08 and 835 are not substituted. The group is still appended, and the
  // status reports the failure.
  p.ctx().cartes.benec = 0;
  qint16 statut = 0;
  EXPECT_EQ(p.construire(&GroupesEntete::FormaterGroupe1310, &statut), QStringLiteral("1310 01|751|0031|751|000"));
  EXPECT_EQ(statut, -1);
}

TEST(GroupesEntete, Groupe1310AvecUnAssureurATSaisiRendLesCodesDeLaCarte) {
  struct CasAT {
    const char* fsevalid;
    const char* regime;
    const char* caisse;
    bool recalcul;
  };
  // With fsevalid at O, an empty regime or a caisse of 000 prevents the recalculation. With N, the
  // recalculation takes place even though the caisse is empty.
  const CasAT cas[] = {{"O", "2", "352", true}, {"O", "", "352", false}, {"O", "2", "000", false},
                       {"N", "2", "", true}};
  for (const CasAT& c : cas) {
    Poste p;
    p.f().ident.fsevalid = QString::fromLatin1(c.fsevalid);
    p.form.accidenttravail = true;
    p.form.regacc = QString::fromLatin1(c.regime);
    p.form.caisseacc = QString::fromLatin1(c.caisse);
    p.form.centacc = QStringLiteral("3491");
    const QString serie = p.construire(&GroupesEntete::FormaterGroupe1310);
    EXPECT_EQ(p.services.appelsRCC, c.recalcul ? 1 : 0) << c.regime << "/" << c.caisse;
    if (c.recalcul) {
      // The service must see the typed codes, not the card's: regime 2 arrives as 02, followed by
      // the caisse as typed and centre 3491. In the last case the caisse is empty and the text is
      // 02//3491.
      EXPECT_EQ(p.services.regimeVuParRCC, QStringLiteral("02/") + c.caisse + QStringLiteral("/3491"));
    }
    // The group carries the typed insurer; the card's codes are back.
    EXPECT_TRUE(serie.startsWith(QStringLiteral("1310 ") + FormatMotif(QString::fromLatin1(c.regime), "00") + u'|'))
        << serie.toStdString();
    const AssureVitale& a = p.ctx().cartes.vitale.assure;
    // Joining regime 01, caisse 751 and centre 0031 checks all three in one comparison. If the
    // builder left the typed codes behind, the groups built afterwards from the card data would
    // carry the wrong insurer.
    EXPECT_EQ(a.regime + a.caisse + a.centre, QStringLiteral("017510031"));
  }
  // Not in TLA mode.
  Poste p;
  // The mode alone makes the builder ignore the typed insurer: the same regime and caisse as in
  // the first case above change nothing, and the service is not called.
  p.form.mdfse = 4;
  p.form.accidenttravail = true;
  p.form.regacc = QStringLiteral("2");
  p.form.caisseacc = QStringLiteral("352");
  EXPECT_EQ(p.construire(&GroupesEntete::FormaterGroupe1310), QStringLiteral("1310 01|751|0031|751|000"));
  EXPECT_EQ(p.services.appelsRCC, 0);
}

TEST(GroupesEntete, Groupe1321) {
  // The contract type is two null characters, which stands for a value never assigned. The cases
  // that follow show it becoming 89 with modegestion 1 and 99 with modegestion 2.
  auto cmu = [](Poste& p) {
    p.f().topcmu = true;
    p.f().cc.typecontrat = QString(2, QChar(0));
    p.f().cc.modegestion = 1;
  };
  Verifier(&GroupesEntete::FormaterGroupe1321,
           {{"disposition 2, jamais assigne: 00", [](Poste& p) {
               // Two null characters in the contract type must give 00, and the null character in
               // piecejustif a blank. The member number is raised to capitals and padded to eight
               // characters: ab12 gives "AB12    ".
               p.f().cc.typecontrat = QString(2, QChar(0));
               p.f().cc.piecejustif = QString(QChar(0));
               p.f().cc.noadherent = QStringLiteral("ab12");
             }, "1321 00|30123456|AB12    |                |  H1||99|  |||   ||"},
            {"CMU gestion unique: 89 et M", cmu, "1321 89|         M|        |                |  H1||99||||||"},
            {"CMU gestion separee, transfert", [&](Poste& p) {
               cmu(p);
               p.f().cc.modegestion = 2;
               p.reglages.transfertversoct = 1;
             }, "1321 99|30123456|        |                |  H1||99|  |||   ||"},
            {"sortant de CMU: le type du contrat reste", [&](Poste& p) {
               cmu(p);
               p.f().cc.typecontrat = QStringLiteral("01");
               // With this flag the type 01 held by the sheet survives, where topcmu would
               // otherwise impose 89. The rest of the group is the same as under single
               // management.
               p.ctx().complementaires.cmu.cmusortant = true;
             }, "1321 01|         M|        |                |  H1||99||||||"},
            {"indicateurs 1NT6", [](Poste& p) {
               // The indicator field is read by position: 1 comes from piecejustif and N from
               // nonaccordAMO, and the case's other settings turn the usual H1 into T6. Trimming
               // differs by field: the EDI contract and the domain lose their outer blanks, while
               // the host keeps its trailing one.
               p.f().cc.piecejustif = QStringLiteral("1");
               p.f().cc.nonaccordAMO = QStringLiteral("N");
               p.f().tpcomp = QStringLiteral("O");
               p.form.dressfse = true;
               p.f().cc.typecontrat = QStringLiteral("5");
               p.f().cc.modegestion = 2;
               p.f().cc.contratEDI = QStringLiteral(" EDI1 ");
               p.f().cc.Routage = QStringLiteral("RT");
               p.f().cc.domaine = QStringLiteral(" dom.fr ");
               p.f().cc.indictrt = QStringLiteral("12");
               p.f().cc.hote = QStringLiteral("H1 ");
               p.f().cc.identifiantassureAMC = QStringLiteral("12345          ");
             }, "1321 05|30123456|        |                |1NT6|EDI1|99|RT|dom.fr|12|H1 |12345          |"},
            {"tiers payant coordonne en disposition 2", [](Poste& p) {
               // Coordination overrides modegestion 2: the number field holds M as under single
               // management. The routing, member number and insured identifier set here are all
               // dropped, and the processing indicator is 62 instead of the sheet's value.
               p.f().tpcoordonne = true;
               p.f().cc.modegestion = 2;
               p.f().cc.Routage = QStringLiteral("RT");
               p.f().cc.noadherent = QStringLiteral("AB12");
               p.f().cc.identifiantassureAMC = QStringLiteral("12345");
             }, "1321 00|         M||                |  H1||99|||62|||"},
            {"disposition 0, carte lue", [](Poste& p) {
               // With the card read, the member number comes from the form (x9 gives "X9      ")
               // and the identifier is padded on the left with zeros to 15 digits. The host keeps
               // its trailing blank and the indicator field is empty.
               p.ctx().cartes.positions.dispositionvitale = 0;
               p.form.noadh = QStringLiteral("x9");
               p.f().cc.identifiantassureAMC = QStringLiteral("12345");
               p.f().cc.hote = QStringLiteral("H1 ");
             }, "1321 00|30123456|X9      ||||99|  |||H1 |000000000012345|"},
            {"disposition 0, carte non lue", [](Poste& p) {
               // The same identifier and host are written differently when the card was not read:
               // 12345 is padded on the right with blanks, the host is trimmed, and the indicator
               // field is filled again.
               p.ctx().cartes.positions.dispositionvitale = 0;
               p.ctx().cartes.vitalelue = false;
               p.f().cc.identifiantassureAMC = QStringLiteral("12345");
               p.f().cc.hote = QStringLiteral("H1 ");
             }, "1321 00|30123456|        |                |  H1||99|  |||H1|12345          |"}});

  // The CMU contract type stays in the sheet.
  Poste p;
  cmu(p);
  p.construire(&GroupesEntete::FormaterGroupe1321);
  EXPECT_EQ(p.f().cc.typecontrat, QStringLiteral("89"));
}

TEST(GroupesEntete, Groupes1322Et1330) {
  // The caption of the TopM box decides the letter, not its value: TOPR gives R and the default
  // caption gives M.
  Verifier(&GroupesEntete::FormaterGroupe1322,
           {{"TMut", nullptr, "1322 M"},
            {"TOPR", [](Poste& p) { p.form.legendeTopM = QStringLiteral("TOPR"); }, "1322 R"}});
  Verifier(&GroupesEntete::FormaterGroupe1330,
           {{"convention jamais posee", [](Poste& p) { p.f().cc.typeconvention = QString(2, QChar(0)); },
             "1330 |01011              |"},
            {"filtres", [](Poste& p) {
               // The two filters treat an unaccepted character differently. In the secondary
               // criterion the question mark becomes X and nulls become blanks, so the nine
               // positions hold. In the return norm it is removed, so 1?2 shrinks to 12.
               p.f().cc.typeconvention = QStringLiteral("CV");
               p.f().cc.criteresecondaire = QStringLiteral("AB?") + QString(6, QChar(0));
               p.f().cc.normeretour = QStringLiteral("1?2");
             }, "1330 |01011CVABX      12|"},
            {"operateur de reglement", [](Poste& p) { p.f().cc.operateurreglement = QStringLiteral(" OPR1 "); },
             "1330 OPR1|01011              |"},
            {"convention, gestion unique", [](Poste& p) {
               // With this convention number the first field depends on modegestion: 1 takes the
               // AMC number, 2 takes the contract. Both are raised to capitals, so amc77 gives
               // AMC77 and ct1 gives CT1.
               p.ctx().complementaires.numeroconvention = 4;
               p.f().cc.modegestion = 1;
               p.f().cc.noamc = QStringLiteral("amc77");
             }, "1330 AMC77|01011              |"},
            {"convention, gestion separee", [](Poste& p) {
               p.ctx().complementaires.numeroconvention = 4;
               p.f().cc.modegestion = 2;
               p.f().cc.contrat = QStringLiteral("ct1");
             }, "1330 CT1|01011              |"}});
  EXPECT_EQ(FiltrerCritereSecondaire(QStringLiteral("AB?") + QString(6, QChar(0))), QStringLiteral("ABX      "));
  EXPECT_EQ(FiltrerNormeRetour(QStringLiteral("1?2")), QStringLiteral("12"));
}

TEST(GroupesEntete, Groupe1410) {
  struct CasTP {
    const char* amo;
    const char* comp;
    std::function<void(Poste&)> preparer;
    const char* code;
  };
  // Without AMO tiers payant, a complementary part gives 4 unless a DRE or dressfse covers it,
  // which brings the code back to 1. With both parts, modegestion 1 gives 3 and 2 gives 2, but
  // coordination raises the latter to 3. Regimes 04 and 07 with Check3 give 5.
  const CasTP cas[] = {
      {"N", "N", nullptr, "1"},
      {"N", "O", [](Poste& p) { p.form.DRE = true; }, "1"},
      {"N", "O", [](Poste& p) { p.form.dressfse = true; }, "1"},
      {"N", "O", nullptr, "4"},
      {"O", "N", [](Poste& p) {
         p.ctx().cartes.vitale.assure.regime = QStringLiteral("04");
         p.form.Check3 = true;
       }, "5"},
      {"O", "N", nullptr, "2"},
      {"O", "O", nullptr, "4"},
      {"O", "O", [](Poste& p) {
         p.ctx().feuille.totalcomplementaire = Montant::DepuisTexte(QStringLiteral("5"));
         p.ctx().cartes.vitale.assure.regime = QStringLiteral("07");
         p.form.Check3 = true;
       }, "5"},
      {"O", "O", [](Poste& p) {
         p.ctx().feuille.totalcomplementaire = Montant::DepuisTexte(QStringLiteral("5"));
         p.f().cc.modegestion = 1;
       }, "3"},
      {"O", "O", [](Poste& p) {
         p.ctx().feuille.totalcomplementaire = Montant::DepuisTexte(QStringLiteral("5"));
         p.f().cc.modegestion = 2;
       }, "2"},
      {"O", "O", [](Poste& p) {
         p.ctx().feuille.totalcomplementaire = Montant::DepuisTexte(QStringLiteral("5"));
         p.f().cc.modegestion = 2;
         p.f().tpcoordonne = true;
       }, "3"},
      {"O", "O", [](Poste& p) {
         // No complementary total is set here, unlike in the cases just above, and the code is
         // still 2: with CASAME the choice does not wait for an amount.
         p.form.CASAME = true;
         p.f().cc.modegestion = 2;
       }, "2"},
  };
  for (const CasTP& c : cas) {
    Poste p;
    p.f().tpamo = QString::fromLatin1(c.amo);
    p.f().tpcomp = QString::fromLatin1(c.comp);
    if (c.preparer) c.preparer(p);
    EXPECT_EQ(p.construire(&GroupesEntete::FormaterGroupe1410), QStringLiteral("1410 ") + c.code + u'|')
        << c.amo << c.comp << c.code;
    // The first cases also bill without tiers payant and must stay silent; the warning tested
    // below appears on a Poste that also sets decavf, mtdu and encoursagrement.
    EXPECT_TRUE(p.boites.questions().empty());
  }

  // Advance of costs; the warning of a sheet without tiers payant, each time.
  Poste p;
  p.f().tpamo = QStringLiteral("N");
  p.form.decavf = true;
  p.f().mtdu = Montant::DepuisTexte(QStringLiteral("25"));
  p.reglages.encoursagrement = 1;
  EXPECT_EQ(p.construire(&GroupesEntete::FormaterGroupe1410), QStringLiteral("1410 1|O"));
  p.construire(&GroupesEntete::FormaterGroupe1410);
  // Two builds give two boxes, so the warning is not remembered from one invoice to the next.
  // ASSERT protects the indexed read that follows.
  ASSERT_EQ(p.boites.questions().size(), 2u);
  EXPECT_EQ(p.boites.questions()[0].texte, QStringLiteral("Attention fse sans tiers payant !!!! "));
  p.reglages.messagetp = 0;
  p.construire(&GroupesEntete::FormaterGroupe1410);
  // The count stays at 2 after a third build: messagetp at 0 silences the warning.
  EXPECT_EQ(p.boites.questions().size(), 2u);
}

TEST(GroupesEntete, Groupes1420Et1440Et1450) {
  Verifier(&GroupesEntete::FormaterGroupe1420,
           {{"securisee, rien de choisi", [](Poste& p) { p.f().ident.fsevalid = QStringLiteral("N"); }, ""},
            {"soins gratuits sans nature", [](Poste& p) { p.f().smgfse = QStringLiteral("O"); }, "1420 1|200301120000|"},
            {"carte assure d'origine 5", [](Poste& p) {
               // The origin is padded to three digits, 5 giving 005, and goes with choice 2 of the
               // list. The next case keeps the same origin under choice 1, and the field comes out
               // empty.
               p.f().ident.fsevalid = QStringLiteral("N");
               p.form.indexCombonpj = 2;
               p.form.donneeCombonpj = 2;
               p.form.origpj = QStringLiteral("5");
             }, "1420 2|200301120000|005"},
            {"AttCMU", [](Poste& p) {
               p.f().ident.fsevalid = QStringLiteral("N");
               p.form.indexCombonpj = 1;
               p.form.donneeCombonpj = 1;
               p.form.origpj = QStringLiteral("5");
               // Dates are read day first, and single digits are accepted: 3/4/2026 is 3 April,
               // 202604030000.
               p.form.datepj = QStringLiteral("3/4/2026");
             }, "1420 1|202604030000|"}});
  // The code lists count from 1: slot 0 is a filler and nb excludes it. One code therefore means
  // nb = 1 and two elements, and without the filler the builder would miss the first code.
  auto forcages = [](Poste& p, QStringList amo, QStringList amc) {
    p.f().forcageFACAMO.nb = static_cast<int>(amo.size());
    p.f().forcageFACAMO.elements = QStringList{QString()} + amo;
    p.f().forcageFACAMC.nb = static_cast<int>(amc.size());
    p.f().forcageFACAMC.elements = QStringList{QString()} + amc;
  };
  // A side without codes is written as a blank, not as an empty field. When the version cannot be
  // read the group is still appended, with its last field empty.
  Verifier(&GroupesEntete::FormaterGroupe1440,
           {{"AMC seul", [&](Poste& p) { forcages(p, {}, {"C"}); }, "1440  |C|4100"},
            {"AMO, version illisible", [&](Poste& p) {
               forcages(p, {"T"}, {});
               p.services.codeSRT = 3;
             }, "1440 T| |"}});

  // 1450: read once, kept for the next FSE of the sheet.
  Poste p;
  EXPECT_EQ(p.construire(&GroupesEntete::FormaterGroupe1450), QStringLiteral("1450 S|0205"));
  EXPECT_EQ(p.f().STSidentModule + p.f().STSversionModule, QStringLiteral("S0205"));
  // The service now answers differently, so an unchanged group together with a single call proves
  // that the identifier and version come from the sheet and not from a new read.
  p.services.identSTS = QStringLiteral("Q");
  EXPECT_EQ(p.construire(&GroupesEntete::FormaterGroupe1450), QStringLiteral("1450 S|0205"));
  EXPECT_EQ(p.services.appelsSTS, 1);

  Poste echec;
  // A failed read still appends the group with both fields empty, then reports through the status
  // and a message. The status starts at 0 so that -1 can only have been written by the build.
  echec.services.codeSTS = -12;
  qint16 statut = 0;
  EXPECT_EQ(echec.construire(&GroupesEntete::FormaterGroupe1450, &statut), QStringLiteral("1450 |"));
  EXPECT_EQ(statut, -1);
  ASSERT_EQ(echec.boites.questions().size(), 1u);
  EXPECT_EQ(echec.boites.questions()[0].texte, QStringLiteral("Impossible de lire la version des STS pour la structure 1450"));
}

TEST(GroupesEntete, GroupesDeNatureDAssurance) {
  // All four builders run on each case, so the single expected line also proves that the other
  // three append nothing. The series is emptied first so that it holds their output alone.
  auto tous = [](Poste& p) {
    p.ctx().factures.fsessv.Reinitialiser();
    GroupesEntete g = p.constructeur();
    g.FormaterGroupe1511();
    g.FormaterGroupe1512();
    g.FormaterGroupe1513();
    g.FormaterGroupe1515();
    p.appliquerMarques();
    return p.Serie();
  };
  struct CasNature {
    const char* nom;
    std::function<void(Poste&)> preparer;
    const char* attendu;
  };
  // A missing date is not handled alike everywhere: maternity still gives 1512 with an empty
  // field, while a work accident without a date appends nothing, not even 1511.
  const CasNature cas[] = {
      {"maladie", nullptr, "1511 |"},
      {"accident de droit commun", [](Poste& p) {
         p.f().accfse = QStringLiteral("O");
         p.f().dateaccmat = QStringLiteral("03/04/2006");
       }, "1511 200604030000|"},
      {"hors carte securisee: Alsace-Moselle", [](Poste& p) { p.f().ident.fsevalid = QStringLiteral("N"); }, "1511 |N"},
      {"maternite sans date", [](Poste& p) { p.f().matfse = QStringLiteral("O"); }, "1512 "},
      {"accident du travail date", [](Poste& p) {
         p.f().acctfse = QStringLiteral("O");
         p.f().dateaccmat = QStringLiteral("03/04/2006");
         p.f().noacc = QStringLiteral("12345678");
         p.f().cleacct = QStringLiteral("2");
       }, "1513 200604030000|12345678|2"},
      {"accident du travail sans date", [](Poste& p) { p.f().acctfse = QStringLiteral("O"); }, ""},
      {"soins gratuits 23,50", [](Poste& p) {
         // The amount is written in cents, so 23,50 gives 2350. A typed 0 is a real amount and is
         // written 0, whereas unreadable text leaves the field empty.
         p.f().smgfse = QStringLiteral("O");
         p.form.SMGMT = QStringLiteral("23,50");
         p.f().montantsmg = Montant::DepuisTexte(QStringLiteral("23,50"));
       }, "1515 2350"},
      {"soins gratuits 0", [](Poste& p) {
         p.f().smgfse = QStringLiteral("O");
         p.form.SMGMT = QStringLiteral("0");
       }, "1515 0"},
      {"soins gratuits montant illisible", [](Poste& p) {
         p.f().smgfse = QStringLiteral("O");
         p.form.SMGMT = QStringLiteral("abc");
       }, "1515 "},
  };
  for (const CasNature& c : cas) {
    Poste p;
    if (c.preparer) c.preparer(p);
    EXPECT_EQ(tous(p).toStdString(), std::string(c.attendu)) << c.nom;
  }
  // 1511 sets the indicator, secured mode leaves it alone.
  Poste p;
  p.f().ident.fsevalid = QStringLiteral("N");
  // Cleared beforehand so that the N found after the build can only come from the builder.
  p.ctx().cartes.regimealsacemoselle.clear();
  tous(p);
  EXPECT_EQ(p.ctx().cartes.regimealsacemoselle, QStringLiteral("N"));
  Poste q;
  // The indicator is set, yet the second field of 1511 stays empty: in secured mode the card's
  // value does not reach the group.
  q.ctx().cartes.regimealsacemoselle = QStringLiteral("O");
  EXPECT_EQ(tous(q), QStringLiteral("1511 |"));
}

TEST(GroupesEntete, OrdreEtConditionsDuJeu) {
  struct CasJeu {
    const char* nom;
    std::function<void(Poste&)> preparer;
    bool pourSTS;
    qint16 statut;
    const char* types;
  };
  // The expected text is the list of group numbers in the order they were appended. A status of -1
  // ends the set at the failing group, which remains in the series: 1310 is the last one without a
  // beneficiary, and 1450 when the STS cannot be read.
  const CasJeu cas[] = {
      {"medecin generaliste securise", nullptr, false, 1, "1110 1120 1130 1310 1410 1511"},
      {"sans beneficiaire: arret apres 1310", [](Poste& p) { p.ctx().cartes.benec = 0; }, false, -1,
       "1110 1120 1130 1310"},
      {"TMut et complementaire", [](Poste& p) {
         // 1322 needs the box and the complementary tiers payant, and takes its place between 1310
         // and 1410.
         p.f().tpcomp = QStringLiteral("O");
         p.form.TopM = true;
       }, false, 1, "1110 1120 1130 1310 1322 1410 1511"},
      {"DRE: 1321 et 1330, STS", [](Poste& p) {
         p.form.DRE = true;
         p.f().cc.modegestion = 2;
         p.ctx().cartes.praticien.utilisationSTS = true;
       }, false, 1, "1110 1120 1130 1310 1321 1330 1410 1450 1511"},
      {"pour les STS: jamais 1450", [](Poste& p) {
         // The sheet is the same as in the case before; only the destination changes, and that
         // removes 1450.
         p.form.DRE = true;
         p.f().cc.modegestion = 2;
         p.ctx().cartes.praticien.utilisationSTS = true;
       }, true, 1, "1110 1120 1130 1310 1321 1330 1410 1511"},
      {"STS illisible: arret apres 1450", [](Poste& p) {
         p.form.DRE = true;
         p.f().cc.modegestion = 2;
         p.ctx().cartes.praticien.utilisationSTS = true;
         p.services.codeSTS = 5;
       }, false, -1, "1110 1120 1130 1310 1321 1330 1410 1450"},
      {"gestion unique AME: pas de 1330", [](Poste& p) {
         p.form.DRE = true;
         p.f().cc.modegestion = 1;
         // Making the AME contract equal to the complementary's own number removes 1330 under
         // single management, while 1321 stays.
         p.reglages.contratAME = p.services.numeroComplementaire;
       }, false, 1, "1110 1120 1130 1310 1321 1410 1511"},
      {"categorie H sans date: aucune prescription", [](Poste& p) {
         p.ctx().cartes.praticien.categoriepraticien = QStringLiteral("H");
         p.f().idprescripteur = QStringLiteral("751234567");
       }, false, 1, "1110 1120 1130 1310 1410 1511"},
      {"serie: 1212, arret de travail 1220", [](Poste& p) {
         // An act in a series calls for 1212 even though no prescription date was given, and the
         // number of days is enough for 1220.
         p.form.actserie = true;
         p.f().atnbjours = QStringLiteral("2");
       }, false, 1, "1110 1120 1130 1212 1220 1310 1410 1511"},
      {"structure, NIR propre, parcours, forcage, soins gratuits", [](Poste& p) {
         // This case turns on many conditions at once to fix their relative order. Free care
         // brings in 1420 and ends the set with 1515 in place of 1511; 1180 comes from the care
         // path speciality together with the T153 code of the invoice's coverage.
         p.champSituation(5, QStringLiteral("75123456700011"));
         p.champSituation(7, QStringLiteral("CABINET"));
         p.ctx().cartes.vitale.benef[0].nircertifie = QStringLiteral("1850575123456");
         p.ctx().cartes.praticien.specialiteparcours = true;
         p.f().couvfse[1].codeT153 = 2;
         p.f().IPS = QStringLiteral("T");
         p.f().forcageFACAMO.nb = 1;
         p.f().forcageFACAMO.elements = QStringList{QString(), QStringLiteral("N")};
         p.f().smgfse = QStringLiteral("O");
       }, false, 1, "1110 1120 1130 1140 1160 1180 1310 1410 1420 1440 1515"},
      {"parcours sans code T153 de la FSE", [](Poste& p) {
         p.ctx().cartes.praticien.specialiteparcours = true;
         p.f().IPS = QStringLiteral("T");
       }, false, 1, "1110 1120 1130 1310 1410 1511"},
      {"parcours pour les STS, urgence", [](Poste& p) {
         // For the STS, 1180 is built from the choice made in the form's list, without the T153
         // code that the invoice itself requires.
         p.ctx().cartes.praticien.specialiteparcours = true;
         p.form.listmt = QStringLiteral("Urgence - U");
       }, true, 1, "1110 1120 1130 1180 1310 1410 1511"},
  };
  for (const CasJeu& c : cas) {
    Poste p;
    if (c.preparer) c.preparer(p);
    EXPECT_EQ(p.entete(c.pourSTS), c.statut) << c.nom;
    EXPECT_EQ(p.types().toStdString(), std::string(c.types)) << c.nom;
  }
}

TEST(GroupesEntete, UnPrescripteurVideRecoitLeNumeroDuPraticien) {
  Poste p;
  // A date without a prescriber makes the practitioner the prescriber. The sheet receives the
  // identifier and key joined, 999000114, which 1211 then splits again into 99900011|4.
  p.f().datpres = QStringLiteral("12/01/2006");
  EXPECT_EQ(p.entete(), 1);
  EXPECT_EQ(p.f().idprescripteur, QStringLiteral("999000114"));
  EXPECT_TRUE(p.Serie().contains(QStringLiteral("1211 99900011|4|200601120000|")));
}

TEST(GroupesEntete, AucunNulNAtteintUnGroupe) {
  Poste p;
  p.form.DRE = true;
  sheet::complemebtairemutuelle& cc = p.f().cc;
  // Each field keeps its length and has its characters replaced by nulls, which imitates
  // fixed-width values never assigned; an empty field stays empty. DRE is set above because it
  // brings in 1321, which reads many of them.
  for (QString* t : {&cc.typecontrat, &cc.contratEDI, &cc.noadherent, &cc.identifiantassureAMC, &cc.indictrt, &cc.Routage,
                     &cc.hote, &cc.domaine, &cc.piecejustif, &cc.nonaccordAMO, &cc.typeconvention,
                     &cc.criteresecondaire, &cc.normeretour, &cc.referencejustif, &cc.operateurreglement})
    *t = QString(t->size(), QChar(0));
  p.f().IPS = QString(QChar(0));
  EXPECT_EQ(p.entete(), 1);
  // The bytes of the groups themselves are inspected, not the printed series, so a null cannot
  // hide behind the way the text is displayed.
  for (const SSVbloc& g : p.ctx().factures.fsessv.groupes())
    for (const QByteArray& c : g.champ) EXPECT_FALSE(c.contains('\0')) << g.typegroupe;
}

TEST(GroupesEntete, LectureDuFormulaire) {
  caresheet::ModeleFormsoin m;
  // For an array of option buttons the form reading returns the index of the button that is on,
  // not its value: mdfse(2) at 1 gives 2.
  m.definirValeur(QStringLiteral("mdfse(2)"), 1);
  m.definirValeur(QStringLiteral("signature140(2)"), 1);
  m.definirValeur(QStringLiteral("DRE"), 1);
  m.definirValeur(QStringLiteral("Check1(1)"), 1);
  m.definirTexte(QStringLiteral("regacc"), QStringLiteral("2"));
  m.definirLegende(QStringLiteral("TopM"), QStringLiteral("TOPR"));
  // The entry is added after those the list already has, and choosing index 3 must return its
  // data, 4. Index and data are separate values, and the groups need both.
  m.ajouterElement(QStringLiteral("Combonpj"), QStringLiteral("Carte Vitale"), 4);
  m.definirIndex(QStringLiteral("Combonpj"), 3);
  const FormulaireFacture f = LireFormulaireFacture(caresheet::LireFormsoin(m));
  EXPECT_EQ(f.mdfse, 2);
  EXPECT_EQ(f.signature140, 2);
  EXPECT_TRUE(f.DRE);
  // DRE and dressfse are distinct controls; setting the first must not switch on the second.
  EXPECT_FALSE(f.dressfse);
  EXPECT_TRUE(f.accidenttravail);
  EXPECT_EQ(f.regacc, QStringLiteral("2"));
  EXPECT_EQ(f.legendeTopM, QStringLiteral("TOPR"));
  EXPECT_EQ(f.indexCombonpj, 3);
  EXPECT_EQ(f.donneeCombonpj, 4);
  // Nothing above sets this date: it is the form's initial text, and the same date appears as
  // 200301120000 in the 1420 cases.
  EXPECT_EQ(f.datepj, QStringLiteral("12/01/2003"));
}

// A date's group text is Qt's yyyyMMdd followed by 0000, whatever the year.
TEST(GroupesEntete, LaDateDUnGroupeCommeQtLaFormate) {
  // The years cover the cases where padding could go wrong: one to three digits, which need zeros
  // in front, five digits, and negative years, where the sign precedes the padded number. Qt's own
  // formatting is the reference.
  const QDate dates[] = {QDate(1, 1, 1),     QDate(9, 2, 3),      QDate(999, 12, 31), QDate(2026, 3, 1),
                         QDate(2024, 2, 29), QDate(9999, 12, 31), QDate(10000, 1, 1), QDate(-1, 6, 15),
                         QDate(-2026, 1, 9)};
  for (const QDate& d : dates)
    EXPECT_EQ(DateGroupe(d), d.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("0000")) << d.year();
  EXPECT_EQ(DateGroupe(QDate(2026, 3, 1)), QStringLiteral("202603010000"));
  // A null date gives an empty text, not a lone 0000, which is what appending the suffix to Qt's
  // empty result would produce. It is therefore checked outside the loop.
  EXPECT_EQ(DateGroupe(QDate()), QString());
  EXPECT_EQ(DateGroupe(QStringLiteral("01/03/2026")), QStringLiteral("202603010000"));
}
