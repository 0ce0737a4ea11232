// The invoice lists' query on a seeded base, on SQLite and PostgreSQL: the
// filters alone and combined, the two orders, the amounts read in the same
// query; the cells of both lists; the reason for a missing prescription.
// test-servers: postgres
#include "transmission/tests/signfse_test.h"

#include "lists/liste_factures.h"
#include "lists/modele_factures.h"
#include "records/identite/identite.h"

#include <QSqlField>

using namespace velorand;
using namespace velorand::lists;
using data::Moteur;
using transmission::test::Facture;

namespace {

// Shared ground for the tests that need a base. Each TEST_P runs against the engine given by
// GetParam, and the helpers go through the same ChargerFactures call, so a test compares what a
// list would show and not just the text of a query.
class ListeFactures : public transmission::test::PosteSignFSE {
 protected:
  // Keeps apart two kinds of nothing: nullopt when ChargerFactures returns no list at all, as with
  // no case ticked, and an empty list when the query ran and found no row. The codes stay in the
  // order read, so callers can test sorting too.
  std::optional<QList<qint32>> Codes(const FiltresFactures& f, GenreListe g = GenreListe::Gestion) {
    const auto lignes = ChargerFactures(*ctx_->bases, f, g);
    if (!lignes) return std::nullopt;
    QList<qint32> c;
    for (const LigneFacture& l : *lignes) c << static_cast<qint32>(l.code);
    return c;
  }
  // cases[0] is CkFS1, the "Toutes" box: alone it adds no condition. Tests start from here because
  // a filter with no box ticked gives no list at all.
  static FiltresFactures Toutes() {
    FiltresFactures f;
    f.cases[0] = true;
    return f;
  }
  // The test gives no row number, so the order of the calls is the order of entry, which decides
  // between two payments of one kind. A null type makes a payment row that belongs to no kind.
  void Paiement(qint32 nofse, double total, double du, const QVariant& type) {
    ctx_->bases->executer(QStringLiteral("INSERT INTO paiements (nofse, montanttotal, montantdu, typetierspayant) "
                                         "VALUES (?, ?, ?, ?)"),
                          {nofse, total, du, type});
  }
  // A column name cannot be a bound parameter, so it goes into the text; pass a literal from the
  // test there. The value and the code are bound.
  void Poser(qint32 code, const char* colonne, const QVariant& v) {
    ctx_->bases->executer(QStringLiteral("UPDATE stockage_DES SET %1 = ? WHERE SDES_CODE = ?").arg(QLatin1String(colonne)),
                          {v, code});
  }
  // Finds one invoice through the number filter and turns it into the cells of the list asked for.
  // An empty result means no row was found, so check the size, or use mid or value, before reading
  // a cell.
  QStringList Ligne(qint32 code, GenreListe g) {
    FiltresFactures f = Toutes();
    f.nofse = QString::number(code);
    const auto lignes = ChargerFactures(*ctx_->bases, f, g);
    if (!lignes || lignes->empty()) return {};
    return g == GenreListe::Gestion ? CellulesGestion(lignes->front()) : CellulesBordereau(lignes->front());
  }
};

TEST_P(ListeFactures, LesFiltresSeulsEtCombines) {
  // The expected lists below rest on what an untouched Facture carries: patient DUPONT JEAN,
  // practitioner 1, not signed, and a date outside March 2024. Changing those defaults changes the
  // results of this test.
  Facture f;
  const qint32 dupont = Ajouter(f);
  // Here the surname alone begins with "DUPONT JEAN", while the invoice before matches only when
  // surname and first name are put together. The same typed text must find both.
  f.nom = QStringLiteral("DUPONT JEANNE");
  f.prenom = QStringLiteral("MARIE");
  const qint32 dupontJeanne = Ajouter(f);
  f = Facture();
  f.nom = QStringLiteral("D ARC");  // quotes are blanked at entry
  f.prenom = QStringLiteral("JEANNE");
  // The dates sit on the edges of the period searched below: 31 March here, 1 March for the next
  // invoice and 1 April for the cancelled one, which must fall outside.
  f.date = QDate(2024, 3, 31);
  f.praticien = 2;
  f.signee = -1;
  const qint32 darc = Ajouter(f);
  f = Facture();
  f.nom = QStringLiteral("[X]");
  f.nosecu = QStringLiteral("2750133000111");
  f.date = QDate(2024, 3, 1);
  f.type = QStringLiteral("D");
  const qint32 crochet = Ajouter(f);
  f = Facture();
  f.date = QDate(2024, 4, 1);
  // Flags are stored as -1 for true. This row comes out under "Toutes" but must vanish as soon as
  // that box is replaced by another.
  f.annulee = -1;
  const qint32 annulee = Ajouter(f);
  // One lot is known by its acknowledged number, 12, the other has 0 there and a DRE reference
  // instead. The lot filter has to find each by its own kind of reference.
  const qint32 lot = Lot(4, 12), lotDRE = Lot(4, 0, QStringLiteral("AAB7"));
  f = Facture();
  f.signee = -1;
  f.transmise = -1;
  f.arl = -1;
  f.acceptee = -1;
  f.nolot = lot;
  const qint32 enLot = Ajouter(f);
  // f is not reset here: the DRE keeps the signed, transmitted and arl flags of the invoice
  // before. With acceptee back to 0 that combination is what makes it refused.
  f.nolot = lotDRE;
  f.typefacture = QStringLiteral("2");
  f.acceptee = 0;
  const qint32 enLotDRE = Ajouter(f);
  f = Facture();
  f.facttla = 12;
  f.type = QStringLiteral("G");
  const qint32 numeroTLA = Ajouter(f);

  // Listed in the order of entry, which is also rising code order. The table's expected lists
  // follow the same order, since results are compared as sequences.
  const QList<qint32> tout{dupont, dupontJeanne, darc, crochet, annulee, enLot, enLotDRE, numeroTLA};
  // Takes box numbers as the screen counts them, from 1, and gives a fresh array, so "Toutes" is
  // off unless 1 is listed. For example cases({3, 4}) sets indexes 2 and 3.
  auto cases = [](std::initializer_list<int> cochees) {
    std::array<bool, 9> c{};
    for (int i : cochees) c[static_cast<size_t>(i - 1)] = true;  // CkFS1 to CkFS9
    return c;
  };
  // One row of the table: regler alters a filter that starts as "Toutes", and attendu is nullopt
  // when no list must come back, which is not the same as an empty list.
  struct Cas {
    const char* nom;
    std::function<void(FiltresFactures&)> regler;
    std::optional<QList<qint32>> attendu;
  };
  // The boxes work in two groups. Types are joined by "or" among themselves, and so are states, as
  // "transmises et refusees" shows; between the groups both must hold. A row about boxes has to
  // replace x.cases, because leaving index 0 ticked would let everything through.
  const std::vector<Cas> table{
      {"aucune case: pas de requete", [](FiltresFactures& x) { x.cases = {}; }, std::nullopt},
      {"toutes", [](FiltresFactures&) {}, tout},
      {"praticien", [](FiltresFactures& x) { x.idpsPraticien = 2; }, QList<qint32>{darc}},
      {"DUPONT JEAN: nom, ou nom et prenom", [](FiltresFactures& x) { x.patient = QStringLiteral("DUPONT JEAN"); },
       QList<qint32>{dupont, dupontJeanne, annulee, enLot, enLotDRE, numeroTLA}},
      {"D'ARC: la quote cherchee comme un blanc", [](FiltresFactures& x) { x.patient = QStringLiteral("D'ARC"); },
       QList<qint32>{darc}},
      {"[ tape: un caractere comme un autre", [](FiltresFactures& x) { x.patient = QStringLiteral("[X"); },
       QList<qint32>{crochet}},
      {"* et ? tapes: des jokers", [](FiltresFactures& x) { x.patient = QStringLiteral("D?A*C"); }, QList<qint32>{darc}},
      {"secu prefixe", [](FiltresFactures& x) { x.noss = QStringLiteral("27501"); }, QList<qint32>{crochet}},
      {"numero 0: sans condition", [](FiltresFactures& x) { x.nofse = QStringLiteral("0"); }, tout},
      {"numero en lettres: sans condition", [](FiltresFactures& x) { x.nofse = QStringLiteral("abc"); }, tout},
      {"numero 12: celui du terminal", [](FiltresFactures& x) { x.nofse = QStringLiteral("12"); },
       QList<qint32>{numeroTLA}},
      {"lot 12: numero acquitte", [](FiltresFactures& x) { x.nolot = QStringLiteral("12"); }, QList<qint32>{enLot}},
      {"lot aab7: lot DRE en capitales", [](FiltresFactures& x) { x.nolot = QStringLiteral("aab7"); },
       QList<qint32>{enLotDRE}},
      {"lot aab: la reference entiere, pas un debut", [](FiltresFactures& x) { x.nolot = QStringLiteral("aab"); },
       QList<qint32>{}},
      {"du 01/03 au 31/03: le 31 compris",
       [](FiltresFactures& x) {
         x.du = QDate(2024, 3, 1);
         x.au = QDate(2024, 3, 31);
       },
       QList<qint32>{darc, crochet}},
      {"annulees ecartees sans Toutes", [](FiltresFactures& x) { x.cases = {}; x.cases[1] = true; },
       QList<qint32>{dupont, dupontJeanne, darc, enLot, enLotDRE}},
      {"types non securisees et desynchronisees", [&](FiltresFactures& x) { x.cases = cases({3, 4}); }, QList<qint32>{crochet, numeroTLA}},
      {"signees", [&](FiltresFactures& x) { x.cases = cases({6}); }, QList<qint32>{darc}},
      {"transmises et refusees", [&](FiltresFactures& x) { x.cases = cases({8, 9}); }, QList<qint32>{enLot, enLotDRE}},
      {"refusees", [&](FiltresFactures& x) { x.cases = cases({9}); }, QList<qint32>{enLotDRE}},
      {"defauts livres: types 1 a 3, non signees et signees, praticien 1",
       [&](FiltresFactures& x) {
         // Boxes 2 to 4 give the types, 5 and 6 the states. Of the eight invoices, darc falls out
         // for its practitioner 2, annulee because it is cancelled, and enLot and enLotDRE because
         // they are already transmitted; four remain.
         x.cases = cases({2, 3, 4, 5, 6});
         x.idpsPraticien = 1;
       },
       QList<qint32>{dupont, dupontJeanne, crochet, numeroTLA}},
  };
  for (const Cas& c : table) {
    // Built anew for each row, so no filter leaks from one case into the next.
    FiltresFactures x = Toutes();
    c.regler(x);
    const auto codes = Codes(x);
    if (c.attendu && codes) {
      QList<qint32> trie = *codes;  // without any condition the engine's order holds
      // The opening bracket is part of the text searched for: it marks the condition built from
      // the filters. Rows with such a condition are compared in the order received; those without,
      // such as number 0 or "abc", are sorted first.
      if (!ConstruireRequeteFactures(x, GenreListe::Gestion, GetParam()).sql.contains(QStringLiteral(" WHERE (")))
        std::sort(trie.begin(), trie.end());
      EXPECT_EQ(trie, *c.attendu) << c.nom;
    } else {
      // At least one side has no list here. The test passes only if both have none, so a missing
      // list cannot pass for an empty one.
      EXPECT_EQ(codes.has_value(), c.attendu.has_value()) << c.nom;
    }
  }
  // "Toutes" alone: no WHERE; the invoice numbers' order, which pages are read by.
  const RequeteFactures r = ConstruireRequeteFactures(Toutes(), GenreListe::Gestion, GetParam());
  EXPECT_FALSE(r.sql.contains(QStringLiteral(" WHERE (")));
  EXPECT_TRUE(r.sql.endsWith(QStringLiteral("ORDER BY stockage_DES.SDES_CODE")));
  // No typed value ever enters the text.
  FiltresFactures x = Toutes();
  x.patient = QStringLiteral("O'B; DROP");
  EXPECT_FALSE(ConstruireRequeteFactures(x, GenreListe::Gestion, GetParam()).sql.contains(QStringLiteral("DROP")));
}

TEST_P(ListeFactures, LesDeuxOrdres) {
  // f is reused on purpose: each Ajouter stores the current state, then one or two fields change.
  // The result is a with a lot, b and d without one, all three for practitioner 1, and c for
  // practitioner 2.
  Facture f;
  f.nolot = Lot(4, 3);
  const qint32 a = Ajouter(f);
  f.nolot = 0;
  const qint32 b = Ajouter(f);
  f.praticien = 2;
  const qint32 c = Ajouter(f);
  f.typefacture = QStringLiteral("2");
  Ajouter(f);  // a DRE: never on the bordereau
  f.typefacture = QStringLiteral("1");
  f.praticien = 1;
  const qint32 d = Ajouter(f);
  Poser(d, "SDES_TRIBORDEREAU", QStringLiteral("A"));
  Poser(a, "SDES_TRIBORDEREAU", QStringLiteral("A"));
  FiltresFactures x = Toutes();
  // All the invoices here are DUPONT, so this removes none of them; it only puts a condition in
  // the query.
  x.patient = QStringLiteral("DUPONT");
  // The practitioner counts before the sort key: b and c both have no key set here, yet b is first
  // and c last. Within practitioner 1 the row without a key precedes those marked "A". Between the
  // two "A" rows, d, without a lot, comes before a, which has one, although a was entered first.
  EXPECT_EQ(Codes(x, GenreListe::Bordereau), (QList<qint32>{b, d, a, c}));
  x.triParLot = true;
  const auto parLot = Codes(x);
  ASSERT_TRUE(parLot);
  // Only a has a lot, so it must be last; the order of the others is not checked here. Without the
  // lot order, a goes back to the front as the lowest number.
  EXPECT_EQ(parLot->back(), a);
  x.triParLot = false;
  EXPECT_EQ(Codes(x)->front(), a);
}

// Read in pages of any size, each list gives the rows of one whole read, in
// its order: keys tied on every column but the number, Nulls beside their
// COALESCE value, and pages whose rows the exact test throws away.
TEST_P(ListeFactures, LesPagesDonnentLaListeEntiere) {
  std::vector<qint32> codes;
  for (int i = 0; i < 11; ++i) {
    Facture f;
    // Spreads the eleven invoices so that sort columns repeat: no lot for 0, 3, 6 and 9, lot
    // number 1 or 2 for the rest, and practitioners taking turns. Page boundaries then fall
    // between rows that only their code tells apart.
    f.nolot = i % 3 == 0 ? 0 : Lot(4, i % 3);
    f.praticien = 1 + i % 2;
    if (i >= 5) f.nom = QStringLiteral("DUPONTEL");  // "DUPONT*" finds them, the exact "DUPONT" test not
    if (i == 4) f.nom = QStringLiteral("dupont");
    codes.push_back(Ajouter(f));
  }
  Poser(codes[1], "SDES_TRIBORDEREAU", QStringLiteral("B"));
  // An empty key beside rows that were given none: both must count as the same value when the next
  // page looks for where the last one stopped. Otherwise rows would be skipped or read twice at
  // that boundary.
  Poser(codes[2], "SDES_TRIBORDEREAU", QStringLiteral(""));
  Poser(codes[3], "SDES_TRIBORDEREAU", QStringLiteral("A"));
  struct Cas {
    const char* nom;
    GenreListe genre;
    bool parLot;
    const char* patient;
  };
  // An empty patient means no name filter. The two "garde" rows use a name so that the query finds
  // more rows than the list keeps, once in number order and once in lot order.
  for (const Cas& c : std::vector<Cas>{{"numéros", GenreListe::Gestion, false, ""},
                                       {"lots", GenreListe::Gestion, true, ""},
                                       {"bordereau", GenreListe::Bordereau, false, ""},
                                       {"garde", GenreListe::Gestion, false, "DUPONT"},
                                       {"garde par lot", GenreListe::Gestion, true, "DUPONT"}}) {
    FiltresFactures x = Toutes();
    x.triParLot = c.parLot;
    x.patient = QString::fromUtf8(c.patient);
    // The whole list in one read of the full query.
    const RequeteFactures r = ConstruireRequeteFactures(x, c.genre, GetParam());
    // The reference is made without LectureFactures, from the same query and the same row reader,
    // so a difference can only come from the paging.
    QSqlQuery q = ctx_->bases->executer(r.sql, r.valeurs);
    QList<qint32> attendu;
    while (q.next()) {
      const LigneFacture l = LireLigneFacture(q.record());
      // garde is the exact test that SQL leaves to the program. It may be unset, so it is checked
      // before the call.
      if (!r.garde || r.garde(l)) attendu << static_cast<qint32>(l.code);
    }
    // Without this, two empty lists would compare equal and the case would prove nothing.
    ASSERT_FALSE(attendu.isEmpty()) << c.nom;
    // A page of 1 puts a boundary after every row, 2, 3 and 5 do not divide eleven and so leave a
    // short last page, and 100 holds the whole list in one.
    for (int page : {1, 2, 3, 5, 100}) {
      LectureFactures lecture(*ctx_->bases, x, c.genre);
      std::vector<LigneFacture> lignes;
      // lire adds to lignes, which therefore grows over the pages. The limit of 50 turns is far
      // above what eleven rows need; a reader that never finishes fails the next check instead of
      // hanging the test.
      for (int tours = 0; !lecture.finie() && tours < 50; ++tours) lecture.lire(page, lignes);
      EXPECT_TRUE(lecture.finie()) << c.nom << " " << page;
      QList<qint32> lu;
      for (const LigneFacture& l : lignes) lu << static_cast<qint32>(l.code);
      EXPECT_EQ(lu, attendu) << c.nom << ", pages de " << page;
    }
  }
}

TEST_P(ListeFactures, LesMontantsDansLaMemeRequete) {
  Facture f;
  const qint32 payee = Ajouter(f), sans = Ajouter(f);
  // Of the two CPAM rows, 20 then 30, the later gives 30,00. The single COMP row gives 5,50. The
  // totals are 50, 50, 60 and 70, and the last row entered gives 70,00 although it has no type.
  Paiement(payee, 50.0, 20.0, QStringLiteral("CPAM"));
  Paiement(payee, 50.0, 5.5, QStringLiteral("COMP"));
  Paiement(payee, 60.0, 30.0, QStringLiteral("CPAM"));  // the one entered last counts
  Paiement(payee, 70.0, 10.0, QVariant());  // the total: the row entered last, whatever its kind
  // With both flags at "O" the bordereau shows "TP". One flag alone gives "TPO" or "TPC", which
  // CellulesBordereau tests further down.
  Poser(payee, "SDES_TPAMO", QStringLiteral("O"));
  Poser(payee, "SDES_TPCOMP", QStringLiteral("O"));
  QStringList l = Ligne(payee, GenreListe::Gestion);
  ASSERT_EQ(l.size(), 12);
  EXPECT_EQ(l.mid(7, 3), (QStringList{QStringLiteral("70,00"), QStringLiteral("30,00"), QStringLiteral("5,50")}));
  l = Ligne(sans, GenreListe::Gestion);
  // An invoice with no payment row must still be listed, with its missing amounts shown as zero.
  EXPECT_EQ(l.mid(7, 3), (QStringList{QStringLiteral("0,00"), QStringLiteral("0,00"), QStringLiteral("0,00")}));
  l = Ligne(payee, GenreListe::Bordereau);
  ASSERT_EQ(l.size(), 12);
  EXPECT_EQ(l[7], QStringLiteral("70,00"));
  EXPECT_EQ(l[8], QStringLiteral("TP"));
  // On the bordereau this cell holds the complementary part alone, 5,50, not the sum of both
  // parts.
  EXPECT_EQ(l[9], QStringLiteral("5,50"));
  // Read a row a page, each invoice keeps its own amounts.
  Paiement(sans, 12.0, 8.0, QStringLiteral("COMP"));
  LectureFactures lecture(*ctx_->bases, Toutes(), GenreListe::Gestion);
  std::vector<LigneFacture> lignes;
  // Two invoices at one row a page need only a few turns; the limit stops a reader that would not
  // end. The rows come in number order, so payee is at index 0.
  for (int tours = 0; !lecture.finie() && tours < 5; ++tours) lecture.lire(1, lignes);
  ASSERT_EQ(lignes.size(), 2u);
  EXPECT_EQ(CellulesGestion(lignes[0]).mid(7, 3),
            (QStringList{QStringLiteral("70,00"), QStringLiteral("30,00"), QStringLiteral("5,50")}));
  EXPECT_EQ(CellulesGestion(lignes[1]).mid(7, 3),
            (QStringList{QStringLiteral("12,00"), QStringLiteral("0,00"), QStringLiteral("8,00")}));
}

// MotifRetenu pads the reason to three characters, "AP " for example, while the list shows it
// without the blanks. All the cases write to the same invoice, one after the other, so each one
// starts from the reason left by the one before.
TEST_P(ListeFactures, LeMotifEstEnregistreSansSesBlancs) {
  const qint32 code = Ajouter(Facture());
  struct Cas {
    int entree;          // -1: typed by hand
    const char* tape;
    const char* stocke;  // after OK
  };
  // The blank reason has to stay last: the final check of this test saves blanks again and expects
  // false because nothing would change.
  for (const Cas& c : std::vector<Cas>{{2, "", "PFR"}, {1, "", "AP"}, {-1, "pfr", "PFR"}, {0, "", ""}}) {
    const QString combo = c.entree >= 0 ? MotifsAbsenceOrdonnance()[c.entree] : QString::fromUtf8(c.tape);
    EnregistrerMotifAbsence(*ctx_->bases, code, MotifRetenu(combo));
    EXPECT_EQ(Ligne(code, GenreListe::Bordereau).value(6), QString::fromUtf8(c.stocke)) << combo.toStdString();
  }
  EXPECT_EQ(MotifRetenu(MotifsAbsenceOrdonnance()[1]), QStringLiteral("AP "));
  EXPECT_EQ(MotifRetenu(MotifsAbsenceOrdonnance()[0]), QStringLiteral("   "));
  EXPECT_FALSE(EnregistrerMotifAbsence(*ctx_->bases, code, QStringLiteral("   ")));  // unchanged: nothing written
}

// Runs the five TEST_P above once per engine. The plain TESTs below build their rows in memory and
// need no base.
INSTANTIATE_TEST_SUITE_P(Moteurs, ListeFactures, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), data::test::nomMoteur);

