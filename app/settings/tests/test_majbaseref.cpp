// test-servers: postgres
// The reference update on both engines: the schema level, each table block's
// copy rules, the special contract rows, and a refusal part-way that leaves
// the table as it was.
#include "reference_test.h"
#include "settings_test.h"

#include "settings/refupdate/contrats.h"
#include "settings/refupdate/majbaseref.h"
#include "velorand/utf8_qt.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlRecord>
#include <QThread>

using namespace velorand;
using namespace velorand::settings;
using namespace velorand::settings::refupdate;
using namespace velorand::settings::test;
using data::Moteur;

namespace {

// The tests bind row values by position against these lists, so moving or adding a name here means
// changing the rows below that use the list.
const QStringList kPrestations{N("code"), N("libelle"), N("forcage"), N("nonsoumisemtm"), N("Type"),
                               N("typenomenclature"), N("groupefonctgeneral"), N("groupefonctdetail"),
                               N("codageaffine")};
const QStringList kOrgadest{N("regime"), N("caisse"), N("centre"), N("libelle"), N("destinataire"), N("centreinfo"),
                            N("libelleregime"), N("adresse1"), N("adresse2"), N("ville"), N("codpost"), N("cedex"),
                            N("telephone"), N("fax")};
const QStringList kPrix{N("numero"), N("specia"), N("Prestation"), N("zonetarif"), N("prixconv"), N("prixauto"),
                        N("convention"), N("majornuit"), N("majordjf"), N("debutvalid"), N("finvalid")};
const QStringList kActes{N("specialite"), N("acte_saisi"), N("acte"), N("coef_autorise"), N("acte_equiv"),
                         N("prix_acte"), N("complement_prest"), N("qualif_depense"), N("pasliste"),
                         N("ancien_prix_acte"), N("ANCIEN_PRIX_DATE_FIN")};
const QStringList kCorresp{N("mutnum"), N("regcaicen"), N("noamc"), N("libelle")};
// Taken from ColonnesMutuelles() instead of being retyped, so the reference table and its rows
// follow that list when it changes; numero is added apart, in remplir.
const QStringList& kMutuelles = ColonnesMutuelles();

// Each test runs once per engine against two bases: the poste's base, seeded with ecrire and read
// with lignes, and a reference file built through reference(), r.table and r.ligne. lancer copies
// from the second to the first. A test normally builds the reference, seeds the local rows, runs a
// mode and then compares whole rows.
class MajReference : public ::testing::TestWithParam<Moteur> {
 protected:
  MajReference() : poste(GetParam()) { applicationFenetres(); }

  // Starts a new, empty reference at the given schema level. The file name depends only on the
  // level, so a second call with the same level deletes the first file. The object returned by an
  // earlier call is destroyed here, and a reference to it must not be used afterwards.
  BaseReferenceTest& reference(int niveau) {
    // The previous object goes before its file is removed, so that no connection remains open on a
    // file about to be deleted and recreated under the same name.
    ref.reset();
    const QString chemin = QString::fromStdString(poste.chemin("ref-" + std::to_string(niveau) + ".db"));
    QFile::remove(chemin);
    ref = std::make_unique<BaseReferenceTest>(chemin, niveau);
    return *ref;
  }
  // Needs a prior call to reference(), since ref is null until then. Messages to the user go to
  // poste.boites and progress lines are appended to journal.
  BilanMaj lancer(int mode, int specialite = 0) {
    return MajTablesReference(*poste.ctx.bases, poste.boites, ref->chemin(), mode, specialite, {},
                              [this](const QString& l) { journal << l; });
  }
  // The rows of a query, each as its values joined by "|" (Null as "~").
  QStringList lignes(const QString& sql) {
    QStringList r;
    QSqlQuery q = poste.ctx.bases->executer(sql);
    while (q.next()) {
      QStringList v;
      // Null and empty text stay distinct: a row of 1, Null and an empty text reads "1|~|".
      // Several tests below depend on that difference.
      for (int i = 0; i < q.record().count(); ++i) v << (q.value(i).isNull() ? N("~") : q.value(i).toString());
      r << v.join(u'|');
    }
    return r;
  }
  // Counts the rows returned, so it takes a "select *"; given a "select count(*)" it would answer
  // 1 whatever the table holds.
  int compter(const QString& sql) { return lignes(sql).size(); }
  // Writes to the poste's base, the target of the update; rows of the reference go through r.ligne
  // or r.executer instead.
  void ecrire(const QString& sql, const QVariantList& v = {}) { poste.ctx.bases->executer(sql, v); }

