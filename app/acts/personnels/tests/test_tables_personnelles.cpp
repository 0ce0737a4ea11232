// test-servers: postgres
// The personal CCAM tables' access point, the copy from another practitioner
// and the list settings' rows, on SQLite and PostgreSQL.
#include "acts/personnels/parametrage_liste.h"
#include "acts/personnels/recopie.h"
#include "acts/personnels/saisies_enregistrees.h"
#include "acts/personnels/tables_praticien.h"

#include "acts/personnels/tests/personnels_test.h"
#include "velorand/utf8_qt.h"

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;
using velorand::data::Moteur;

namespace {

// Checks the personal acts' tables by writing rows with plain SQL, calling the functions under
// test, then reading the tables back with counts. The two helpers seed a practitioner and a saved
// entry with its lines, so the copy test starts from data that the code under test did not write.
// The fixture's tests run once per engine given to the suite's instantiation at the end, and their
// statements must therefore be valid on both. The line format test stands apart: it is a plain
// test that needs no database.
class TablesPersonnelles : public AvecActesPersonnelsMoteurs {
 protected:
  // The number is "1000000" plus the last digit of idps, so 10, 20, 150 and 160 share 10000000.
  // Only idps and the name tell these practitioners apart.
  void praticien(qint32 idps, const QString& nom) {
    sql(N("insert into praticien (IdPS, noidentfac, cleidentfac, nomps, prenomps) values (?, ?, ?, ?, ?)"),
        {idps, N("1000000") + QString::number(idps % 10), N("1"), nom, N("Jean")});
  }
  // Lines are numbered from 1 and carry acts C1, C2 and so on. The fixed noprestfac of 7 is a
  // marker that later shows whether a copy took this column along.
  void saisie(qint32 idps, const QString& libelle, int lignes) {
    QSqlQuery q =
        sql(N("insert into CCAM_Saisie (idps, libelle, CodeActe) values (?, ?, 'X') returning id"), {idps, libelle});
    // The cursor stands before the returned row until next() is called; without it the id could
    // not be read and the lines would hang on no entry.
    q.next();
    const qint64 id = q.value(0).toLongLong();
    for (int i = 1; i <= lignes; ++i)
      sql(N("insert into CCAM_SaisieLigne (idsaisie, idligne, acte, qte, donneeforcee, noprestfac) values (?, ?, ?, 1, "
            "'NNNNNN', 7)"),
          {id, i, N("C") + QString::number(i)});
  }
};

// A row is identified by practitioner, code, amount, activity and phase together. The test changes
// one of these at a time and expects no match, then changes values outside the identity and
// expects the same row.
TEST_P(TablesPersonnelles, UneLigneParIdentiteACinqValeurs) {
  data::BasesDonnees& b = *ctx->bases;
  ActePraticien a{0, 20, N("AAAA001"), N("1"), N("0"), N("Court"), N("Long"), Montant::DepuisCentimes(125000), true, 0};
  const qint64 id = AjouterActePraticien(b, a);
  ASSERT_GT(id, 0);
  // Another phase and another amount (one cent more) are other rows.
  EXPECT_FALSE(TrouverActePraticien(b, {20, N("AAAA001"), Montant::DepuisCentimes(125000), N("1"), N("1")}));
  EXPECT_FALSE(TrouverActePraticien(b, {20, N("AAAA001"), Montant::DepuisCentimes(125001), N("1"), N("0")}));
  auto trouve = TrouverActePraticien(b, a.identite());
  ASSERT_TRUE(trouve);
  EXPECT_EQ(trouve->id, id);
  EXPECT_EQ(trouve->montant, Montant::DepuisCentimes(125000));
  EXPECT_TRUE(trouve->acteperso);
  trouve->libelle = N("Changé");
  trouve->frequence = 4;
  // Label and frequency are not part of the identity, so saving must rewrite the row and return
  // its id. The next search can therefore still use the identity of the unchanged `a`.
  EXPECT_EQ(EnregistrerActePraticien(b, *trouve), id);
  EXPECT_EQ(TrouverActePraticien(b, a.identite())->frequence, 4);
  SupprimerActePraticien(b, id);
  EXPECT_FALSE(TrouverActePraticien(b, a.identite()));
  // ActesCCAM: added, rewritten, deleted; a Null price stays none.
  EnregistrerActeCCAMLocal(b, {N("HORS'01"), N("Acte"), N("ADE"), Montant::DepuisCentimes(4150)});
  // Saving under an existing code replaces the row, price included: 4150 cents give way to no
  // price at all, not to zero. The quote inside the code would end a text literal if it were
  // written straight into a statement.
  EnregistrerActeCCAMLocal(b, {N("HORS'01"), N("Acte 2"), N("ATM"), std::nullopt});
  const auto local = LireActeCCAMLocal(b, N("HORS'01"));
  ASSERT_TRUE(local);
  EXPECT_EQ(local->libelle, N("Acte 2"));
  EXPECT_FALSE(local->prix);
  SupprimerActeCCAMLocal(b, N("HORS'01"));
  EXPECT_FALSE(LireActeCCAMLocal(b, N("HORS'01")));
}

// Covers which practitioners are offered as a source, then what a copy does when it is run again.
// Tariffs and saved entries behave differently on the second run, and the expected counts depend
// on that.
TEST_P(TablesPersonnelles, CopieDepuisUnAutrePraticien) {
  praticien(5, N("PETIT"));  // 10 or less: never offered
  praticien(10, N("DIX"));
  praticien(20, N("COURANT"));    // the current one: never offered
  praticien(150, N("GRAND"));     // above 100: offered
  praticien(160, N("FREQUENT"));  // billed acts only, no entry: not offered
  tarif(5, N("AAAA001"), 20);
  tarif(10, N("AAAA001"), 20);
  tarif(20, N("AAAA001"), 20);
  tarif(160, N("AAAA001"), 20, false, N("1"), 3);
  tarif(150, N("AAAA001"), 25.5);
  tarif(150, N("GGGG007"), 30);
  // The current practitioner's row of the same code and amount but another activity takes the copied one.
  tarif(20, N("AAAA001"), 25.5, true, N("4"), 6);
  saisie(150, N("Visite"), 2);
  // Practitioner 10 has a tariff and an entry, just as 150 has, so only the number can keep 10 off
  // the list. This is the boundary of the "10 or less" rule.
  saisie(10, N("Dix"), 1);
  const QList<PraticienRecopie> offerts = PraticiensRecopie(*ctx);
  ASSERT_EQ(offerts.size(), 1);
  EXPECT_EQ(offerts[0].idps, 150);
  // The text starts with the number and its key run together: 1000000, then 0 from 150 % 10, then
  // key 1.
  EXPECT_EQ(offerts[0].texte, N("100000001 GRAND Jean"));

  RecopierActesPersonnels(*ctx, 150, true, true);
  // The repeated call is deliberate: one run could not show that tariffs are matched to existing
  // rows while entries are added anew each time.
  RecopierActesPersonnels(*ctx, 150, true, true);
  // Tariffs: added once, then updated.
  EXPECT_EQ(compter(N("select count(*) from CCAM_Praticien where idps = 20 and code_acte = 'GGGG007'")), 1);
  // Amounts are compared as whole cents, 25.5 becoming 2550, so the check does not depend on how
  // an engine stores or compares decimals. A count of 1 also shows that the second run added no
  // duplicate.
  EXPECT_EQ(
      compter(N("select count(*) from CCAM_Praticien where idps = 20 and code_acte = 'AAAA001' and activite = '1' "
                "and cast(round(montant * 100) as bigint) = 2550 and frequence = 0")),
      1);
  EXPECT_EQ(compter(N("select count(*) from CCAM_Praticien where idps = 20 and activite = '4'")), 0);
  // The two rows are the one at 20, which was there from the start, and the one at 25.5 taken over
  // by the copy.
  EXPECT_EQ(compter(N("select count(*) from CCAM_Praticien where idps = 20 and code_acte = 'AAAA001'")), 2);
  // Entries: copied twice, with their lines and CodeActe.
  EXPECT_EQ(compter(N("select count(*) from CCAM_Saisie where idps = 20 and libelle = 'Visite' and CodeActe = 'X'")),
            2);
  // Two lines in each of two copies make 4. The join goes through the new entries, so lines still
  // attached to the source's entry would not be counted.
  EXPECT_EQ(
      compter(N("select count(*) from CCAM_SaisieLigne l join CCAM_Saisie s on s.id = l.idsaisie where s.idps = 20 "
                "and l.noprestfac = 7")),
      4);
  // The source untouched.
  EXPECT_EQ(compter(N("select count(*) from CCAM_Saisie where idps = 150")), 1);
  // Only the tariffs.
  RecopierActesPersonnels(*ctx, 10, true, false);
  // Practitioner 10 does have an entry named 'Dix', so a count of zero shows that the last
  // argument, false, held it back.
  EXPECT_EQ(compter(N("select count(*) from CCAM_Saisie where idps = 20 and libelle = 'Dix'")), 0);
}

// Checks which acts fall in each of the two lists, their order, and that moving some acts leaves
// the others' flags alone.
TEST_P(TablesPersonnelles, ListeReglagesLignesEtDeplacements) {
  const QString table = N("saisie_actes");
  auto acte = [&](const QString& spe, const QString& code, const QString& act, QVariant coef, double prix, bool pas) {
    sql(N("insert into saisie_actes (specialite, acte_saisi, acte, coef_autorise, prix_acte, pasliste) values (?, ?, "
          "?, ?, ?, ?)"),
        {spe, code, act, coef, prix, pas ? 1 : 0});
  };
  acte(N("1"), N("C"), N("C"), 0, 25, false);
  acte(N("1"), N("V2"), N("V"), 1, 25, false);
  acte(N("ALL"), N("K5"), N("K"), 0, 10, false);
  // FERIE is unflagged and NUIT is flagged, yet the expected lists below contain neither: the flag
  // alone does not decide what is shown.
  acte(N("1"), N("FERIE"), N("F"), 0, 19.06, false);
  acte(N("1"), N("NUIT"), N("N"), 0, 35, true);
  acte(N("2"), N("Z"), N("Z"), 0, 1, false);
  acte(N("1"), N("B"), N("B"), 0, 3, true);
  acte(N("1"), N("D"), N("D"), 0, 4, false);
  QList<ActeListe> dans = ActesListe(*ctx, false);
  QStringList codes;
  for (const ActeListe& a : dans) codes << a.acteSaisi;
  // The rows were inserted as C, V2, K5, D, so this also checks the sort by typed code. K5 belongs
  // to specialty ALL and is listed; Z, of specialty 2, is not.
  EXPECT_EQ(codes, (QStringList{N("C"), N("D"), N("K5"), N("V2")}));
  EXPECT_EQ(ActesListe(*ctx, true).size(), 1);
  // Three acts moved out, exactly.
  DefinirPasliste(*ctx, {dans[0], dans[2], dans[3]}, true);
  // Indexes 0, 2 and 3 were C, K5 and V2. D, at index 1, was skipped, so a move of the whole range
  // would show up in the next comparison.
  codes.clear();
  for (const ActeListe& a : ActesListe(*ctx, true)) codes << a.acteSaisi;
  EXPECT_EQ(codes, (QStringList{N("B"), N("C"), N("K5"), N("V2")}));
  EXPECT_EQ(compter(N("select pasliste from saisie_actes where acte_saisi = 'FERIE'")), 0);
  EXPECT_EQ(compter(N("select pasliste from saisie_actes where specialite = '2'")), 0);
}

TEST(LigneParametrage, FormesDeLigne) {
  struct Cas {
    ActeListe a;
    const char* attendu;
  };
  // When the typed code differs from the act, the act is shown, with the price added if the flag
  // is true. When they match apart from case, as "c" and "C" do, only the price is shown, even at
  // 0,00 €. An empty act counts as different and leaves empty brackets.
  const Cas cas[] = {
      {{N("1"), N("V2"), N("V"), false, 25}, "V2\t(V)"},     {{N("1"), N("V2"), N("V"), true, 25}, "V2\t(V à 25,00 €)"},
      {{N("1"), N("c"), N("C"), false, 25}, "c\t(25,00 €)"}, {{N("1"), N("C"), N("C"), true, 0}, "C\t(0,00 €)"},
      {{N("1"), N("X"), QString(), false, 1}, "X\t()"},
  };
  for (const Cas& c : cas) EXPECT_EQ(LigneParametrage(c.a), N(c.attendu));
}

// Runs the fixture's tests once on SQLite and once on PostgreSQL, with nomMoteur naming the
// variants.
INSTANTIATE_TEST_SUITE_P(Moteurs, TablesPersonnelles, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