// A row read from a record holding only these columns.
LigneFacture Enregistrement(const QList<std::pair<const char*, QVariant>>& champs) {
  QSqlRecord r;
  for (const auto& [nom, v] : champs) {
    QSqlField champ(QString::fromLatin1(nom), v.metaType());
    champ.setValue(v);
    r.append(champ);
  }
  return LireLigneFacture(r);
}

TEST(CellulesGestion, ReferencesEtLibelles) {
  // The cells are cut from this key by position. Index 20 holds the marker of an ordinary invoice,
  // and indexes 11 to 15 hold "01931", shown as "01/931" followed by the SDES_CENTREINFO value, so
  // the recipient reads "01/931/123". The replacement has the same length, so no position shifts.
  QString regroup(50, u'0');
  regroup[20] = u'T';
  regroup.replace(11, 5, QStringLiteral("01931"));
  // The checks below change entries by index: 1 is the invoice type, 2 the grouping key, 4 the
  // terminal number, 6 and 7 the two lot references. Add new columns at the end only.
  QList<std::pair<const char*, QVariant>> base{
      {"SDES_CODE", 1234},         {"SDES_TYPE_FACTURE", QStringLiteral("1")}, {"SDES_REGROUP_LOT", regroup},
      {"SDES_TYPE_FLUX", QString()}, {"SDES_NO_FACT_TLA", 0},                  {"SDES_NO_LOT", 9},
      {"ENV_ARL_NO_LOT", 41},       {"ENV_ARL_NO_LOT_DRE", QString()},        {"nomps", QStringLiteral("MARTIN")},
      {"prenomps", QStringLiteral("Paul")}, {"SDES_NOMPATIENT", QStringLiteral(" DUPONT ")},
      {"SDES_PRENOMPATIENT", QStringLiteral("JEAN")}, {"SDES_NOSECU", QStringLiteral("1690175123456")},
      {"SDES_DATFSE", QStringLiteral("2024-03-31")}, {"SDES_TYPE_FSE", QStringLiteral("E")},
      {"SDES_FSE_SIGNEE", -1},      {"SDES_CENTREINFO", QStringLiteral("123")}};
  QStringList c = CellulesGestion(Enregistrement(base));
  // The first cell is the code and marker, then "FSE" and the invoice number, here the code itself
  // as the terminal number is 0. The second is lot 9 with the same marker, then the acknowledged
  // number 41. The blanks around DUPONT are removed, and the twelfth cell stays empty because it
  // belongs to the selection mark.
  EXPECT_EQ(c, (QStringList{QStringLiteral("1234T/FSE1234"), QStringLiteral("9T/41"), QStringLiteral("MARTIN Paul"),
                            QStringLiteral("DUPONT JEAN"), QStringLiteral("1690175123456"), QStringLiteral("31/03/2024"),
                            QStringLiteral("Sécurisé / Signée"), QStringLiteral("0,00"), QStringLiteral("0,00"),
                            QStringLiteral("0,00"), QStringLiteral("01/931/123"), QString()}));
  base[4].second = 77;
  EXPECT_EQ(CellulesGestion(Enregistrement(base))[0], QStringLiteral("1234T/FSE77"));
  // A DRE takes its marker from character 43, its number from the associated FSE.
  regroup[42] = u'D';
  base[2].second = regroup;
  base[1].second = QStringLiteral("2");
  base[4].second = 0;
  base.append({"SDES_NO_FSE_ASSOCIEE", 1200});
  // With the acknowledged number at 0, the DRE reference takes its place after the slash.
  base[6].second = 0;
  base[7].second = QStringLiteral("AAB7");
  c = CellulesGestion(Enregistrement(base));
  EXPECT_EQ(c[0], QStringLiteral("1234D/DRE1200"));
  EXPECT_EQ(c[1], QStringLiteral("9D/AAB7"));
  // A short grouping key: no recipient.
  base[2].second = QStringLiteral("0123");
  EXPECT_EQ(CellulesGestion(Enregistrement(base))[10], QString());

  struct Libelle {
    QList<std::pair<const char*, QVariant>> champs;
    const char* attendu;
  };
  // Each entry gives just the columns that decide its label. With SDES_ARL set, SDES_ACCEPTEE
  // parts "Transmise" from "Refusée". The two manual treatment flags win over "Annulée". A
  // signature reads "Pré-signée" for type D, "Signée" for type E. For type T the state and load
  // count decide: no state and 2 loads give "A Recharger", state 1 and 3 loads "Rechargée", but a
  // cancelled one still reads "Annulée".
  const std::vector<Libelle> libelles{
      {{{"SDES_TYPE_FSE", "I"}}, "Non Séc. / Non signée"},
      {{{"SDES_TYPE_FSE", "S"}, {"SDES_TRANS_DEMANDEE", -1}}, "Sans Vitale / Trans. demandée"},
      {{{"SDES_TYPE_FSE", "G"}, {"SDES_TRANSMISE", -1}}, "Dégradé / Trans. en cours"},
      {{{"SDES_TYPE_FSE", "D"}, {"SDES_FSE_SIGNEE", -1}}, "Désync. / Pré-signée"},
      {{{"SDES_TYPE_FSE", "E"}, {"SDES_ARL", -1}, {"SDES_ACCEPTEE", -1}}, "Sécurisé / Transmise"},
      {{{"SDES_TYPE_FSE", "E"}, {"SDES_ARL", -1}}, "Sécurisé / Refusée"},
      {{{"SDES_TYPE_FSE", "X"}, {"SDES_ANNULEE", -1}}, "? / Annulée"},
      {{{"SDES_TYPE_FSE", "E"}, {"SDES_ANNULEE", -1}, {"SDES_TRAITEMAN", -1}}, "Sécurisé / Traitée manuellement"},
      {{{"SDES_TYPE_FSE", "E"}, {"SDES_ANNULEE", -1}, {"SDES_ATRAITERMAN", -1}}, "Sécurisé / A traiter manuellement"},
      {{{"SDES_TYPE_FSE", "T"}}, "TLA / A Charger"},
      {{{"SDES_TYPE_FSE", "T"}, {"SDES_NB_CHARG_TLA", 2}}, "TLA / A Recharger"},
      {{{"SDES_TYPE_FSE", "T"}, {"SDES_ETAT_TLA", 1}, {"SDES_NB_CHARG_TLA", 1}}, "TLA / Chargée"},
      {{{"SDES_TYPE_FSE", "T"}, {"SDES_ETAT_TLA", 1}, {"SDES_NB_CHARG_TLA", 3}}, "TLA / Rechargée"},
      {{{"SDES_TYPE_FSE", "T"}, {"SDES_ETAT_TLA", 5}}, "TLA / To do"},
      {{{"SDES_TYPE_FSE", "T"}, {"SDES_ANNULEE", -1}}, "TLA / Annulée"},
  };
  for (const Libelle& l : libelles) {
    QList<std::pair<const char*, QVariant>> champs;
    // Numbers stay numbers, and the rest is turned into QString values, as a text column would
    // give.
    for (const auto& [nom, v] : l.champs)
      champs.append({nom, v.typeId() == QMetaType::Int ? v : QVariant(QString::fromUtf8(v.toByteArray()))});
    EXPECT_EQ(CellulesGestion(Enregistrement(champs))[6], QString::fromUtf8(l.attendu));
  }
}