  Poste poste;
  // Declared after poste, hence destroyed before it: the reference is closed while the poste that
  // supplied its path still exists.
  std::unique_ptr<BaseReferenceTest> ref;
  // Not cleared between calls of lancer, so a size check covers the runs made so far in the test.
  QStringList journal;
};

// The names are matched whole and without regard to case, and A0T2 outweighs parametres: with both
// present the level is 160. PARAMETRES2 and XA0T2 only contain the names looked for, so they leave
// the lowest level, 131, as does an empty list.
TEST(NiveauSchemaReference, DesNomsDeTables) {
  struct Cas {
    QStringList tables;
    int niveau;
  } cas[] = {{{}, 131},
             {{N("prestations"), N("sqlite_sequence")}, 131},
             {{N("parametres")}, 140},
             {{N("a0T2"), N("Parametres")}, 160},
             {{N("A0T2")}, 160},
             {{N("PARAMETRES2"), N("XA0T2")}, 131}};
  for (const Cas& c : cas) EXPECT_EQ(NiveauSchema(c.tables), c.niveau) << c.tables.join(u',').toStdString();
}

// The reference table has the same columns and the same row at each level, so the differences come
// from the level alone: forcage is copied from 140 up and Type at 160. A column not copied ends up
// Null, even though the reference holds a value for it.
TEST_P(MajReference, CodesPrestationsSelonLeNiveau) {
  struct Cas {
    int niveau;
    const char* attendu;
  } cas[] = {{131, "NGAP|consultation|~|~"}, {140, "NGAP|consultation|F|~"}, {160, "NGAP|consultation|F|CCAM"}};
  for (const Cas& c : cas) {
    BaseReferenceTest& r = reference(c.niveau);
    r.table(N("prestations"), kPrestations);
    r.ligne(N("prestations"), kPrestations,
            {N("NGAP"), N("consultation"), N("F"), 1, N("CCAM"), N("N"), N("G"), N("D"), 0});
    // A local code unknown to the reference has to disappear, since mode 1 replaces the table.
    // From the second pass on, the row copied by the previous pass is deleted too, which is why
    // the deletion count is only given a lower bound.
    ecrire(N("insert into prestations (code, libelle) values ('LOCAL', 'ajout local')"));
    const BilanMaj b = lancer(1);
    EXPECT_EQ(lignes(N("select code, libelle, forcage, Type from prestations")), QStringList{N(c.attendu)}) << c.niveau;
    EXPECT_EQ(b.ajoutees, 1);
    EXPECT_GE(b.supprimees, 1);
  }
  EXPECT_TRUE(poste.boites.questions().empty());
  // One line for each of the three runs.
  ASSERT_EQ(journal.size(), 3);
  EXPECT_TRUE(journal[0].contains(N("prestations"))) << journal[0].toStdString();
}

// One row survives per regime, caisse and centre, the centre being compared without its outer
// blanks. For 0001 the second row wins and is stored with its blanks; for 0002, where the two
// labels are equal, the first row wins (rue C, not rue D). The choice is therefore not simply the
// last row read. A Null regime is kept as Null, and the apostrophe in O'3 passes unchanged.
TEST_P(MajReference, OrganismesUneLigneParCle) {
  BaseReferenceTest& r = reference(160);
  r.table(N("orgadest"), kOrgadest);
  const QStringList six{N("regime"), N("caisse"), N("centre"), N("libelle"), N("adresse1")};
  r.ligne(N("orgadest"), six, {1, 1, N("0001"), N("CPAM UN"), N("rue A")});
  r.ligne(N("orgadest"), six, {1, 1, N(" 0001 "), N("CPAM UN BIS"), N("rue B")});
  r.ligne(N("orgadest"), six, {1, 2, N("0002"), N("CPAM DEUX"), N("rue C")});
  r.ligne(N("orgadest"), six, {1, 2, N("0002"), N("CPAM DEUX"), N("rue D")});
  r.ligne(N("orgadest"), six, {QVariant(), 3, N("O'3"), N("SANS REGIME"), QVariant()});
  ecrire(N("insert into orgadest (regime, caisse, centre, libelle) values (9, 9, '9999', 'ancien')"));
  lancer(0);
  EXPECT_EQ(lignes(N("select regime, caisse, centre, libelle, adresse1 from orgadest order by id")),
            (QStringList{N("1|1| 0001 |CPAM UN BIS|rue B"), N("1|2|0002|CPAM DEUX|rue C"), N("~|3|O'3|SANS REGIME|~")}));
}

// The reference tables exist but hold no row. Each mode must then report an empty source, show one
// message and delete nothing, instead of replacing the local rows by an empty set.
TEST_P(MajReference, SourceVideRienNEstTouche) {
  ecrire(N("delete from typedest"));
  ecrire(N("insert into typedest (regime, typedestinataire) values (1, 'X')"));
  ecrire(N("insert into mutcorresp (mutnum, regcaicen) values ('1', '2')"));
  ecrire(N("insert into prestations (code, libelle) values ('GARDE', 'garde')"));
  ecrire(N("delete from A0T2"));
  ecrire(N("insert into A0T2 (convention) values (1)"));
  ecrire(N("insert into prixprestE (numero, Prestation) values (7, 'C')"));
  ecrire(N("insert into saisie_actesE (specialite, acte_saisi, prix_acte) values ('1', 'C', 23)"));
  ecrire(N("insert into gestionAccident (regime) values (1)"));
  // Sums the rows of all seven tables, so a mode that emptied a table other than its own would be
  // noticed as well.
  const auto total = [&] {
    int n = 0;
    for (const char* t : {"typedest", "prestations", "mutcorresp", "A0T2", "prixprestE", "saisie_actesE",
                          "gestionAccident"})
      n += compter(N("select * from ") + N(t));
    return n;
  };
  for (int mode : {1, 12, 13, 15, 18, 19, 20}) {
    // A0T2 is not created here with the others: a reference of level 160 already has it, as the
    // tests that insert into it directly show.
    BaseReferenceTest& r = reference(160);
    r.table(N("prestations"), kPrestations);
    r.table(N("typedest"), {N("regime"), N("typedestinataire")});
    r.table(N("mutcorresp"), kCorresp);
    r.table(N("prixprestE"), kPrix);
    r.table(N("saisie_actesE"), kActes);
    r.table(N("gestionaccident"), {N("regime"), N("risqueat"), N("caisse"), N("centre"), N("fseAT"), N("fseatps"),
                                   N("refusFSEAVP"), N("fseatic")});
    const int avant = total();
    const std::size_t messages = poste.boites.questions().size();
    EXPECT_TRUE(lancer(mode).sourceVide) << mode;
    // Has to be an ASSERT, because the next line calls back(), which is undefined on an empty
    // container.
    ASSERT_EQ(poste.boites.questions().size(), messages + 1);
    EXPECT_EQ(poste.boites.questions().back().texte, kSourceVide);
    EXPECT_EQ(total(), avant) << mode;
  }
}

// Two opposite rules. Mode 12 replaces the tariffs and numbers them again from 1, so 10, 20, 30
// become 1, 2, 3 and the local row 7 goes. Mode 13 only adds the acts that are missing for their
// speciality: C keeps its local price of 23 against 30 in the reference, and PERSO stays.
TEST_P(MajReference, TarifsRenumerotesEtPersonnelsAjoutesSeulement) {
  BaseReferenceTest& r = reference(140);
  r.table(N("prixprestE"), kPrix);
  for (int n : {10, 20, 30})
    r.ligne(N("prixprestE"), kPrix, {n, 1, N("C") + QString::number(n), 0, 25.0, 30.0, 0, 0, 0, N("2020-01-01"), QVariant()});
  r.table(N("saisie_actesE"), kActes);
  r.ligne(N("saisie_actesE"), kActes, {N("1"), N("C"), N("C"), 0, N("C"), 30.0, QVariant(), QVariant(), 0, 25.0, QVariant()});
  r.ligne(N("saisie_actesE"), kActes, {N("1"), N("V"), N("V"), 0, N("V"), 40.0, QVariant(), QVariant(), 0, QVariant(), QVariant()});
  // Same speciality and act as the row above: the first one read is added at 40, and this one at
  // 99 is ignored.
  r.ligne(N("saisie_actesE"), kActes, {N("1"), N("V"), N("V"), 0, N("V"), 99.0, QVariant(), QVariant(), 0, QVariant(), QVariant()});
  // The Null speciality is written as an empty text, hence the expected "|K'1|2" without a "~".
  r.ligne(N("saisie_actesE"), kActes, {QVariant(), N("K'1"), N("K"), 1, N("K"), 2.0, QVariant(), QVariant(), 0, QVariant(), QVariant()});
  ecrire(N("insert into prixprestE (numero, Prestation) values (7, 'VIEUX')"));
  ecrire(N("insert into saisie_actesE (specialite, acte_saisi, prix_acte) values ('1', 'C', 23)"));
  ecrire(N("insert into saisie_actesE (specialite, acte_saisi, prix_acte) values ('1', 'PERSO', 5)"));

  lancer(12);
  EXPECT_EQ(lignes(N("select numero, Prestation, prixconv from prixprestE order by numero")),
            (QStringList{N("1|C10|25"), N("2|C20|25"), N("3|C30|25")}));
  // The first run adds V and K'1. The second adds nothing, which also shows that K'1 is found
  // again although its speciality is Null in the reference and empty in the local table.
  for (int fois = 0; fois < 2; ++fois) {
    const BilanMaj b = lancer(13);
    EXPECT_EQ(b.ajoutees, fois == 0 ? 2 : 0);
  }
  EXPECT_EQ(lignes(N("select specialite, acte_saisi, prix_acte from saisie_actesE order by acte_saisi")),
            (QStringList{N("1|C|23"), N("|K'1|2"), N("1|PERSO|5"), N("1|V|40")}));
}

// At 140 the reference is merged into the local rows: LOCAL stays, " 123 " updates the existing
// 123 from 'avant' to A1, and the two 456 rows end as one carrying the later noamc, B2. At 160 the
// table is replaced: LOCAL goes and " 123 " is stored with its blanks, but 456 still gives a
// single row.
TEST_P(MajReference, CorrespondancesSelonLeNiveau) {
  for (int niveau : {140, 160}) {
    // Both levels start from the same two local rows; without this deletion the second pass would
    // start from the result of the first.
    ecrire(N("delete from mutcorresp"));
    ecrire(N("insert into mutcorresp (mutnum, regcaicen, noamc) values ('LOCAL', '011010001', 'L')"));
    ecrire(N("insert into mutcorresp (mutnum, regcaicen, noamc) values ('123', '011010001', 'avant')"));
    BaseReferenceTest& r = reference(niveau);
    r.table(N("mutcorresp"), kCorresp);
    r.ligne(N("mutcorresp"), kCorresp, {N(" 123 "), N("011010001"), N("A1"), N("un")});
    r.ligne(N("mutcorresp"), kCorresp, {N("456"), N("011010001"), N("B1"), N("deux")});
    r.ligne(N("mutcorresp"), kCorresp, {N("456"), N("011010001 "), N("B2"), N("deux bis")});
    lancer(20);
    const QStringList attendu140{N("LOCAL|011010001|L"), N("123|011010001|A1"), N("456|011010001|B2")};
    const QStringList attendu160{N(" 123 |011010001|A1"), N("456|011010001|B2")};
    EXPECT_EQ(lignes(N("select mutnum, regcaicen, noamc from mutcorresp order by id")),
              niveau == 160 ? attendu160 : attendu140)
        << niveau;
  }
}

// Modes 16, 18, 19 and 21 replace their whole table. Running the series twice shows that the rows
// of the first run are deleted and not doubled, and the "~" values that a Null in the reference is
// copied as Null.
TEST_P(MajReference, AutresTablesRemplacees) {
  BaseReferenceTest& r = reference(160);
  const QStringList ga{N("regime"), N("risqueat"), N("caisse"), N("centre"), N("fseAT"), N("fseatps"),
                       N("refusFSEAVP"), N("fseatic")};
  r.table(N("gestionaccident"), ga);
  r.ligne(N("gestionaccident"), ga, {1, 1, 0, 0, 1, 0, QVariant(), 1});
  const QStringList ass{N("presta"), N("associe"), N("specia")};
  r.table(N("prestaass"), ass);
  r.ligne(N("prestaass"), ass, {N("K"), N("MCS"), 0});
  const QStringList rg{N("AMC"), N("libelleOC"), N("typconv"), N("Libelletyp"), N("critsec"), N("orgsignataire"),
                       N("libelleOS")};
  r.table(N("mutregroup"), rg);
  r.ligne(N("mutregroup"), rg, {N("A1"), N("OC"), N("T"), N("LT"), N(""), N("S1"), N("OS")});
  r.executer(N("insert into a0t2 (convention, coord, IPS, nonspecialite) values (1, 'O', null, null)"));
  for (int i = 0; i < 5; ++i) ecrire(N("insert into gestionAccident (regime) values (?)"), {90 + i});
  ecrire(N("insert into A0T2 (convention) values (7)"));
  for (int fois = 0; fois < 2; ++fois)
    for (int mode : {16, 18, 19, 21}) lancer(mode);
  EXPECT_EQ(lignes(N("select regime, caisse, refusFSEAVP from gestionAccident")), QStringList{N("1|0|~")});
  EXPECT_EQ(lignes(N("select presta, associe, specia from prestaass")), QStringList{N("K|MCS|0")});
  EXPECT_EQ(lignes(N("select AMC, orgsignataire from mutregroup")), QStringList{N("A1|S1")});
  EXPECT_EQ(lignes(N("select convention, coord, IPS, nonspecialite from A0T2")), QStringList{N("1|O|~|~")});
}

// The work-accident rules copied whole at every level, and A0T2 (level 160
// alone) filled into an empty table without a deletion, row for row.
TEST_P(MajReference, AccidentsEtA0T2EgauxALaReference) {
  const QStringList ga{N("regime"), N("risqueat"), N("caisse"), N("centre"), N("fseAT"), N("fseatps"),
                       N("refusFSEAVP"), N("fseatic")};
  for (int niveau : {131, 140, 160}) {
    BaseReferenceTest& r = reference(niveau);
    r.table(N("gestionaccident"), ga);
    r.ligne(N("gestionaccident"), ga, {1, -1, 0, 0, 1, 0, QVariant(), 1});
    r.ligne(N("gestionaccident"), ga, {1, 0, 11, 0, 0, 1, 2, 0});
    r.ligne(N("gestionaccident"), ga, {2, 0, 0, 0, 1, 1, QVariant(), 1});
    // Clears the three rows copied at the previous level, so that exactly the five rows inserted
    // next are there to be deleted and b.supprimees can be compared with 5.
    ecrire(N("delete from gestionAccident"));
    for (int i = 0; i < 5; ++i) ecrire(N("insert into gestionAccident (regime, fseAT) values (?, 1)"), {90 + i});
    const BilanMaj b = lancer(18);
    EXPECT_EQ(b.supprimees, 5) << niveau;
    EXPECT_EQ(lignes(N("select regime, risqueat, caisse, centre, fseAT, fseatps, refusFSEAVP, fseatic "
                       "from gestionAccident order by id")),
              (QStringList{N("1|-1|0|0|1|0|~|1"), N("1|0|11|0|0|1|2|0"), N("2|0|0|0|1|1|~|1")}))
        << niveau;
  }
  BaseReferenceTest& r = reference(160);
  // No column list, so the eight values follow the order of the table itself, which is the order
  // of the select below.
  r.executer(N("insert into a0t2 values (1, 'O', 'D', 1, null, 0, 0, null)"));
  r.executer(N("insert into a0t2 values (2, 'N', null, 0, 'R', 1, 38, 1)"));
  ecrire(N("delete from A0T2"));
  // The first run meets an empty table and deletes nothing; the second deletes the two rows of the
  // first and writes them again with the same content.
  for (int fois = 0; fois < 2; ++fois) {
    const BilanMaj b = lancer(19);
    EXPECT_EQ(b.supprimees, fois == 0 ? 0 : 2);
    EXPECT_EQ(lignes(N("select convention, coord, qd, declamt, IPS, CMUC, specialite, nonspecialite from A0T2 "
                       "order by id")),
              (QStringList{N("1|O|D|1|~|0|0|~"), N("2|N|~|0|R|1|38|1")}));
  }
}

// The special contract rows: number, family, act, type, rules of a new row.
const QStringList kSpeciaux{
    N("       M|M|~|89|3|100|~|~"),  N("       R|M|~|89|3|100|~|~"),  N("75500017|D||0|3|100|1|100"),
    N("75500017|M||0|3|100|1|100"),  N("88888888|D|~|89|3|100|~|~"),  N("88888888|M|~|89|3|100|~|~"),
    N("99999997|D|FDA|89|3|100|1|100"), N("99999997|D|FDC|89|3|100|1|100"), N("99999997|D|FDO|89|3|100|1|100"),
    N("99999997|D|FDR|89|3|100|1|100"), N("99999997|D|FPC|89|3|100|1|100"), N("99999997|D|FPO|89|3|100|1|100"),
    N("99999997|D|~|89|3|100|~|~"),  N("99999997|M|~|89|3|100|~|~"),  N("M|D||0|3|100|~|~"),
    N("M|M||0|3|100|~|~"),           N("R|D||0|3|100|~|~"),           N("R|M||0|3|100|~|~")};

TEST_P(MajReference, ContratsSpeciauxUneSeuleFois) {
  // The expected 18 rows include the two typed by hand below, so the first call adds 16 and the
  // second none.
  ecrire(N("delete from mutuelles4"));
  // Stored without trailing blanks, typed by hand: found, not added again.
  ecrire(N("insert into mutuelles4 (numcontrat, typecontrat, typepresta, presta, stmalpres, malpres) "
           "values ('88888888', 12, 'D', '    ', 4, 50)"));
  ecrire(N("insert into mutuelles4 (numcontrat, typecontrat, typepresta, presta, stmalpres, malpres) "
           "values ('99999997', null, 'M', null, 4, 50)"));
  for (int fois = 0; fois < 2; ++fois) MajContratsSpeciaux(*poste.ctx.bases);
  const QStringList l = lignes(
      N("select numcontrat, typepresta, presta, typecontrat, stmalpres, malpres, stnrpres, nrres from mutuelles4 "
        "order by numcontrat, typepresta, presta"));
  EXPECT_EQ(l.size(), 18) << l.join(u'\n').toStdString();
  EXPECT_TRUE(l.contains(N("88888888|D|    |89|4|50|~|~")));  // corrected type, rules kept
  EXPECT_TRUE(l.contains(N("99999997|M|~|~|4|50|~|~")));      // a Null type is left alone
  // The blanks after the number do not prevent the match, and the type is already 89 after the
  // calls above, so nothing is written.
  EXPECT_EQ(MajContratPresta(*poste.ctx.bases, N("mutuelles4"), N("88888888  "), N("D"), N("    "), 89),
            IssueContrat::Inchange);
  // A table name cannot be bound as a value in SQL, so a text that is not a plain known name must
  // be refused before any statement is built with it.
  EXPECT_THROW(MajContratPresta(*poste.ctx.bases, N("mutuelles4; drop table x"), N("1"), N("D"), N("A"), 0), Erreur);
}

// Mode 17 in three situations: a reference below 160 into an empty and then a filled table, a
// reference of 160 replacing one speciality, and an empty reference of 160.
TEST_P(MajReference, ConventionsCeQuiSurvit) {
  // The two constants act as markers. Routage "R1" tells a copied row from a local one, where it
  // is Null. Speciality 55 shows what the copy does with that column: Null into an empty table
  // below 160, kept at 55 into a filled one, replaced by the requested speciality at 160.
  auto ligneRef = [](const char* numcontrat, const QVariant& signataire) {
    QVariantList v;
    for (const QString& c : kMutuelles) {
      if (c == N("numcontrat")) v << N(numcontrat);
      else if (c == N("identsignataire")) v << signataire;
      else if (c == N("typepresta")) v << N("M");
      else if (c == N("specialite")) v << 55;
      else if (c == N("Routage")) v << N("R1");
      else v << QVariant();
    }
    return v;
  };
  auto remplir = [&](int niveau) {
    BaseReferenceTest& r = reference(niveau);
    QStringList cols = kMutuelles;
    cols << N("numero");
    r.table(N("mutuelles4"), cols);
    r.ligne(N("mutuelles4"), kMutuelles, ligneRef("11111111", N("SIG1")));
    r.ligne(N("mutuelles4"), kMutuelles, ligneRef("22222222", N("SIG2")));
    r.ligne(N("mutuelles4"), kMutuelles, ligneRef("33333333", QVariant()));
    // Left empty on purpose for the checks below: at 160 mode 17 also empties the local mutcorresp
    // when it replaces the conventions, whereas mode 20 leaves that table alone when its source is
    // empty.
    r.table(N("mutcorresp"), kCorresp);
  };
  // Restricted to the contract numbers of this test, so the special contract rows do not enter the
  // comparison; they are counted separately.
  const QString hors = N("select numcontrat, specialite, identsignataire, Routage from mutuelles4 where "
                         "numcontrat in ('11111111','22222222','33333333','LOCAL1','LOCAL3') order by numcontrat, specialite");
  // Below 160, an empty table takes every row; then only unknown signatories.
  ecrire(N("delete from mutuelles4"));
  remplir(140);
  lancer(17, 1);
  EXPECT_EQ(lignes(hors), (QStringList{N("11111111|~|SIG1|R1"), N("22222222|~|SIG2|R1"), N("33333333|~|~|R1")}));
  ecrire(N("delete from mutuelles4"));
  ecrire(N("insert into mutuelles4 (numcontrat, specialite, identsignataire) values ('LOCAL1', 3, 'SIG1')"));
  lancer(17, 1);
  // SIG1 is already known through LOCAL1, although under speciality 3, so 11111111 is not added.
  // Neither is 33333333, which has no signatory. Only 22222222 comes in.
  EXPECT_EQ(lignes(hors), (QStringList{N("22222222|55|SIG2|R1"), N("LOCAL1|3|SIG1|~")}));
  // At 160 the speciality's rows are replaced, twice gives one set, others stay.
  ecrire(N("delete from mutuelles4"));
  ecrire(N("insert into mutuelles4 (numcontrat, specialite) values ('LOCAL1', 1)"));
  ecrire(N("insert into mutuelles4 (numcontrat, specialite) values ('LOCAL3', 3)"));
  ecrire(N("insert into mutcorresp (mutnum) values ('X')"));
  remplir(160);
  for (int fois = 0; fois < 2; ++fois) lancer(17, 1);
  // LOCAL1 belonged to speciality 1 and is gone; LOCAL3 belongs to speciality 3 and stays.
  EXPECT_EQ(lignes(hors), (QStringList{N("11111111|1|SIG1|R1"), N("22222222|1|SIG2|R1"), N("33333333|1|~|R1"),
                                       N("LOCAL3|3|~|~")}));
  EXPECT_EQ(compter(N("select * from mutcorresp")), 0);
  // Three reference rows and LOCAL3, plus the 18 special contract rows, which the second run has
  // not doubled.
  EXPECT_EQ(compter(N("select * from mutuelles4")), 4 + 18);
  // An empty reference table at 160: the message, nothing deleted (nor
  // mutcorresp emptied), the special contract rows made all the same.
  ecrire(N("delete from mutuelles4 where numcontrat in ('99999997', '75500017')"));
  ecrire(N("update mutuelles4 set typecontrat = 5 where numcontrat = '88888888' and typepresta = 'D'"));
  ecrire(N("insert into mutcorresp (mutnum) values ('X')"));
  BaseReferenceTest& vide = reference(160);
  QStringList cols = kMutuelles;
  vide.table(N("mutuelles4"), cols);
  const std::size_t messages = poste.boites.questions().size();
  const BilanMaj bilan = lancer(17, 1);
  EXPECT_TRUE(bilan.sourceVide);
  ASSERT_EQ(poste.boites.questions().size(), messages + 1);
  EXPECT_EQ(poste.boites.questions().back().texte, kSourceVide);
  // The rows deleted just above are made again: eight for 99999997 and two for 75500017. The one
  // modification is the type of 88888888, family D, brought back from 5 to 89.
  EXPECT_EQ(bilan.ajoutees, 10);
  EXPECT_EQ(bilan.modifiees, 1);
  EXPECT_EQ(compter(N("select * from mutuelles4")), 4 + 18);
  EXPECT_EQ(compter(N("select * from mutuelles4 where numcontrat = '99999997'")), 8);
  EXPECT_EQ(lignes(N("select typecontrat from mutuelles4 where numcontrat = '88888888' and typepresta = 'D'")),
            QStringList{N("89")});
  EXPECT_EQ(lignes(hors), (QStringList{N("11111111|1|SIG1|R1"), N("22222222|1|SIG2|R1"), N("33333333|1|~|R1"),
                                       N("LOCAL3|3|~|~")}));
  EXPECT_EQ(compter(N("select * from mutcorresp")), 1);
}

// The failure comes from the target: the local table lacks a column that the copy writes. The old
// row must still be there afterwards, so the deletion and the inserts have to stand or fall
// together.
TEST_P(MajReference, UnRefusPartielLaisseLaTableEntiere) {
  BaseReferenceTest& r = reference(131);
  r.table(N("prixprestE"), kPrix);
  for (int n = 0; n < 50; ++n) r.ligne(N("prixprestE"), kPrix, {n, 1, N("C"), 0, 0, 25.0, 30.0, 0, 0, N("2020-01-01"), QVariant()});
  ecrire(N("insert into prixprestE (numero, Prestation) values (7, 'ANCIEN')"));
  ecrire(N("alter table prixprestE drop column majordjf"));
  try {
    lancer(12);
    FAIL() << "pas d'erreur";
  } catch (const Erreur& e) {
    EXPECT_TRUE(e.description().contains(N("prixprestE"))) << e.description().toStdString();
  }
  EXPECT_EQ(lignes(N("select numero, Prestation from prixprestE")), QStringList{N("7|ANCIEN")});
}

// A tariff table with text in a numeric column is refused whole before
// anything is replaced, the table, the row and the column named: one row in
// seven, every row, a personal tariff added row by row.
TEST_P(MajReference, UneValeurNonNumeriqueRefuseLaTableEntiere) {
  // With fausse at 0 every price is wrong and the error must name row 1, the first one met;
  // otherwise it must name the single wrong row, such as 5 of 7.
  struct Cas {
    int mode;
    int lignes;
    int fausse;  // 0: every row
    const char* table;
    const char* colonne;
  } cas[] = {{12, 7, 5, "prixprestE", "prixconv"}, {12, 24, 0, "prixprestE", "prixconv"}, {13, 3, 2, "saisie_actesE", "prix_acte"}};
  ecrire(N("insert into prixprestE (numero, Prestation, prixconv) values (7, 'G', 23)"));
  ecrire(N("insert into saisie_actesE (specialite, acte_saisi, acte, prix_acte) values ('1', 'G', 'G', 23)"));
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.lignes);
    BaseReferenceTest& r = reference(131);
    r.table(N("prixprestE"), kPrix);
    r.table(N("saisie_actesE"), kActes);
    for (int n = 1; n <= c.lignes; ++n) {
      const QVariant prix = c.fausse == 0 || c.fausse == n ? QVariant(N("abc")) : QVariant(25.0);
      if (c.mode == 12)
        r.ligne(N("prixprestE"), kPrix, {n, 1, N("G"), 0, prix, 30.0, 0, 0, 0, N("2020-01-01"), QVariant()});
      else
        r.ligne(N("saisie_actesE"), kActes,
                {N("1"), N("A") + QString::number(n), N("A"), 0, N("A"), prix, QVariant(), QVariant(), 0, QVariant(), QVariant()});
    }
    try {
      lancer(c.mode);
      ADD_FAILURE() << "pas de refus";
    } catch (const Erreur& e) {
      // The comma after the row number is part of the expected text, so "ligne 1," does not match
      // a message about row 12.
      for (const QString& attendu : {QString::fromLatin1(c.table), N("« abc »"), N("ligne %1,").arg(c.fausse == 0 ? 1 : c.fausse),
                                     N("colonne ") + QLatin1String(c.colonne), N("n'est pas un nombre")})
        EXPECT_TRUE(e.description().contains(attendu)) << e.description().toStdString();
    }
    EXPECT_EQ(lignes(N("select numero, Prestation, prixconv from prixprestE")), QStringList{N("7|G|23")});
    EXPECT_EQ(lignes(N("select acte_saisi, prix_acte from saisie_actesE")), QStringList{N("G|23")});
    // The journal is shared by the three cases, so an empty one here means that no case so far has
    // reported any progress before its refusal.
    EXPECT_TRUE(journal.isEmpty()) << journal.join(u'\n').toStdString();
  }
}

