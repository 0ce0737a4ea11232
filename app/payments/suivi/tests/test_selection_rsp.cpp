// test-servers: postgres
// The payment-returns list on both engines: RSP files mixing FSEs and lines
// without FSE into one row each (paid, expected, unmatched, difference,
// body, labels, treated mark), the detail rows of every file or of the
// marked ones with their total rows, and the row limit.
#include "suivi_test.h"
#include "destinataires_test.h"

#include "transmission/retours/selection_rsp.h"

using namespace velorand;
using namespace velorand::payments;
using namespace velorand::transmission::retours;
using namespace velorand::payments::suivi::test;

namespace {

// Each test starts from the same reception files, rebuilt in the base before it runs, and compares
// the exact text of the rows computed from them. The list is read first; its file identifiers then
// go to the detail selection along with one mark per file, in list order. The fixture's amounts,
// dates and marks are tied to one another, so changing a single return line moves the expected
// rows of several tests.
class EssaiListeRSP : public AvecSuivi {
 protected:
  void SetUp() override {
    AvecSuivi::SetUp();
    bd().executer(QStringLiteral("INSERT INTO orgadest (regime, caisse, libelle) VALUES (3, 997, 'CAISSE X')"));
    bd().executer(QStringLiteral("INSERT INTO orgadest (regime, caisse, libelle) VALUES (2, 998, 'CAISSE Y')"));
    // For a line with an FSE, the expected amount comes from these payments and not from the
    // return's own figure: fse7_ expects 20 + 5 = 25,00, although its lines in RSP0001 carry 20
    // and 0.
    Paiement(fse7_, QStringLiteral("CPAM|20.00|0.00"));
    Paiement(fse7_, QStringLiteral("COMP|5.00|0.00"));
    Paiement(fse7_, QStringLiteral("|5.00|5.00"));  // the patient's own payment never counts
    Paiement(fse8_, QStringLiteral("CPAM|10.00|0.00"));
    a_ = Reception(QStringLiteral("RSP0001"), QDateTime(QDate(2026, 4, 15), QTime(18, 0)));
    const QString r3 = QStringLiteral("03"), c997 = QStringLiteral("997");
    Ajouter({fse8_, Moi, "10", "", "", "", "10", ""}, a_, QDate(2026, 4, 20), r3, c997);
    Ajouter({fse7_, Moi, "12", "", "", "", "20", ""}, a_, QDate(2026, 4, 20), r3, c997);
    // The 3 counts as paid on top of the 5, giving 8,00, so RSP0001 totals 10 + 12 + 8 + 4 =
    // 34,00.
    Ajouter({fse7_, Moi, "5", "", "", "3", "0", ""}, a_, QDate(2026, 4, 20), r3, c997);
    // With no FSE to look up, the line's own 6 is what is expected: 10 + 25 + 6 = 41,00 for the
    // file, a difference of 7,00. Its date, the latest of the four, is the one the file's row
    // shows.
    Ajouter({0, Moi, "4", "", "", "", "6", ""}, a_, QDate(2026, 4, 21), r3, c997);
    // Received at midnight the day after the end date: listed.
    b_ = Reception(QStringLiteral("RSP0002"), QDateTime(QDate(2026, 4, 17), QTime(0, 0)));
    const QString r2 = QStringLiteral("02"), c998 = QStringLiteral("998");
    // Leaving treated lines out drops this one and takes the file from 27,00 to 2,00, but its row
    // stays because the next line is untreated.
    Ajouter({fse7_, Moi, "25", "", "", "", "25", "T"}, b_, QDate(2026, 4, 22), r2, c998);
    Ajouter({0, Moi, "2", "", "", "", "2", ""}, b_, QDate(2026, 4, 23), r2, c998);
    // Another practitioner's file, and one received a second too late.
    c_ = Reception(QStringLiteral("RSP0003"), QDateTime(QDate(2026, 4, 15), QTime(9, 0)));
    Ajouter({0, Autre, "1", "", "", "", "1", ""}, c_, QDate(2026, 4, 20));
    d_ = Reception(QStringLiteral("RSP0004"), QDateTime(QDate(2026, 4, 17), QTime(0, 0, 1)));
    Ajouter({0, Moi, "1", "", "", "", "1", ""}, d_, QDate(2026, 4, 20));
  }
  ListeRSP Selection(bool traites, bool tous) {
    return SelectionRSP(bd(), {QStringLiteral("01/04/2026"), QStringLiteral("16/04/2026"), traites, tous,
                               QStringLiteral("123456789")});
  }
  // Keeps columns 1 to 10 and the treated mark in column 17; the others are not compared.
  static QStringList Rangs(const QList<QStringList>& lignes) {
    QStringList r;
    for (const QStringList& l : lignes) {
      QStringList c = l.mid(1, 10);
      c << l[17];
      r << c.join(u'|');
    }
    return r;
  }
  qint32 a_ = 0, b_ = 0, c_ = 0, d_ = 0;
};

TEST_P(EssaiListeRSP, UneLigneParFichier) {
  struct Cas {
    bool traites, tous;
    QStringList rangs;
  };
  const QString a = QStringLiteral("15/04/2026|21/04/2026|RSP0001|34,00|41,00|4,00|7,00|03/997|VIR1|VIR2|");
  // Rows run from the latest reception to the earliest, so RSP0003, received at 9:00, follows
  // RSP0001, received at 18:00 that day.
  const Cas cas[] = {
      {false, false, {QStringLiteral("17/04/2026|23/04/2026|RSP0002|2,00|2,00|2,00||02/998|VIR1|VIR2|"), a}},
      {true, false, {QStringLiteral("17/04/2026|23/04/2026|RSP0002|27,00|27,00|2,00||02/998|VIR1|VIR2|T"), a}},
      {false, true,
       {QStringLiteral("17/04/2026|23/04/2026|RSP0002|2,00|2,00|2,00||02/998|VIR1|VIR2|"), a,
        QStringLiteral("15/04/2026|20/04/2026|RSP0003|1,00|1,00|1,00||01/751|VIR1|VIR2|")}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(::testing::Message() << c.traites << c.tous);
    const ListeRSP l = Selection(c.traites, c.tous);
    ASSERT_TRUE(l.valide);
    EXPECT_EQ(Rangs(l.lignes), c.rangs);
    EXPECT_EQ(l.identrspligne.value(0), b_);
  }
  EXPECT_FALSE(SelectionRSP(bd(), {QStringLiteral("32/04/2026"), QStringLiteral("16/04/2026"), false, false, {}}).valide);
}

TEST_P(EssaiListeRSP, DetailDesFichiers) {
  // Treated lines are included so that RSP0002 keeps its FSE line in the detail.
  const ListeRSP l = Selection(true, false);
  ASSERT_EQ(l.lignes.size(), 2);
  auto texte = [](const QList<QStringList>& lignes) {
    QStringList r;
    for (const QStringList& x : lignes) r << x.mid(1, 10).join(u'|');
    return r;
  };
  const QString f8 = QString::number(fse8_), f7 = QString::number(fse7_);
  const QStringList fichierB{
      "|FSE" + f7 + "|10/04/2026|MARTIN PAUL|25,00|25,00||||",
      "||10/04/2026|MARTIN PAUL|*2,00|2,00||||",
      "17/04/2026|RSP0002|23/04/2026|MSA CAISSE Y|27,00|27,00|||VIR1|VIR2",
  };
  // An FSE's expected amount appears on its first line only, and the difference runs on: 25 - 12 =
  // 13,00, then 13 - 8 = 5,00.
  const QStringList fichierA{
      "|FSE" + f8 + "|10/04/2026|MARTIN PAUL|10,00|10,00||||",
      "|FSE" + f7 + "|10/04/2026|MARTIN PAUL|25,00|12,00|13,00|||",
      "|FSE" + f7 + "|10/04/2026|MARTIN PAUL||8,00|5,00|||3,00",
      "||10/04/2026|MARTIN PAUL|*6,00|4,00|2,00|||",
      "15/04/2026|RSP0001|21/04/2026|CAISSE X|41,00|34,00|7,00||VIR1|VIR2",
  };
  DetailRSP d = SelectionDetailRSP(bd(), l.rsretour, {false, false}, false);
  ASSERT_TRUE(d.charge);
  EXPECT_EQ(texte(d.lignes), fichierB + QStringList{"|||||||||"} + fichierA);
  // The marks follow list order, so the second one picks RSP0001; the call above ignored them
  // because its last argument was false.
  d = SelectionDetailRSP(bd(), l.rsretour, {false, true}, true);
  ASSERT_TRUE(d.charge);
  EXPECT_EQ(texte(d.lignes), fichierA);
  EXPECT_FALSE(SelectionDetailRSP(bd(), l.rsretour, {false, false}, true).charge);
  EXPECT_FALSE(SelectionDetailRSP(bd(), {}, {}, false).charge);
}

TEST_P(EssaiListeRSP, Limite) {
  // Three files fall in the period once other practitioners are included, so a limit of 1 really
  // cuts the list.
  const ListeRSP l = SelectionRSP(bd(), {QStringLiteral("01/04/2026"), QStringLiteral("16/04/2026"), true, true, {}}, 1);
  EXPECT_TRUE(l.limiteAtteinte);
  EXPECT_EQ(l.lignes.size(), 2);  // the limit, then the file being read
}

// The zero test comes before rounding: 0.009 gives an empty text, not 0,01.
TEST(FormatVideSiZero, Bornes) {
  EXPECT_EQ(formatvidesizero(0.0), QString());
  EXPECT_EQ(formatvidesizero(0.009), QString());
  EXPECT_EQ(formatvidesizero(-0.009), QString());
  EXPECT_EQ(formatvidesizero(0.01), QStringLiteral("0,01"));
  EXPECT_EQ(formatvidesizero(-0.01), QStringLiteral("-0,01"));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, EssaiListeRSP, ::testing::Values(data::Moteur::SQLite, data::Moteur::PostgreSQL),
                         data::test::nomMoteur);

}  // namespace
