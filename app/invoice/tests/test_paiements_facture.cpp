// test-servers: postgres
// The payments of a stored invoice rebuilt from its groups, on both engines,
// as a table: no tiers payant, tiers payant with and without a
// complementary share, a CMU dental act, a portable terminal's number, and
// a row already reconciled (refused, rows unchanged). Then the deletion of
// an invoice's payment and act rows with their log lines.
#include "stockage_test.h"

#include "invoice/paiements_facture.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

// Checks how payment rows are derived from the groups of a stored invoice, when that rebuilding is
// refused, and how an invoice's rows are deleted. Each case is turned by stocker into a header and
// its series of groups, EnregistrerPaiementsFacture writes the rows from them, and lignes reads
// them back as text to compare with the expected ones. The refusal test alters rows between two
// rebuilds. The fixture's boites and journal collect the questions asked and the log lines, which
// the tests read afterwards.
struct CasPaiement {
  const char* nom;
  const char* mode;           // group 1410 field 0; nullptr: no group 1410
  QList<QByteArray> actes;    // act code, amount in cents, one group 1610 each
  QList<QByteArray> totaux;   // group 1910 fields 1, 2, 3, 5
  qint32 tla;                 // SDES_NO_FACT_TLA; 0: the invoice is named by its SDES_CODE
  QStringList lignes;         // "payeur|type|total|paye|du|mode|hp|banque"
};

class PaiementsFacture : public ::testing::TestWithParam<Moteur> {
 protected:
  BasesDeTest b{GetParam()};
  DialoguesScriptees boites;
  QStringList journal;
  // The first function tells which act codes count as CMU dental acts, here SDE alone; the second
  // receives the log lines.
  ServicesPaiementsFacture services{[](const QString& code) { return code == QLatin1String("SDE"); },
                                    [this](const QString& l) { journal << l; }};

  qint32 stocker(const CasPaiement& c) {
    EnteteStockage e = EnteteExemple();
    e.nofacttla = c.tla;
    Stockage stockage(*b, boites);
    // The header comes first because its code is both the content of group 1110 and the key the
    // series is stored under.
    const qint32 code = stockage.CreerStockage(BaseStockage::Stockage, e);
    std::vector<SSVbloc> g{Groupe(1110, {QByteArray::number(code), "1"})};
    if (c.mode) g.push_back(Groupe(1410, {c.mode, "0"}));
    // The list is flat: code at i, amount at i + 1. An empty list gives no group 1610.
    for (qsizetype i = 0; i + 1 < c.actes.size(); i += 2)
      g.push_back(Groupe(1610, {"0001", "202604150000", "", c.actes[i], "", c.actes[i + 1]}));
    g.push_back(Groupe(1910, {"0001", c.totaux[0], c.totaux[1], c.totaux[2], "", c.totaux[3]}));
    // An empty group ends the series, after group 1910.
    g.push_back(SSVbloc{});
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(stockage.Stocker(BaseStockage::Stockage, code, g));
    return code;
  }

  QStringList lignes(qint32 nofse) {
    QSqlQuery q = b->executer(QStringLiteral("SELECT payeur, typetierspayant, montanttotal, montantpaye, montantdu, "
                                             "modereglement, hp, banquepayeur, novisite, identps, identpatient, "
                                             "devise FROM paiements WHERE nofse = ? ORDER BY identpaiement"),
                              {nofse});
    QStringList l;
    while (q.next()) {
      // These four columns are the same in every case, so they are checked here and left out of
      // the text.
      EXPECT_EQ(q.value(8).toInt(), nofse);
      EXPECT_EQ(q.value(9).toInt(), 3);
      EXPECT_EQ(q.value(10).toString(), QStringLiteral("12"));
      EXPECT_EQ(q.value(11).toString(), QStringLiteral("E"));
      QStringList c;
      for (int i = 0; i < 8; ++i) {
        const QVariant v = q.value(i);
        // NULL becomes ~ so that it differs from an empty string: a fund's row ends in "||~", with
        // an empty hp and a NULL bank. Amounts get two decimals, so the text does not depend on
        // how an engine returns them.
        if (v.isNull()) c << QStringLiteral("~");
        else if (i >= 2 && i <= 4) c << QString::number(v.toDouble(), 'f', 2);
        else c << v.toString();
      }
      l << c.join(u'|');
    }
    return l;
  }
};

