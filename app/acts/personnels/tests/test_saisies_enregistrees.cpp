// test-servers: postgres
// Saved entries on SQLite and PostgreSQL: recorded from a line's slots,
// replayed into another line (slots, text, coding of the forced data), and
// the round trip of the two.
#include "acts/personnels/saisies_enregistrees.h"

#include "acts/personnels/tests/personnels_test.h"
#include "caresheet/saisie_actes.h"
#include "common/journal.h"
#include "velorand/utf8_qt.h"

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;
using velorand::data::Moteur;

namespace {

// entree writes rows straight into the tables, so a replay can be tested without relying on the
// recording code and with column values that recording would not produce.
class SaisiesEnregistrees : public AvecActesPersonnelsMoteurs {
 protected:
  QList<LigneSaisie> lignes(qint64 id) { return LignesSaisie(*ctx->bases, id); }
  // An entry written directly: its lines' columns given, the others Null.
  qint64 entree(const QList<LigneSaisie>& ls) {
    QSqlQuery q = sql(N("insert into CCAM_Saisie (idps, libelle) values (20, 'Essai') returning id"));
    q.next();
    const qint64 id = q.value(0).toLongLong();
    int i = 1;
    // Taken by copy because idligne is added to it; the numbers 1, 2, 3 follow the list, which
    // makes the list order the replay order.
    for (LigneSaisie l : ls) {
      l.insert(N("idligne"), i++);
      // Names and values are collected in the same loop, so they stay paired whatever order the
      // hash is walked in. A line with acte and qd gives four columns, idsaisie and idligne
      // included, and four question marks. Columns not named are left Null, which lets a test
      // check how the replay reads a missing value.
      QStringList c{N("idsaisie")};
      QVariantList v{id};
      for (auto it = l.begin(); it != l.end(); ++it) c << it.key(), v << it.value();
      sql(N("insert into CCAM_SaisieLigne (%1) values (%2)")
              .arg(c.join(N(", ")), QStringList(c.size(), N("?")).join(N(", "))),
          v);
    }
    return id;
  }
};

TEST_P(SaisiesEnregistrees, DeuxActesEnPlaces3Et7DonnentLesLignes1Et2EtLeResteEstDuTexteTape) {
  sheet::prestation_facturee& c = ngap(3, N("C"), 2500);
  // Justification 3 is recorded as "3" alone, without the five flags.
  c.codjustif = 3;
  sheet::prestation_facturee& a = ccam(7, N("AAAA001"), 1283);
  // Modifiers sit from index 1 and are stored as four characters padded with blanks: F and U give
  // "FU  ", and the first act, which has none, gives four blanks.
  a.modCCAM.modAMO[1] = N("F");
  a.modCCAM.modAMO[2] = N("U");
  a.codjustifCCAM = N("4");
  // Flag 0 is set, so the code starts with the justification 4; flags 1 to 5 then read N, O, N, N,
  // N, which gives "4NONNN".
  a.donneeforcee = {true, false, true, false, false, false};
  // The elements count from index 1, so nb is 2 for A and B and the stored text is "AB".
  a.forcageacteNGAP.elements = {QString(), N("A"), N("B")};
  a.forcageacteNGAP.nb = 2;
  ligne(0, N("C+AAAA001+K5"), {3, 7});
  const qint64 id = EnregistrerSaisie(*ctx, 20, 0, N("C+AAAA001+K5"), N("Consultation"));
  ASSERT_GT(id, 0);
  const QList<LigneSaisie> l = lignes(id);
  ASSERT_EQ(l.size(), 3);
  EXPECT_EQ(l[0].value(N("idligne")).toInt(), 1);
  EXPECT_EQ(l[0].value(N("acte")).toString(), N("C"));
  EXPECT_EQ(l[0].value(N("donneeforcee")).toString(), N("3"));
  // An NGAP act must be stored without a regroupement, since that column decides at replay whether
  // a line is CCAM or NGAP.
  EXPECT_TRUE(l[0].value(N("regroupement")).isNull());
  EXPECT_EQ(l[0].value(N("modAMO")).toString(), N("    "));
  EXPECT_DOUBLE_EQ(l[0].value(N("montantpaye")).toDouble(), 25.0);
  EXPECT_EQ(l[1].value(N("acte")).toString(), N("AAAA001"));
  EXPECT_EQ(l[1].value(N("modAMO")).toString(), N("FU  "));
  EXPECT_EQ(l[1].value(N("regroupement")).toString(), N("ADE"));
  EXPECT_EQ(l[1].value(N("donneeforcee")).toString(), N("4NONNN"));
  EXPECT_EQ(l[1].value(N("forcageacteNGAP")).toString(), N("AB"));
  // The third part has no slot: the typed text with the defaults.
  EXPECT_EQ(l[2].value(N("acte")).toString(), N("K5"));
  EXPECT_EQ(l[2].value(N("donneeforcee")).toString(), N("NNNNNN"));
  EXPECT_EQ(l[2].value(N("activite")).toString(), N("1"));
  EXPECT_FLOAT_EQ(l[2].value(N("qte")).toFloat(), 1.f);
  EXPECT_EQ(compter(N("select count(*) from CCAM_Saisie where idps = 20 and libelle = 'Consultation'")), 1);
  // Recording twice: two entries, two ids.
  EXPECT_NE(EnregistrerSaisie(*ctx, 20, 0, N("C+AAAA001+K5"), N("Consultation")), id);
}

TEST_P(SaisiesEnregistrees, AuDelaDesPlacesDUneLigneRienNEstEnregistre) {
  QStringList parties;
  // One part above the limit, on a line without slots: the refusal depends on the number of parts
  // in the text alone.
  for (int i = 0; i < MaxPartiesSaisie + 1; ++i) parties << N("C");
  ligne(0, parties.join(u'+'), {});
  EXPECT_EQ(EnregistrerSaisie(*ctx, 20, 0, parties.join(u'+'), N("Trop")), 0);
  const QStringList b = Boites();
  ASSERT_EQ(b.size(), 1);
  EXPECT_TRUE(b[0].contains(N("au plus 202"))) << b[0].toStdString();
  // The refusal must leave no entry header behind, not just return 0.
  EXPECT_EQ(compter(N("select count(*) from CCAM_Saisie")), 0);
}

// Replays an entry longer than the line it replaces, while another line holds the slot next to it.
// This covers slot reuse, the reset of the line's own fields and the decoding of both kinds of
// act.
TEST_P(SaisiesEnregistrees, TroisLignesRejoueesSurUneLigneDeDeuxActes) {
  ngap(1, N("C"), 2500);
  ngap(2, N("K"), 1000);
  ngap(3, N("V"), 3000);  // another line's act
  ligne(1, N("V"), {3});
  sheet::lignesaisie& l = ligne(0, N("C+K"), {1, 2});
  // Left over from the old acts: ordo and the executing practitioner must be emptied by the
  // replay, while ald must take the sheet's value set below.
  l.ordo = N("O");
  l.executantligne.numident = N("12345678");
  ctx->feuille.facfse.aldfse = N("O");
  // A picked price the replay must drop; the emptied list still holds one element, hence the size
  // of 1 expected further down.
  caresheet::AjouterPrixPresta(ctx->feuille.saisieactes, N("AAAA001"), Decimal::Entier(30));
  const qint64 id = entree({{{N("acte"), N("AMI")},
                             {N("qte"), 2.f},
                             {N("coefficient"), 1.5f},
                             {N("diviseur"), 2.f},
                             {N("donneeforcee"), N("3")},
                             {N("montantpaye"), 12.5}},
                            {{N("acte"), N("AAAA001")},
                             {N("regroupement"), N("ADE")},
                             {N("modAMO"), N("FM")},
                             {N("donneeforcee"), N("0ONNNN")},
                             {N("activite"), N("1")},
                             {N("phasetraitement"), N("0")},
                             {N("qte"), 3.f}},
                            {{N("acte"), N("BBBB002")},
                             {N("qte"), 1.f},
                             {N("coefficient"), 1.f},
                             {N("diviseur"), 1.f},
                             {N("donneeforcee"), N("N")}}});
  ASSERT_TRUE(AppliquerSaisie(*ctx, 0, id, false));
  // The CCAM act shows its code alone although its row holds quantity 3. The NGAP act shows
  // quantity 2, coefficient 1.5 and divisor 2, and values of 1 are left out.
  EXPECT_EQ(l.prestasaisie, N("2AMI1.5/2+AAAA001+BBBB002"));
  EXPECT_EQ(l.prestfac[0], 1);
  EXPECT_EQ(l.prestfac[1], 2);
  // Slots 1 and 2 are freed and taken again; slot 3 belongs to the other line, so the third act
  // goes to 4.
  EXPECT_EQ(l.prestfac[2], 4);
  EXPECT_EQ(l.prestfac[3], 0);
  EXPECT_TRUE(l.ordo.isEmpty());
  EXPECT_TRUE(l.executantligne.numident.isEmpty());
  EXPECT_EQ(l.ald, N("O"));
  EXPECT_EQ(ctx->feuille.saisieactes.SP_PrixPresta.size(), 1);
  const auto& p = ctx->feuille.facfse.prest;
  // NGAP "3": justification 3, not forced.
  EXPECT_FALSE(p[1].prestaCCAM);
  EXPECT_EQ(p[1].codjustif, 3);
  EXPECT_FALSE(p[1].donneeforcee[0]);
  EXPECT_EQ(p[1].quantite, Decimal::Entier(2));
  // 15 with one decimal, that is 1.5.
  EXPECT_EQ(p[1].coefficient, Decimal(15, 1));
  EXPECT_EQ(p[1].montantpaye, Montant::DepuisCentimes(1250));
  // CCAM "0ONNNN": justification "0", rate 70, flags 0 and 1; quantity 1 whatever the row; modifier types looked up.
  EXPECT_TRUE(p[2].prestaCCAM);
  EXPECT_EQ(p[2].codjustifCCAM, N("0"));
  EXPECT_EQ(p[2].tauxremb, 70);
  EXPECT_TRUE(p[2].donneeforcee[0]);
  EXPECT_TRUE(p[2].donneeforcee[1]);
  EXPECT_FALSE(p[2].donneeforcee[2]);
  EXPECT_EQ(p[2].quantite, Decimal::Entier(1));
  // The stored "FM" is spread one character per index, starting at 1. The matching modAMC entries
  // come from the reference, which gives F for F and T for M.
  EXPECT_EQ(p[2].modCCAM.modAMO[1], N("F"));
  EXPECT_EQ(p[2].modCCAM.modAMO[2], N("M"));
  EXPECT_EQ(p[2].modCCAM.modAMC[1], N("F"));
  EXPECT_EQ(p[2].modCCAM.modAMC[2], N("T"));
  // A CCAM code with a blank regroupement is replayed as NGAP.
  EXPECT_FALSE(p[4].prestaCCAM);
  EXPECT_EQ(p[4].presta, N("BBBB002"));
  // The other line's slot untouched.
  EXPECT_EQ(p[3].presta, N("V"));
}

TEST_P(SaisiesEnregistrees, DonneeForceeCodeeEtDecodee) {
  struct Cas {
    bool ccam;
    QString justif;  // CCAM: codjustifCCAM; NGAP: codjustif as digits
    std::array<bool, 6> flags;
    QString code;
  };
  // The first two cases show that justification 3 wins over whatever flags are set. In the fourth,
  // flag 0 is not set, so N replaces the justification 4 and the code is "NNONNN"; the last has
  // flags 0 and 5 set and gives "2NNNNO".
  const Cas cas[] = {
      {false, N("3"), {true, true, false, false, false, false}, N("3")},
      {true, N("3"), {false, false, false, false, false, true}, N("3")},
      {true, N("4"), {true, false, true, false, false, false}, N("4NONNN")},
      {true, N("4"), {false, false, true, false, false, false}, N("NNONNN")},
      {false, N("2"), {true, false, false, false, false, true}, N("2NNNNO")},
  };
  for (const Cas& c : cas) {
    // Each case refills slot 5 through a helper that resets it, so flags and justification do not
    // carry over between cases.
    sheet::prestation_facturee& p = c.ccam ? ccam(5, N("AAAA001"), 100) : ngap(5, N("C"), 100);
    if (c.ccam)
      p.codjustifCCAM = c.justif;
    else
      p.codjustif = static_cast<qint16>(c.justif.toInt());
    p.donneeforcee = c.flags;
    EXPECT_EQ(CoderDonneeForcee(p), c.code) << c.code.toStdString();
  }
  // Decoding: "3" on a CCAM line, and a first character that is neither N, O nor a digit.
  const qint64 id = entree({{{N("acte"), N("AAAA001")}, {N("regroupement"), N("ADE")}, {N("donneeforcee"), N("3")}},
                            {{N("acte"), N("C")}, {N("donneeforcee"), N("XOONNN")}}});
  // An empty line without slots: the two acts land in the lowest free slots, 1 and 2.
  ligne(0, N(""), {});
  ASSERT_TRUE(AppliquerSaisie(*ctx, 0, id, false));
  const auto& p = ctx->feuille.facfse.prest;
  EXPECT_EQ(p[1].codjustifCCAM, N("3"));
  // Justification 3 goes with a rate of 100, where justification "0" gave 70 in the replay test
  // above.
  EXPECT_EQ(p[1].tauxremb, 100);
  for (bool f : p[1].donneeforcee) EXPECT_FALSE(f);
  // The unknown first character X leaves flag 0 unset, but the characters after it are still
  // decoded: the two O set flags 1 and 2.
  EXPECT_FALSE(p[2].donneeforcee[0]);
  EXPECT_TRUE(p[2].donneeforcee[1]);
  EXPECT_TRUE(p[2].donneeforcee[2]);
  EXPECT_EQ(p[2].montantpaye, Montant());  // a Null amount reads 0
  // The odd code must also leave a trace in the journal, quoted as stored.
  const std::string journal = velorand::testing::readFile(CheminJournal(ctx->espace).toStdString());
  EXPECT_NE(journal.find("XOONNN"), std::string::npos);
}

// Each step removes one source of the date: first the line's own, read day first (2 January), then
// an unreadable text that falls back on the sheet, then an invalid sheet date that falls back on
// today.
TEST_P(SaisiesEnregistrees, LaDateDeLigneRetombeSurCelleDeLaFeuillePuisSurAujourdhui) {
  ligne(0, N(""), {}, N("02/01/2025"));
  EXPECT_EQ(DateLigneSaisie(*ctx, 0), QDate(2025, 1, 2));
  ligne(0, N(""), {}, N("pas une date"));
  EXPECT_EQ(DateLigneSaisie(*ctx, 0), QDate(2025, 3, 10));
  ctx->feuille.facfse.datfse = QDate();
  EXPECT_EQ(DateLigneSaisie(*ctx, 0), QDate::currentDate());
}

TEST_P(SaisiesEnregistrees, AmeSansSaisieEtTropPeuDePlaces) {
  // The first act has its own qualifier D and the second a Null one; with the AME box ticked both
  // must become "N".
  const qint64 id = entree({{{N("acte"), N("C")}, {N("qd"), N("D")}}, {{N("acte"), N("K")}}});
  // AME ticked: every act's qualifier "N".
  ligne(0, N(""), {});
  ASSERT_TRUE(AppliquerSaisie(*ctx, 0, id, true));
  EXPECT_EQ(ctx->feuille.facfse.prest[1].qualifdep, N("N"));
  EXPECT_EQ(ctx->feuille.facfse.prest[2].qualifdep, N("N"));
  // No entry: the line emptied and its slots freed.
  ASSERT_TRUE(AppliquerSaisie(*ctx, 0, 0, false));
  EXPECT_TRUE(ctx->feuille.saisiefse[0].prestasaisie.isEmpty());
  EXPECT_EQ(ctx->feuille.saisiefse[0].prestfac[0], 0);
  EXPECT_TRUE(ctx->feuille.facfse.prest[1].presta.isEmpty());
  // Every slot but one taken by other lines, the line holding one: two free for three acts, the line unchanged.
  const qint64 trois = entree({{{N("acte"), N("C")}}, {{N("acte"), N("K")}}, {{N("acte"), N("V")}}});
  for (int k = 1; k <= sheet::DernierEmplacementLibre; ++k) ngap(k, N("X"), 100);
  ctx->feuille.facfse.prest[200].presta.clear();
  sheet::lignesaisie& l = ligne(0, N("V"), {201});
  ctx->feuille.facfse.prest[201].presta = N("V");
  // Takes out the messages gathered so far, so that the refusal comes first in the next call.
  Boites();
  EXPECT_FALSE(AppliquerSaisie(*ctx, 0, trois, false));
  EXPECT_EQ(Boites().value(0), N("Velorand|Nombre maximum de prestations atteint (201) pour une feuille de soins ... "
                                 "La saisie est ignorée."));
  // The count has to be settled before the line's slots are freed: text, slot number and act are
  // all still there, and free slot 200 was not filled.
  EXPECT_EQ(l.prestasaisie, N("V"));
  EXPECT_EQ(l.prestfac[0], 201);
  EXPECT_EQ(ctx->feuille.facfse.prest[201].presta, N("V"));
  EXPECT_TRUE(ctx->feuille.facfse.prest[200].presta.isEmpty());
  // The line's own slot counts: two slots are enough.
  EXPECT_TRUE(AppliquerSaisie(*ctx, 0, id, false));
  EXPECT_EQ(l.prestasaisie, N("C+K"));
}

TEST_P(SaisiesEnregistrees, LAllerRetourRendLesChampsEnregistres) {
  // Puts SDE in the DENT group, so that the replay of an act with this regroupement is expected to
  // raise presenceactedentaire, which is set to false before it.
  sql(N("insert into prestations (code, groupefonctgeneral) values ('SDE', 'DENT')"));
  sheet::prestation_facturee& a = ccam(4, N("AAAA001"), 4000);
  // Recording trims the blank and the replay must restore it, since the field is compared with
  // "SDE " at the end.
  a.regroupementCCAM = N("SDE ");
  a.modCCAM.modAMO[1] = N("M");
  a.associationCCAM = N("1");
  a.prixunitaire = Decimal(1283, 2);
  a.baseremb = Montant::DepuisCentimes(1283);
  a.baserembhorsforfait = Montant::DepuisCentimes(1000);
  a.montantpersonnelpresta = Montant::DepuisCentimes(4000);
  a.rembamo = Montant::DepuisCentimes(898);
  a.detaildent = N("11");
  a.rmo = N("R");
  a.complementp = N("F");
  a.qualifdep = N("E");
  a.codjustifCCAM = N("4");
  // Stored as "4ONNON": flag 0 gives the justification, then flags 1 to 5. Decoding must give back
  // all six flags.
  a.donneeforcee = {true, true, false, false, true, false};
  sheet::prestation_facturee& c = ngap(9, N("AMI"), 945);
  c.quantite = Decimal::Entier(2);
  c.coefficient = Decimal(15, 1);
  c.diviseur = Decimal::Entier(2);
  ligne(0, N("AAAA001+2AMI1.5/2"), {4, 9});
  // Copies, because a and c are references into the sheet that the replay writes to; the
  // comparison needs the values as they were when recorded.
  const sheet::prestation_facturee avantA = a, avantC = c;
  const qint64 id = EnregistrerSaisie(*ctx, 20, 0, N("AAAA001+2AMI1.5/2"), N("Aller-retour"));
  ASSERT_GT(id, 0);
  ctx->feuille.presenceactedentaire = false;
  sheet::lignesaisie& l = ligne(5, N(""), {});
  ASSERT_TRUE(AppliquerSaisie(*ctx, 5, id, false));
  EXPECT_EQ(l.prestasaisie, N("AAAA001+2AMI1.5/2"));
  const sheet::prestation_facturee& ra = ctx->feuille.facfse.prest[l.prestfac[0]];
  const sheet::prestation_facturee& rc = ctx->feuille.facfse.prest[l.prestfac[1]];
  EXPECT_EQ(ra.presta, avantA.presta);
  EXPECT_EQ(ra.montantpaye, avantA.montantpaye);
  EXPECT_EQ(ra.modCCAM.modAMO, avantA.modCCAM.modAMO);
  EXPECT_EQ(ra.activiteCCAM, avantA.activiteCCAM);
  EXPECT_EQ(ra.phasetraitementCCAM, avantA.phasetraitementCCAM);
  EXPECT_EQ(ra.associationCCAM, avantA.associationCCAM);
  EXPECT_EQ(ra.regroupementCCAM, avantA.regroupementCCAM);
  EXPECT_EQ(ra.prixunitaire, avantA.prixunitaire);
  EXPECT_EQ(ra.montantpersonnelpresta, avantA.montantpersonnelpresta);
  EXPECT_EQ(ra.codjustifCCAM, avantA.codjustifCCAM);
  EXPECT_EQ(ra.donneeforcee, avantA.donneeforcee);
  EXPECT_EQ(ra.baseremb, avantA.baseremb);
  EXPECT_EQ(ra.baserembhorsforfait, avantA.baserembhorsforfait);
  EXPECT_EQ(ra.complementp, avantA.complementp);
  EXPECT_EQ(ra.qualifdep, avantA.qualifdep);
  EXPECT_EQ(ra.detaildent, avantA.detaildent);
  EXPECT_EQ(ra.rmo, avantA.rmo);
  EXPECT_EQ(ra.rembamo, avantA.rembamo);
  EXPECT_TRUE(ctx->feuille.presenceactedentaire);
  EXPECT_EQ(rc.presta, avantC.presta);
  EXPECT_EQ(rc.quantite, avantC.quantite);
  EXPECT_EQ(rc.coefficient, avantC.coefficient);
  EXPECT_EQ(rc.diviseur, avantC.diviseur);
  EXPECT_EQ(rc.montantpaye, avantC.montantpaye);
}

TEST(DescriptionSaisie, DescriptionProposee) {
  struct Cas {
    qint64 centimes;
    QChar separateur;
    const char* attendu;
  };
  // The separator decides whether zero decimals are kept: 46 reads "46,00" with a comma but "46"
  // with a point, while 12.50 keeps its decimals with either. A total of 0 adds no parentheses.
  for (const Cas& c : {Cas{4600, u',', "C+K (46,00)"}, Cas{4600, u'.', "C+K (46)"}, Cas{1250, u'.', "C+K (12.50)"},
                       Cas{0, u',', "C+K"}, Cas{1250, u',', "C+K (12,50)"}})
    EXPECT_EQ(DescriptionProposee(N("C+K"), Montant::DepuisCentimes(c.centimes), c.separateur), N(c.attendu));
}

TEST(TexteSaisie, TexteDeLigneEnregistre) {
  struct Cas {
    LigneSaisie ligne;
    const char* attendu;
  };
  // The third case drops quantity 2 because the regroupement makes it a CCAM line. The last two
  // show that a coefficient of 0 and missing values add nothing to the code.
  const Cas cas[] = {
      {{{N("acte"), N("AMI")}, {N("qte"), 2.f}, {N("coefficient"), 1.5f}, {N("diviseur"), 2.f}}, "2AMI1.5/2"},
      {{{N("acte"), N("C")}, {N("qte"), 1.f}, {N("coefficient"), 1.f}, {N("diviseur"), 1.f}}, "C"},
      {{{N("acte"), N("AAAA001")}, {N("regroupement"), N("ADE")}, {N("qte"), 2.f}}, "AAAA001"},
      {{{N("acte"), N("K")}, {N("coefficient"), 0.f}}, "K"},
      {{{N("acte"), N("K")}}, "K"},
  };
  for (const Cas& c : cas) EXPECT_EQ(TexteLigneSaisie(c.ligne), N(c.attendu));
}

// Runs each TEST_P above once per engine; the two plain TEST cases touch no base and run once.
INSTANTIATE_TEST_SUITE_P(Moteurs, SaisiesEnregistrees, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
