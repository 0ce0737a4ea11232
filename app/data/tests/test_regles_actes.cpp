// test-servers: postgres
// The rules of an act for the invoice check: quality, insurance nature, age,
// prior agreement, holidays; each load starts from empty rules.
#include "bases_test.h"

#include "common/dialogues_scriptees.h"
#include "data/regles_actes.h"

#include <string_view>
#include <type_traits>
#include <variant>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

// The constructor's rows are written anew for each test and engine, so a test may delete rows or
// drop tables freely. The same regles object serves successive loads within a test, which is what
// lets leftovers of a former act show up.
class Regles : public ::testing::TestWithParam<Moteur> {
 protected:
  Regles() : b(GetParam()) {
    // ZZA: allowed for the insured and children only, not under maternity, 12 months to 16 years.
    b->executer(QStringLiteral("insert into prestations (code, groupefonctgeneral) values ('ZZA', 'DENT')"));
    // The three natures cover the three cases: O allows, N forbids, and Null has to behave like an
    // allowance.
    b->executer(QStringLiteral("insert into prestadiv (codeprestation, actnatass, actnatasm, actnatasat, coefmin, "
                               "coefmax, actnatassmg) values ('ZZA', 'O', 'N', null, 1, 2.5, 0)"));
    // The lower age limit is given in months and the upper one in years. The qualities not named
    // stay Null and read as not allowed, and da is 2 to show that a flag need not be 1.
    b->executer(QStringLiteral("insert into prestaqual (codeprestation, assure, enfant, entente, ageminm, agemaxa, da, "
                               "dm) values ('ZZA', 1, 1, 1, 12, 16, 2, 0)"));
    // ZZB: prestadiv only (no quality row): no act loaded.
    b->executer(QStringLiteral("insert into prestadiv (codeprestation, actnatass, actnatasm, actnatasat, coefmin, "
                               "coefmax, actnatassmg) values ('ZZB', 'N', 'N', 'N', 3, 4, 1)"));
    // ZZC: quality row only, every quality allowed.
    b->executer(QStringLiteral("insert into prestaqual (codeprestation, assure, collateral, Conjoint, conjointdivorce, "
                               "concubin, conjointsepare, enfant, conjointveuf, autreayantdroit) "
                               "values ('ZZC', 1, 1, 1, 1, 1, 1, 1, 1, 1)"));
  }
  BasesDeTest b;
  // Holds the code of the loaded act as well as its rules. That code decides whether a load reads
  // the tables again and whether the checks apply at all.
  ReglesPresta regles;
  DialoguesScriptees boites;
};

}  // namespace