TEST_P(PaiementsFacture, ReconstructionEnTable) {
  // Amounts follow group 1910, not the acts: in the first case the act is 26.50 and the row 46.20.
  // With tiers payant, 46.20 splits into 32.34 due by CPAM and 13.86 paid by the patient; when
  // field 5 carries 13.86, a COMP row owes it and the patient has no row. The SDE act of 20.00 is
  // taken off the total, 46.20 to 26.20, and off the patient's share, 27.86 to 7.86, while CPAM
  // still owes 18.34.
  const CasPaiement cas[] = {
      {"sans tiers payant", "1", {"C", "2650"}, {"4620", "3234", "1386", "0"}, 0,
       {"DUPONT JEANNE||46.20|46.20|46.20|0|1|"}},
      {"tiers payant AMO", "0", {"C", "4620"}, {"4620", "3234", "1386", "0"}, 0,
       {"DUPONT JEANNE||46.20|13.86|0.00|0|1|", "CPAM|CPAM|46.20|0.00|32.34|9||~"}},
      {"tiers payant AMO et AMC", "0", {"C", "4620"}, {"4620", "3234", "1386", "1386"}, 0,
       {"CPAM|CPAM|46.20|0.00|32.34|9||~", "COMP|COMP|46.20|0.00|13.86|9||~"}},
      {"sans groupe 1410: tiers payant", nullptr, {}, {"4620", "3234", "1386", "0"}, 0,
       {"DUPONT JEANNE||46.20|13.86|0.00|0|1|", "CPAM|CPAM|46.20|0.00|32.34|9||~"}},
      {"acte dentaire CMU", "0", {"SDE", "2000", "C", "2620"}, {"4620", "1834", "2786", "0"}, 0,
       {"DUPONT JEANNE||26.20|7.86|0.00|0|1|", "CPAM|CPAM|26.20|0.00|18.34|9||~"}},
      {"numéro du terminal portable", "1", {"C", "2650"}, {"2650", "1855", "795", "0"}, 1000005,
       {"DUPONT JEANNE||26.50|26.50|26.50|0|1|"}},
  };
  for (const CasPaiement& c : cas) {
    SCOPED_TRACE(c.nom);
    const qint32 code = stocker(c);
    // The call changes this variable: 1000005 goes in for the terminal case and the SDES_CODE
    // comes out, so the second call below already names the invoice by its code.
    qint32 numero = c.tla ? c.tla : code;
    EXPECT_EQ(EnregistrerPaiementsFacture(*b, boites, numero, 3, services), IssuePaiementsFacture::Ecrits);
    EXPECT_EQ(numero, code);
    EXPECT_EQ(lignes(code), c.lignes);
    // Twice gives the same rows.
    EnregistrerPaiementsFacture(*b, boites, numero, 3, services);
    EXPECT_EQ(lignes(code), c.lignes);
  }
  EXPECT_TRUE(boites.questions().empty());
  qint32 inconnu = 987654;
  EXPECT_EQ(EnregistrerPaiementsFacture(*b, boites, inconnu, 3, services), IssuePaiementsFacture::SansGroupes);
}

TEST_P(PaiementsFacture, UneLigneRapprocheeOuRemiseRefuseLaReconstruction) {
  const CasPaiement c{"", "0", {"C", "4620"}, {"4620", "3234", "1386", "0"}, 0, {}};
  // The case gives a patient row and a CPAM row. The first update marks the CPAM row as paid in
  // full, 32.34, and the second marks the patient's row as banked; either one alone must block the
  // rebuild.
  for (const char* rapprochement :
       {"UPDATE paiements SET montantpaye = montantdu, typetierspayant = '' WHERE nofse = ? AND payeur = 'CPAM'",
        "UPDATE paiements SET remisenbanque = 'R' WHERE nofse = ? AND payeur <> 'CPAM'"}) {
    const qint32 code = stocker(c);
    qint32 numero = code;
    EnregistrerPaiementsFacture(*b, boites, numero, 3, services);
    b->executer(QString::fromLatin1(rapprochement), {code});
    const QStringList avant = lignes(code);
    // lignes does not show the keys; their sum would reveal rows deleted and written again with
    // the same content under new keys.
    const qint64 cles = compter(*b, QStringLiteral("SELECT SUM(identpaiement) FROM paiements WHERE nofse = ?"), {code});
    EXPECT_EQ(EnregistrerPaiementsFacture(*b, boites, numero, 3, services), IssuePaiementsFacture::Refuse);
    EXPECT_EQ(lignes(code), avant);
    EXPECT_EQ(compter(*b, QStringLiteral("SELECT SUM(identpaiement) FROM paiements WHERE nofse = ?"), {code}), cles);
    ASSERT_FALSE(boites.questions().empty());
    // boites serves both turns of the loop, so the code in the last question ties it to this
    // turn's invoice.
    EXPECT_TRUE(boites.questions().back().texte.contains(QString::number(code)));
  }
}

TEST_P(PaiementsFacture, SuppressionDesReglementsEtDesActes) {
  b->executer(QStringLiteral("INSERT INTO paiements (nofse, payeur) VALUES (8, 'A'), (8, 'B'), (9, 'C')"));
  b->executer(QStringLiteral("INSERT INTO actes (nofse, Prestation) VALUES (8, 'C'), (9, 'K')"));
  auto log = [this](const QString& l) { journal << l; };
  // The result is not a row count: it is 0 for the two payments of invoice 8 and for invoice 77,
  // which has none. The log line is written in both cases, and the rows of invoice 9 must remain.
  EXPECT_EQ(SupprimerReglementsFSE(*b, 8, log), 0);
  EXPECT_EQ(SupprimerActesFSE(*b, 8, log), 0);
  EXPECT_EQ(SupprimerReglementsFSE(*b, 77, log), 0);
  EXPECT_EQ(journal, (QStringList{"Suppression reglements identifiant : 8", "Suppression actes identifiant : 8",
                                  "Suppression reglements identifiant : 77"}));
  EXPECT_EQ(compter(*b, QStringLiteral("SELECT COUNT(*) FROM paiements")), 1);
  EXPECT_EQ(compter(*b, QStringLiteral("SELECT COUNT(*) FROM actes")), 1);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, PaiementsFacture, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);

}  // namespace