TEST_P(MajReference, BaseDeReferenceInutilisable) {
  struct Cas {
    // A function and not a ready path, because reference() replaces ref and its file: each base
    // must be prepared just before its own run, or the last preparation would overwrite the
    // earlier one of the same level.
    std::function<QString()> preparer;
    const char* attendu;
  } cas[] = {
      {[&] { return QString::fromStdString(poste.chemin("absente.db")); }, "introuvable"},
      {[&] {
         velorand::testing::writeFile(poste.chemin("texte.db"), "ceci n'est pas une base\n");
         return QString::fromStdString(poste.chemin("texte.db"));
       },
       "n'est pas une base"},
      {[&] {
         reference(160);
         return ref->chemin();
       },
       "La table prestations manque"},
      {[&] {
         reference(160).table(N("prestations"), {N("code"), N("libelle")});
         return ref->chemin();
       },
       "La colonne forcage de la table prestations manque"},
  };
  ecrire(N("insert into prestations (code) values ('GARDE')"));
  for (const Cas& c : cas) {
    const QString chemin = c.preparer();
    try {
      MajTablesReference(*poste.ctx.bases, poste.boites, chemin, 1);
      ADD_FAILURE() << c.attendu;
    } catch (const Erreur& e) {
      EXPECT_TRUE(e.description().contains(N(c.attendu))) << e.description().toStdString();
    }
    // Checked after each failure: the local codes must not be deleted before the reference has
    // been opened and its table and columns checked.
    EXPECT_EQ(lignes(N("select code from prestations")), QStringList{N("GARDE")});
  }
  // 9 is not an accepted mode; ref still holds the base of the last case, so a path is available.
  EXPECT_THROW(MajTablesReference(*poste.ctx.bases, poste.boites, ref->chemin(), 9), Erreur);
}

