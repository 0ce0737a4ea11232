// test-servers: postgres
// The executant of a second practitioner card: added once, found again by its
// normalised billing number whatever shape the card gives it.
#include "bases_test.h"
#include "praticien_test.h"

#include "data/executants.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;

// Loads practitioner cards into the executants table through ChargerExecutant, once on SQLite and
// once on PostgreSQL. The first read of a card must insert a row and return true; a later read
// with the same billing number must return false and leave that row alone. Rows are looked up by
// the normalised number, whose rule is checked separately on IdentFacExecutant without a base.
class Executants : public ::testing::TestWithParam<Moteur> {};

TEST_P(Executants, AjouteUneFoisAvecSesChampsFormates) {
  // One base serves all the cases, so their rows add up to the final count.
  BasesDeTest b(GetParam());
  struct Cas {
    const char* identfac;
    const char* cle;
    const char* specialite;
    const char* zone;
    const char* convention;
    const char* identfacAttendu;
    int specialiteAttendue, zoneAttendue, conventionAttendue;
  };
  const Cas cas[] = {
      {"01234567", "8", "01", "2", "1", "01234567", 1, 2, 1},
      {"1234568", "3", "", "24", "2", "01234568", 0, 24, 2},  // seven digits; empty speciality gives 00
      {" 99100006 ", "8", "26", "02", "3", "99100006", 26, 2, 3},  // blanks around
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.identfac);
    DonneesCPS carte = cpsMedecin();
    changerChamp(carte, 1, 8, QString::fromUtf8(c.identfac));
    changerChamp(carte, 1, 9, QString::fromUtf8(c.cle));
    changerChamp(carte, 1, 13, QString::fromUtf8(c.specialite));
    changerChamp(carte, 1, 14, QString::fromUtf8(c.zone));
    changerChamp(carte, 1, 12, QString::fromUtf8(c.convention));
    EXPECT_TRUE(ChargerExecutant(*b, carte, 1));
    // A second read adds nothing and changes nothing.
    changerChamp(carte, 1, 14, QStringLiteral("99"));
    EXPECT_FALSE(ChargerExecutant(*b, carte, 1));
    QSqlQuery q = b->executer(QStringLiteral("select nomexecutant, cleidentfac, specialite, zonetarif, modeexercice, "
                                             "codeconvention from executants where identfac = ?"),
                              {QString::fromUtf8(c.identfacAttendu)});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("DEMOLIBRE"));
    EXPECT_EQ(q.value(1).toString(), QString::fromUtf8(c.cle));
    EXPECT_EQ(q.value(2).toInt(), c.specialiteAttendue);
    // Still the zone of the first read: the 99 put on the card before the second must not reach
    // the row.
    EXPECT_EQ(q.value(3).toInt(), c.zoneAttendue);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("0"));
    EXPECT_EQ(q.value(5).toInt(), c.conventionAttendue);
    // The two reads left a single row under this number.
    EXPECT_FALSE(q.next());
  }
  // Six reads of three different numbers give three rows.
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from executants")), 3);
}

// Leading digits are kept and padded with zeros to eight: "12AB" gives 12, then 00000012. Eight is
// a minimum width, so nine digits pass uncut, and an empty number becomes eight zeros.
TEST(IdentFacExecutant, NombreEnTeteSurHuitChiffres) {
  EXPECT_EQ(IdentFacExecutant(QStringLiteral("1234567")), QStringLiteral("01234567"));
  EXPECT_EQ(IdentFacExecutant(QStringLiteral("123456789")), QStringLiteral("123456789"));
  EXPECT_EQ(IdentFacExecutant(QStringLiteral("12AB")), QStringLiteral("00000012"));
  EXPECT_EQ(IdentFacExecutant(QString()), QStringLiteral("00000000"));
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Executants, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);