TEST_P(Regles, QualiteNatureEtAgeDeLActeCharge) {
  ChargerReglesPresta(*b, regles, QStringLiteral("ZZA"));
  EXPECT_EQ(regles.codeprestation, QStringLiteral("ZZA"));
  EXPECT_EQ(regles.groupefonctgeneral, QStringLiteral("DENT"));
  EXPECT_FLOAT_EQ(regles.coefmax, 2.5f);
  EXPECT_TRUE(regles.entente);
  // The row holds 2: a number other than zero is true.
  EXPECT_TRUE(regles.da);
  EXPECT_FALSE(regles.dm);

  // With only the insured and children allowed, 1, 2 and 9 are refused. Texts that name no known
  // quality, such as 12, a letter, an empty text or 6.5 with either decimal mark, refuse nothing,
  // so bad input does not block the invoice.
  const std::pair<const char*, bool> qualites[] = {{"0", false}, {"00", false}, {"6", false}, {"1", true}, {"2", true},
                                                   {"9", true},  {"7", false},  {"6.5", false}, {"6,5", false},
                                                   {"A", false}, {"", false},   {"12", false}};
  for (const auto& [q, interdite] : qualites) EXPECT_EQ(QualiteInterditePresta(regles, QString::fromUtf8(q)), interdite) << q;

  struct Nature {
    const char *smg, *mat, *acct;
    bool interdite;
  };
  // Maternity marked O is refused because the row says N, while accident passes because its column
  // is Null. A lower-case o is not a mark, so the last case behaves like the first one.
  const Nature natures[] = {{"", "", "", false},   {"", "O", "", true}, {"", "", "O", false},  // Null: allowed
                            {"O", "O", "", true},  // SMG decides alone
                            {"o", "", "", false}};
  for (const auto& n : natures)
    EXPECT_EQ(NatureInterditePresta(regles, {QString::fromUtf8(n.smg), QString::fromUtf8(n.mat), QString::fromUtf8(n.acct)}),
              n.interdite)
        << n.smg << n.mat << n.acct;

  // A birth on 29 February makes the month count meet a shorter month: twelve months later there
  // is no 29th, and the age is reached on 28 February 2021.
  const QDate naissance(2020, 2, 29);
  // Both limits are inclusive. The sixteenth birthday, 29 February 2036, still passes, and the day
  // after it does not.
  const std::pair<QDate, bool> ages[] = {{QDate(2021, 2, 28), true},   // 12 months: the last day of February
                                         {QDate(2021, 2, 27), false},  // one day earlier
                                         {QDate(2036, 2, 29), true},   // 16 years exactly
                                         {QDate(2036, 3, 1), false}};
  for (const auto& [date, ok] : ages)
    EXPECT_EQ(oklimiteagepresta(regles, boites, QStringLiteral("ZZA"), date, naissance), ok) << date.toString().toStdString();
  // An age outside the limits is told by the result alone; no box is shown.
  EXPECT_TRUE(boites.questions().empty());
  // The rules loaded are those of ZZA, so asking about ZZC is a mix-up by the caller. It gives a
  // message and lets the act pass, even with a date before the birth, which shows that the limits
  // of ZZA are not applied.
  EXPECT_TRUE(oklimiteagepresta(regles, boites, QStringLiteral("ZZC"), QDate(2000, 1, 1), naissance));
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("QZ oklimiteagepresta prestas différentes"));
}

TEST_P(Regles, ChaqueChargementPartDeReglesVidesEtUnActeSansSesLignesLaisseToutPasser) {
  ChargerReglesPresta(*b, regles, QStringLiteral("ZZA"));
  // Loaded already: the tables are not read again.
  b->executer(QStringLiteral("delete from prestadiv where codeprestation = 'ZZA'"));
  // A second reading would find no prestadiv row and leave the code empty. The code is still ZZA,
  // so the load stopped at the matching code; a later change to the tables is not seen for an act
  // already loaded in this object.
  ChargerReglesPresta(*b, regles, QStringLiteral("ZZA"));
  EXPECT_EQ(regles.codeprestation, QStringLiteral("ZZA"));

  ChargerReglesPresta(*b, regles, QStringLiteral("ZZB"));
  EXPECT_TRUE(regles.codeprestation.isEmpty());
  // ZZA refused this quality. An empty code turns the check off, so an act whose rows are
  // incomplete is not blocked.
  EXPECT_FALSE(QualiteInterditePresta(regles, QStringLiteral("1")));
  EXPECT_FALSE(NatureInterditePresta(regles, {}));
  // The code asked for differs from the empty one held, yet no message follows: the mix-up warning
  // needs an act to be loaded.
  EXPECT_TRUE(oklimiteagepresta(regles, boites, QStringLiteral("ZZB"), QDate(2000, 1, 1), QDate(1999, 1, 1)));
  EXPECT_TRUE(boites.questions().empty());

  // ZZC has no prestadiv row: nothing of ZZA or ZZB remains.
  ChargerReglesPresta(*b, regles, QStringLiteral("ZZC"));
  EXPECT_TRUE(regles.codeprestation.isEmpty());
  // ZZA had 1 and ZZB had 3 here, so zero proves that the load cleared the object and did not
  // merely skip the missing row.
  EXPECT_FLOAT_EQ(regles.coefmin, 0.0f);
  EXPECT_FALSE(regles.actnatassmg);
  EXPECT_TRUE(regles.groupefonctgeneral.isEmpty());
  // The quality row is copied although the code stays empty. Callers must therefore judge by
  // codeprestation, and not by a flag, whether an act is loaded.
  EXPECT_TRUE(regles.assure);
  EXPECT_FLOAT_EQ(regles.ageminm, 0.0f);

  // The apostrophe would end a quoted SQL text if the code were pasted into the query as it
  // stands. The load must simply find nothing.
  ChargerReglesPresta(*b, regles, QStringLiteral("Z'Z"));
  EXPECT_TRUE(regles.codeprestation.isEmpty());
}

