// test-servers: postgres
// The local CCAM tables on SQLite and PostgreSQL (every value bound, amounts
// compared in cents), and the tooth-number and amount texts as tables.
#include "acts/actes_locaux.h"

#include "acts/tests/referentiel_test.h"

#include <QSqlQuery>

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;
using velorand::data::Moteur;

namespace {

// Each TEST_P below runs once per engine, on fresh bases, so no test sees another's rows.
class ActesLocaux : public AvecReferentielCCAM, public ::testing::WithParamInterface<Moteur> {
 protected:
  // The order matters: the parent creates the workspace and the context, which loading the
  // reference and opening the bases both need.
  void SetUp() override {
    AvecReferentielCCAM::SetUp();
    Referentiel(kReferentielTest);
    OuvrirBases(GetParam());
  }
  qint64 compter(const QString& sql, const QVariantList& valeurs = {}) {
    return data::test::compter(*ctx->bases, sql, valeurs);
  }
};

TEST_P(ActesLocaux, ActesUtilisateurParCodeAvecApostrophe) {
  // The price goes in as the number 41.5 and must come back as exactly 4150 cents.
  ctx->bases->executer(QStringLiteral("insert into ActesCCAM (CodeActeCCAM, Libelle, CodeRegroupement, PrixUnitaire) "
                                      "values (?, ?, ?, ?)"),
                       {QStringLiteral("HORS'01"), QStringLiteral("Acte d'essai"), QStringLiteral("ADC"), 41.5});
  ctx->bases->executer(QStringLiteral("insert into ActesCCAM (CodeActeCCAM) values (?)"), {QStringLiteral("VIDE001")});
  EXPECT_TRUE(CCAM_ActeExisteLocal(*ctx, QStringLiteral("HORS'01")));
  EXPECT_EQ(CCAM_PrixUnitaireActe(*ctx, QStringLiteral("HORS'01")), Montant::DepuisCentimes(4150));
  EXPECT_EQ(CCAM_LibelleActe(*ctx, QStringLiteral("HORS'01")), QStringLiteral("Acte d'essai"));
  EXPECT_EQ(CCAM_CodeRegroupementActe(*ctx, QStringLiteral("HORS'01")), QStringLiteral("ADC"));
  // A row without price, label or code: 0 and empty texts.
  EXPECT_TRUE(CCAM_ActeExisteLocal(*ctx, QStringLiteral("VIDE001")));
  EXPECT_EQ(CCAM_PrixUnitaireActe(*ctx, QStringLiteral("VIDE001")), Montant());
  // Qt treats a null and an empty QString as equal here, so this accepts either.
  EXPECT_EQ(CCAM_LibelleActe(*ctx, QStringLiteral("VIDE001")), QString());
  // The start of a stored code is not enough: the whole code must match.
  EXPECT_FALSE(CCAM_ActeExisteLocal(*ctx, QStringLiteral("HORS")));
  // Pasted into the SQL text, this would match every row; as a bound value it is just an unknown
  // code, hence a zero price.
  EXPECT_EQ(CCAM_PrixUnitaireActe(*ctx, QStringLiteral("' or '1'='1")), Montant());
}

TEST_P(ActesLocaux, ActesFacturesParUnPraticien) {
  const QString code = QStringLiteral("AAAA001");
  const QString lignes = QStringLiteral("select count(*) from CCAM_Praticien where idps = 7");
  CCAM_MemoriserActePraticien(*ctx, 7, code, Montant(), QStringLiteral("1"), QStringLiteral("0"));
  // A zero amount is not remembered at all.
  EXPECT_EQ(compter(lignes), 0);
  CCAM_MemoriserActePraticien(*ctx, 7, code, Montant::DepuisCentimes(1283), QStringLiteral("1"), QStringLiteral("0"));
  CCAM_MemoriserActePraticien(*ctx, 7, code, Montant::DepuisCentimes(1283), QStringLiteral("1"), QStringLiteral("0"));
  EXPECT_EQ(compter(lignes), 1);
  // The second identical call raised the frequency of the existing row instead of adding one.
  EXPECT_EQ(compter(QStringLiteral("select frequence from CCAM_Praticien where idps = 7")), 2);
  // Another amount (one cent more), another row; another practitioner, another row.
  CCAM_MemoriserActePraticien(*ctx, 7, code, Montant::DepuisCentimes(1284), QStringLiteral("1"), QStringLiteral("0"));
  CCAM_MemoriserActePraticien(*ctx, 8, code, Montant::DepuisCentimes(1283), QStringLiteral("1"), QStringLiteral("0"));
  // Practitioner 7 now has the 1283 and 1284 rows; the row of practitioner 8 is outside this
  // count.
  EXPECT_EQ(compter(lignes), 2);
  QSqlQuery q = ctx->bases->executer(QStringLiteral("select libelle, libelle_long, acteperso, frequence from "
                                                    "CCAM_Praticien where idps = 8"));
  ASSERT_TRUE(q.next());
  // The call passed no labels: these come from the test reference's entry for AAAA001.
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("Court A"));
  EXPECT_EQ(q.value(1).toString(), QStringLiteral("Long A"));
  EXPECT_EQ(q.value(2).toInt(), 0);
  EXPECT_EQ(q.value(3).toInt(), 1);
  // A code with a quote is a value like any other.
  CCAM_MemoriserActePraticien(*ctx, 7, QStringLiteral("HORS'01"), Montant::DepuisCentimes(100), QStringLiteral("1"),
                              QStringLiteral("0"));
  // This code is neither in the test reference nor in the local acts table, yet its row is stored.
  EXPECT_EQ(compter(lignes), 3);
}

