// test-servers: postgres
// A write that fails inside a unit of work: when SQLite ends the transaction
// by itself (a full disk, an I/O error), no statement of the unit runs after
// it, so nothing is committed outside the unit; a value the table refuses
// leaves the unit open and says so.
#include "bases_test.h"
#include "panne_ecriture.h"

using namespace velorand::data;
using namespace velorand::data::test;

namespace {

constexpr int kLignes = 60;

// A careless writer: each failed insert is passed over, then the unit is
// committed. Returns the failures met; `valide` tells whether the commit
// went through, `refus` why not.
int EcrireEnPassantLesEchecs(BasesDonnees& b, bool* valide, QString* refus = nullptr) {
  int echecs = 0;
  *valide = false;
  try {
    UniteDeTravail unite(b);
    for (int i = 0; i < kLignes; ++i) {
      try {
        b.executer(QStringLiteral("INSERT INTO essai (n, t) VALUES (?, ?)"), {i, QString(900, QChar(u'a' + i % 26))});
      } catch (const ErreurBase& e) {
        EXPECT_FALSE(e.refusDeDonnees()) << e.description().toStdString();
        ++echecs;
      }
    }
    unite.valider();
    *valide = true;
  } catch (const ErreurBase& e) {
    // The unit refused: what the caller checks is what the base then holds.
    if (refus) *refus = e.description();
  }
  return echecs;
}

TEST(UniteRompue, AucuneLigneHorsDeLUniteQuelleQueSoitLEcritureQuiEchoue) {
  PanneEcriture::installer();
  BasesDeTest b(Moteur::SQLite);
  b->executer(QStringLiteral("CREATE TABLE essai (n INTEGER NOT NULL, t TEXT)"));
  // A small page cache: the unit's pages go to the file before its commit, as a large unit's do.
  b->executer(QStringLiteral("PRAGMA cache_size = 10"));
  PanneEcriture::ecritures();
  bool valide = false;
  QString refus;
  ASSERT_EQ(EcrireEnPassantLesEchecs(*b, &valide, &refus), 0);
  ASSERT_TRUE(valide) << refus.toStdString();
  const int ecritures = PanneEcriture::ecritures();
  ASSERT_GT(ecritures, 10);
  bool rompue = false;
  for (int code : {SQLITE_FULL, SQLITE_IOERR_WRITE}) {
    // Every write of the unit in turn, the commit's included.
    for (int k = 0; k <= ecritures; ++k) {
      SCOPED_TRACE(testing::Message() << "code " << code << ", write " << k);
      b->executer(QStringLiteral("DELETE FROM essai"));
      const int avant = PanneEcriture::pannes();
      PanneEcriture::armer(k, code);
      const int echecs = EcrireEnPassantLesEchecs(*b, &valide);
      PanneEcriture::desarmer();
      const qint64 n = compter(*b, QStringLiteral("SELECT count(*) FROM essai"));
      if (PanneEcriture::pannes() == avant) {
        EXPECT_TRUE(valide);
        EXPECT_EQ(n, kLignes);
        continue;
      }
      // Whole or nothing: the rows that went in with the commit, or none.
      if (valide) {
        EXPECT_EQ(n, kLignes - echecs);
      } else {
        EXPECT_EQ(n, 0);
      }
      rompue = rompue || (!valide && echecs > 1);
      // The bases stay usable.
      b->enTransaction([&] { b->executer(QStringLiteral("INSERT INTO essai (n) VALUES (-1)")); });
      EXPECT_EQ(compter(*b, QStringLiteral("SELECT count(*) FROM essai WHERE n = -1")), 1);
    }
  }
  // Some failure did end the transaction mid-unit, and every statement after it was refused.
  EXPECT_TRUE(rompue);
}

// The statement after the one that ended the transaction names its cause and
// does not run; the end of the unit rolls nothing back.
TEST(UniteRompue, LaSuiteDeLUniteEstRefuseeEnNommantLaCause) {
  PanneEcriture::installer();
  BasesDeTest b(Moteur::SQLite);
  b->executer(QStringLiteral("CREATE TABLE essai (n INTEGER NOT NULL, t TEXT)"));
  b->executer(QStringLiteral("PRAGMA cache_size = 10"));
  {
    UniteDeTravail unite(*b);
    // Every write fails from now on: the first spill of the cache ends the transaction.
    PanneEcriture::armer(0, SQLITE_FULL, 1000000);
    int i = 0;
    for (; i < 1000; ++i) {
      try {
        b->executer(QStringLiteral("INSERT INTO essai (n, t) VALUES (?, ?)"), {i, QString(900, u'x')});
      } catch (const ErreurBase& e) {
        EXPECT_FALSE(e.refusDeDonnees());
        EXPECT_TRUE(e.description().contains(QStringLiteral("plein"))) << e.description().toStdString();
        break;
      }
    }
    PanneEcriture::desarmer();
    ASSERT_LT(i, 1000);
    ASSERT_TRUE(b->uniteRompue());
    try {
      b->executer(QStringLiteral("INSERT INTO essai (n) VALUES (-2)"));
      ADD_FAILURE() << "a statement ran after the unit was ended";
    } catch (const ErreurBase& e) {
      EXPECT_TRUE(e.description().startsWith(QStringLiteral("L'opération en cours a été annulée par la base après une "
                                                            "erreur : Le disque de la base")))
          << e.description().toStdString();
    }
    EXPECT_THROW(unite.valider(), ErreurBase);
  }
  EXPECT_EQ(compter(*b, QStringLiteral("SELECT count(*) FROM essai")), 0);
  EXPECT_FALSE(b->uniteRompue());
}

// A value the table refuses leaves the unit open, on both engines.
class RefusDeDonnees : public ::testing::TestWithParam<Moteur> {};

TEST_P(RefusDeDonnees, LUniteResteOuverte) {
  BasesDeTest b(GetParam());
  b->executer(QStringLiteral("CREATE TABLE essai (n INTEGER NOT NULL PRIMARY KEY, t TEXT)"));
  UniteDeTravail unite(*b);
  b->executer(QStringLiteral("INSERT INTO essai (n) VALUES (1)"));
  if (GetParam() == Moteur::PostgreSQL) b->executer(QStringLiteral("SAVEPOINT s"));
  try {
    b->executer(QStringLiteral("INSERT INTO essai (n) VALUES (1)"));
    ADD_FAILURE() << "duplicate accepted";
  } catch (const ErreurBase& e) {
    EXPECT_TRUE(e.refusDeDonnees()) << e.description().toStdString();
  }
  if (GetParam() == Moteur::PostgreSQL) b->executer(QStringLiteral("ROLLBACK TO SAVEPOINT s"));
  EXPECT_FALSE(b->uniteRompue());
  b->executer(QStringLiteral("INSERT INTO essai (n) VALUES (2)"));
  unite.valider();
  EXPECT_EQ(compter(*b, QStringLiteral("SELECT count(*) FROM essai")), 2);
}

INSTANTIATE_TEST_SUITE_P(Moteurs, RefusDeDonnees, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);

}  // namespace