TEST_P(Regles, ChaqueColonneDeQualiteVaASaRegle) {
  // Each column of prestaqual set alone: its own rule, and no other, is set.
  using Regle = std::variant<bool ReglesPresta::*, float ReglesPresta::*>;
  // Pairs each column name with a pointer to the member it feeds. The variant is needed because
  // flags are bool and age limits are float. A rule missing from this table is not covered by the
  // test.
  const std::pair<const char*, Regle> colonnes[] = {
      {"assure", &ReglesPresta::assure},         {"collateral", &ReglesPresta::collateral},
      {"Conjoint", &ReglesPresta::Conjoint},     {"conjointdivorce", &ReglesPresta::conjointdivorce},
      {"concubin", &ReglesPresta::concubin},     {"conjointsepare", &ReglesPresta::conjointsepare},
      {"enfant", &ReglesPresta::enfant},         {"conjointveuf", &ReglesPresta::conjointveuf},
      {"autreayantdroit", &ReglesPresta::autreayantdroit}, {"actegratuit", &ReglesPresta::actegratuit},
      {"deplanp", &ReglesPresta::deplanp},       {"exigence", &ReglesPresta::exigence},
      {"entente", &ReglesPresta::entente},       {"nonremb", &ReglesPresta::nonremb},
      {"ageminm", &ReglesPresta::ageminm},       {"agemaxm", &ReglesPresta::agemaxm},
      {"agemina", &ReglesPresta::agemina},       {"agemaxa", &ReglesPresta::agemaxa},
      {"da", &ReglesPresta::da},                 {"dm", &ReglesPresta::dm},
      {"daed", &ReglesPresta::daed},             {"dmde", &ReglesPresta::dmde}};
  for (const auto& [colonne, regle] : colonnes) {
    b->executer(QStringLiteral("delete from prestaqual where codeprestation = 'ZZQ'"));
    // A column name cannot be a bound parameter, so it is put into the text; it comes from the
    // fixed table above.
    b->executer(QStringLiteral("insert into prestaqual (codeprestation, %1) values ('ZZQ', 1)").arg(QLatin1String(colonne)));
    ReglesPresta r;
    ChargerReglesPresta(*b, r, QStringLiteral("ZZQ"));
    // Goes through the whole table for each column, so a value that lands in the wrong member, or
    // in two of them, fails under the name of both columns.
    for (const auto& [autre, sienne] : colonnes) {
      // Set means different from the type's default, false or zero. The member access yields a
      // reference, so the reference must be stripped before a default value can be built from the
      // type.
      const bool posee = std::visit([&](auto champ) { return r.*champ != std::remove_cvref_t<decltype(r.*champ)>{}; }, sienne);
      // The string_view makes this a comparison of characters; two bare const char pointers would
      // be compared by address.
      EXPECT_EQ(posee, std::string_view(autre) == colonne) << colonne << " : " << autre;
    }
  }
}