// The two flags decide what happens when the row exists. With (false, true) the call answers false
// and changes nothing; with (true, false) it answers true and changes nothing; with (false, false)
// it updates the row.
TEST_P(ActesLocaux, ReglagesDuPraticienUneSeuleFois) {
  InfosPraticienCCAM infos;
  infos.idps = 7;
  infos.nomprenom = QStringLiteral("DUPONT Jean");
  infos.specialite = QStringLiteral("01");
  infos.codeconvention = QStringLiteral("1");
  infos.identps = QStringLiteral("123456");
  infos.caisse = QStringLiteral("75");
  EXPECT_TRUE(CCAM_EnregistrerInfosPraticien(*ctx, infos, false, true));
  infos.nomprenom = QStringLiteral("changé");
  EXPECT_FALSE(CCAM_EnregistrerInfosPraticien(*ctx, infos, false, true));
  QSqlQuery q = ctx->bases->executer(QStringLiteral("select NomPrenom, identps, CaisseExecutant, DefautActivite, "
                                                    "DefautPhase from CCAM_InfosPraticien where IdPS = 7"));
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QStringLiteral("DUPONT Jean"));
  // Padded with blanks on the right: the identifier to 8 characters, the caisse below to 3.
  EXPECT_EQ(q.value(1).toString(), QStringLiteral("123456  "));
  EXPECT_EQ(q.value(2).toString(), QStringLiteral("75 "));
  // The test sets neither the default activity nor the default phase; 1 and 0 are what a new row
  // gets.
  EXPECT_EQ(q.value(3).toString(), QStringLiteral("1"));
  EXPECT_EQ(q.value(4).toString(), QStringLiteral("0"));
  // Ends the open read before the calls below write to the same table.
  q.finish();
  // Keeping the row there: nothing written; not keeping it: updated.
  EXPECT_TRUE(CCAM_EnregistrerInfosPraticien(*ctx, infos, true, false));
  // infos already carries the changed name, so finding the old one proves that nothing was
  // written.
  EXPECT_EQ(compter(QStringLiteral("select count(*) from CCAM_InfosPraticien where NomPrenom = ?"),
                    {QStringLiteral("DUPONT Jean")}),
            1);
  EXPECT_TRUE(CCAM_EnregistrerInfosPraticien(*ctx, infos, false, false));
  EXPECT_EQ(compter(QStringLiteral("select count(*) from CCAM_InfosPraticien where NomPrenom = ?"),
                    {QStringLiteral("changé")}),
            1);
  EXPECT_EQ(compter(QStringLiteral("select count(*) from CCAM_InfosPraticien")), 1);
}