TEST(CellulesBordereau, NumeroLotCleEtTiersPayant) {
  // As above, later steps change entries by index: 1 terminal number, 2 lot, 3 social security
  // number, 4 and 5 the two third-party flags. The null reason must come out as an empty cell.
  QList<std::pair<const char*, QVariant>> base{
      {"SDES_CODE", 1234},          {"SDES_NO_FACT_TLA", 0},        {"SDES_NO_LOT", 0},
      {"SDES_NOSECU", QStringLiteral("1690175123456")},            {"SDES_TPAMO", QStringLiteral("O")},
      {"SDES_TPCOMP", QStringLiteral("N")}, {"SDES_ABSENCEORDO", QVariant(QMetaType::fromType<QString>())}};
  QStringList c = CellulesBordereau(Enregistrement(base));
  EXPECT_EQ(c[0], QStringLiteral("FSE1234"));
  EXPECT_EQ(c[1], QString());
  EXPECT_EQ(c[6], QString());
  EXPECT_EQ(c[8], QStringLiteral("TPO"));
  // The key comes from the same function the program has, so this line tests how it is joined,
  // directly after the number with no blank. The value of a key is tested just below with a fixed
  // number.
  const int cle = records::CleNIRTexte(QStringLiteral("1690175123456"));
  EXPECT_EQ(c[4], QStringLiteral("1690175123456") + QString::number(cle));
  // A key below 10 is one digit: 97 - (n mod 97) = 7.
  base[3].second = QStringLiteral("1000000000040");
  ASSERT_EQ(records::CleNIRTexte(QStringLiteral("1000000000040")), 7);
  EXPECT_EQ(CellulesBordereau(Enregistrement(base))[4], QStringLiteral("10000000000407"));
  // A number that is not made of digits has no key, so the text is shown as it is.
  base[3].second = QStringLiteral("ABC");
  EXPECT_EQ(CellulesBordereau(Enregistrement(base))[4], QStringLiteral("ABC"));
  base[1].second = 77;
  base[2].second = 5;
  // The lot now exists, but its acknowledged number is 0, so the cell falls back on the DRE
  // reference.
  base.append({"ENV_ARL_NO_LOT", 0});
  base.append({"ENV_ARL_NO_LOT_DRE", QStringLiteral("AAB7")});
  base[4].second = QStringLiteral("N");
  base[5].second = QStringLiteral("O");
  c = CellulesBordereau(Enregistrement(base));
  EXPECT_EQ(c[0], QStringLiteral("FSE77"));
  EXPECT_EQ(c[1], QStringLiteral("AAB7"));
  EXPECT_EQ(c[8], QStringLiteral("TPC"));
}