TEST_P(Regles, ChaqueNombreLuGardeSaValeur) {
  // Whole, fractional, negative, large and null values of the number columns
  // (a real, a whole number): a fraction is not cut, a negative is true.
  struct Cas {
    // These are pieces of SQL and not values, which lets the word null stand for a real Null in
    // the same table of cases.
    const char *reel, *entier;
    float valeur;
    bool da;
  };
  // The whole-number text feeds da alone: 2, -3 and 32000 are true, 0 and Null false. The real
  // text feeds both coefmax and ageminm, which share the expected value.
  const Cas cas[] = {{"2.5", "2", 2.5f, true},     {"0.1", "0", 0.1f, false},        {"-3", "-3", -3.0f, true},
                     {"0", "0", 0.0f, false},      {"null", "null", 0.0f, false},    {"1e15", "32000", 1e15f, true}};
  for (const Cas& c : cas) {
    b->executer(QStringLiteral("delete from prestadiv where codeprestation = 'ZZN'"));
    b->executer(QStringLiteral("delete from prestaqual where codeprestation = 'ZZN'"));
    const QString reel = QLatin1String(c.reel);
    // Both tables get a row, since an act with only one of them does not count as loaded.
    b->executer(QStringLiteral("insert into prestadiv (codeprestation, coefmax) values ('ZZN', %1)").arg(reel));
    b->executer(QStringLiteral("insert into prestaqual (codeprestation, ageminm, da) values ('ZZN', %1, %2)")
                    .arg(reel, QLatin1String(c.entier)));
    ReglesPresta r;
    ChargerReglesPresta(*b, r, QStringLiteral("ZZN"));
    EXPECT_FLOAT_EQ(r.coefmax, c.valeur) << c.reel;
    EXPECT_FLOAT_EQ(r.ageminm, c.valeur) << c.reel;
    EXPECT_EQ(r.da, c.da) << c.reel;
  }
}

// Tables whose columns stand in another order than the schema's (or lack
// one): each rule still comes from its own column, found by name.
TEST_P(Regles, LesColonnesSontLuesParLeurNomQuelleQueSoitLeurPlace) {
  b->executer(QStringLiteral("drop table prestations"));
  b->executer(QStringLiteral("drop table prestadiv"));
  // Only prestations and prestadiv are rebuilt. The quality row of ZZA from the constructor stays,
  // and the load needs it.
  b->executer(QStringLiteral("create table prestations (groupefonctgeneral text, code text, libelle text, forcage "
                             "text, codageaffine integer, nonsoumisemtm integer, typenomenclature text, Type text)"));
  // The two coefficients are swapped and the flag stands first, so reading by position would mix
  // up values. One column the code knows is left out for the last check.
  b->executer(QStringLiteral("create table prestadiv (actnatassmg integer, coefmax double precision, coefmin double "
                             "precision, actnatasm text, codeprestation text, actnatasat text, actnatass text, "
                             "inddepl text)"));
  b->executer(QStringLiteral("insert into prestations (code, groupefonctgeneral, Type) values ('ZZA', 'DENT', 'A')"));
  // Neighbouring values differ on purpose, 1.5 against 2.5 and N, O, N, so that an exchange
  // between two columns cannot go unnoticed.
  b->executer(QStringLiteral("insert into prestadiv (codeprestation, actnatass, actnatasm, actnatasat, coefmin, coefmax, "
                             "actnatassmg) values ('ZZA', 'N', 'O', 'N', 1.5, 2.5, 1)"));
  ChargerReglesPresta(*b, regles, QStringLiteral("ZZA"));
  EXPECT_EQ(regles.codeprestation, QStringLiteral("ZZA"));
  EXPECT_EQ(regles.groupefonctgeneral, QStringLiteral("DENT"));
  EXPECT_FALSE(regles.actnatass);
  EXPECT_TRUE(regles.actnatasm);
  EXPECT_FALSE(regles.actnatasat);
  EXPECT_FLOAT_EQ(regles.coefmin, 1.5f);
  EXPECT_FLOAT_EQ(regles.coefmax, 2.5f);
  EXPECT_TRUE(regles.actnatassmg);
  EXPECT_TRUE(regles.assure);

  // A column missing from the table reads as Null.
  QSqlQuery q = LignePrestadiv(*b, QStringLiteral("ZZA"));
  // The column names are taken once from the query, before its first row, and then serve to find
  // each value by name.
  const QSqlRecord noms = q.record();
  ASSERT_TRUE(q.next());
  EXPECT_FALSE(ValeurColonne(q, noms, colonnes::kMajNuit).isValid());
  EXPECT_EQ(ValeurColonne(q, noms, colonnes::kActNatAss).toString(), QStringLiteral("N"));
}