TEST_P(ActesLocaux, MotsClesCommencantParLeMotifTape) {
  // One keyword ends with a blank, which the search result drops: it comes back as "O'BRIEN"
  // below.
  for (const char* mc : {"OS", "OSSEUX", "ORBITE", "O'BRIEN ", "O BRIEN", "50% DOSE", "50X DOSE", "osselet", "Ot~ite", "OT~~"})
    ctx->bases->executer(QStringLiteral("insert into CCAM_MotsCles (mc) values (?)"), {QString::fromLatin1(mc)});
  // Sorted so that the test does not depend on the order each engine returns. The sort is
  // case-sensitive, capitals first, and the expected lists below follow it.
  auto trie = [](QStringList l) {
    l.sort();
    return l;
  };
  EXPECT_EQ(trie(CCAM_ChargerMotsCles(*ctx, QStringLiteral("OS"))), (QStringList{"OS", "OSSEUX", "osselet"}));
  // Eight of the ten keywords start with O in either case; the two starting with 50 stay out.
  EXPECT_EQ(trie(CCAM_ChargerMotsCles(*ctx, QStringLiteral("O"))).size(), 8);
  // A quote searched as a blank; "*", "%" and "_" are wildcards; case is ignored.
  const struct {
    const char* texte;
    QStringList mots;
  } cas[] = {
      {"O'B", {"O BRIEN"}},
      {"50%", {"50% DOSE", "50X DOSE"}},
      {"_S", {"OS", "OSSEUX", "osselet"}},
      {"O*N", {"O BRIEN", "O'BRIEN"}},
      {"os", {"OS", "OSSEUX", "osselet"}},
      {"oSs", {"OSSEUX", "osselet"}},
      {"ot~", {"OT~~", "Ot~ite"}},
      {"", {}},
  };
  // As "%" is a wildcard, "50%" also finds "50X DOSE", while "~" stands for itself. An empty text
  // finds nothing, although every keyword starts with it.
  for (const auto& c : cas)
    EXPECT_EQ(trie(CCAM_ChargerMotsCles(*ctx, QString::fromLatin1(c.texte))), c.mots) << c.texte;
}

// The same tests on both engines; the PostgreSQL run needs the test server.
INSTANTIATE_TEST_SUITE_P(Moteurs, ActesLocaux, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         data::test::nomMoteur);

// Numbers are read as pairs of digits, with a comma, blank, plus, slash, hyphen or semicolon
// between them, but not a dot. A repeated number is refused, while a lone digit passes. In the
// last row the second 11 is the 16th number, the last one examined, so it still counts as a
// repeat.
TEST(NumerosDents, Table) {
  const struct {
    const char* texte;
    bool valide;
  } cas[] = {
      {"", true},
      {"11,21", true},
      {"11,11", false},
      {"19", false},
      {"10", false},
      {"91", false},
      {"11.21", false},
      {"1", true},
      {"11 12+13/14;15-16", true},
      {"11,12,13,14,15,16,17,18,21,22,23,24,25,26,27,28,99", true},  // the 17th is not examined
      {"11,12,13,14,15,16,17,18,21,22,23,24,25,26,27,11", false},
  };
  for (const auto& c : cas) EXPECT_EQ(CCAM_VerifierNumerosDents(QString::fromLatin1(c.texte)), c.valide) << c.texte;
}

// Trailing zeros go, and the decimal point with them when nothing follows: 1250 cents give "12.5"
// and 10000 give "100". Below one unit the leading zero stays.
TEST(MontantTexte, Table) {
  EXPECT_EQ(CCAM_MontantTexte(Montant::DepuisCentimes(1250)), QStringLiteral("12.5"));
  EXPECT_EQ(CCAM_MontantTexte(Montant::DepuisCentimes(10000)), QStringLiteral("100"));
  EXPECT_EQ(CCAM_MontantTexte(Montant::DepuisCentimes(1)), QStringLiteral("0.01"));
}

}  // namespace