TEST(ModeleFactures, LesMarquesDeDixMilleUnRangs) {
  data::test::application();
  ModeleFactures m(GenreListe::Gestion);
  EXPECT_EQ(m.rowCount(), 1);  // an empty list shows one blank row
  EXPECT_EQ(m.Cellules(0), QStringList(ColonnesListe, QString()));
  // The blank row stands for no invoice, so switching it must leave the count at 0.
  m.Basculer(0, 0);
  EXPECT_EQ(m.nombreMarquees(), 0);
  std::vector<LigneFacture> lignes(10001);
  for (size_t i = 0; i < lignes.size(); ++i) {
    // Codes start at 1 while rows start at 0, so row 10000 shows invoice 10001. No grouping key is
    // set, hence no marker before the slash.
    lignes[i].code = static_cast<qint64>(i) + 1;
    lignes[i].typeFacture = QStringLiteral("1");
    lignes[i].total = 1.5;
  }
  m.Remplacer(std::move(lignes));
  ASSERT_EQ(m.rowCount(), 10001);
  EXPECT_EQ(m.index(10000, 0).data().toString(), QStringLiteral("10001/FSE10001"));
  EXPECT_EQ(m.index(5, 7).data().toString(), QStringLiteral("1,50"));
  EXPECT_EQ(m.index(5, 7).data(Qt::TextAlignmentRole).toInt(), static_cast<int>(Qt::AlignRight | Qt::AlignVCenter));
  EXPECT_EQ(m.headerData(11, Qt::Horizontal).toString(), QStringLiteral("Sél"));
  QList<std::pair<QModelIndex, QModelIndex>> changes;
  // Connected after the rows are in place, so only changes of marks are recorded. The lambda
  // refers to changes, which is declared after m and used until the end of the test.
  QObject::connect(&m, &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& a, const QModelIndex& b) { changes.append({a, b}); });
  // Past the end: up to the last row, and the view told which cells changed.
  m.Basculer(9995, 10010);
  EXPECT_EQ(m.nombreMarquees(), 6);
  ASSERT_EQ(changes.size(), 1);
  // A single signal covers the whole range 9995 to 10000, and only column 11, the one that shows
  // the mark.
  EXPECT_EQ(changes[0], std::make_pair(m.index(9995, 11), m.index(10000, 11)));
  EXPECT_EQ(m.index(10000, 11).data().toString(), QStringLiteral("Oui"));
  EXPECT_EQ(m.index(9994, 11).data().toString(), QString());
  m.MarquerTout(true);
  EXPECT_EQ(m.nombreMarquees(), 10001);
  EXPECT_EQ(m.marques().size(), 10001u);
  // Basculer inverts a mark and does not set it: after MarquerTout, row 0 is the one left
  // unmarked.
  m.Basculer(0, 0);
  EXPECT_EQ(m.Cellules(0)[11], QString());
  EXPECT_EQ(m.Cellules(10000)[11], QStringLiteral("Oui"));
  EXPECT_EQ(m.Cellules(10000)[0], QStringLiteral("10001/FSE10001"));
  // A reload marks nothing.
  m.Remplacer({});
  EXPECT_EQ(m.rowCount(), 1);
  EXPECT_EQ(m.nombreMarquees(), 0);
  // The dropped rows are freed in slices once the event loop turns.
  EXPECT_EQ(m.aLiberer(), 10001u);
  // This count can only be read as 10001 before any event is processed, so that check has to come
  // first. The loop is limited in case the freeing never ends.
  for (int tours = 0; m.aLiberer() > 0 && tours < 100; ++tours) QCoreApplication::processEvents();
  EXPECT_EQ(m.aLiberer(), 0u);
}

TEST(ListesFactures, TitresEtPeriode) {
  EXPECT_EQ(TitreGestion(3, QDate(2026, 12, 14)), QStringLiteral("Gestion des feuilles de soins [3 facture(s)] - 14 décembre 2026"));
  EXPECT_EQ(TitreBordereau(0, QDate(2026, 3, 1)),
            QStringLiteral("Préparation du bordereau d'accompagnement des ordonnances [0 facture(s)] - 01 mars 2026"));
  struct Cas {
    QDate jour, debut, fin;
  };
  // Up to the 14th the period is the whole previous month, from the 15th the current one. 14
  // January 2026 therefore gives December 2025, across the year, and 2 March 2024 gives a February
  // ending on the 29th.
  for (const Cas& c : std::vector<Cas>{{QDate(2026, 1, 14), QDate(2025, 12, 1), QDate(2025, 12, 31)},
                                       {QDate(2026, 1, 15), QDate(2026, 1, 1), QDate(2026, 1, 31)},
                                       {QDate(2024, 3, 2), QDate(2024, 2, 1), QDate(2024, 2, 29)}})
    EXPECT_EQ(PeriodeBordereau(c.jour), std::make_pair(c.debut, c.fin)) << c.jour.toString().toStdString();
}

}  // namespace