// The child's part of the test below: mode 17 on the bases the parent names;
// skipped when run alone.
TEST(MajReferenceEnfant, Conventions) {
  // The root directory of the parent's poste, which holds both the local base and ref-160.db; the
  // child opens the same files as the parent.
  const QString racine = qEnvironmentVariable("VELORAND_TEST_ENFANT_REF");
  if (racine.isEmpty()) GTEST_SKIP() << "run by MajReferenceCoupure.UnArretBrutalPendantLesConventions";
  data::test::application();
  auto bases = data::BasesDonnees::ouvrir(data::test::parametresSQLite(racine.toStdString()));
  DialoguesScriptees boites;
  // The first progress line creates the marker file the parent is waiting for, so the kill comes
  // once the update has started reporting.
  MajTablesReference(*bases, boites, racine + N("/ref-160.db"), 17, 1, [&](const QString&) {
    velorand::testing::writeFile(racine.toStdString() + "/commence", "1");
  });
}

// Kills a process in the middle of mode 17 and checks that the base shows either the old rows or
// the complete new set, and that the file is still sound. A separate process is needed because a
// crash cannot be reproduced by an exception, which would let the code roll back by itself.
TEST(MajReferenceCoupure, UnArretBrutalPendantLesConventions) {
  applicationFenetres();
  Poste poste;
  BaseReferenceTest r(QString::fromStdString(poste.chemin("ref-160.db")), 160);
  QStringList cols = kMutuelles;
  r.table(N("mutuelles4"), cols);
  // The volume keeps the copy running long enough for the kill to be able to fall inside it; the
  // result is checked in a way that also accepts a copy already finished.
  r.lignes(N("mutuelles4"), {N("numcontrat"), N("identsignataire"), N("typepresta")}, 20000, [](int i) {
    return QVariantList{QString::number(10000000 + i), N("S") + QString::number(i), N("M")};
  });
  // Three rows of speciality 1, the one being replaced: they are what must be found again if the
  // copy did not complete.
  for (int i = 0; i < 3; ++i)
    poste.ctx.bases->executer(N("insert into mutuelles4 (numcontrat, specialite) values (?, 1)"), {N("AVANT")});
  QProcess enfant;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(N("VELORAND_TEST_ENFANT_REF"), QString::fromStdString(poste.b.espace().root()));
  enfant.setProcessEnvironment(env);
  // Runs this same test program again, limited to the child's test; the path through /proc exists
  // on Linux only.
  enfant.start(N("/proc/self/exe"), {N("--gtest_filter=MajReferenceEnfant.Conventions")});
  ASSERT_TRUE(enfant.waitForStarted(10000));
  const QString marque = QString::fromStdString(poste.chemin("commence"));
  // Waits at most 2000 times 5 ms, about ten seconds, and stops early if the child ends without
  // leaving its marker.
  for (int i = 0; i < 2000 && !QFileInfo::exists(marque) && enfant.state() == QProcess::Running; ++i) QThread::msleep(5);
  QThread::msleep(40);
  // On Unix this sends SIGKILL, which cannot be caught: no destructor and no rollback runs in the
  // child, and recovery is left to the engine when the base is next read.
  enfant.kill();
  enfant.waitForFinished(10000);
  QSqlQuery q = poste.ctx.bases->executer(N("select count(*) from mutuelles4 where specialite = 1"));
  ASSERT_TRUE(q.next());
  const int n = q.value(0).toInt();
  // Any other number, such as 12000 or 0, would mean that a partial copy or a lone deletion had
  // been kept.
  EXPECT_TRUE(n == 3 || n == 20000) << n;
  q.finish();
  {
    // Opened directly, outside BasesDonnees. The block ends the life of the connection object and
    // its query before removeDatabase, which Qt requires to be called with neither still in use.
    QSqlDatabase db = QSqlDatabase::addDatabase(N("QSQLITE"), N("verification"));
    db.setDatabaseName(QString::fromStdString(poste.chemin("bd/sesam32.mdb")));
    ASSERT_TRUE(db.open());
    // Done before the check because SQLite cannot verify an index whose collation is not
    // registered on the connection.
    data::InstallerComparaisonTextes(db);
    QSqlQuery v(db);
    ASSERT_TRUE(v.exec(N("pragma integrity_check")) && v.next());
    EXPECT_EQ(v.value(0).toString(), N("ok"));
  }
  QSqlDatabase::removeDatabase(N("verification"));
}

// Only the TEST_P cases run on both engines; the plain TEST cases above run once.
INSTANTIATE_TEST_SUITE_P(Moteurs, MajReference, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