TEST_P(Regles, AccordsPrealablesEtFeries) {
  // Two kinds of row: ZZA carries a real coefficient, while the -1 of ZZE marks an agreement that
  // does not depend on the coefficient.
  b->executer(QStringLiteral("insert into entente (codeprestation, coefficient, specialite) values ('ZZA', 30, 26)"));
  b->executer(QStringLiteral("insert into entente (codeprestation, coefficient, specialite) values ('ZZE', -1, 26)"));
  QList<EntenteSignalee> signalees;
  // Coefficient 30 meets the stored 30, so the agreement is signalled with -1. The same question
  // right after gives 0, because the list already holds it.
  EXPECT_EQ(LireCoefficientEntente(*b, signalees, QStringLiteral("ZZA"), 26, 30.0f), -1);
  EXPECT_EQ(LireCoefficientEntente(*b, signalees, QStringLiteral("ZZA"), 26, 30.0f), 0);
  EXPECT_EQ(LireCoefficientEntente(*b, signalees, QStringLiteral(" ZZA "), 26, 20.0f), 0);
  EXPECT_EQ(LireCoefficientEntente(*b, signalees, QStringLiteral("ZZA"), 1, 30.0f), 0);
  EXPECT_EQ(LireCoefficientEntente(*b, signalees, QStringLiteral("ZZE"), 26, 7.5f), -2);
  EXPECT_EQ(LireCoefficientEntente(*b, signalees, QStringLiteral("ZZE"), 26, 7.5f), 0);
  // The coefficient is part of what identifies a signalled agreement: 7.5 was reported, 8 was not
  // yet, so -2 comes back once more.
  EXPECT_EQ(LireCoefficientEntente(*b, signalees, QStringLiteral("ZZE"), 26, 8.0f), -2);
  // One entry for ZZA at 30 and two for ZZE, at 7.5 and 8. The calls that returned 0 added
  // nothing.
  EXPECT_EQ(signalees.size(), 3);

  // Emptied first so that the exact count below does not depend on holidays a new base may already
  // hold.
  b->executer(QStringLiteral("delete from jourferies"));
  EXPECT_TRUE(ChargerJoursFeries(*b).isEmpty());
  // December goes in before May, so the order checked below comes from the load and not from the
  // insertion. The date is bound in the form the engine at hand expects.
  b->executer(QStringLiteral("insert into jourferies (dateferie) values (?)"), {b->valeurDate(QDate(2026, 12, 25))});
  b->executer(QStringLiteral("insert into jourferies (dateferie) values (?)"), {b->valeurDate(QDate(2026, 5, 1))});
  const auto jours = ChargerJoursFeries(*b);
  ASSERT_EQ(jours.size(), 2);
  EXPECT_EQ(jours[0].libelle, QStringLiteral("01/05/2026"));
  EXPECT_EQ(jours[1].libelle, QStringLiteral("25/12/2026"));
}

// Two rows of one act: the first by key decides, whatever order the engine keeps them in.
TEST_P(Regles, LaPremiereLigneDAccordEstLaPremiereParCle) {
  // The row with the higher key is inserted first. If it decided, the result would be -2, as for
  // ZZE; the expected -1 is the signal for the coefficient 30 of row 1, not the -1 stored in row
  // 2.
  b->executer(QStringLiteral("insert into entente (id, codeprestation, coefficient, specialite) values (2, 'ZZB', -1, 26)"));
  b->executer(QStringLiteral("insert into entente (id, codeprestation, coefficient, specialite) values (1, 'ZZB', 30, 26)"));
  QList<EntenteSignalee> signalees;
  EXPECT_EQ(LireCoefficientEntente(*b, signalees, QStringLiteral("ZZB"), 26, 30.0f), -1);
}

// Both engines run the same tests because column types, date forms and the order of unsorted rows
// may differ between them.
INSTANTIATE_TEST_SUITE_P(Moteurs, Regles, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);
