// test-servers: postgres
// Writes whose result nobody reads (ecrire), on both engines: inside a unit
// they land exactly as written (texts with quotes, backslashes, marks and
// Null), in their order, before any later statement of the unit reads
// them; a unit dropped leaves none; a refused one takes the whole unit with
// it and the connection goes on. On PostgreSQL a unit of such writes alone
// is one statement, a table written twice two; bound inserts go prepared.
#include "bases_test.h"

using namespace velorand::data;
using namespace velorand::data::test;

namespace {

class EcrituresDifferees : public ::testing::TestWithParam<Moteur> {
 protected:
  EcrituresDifferees() : b(GetParam()) {
    b->executer(QStringLiteral("create table essai_a (id integer primary key, texte varchar(40), jour date)"));
    b->executer(QStringLiteral("create table essai_b (nom varchar(10))"));
  }
  bool postgres() const { return GetParam() == Moteur::PostgreSQL; }
  // "id|texte|jour" per row of essai_a in key order; Null as "~".
  QStringList lignesA() {
    QSqlQuery q = b->executer(QStringLiteral("select id, texte, jour from essai_a order by id"));
    QStringList l;
    while (q.next())
      l << q.value(0).toString() + u'|' + (q.value(1).isNull() ? QStringLiteral("~") : q.value(1).toString()) + u'|' +
               BasesDonnees::lireDate(q.value(2)).toString(Qt::ISODate);
    return l;
  }
  QStringList nomsB() {
    QSqlQuery q = b->executer(QStringLiteral("select nom from essai_b order by nom"));
    QStringList l;
    while (q.next()) l << q.value(0).toString();
    return l;
  }
  void ecrireA(int id, const QVariant& texte) {
    b->ecrire(QStringLiteral("INSERT INTO essai_a (id, texte, jour) VALUES (?, ?, ?)"),
              {id, texte, b->valeurDate(QDate(2026, 12, 16))});
  }

  BasesDeTest b;
};

TEST_P(EcrituresDifferees, UneUniteDEcrituresSeulesEstValideeEntiere) {
  const QVariant jour = b->valeurDate(QDate(2026, 12, 16));
  quint64 avant = b->instructionsExecutees();
  {
    UniteDeTravail unite(*b, {});
    b->insererLignes(QStringLiteral("INSERT INTO essai_a (id, texte, jour) VALUES "), QStringLiteral("(?, ?, ?)"), 3,
                     {1, QStringLiteral("l'apostrophe \\ et ? 'x'"), jour, 2, QVariant(QMetaType(QMetaType::QString)),
                      jour, 3, QStringLiteral(""), jour});
    b->ecrire(QStringLiteral("INSERT INTO essai_b (nom) VALUES ('?')"), {});
    unite.valider();
  }
  // PostgreSQL: BEGIN, the two writes, COMMIT.
  if (postgres()) { EXPECT_EQ(b->instructionsExecutees() - avant, 4u); }
  EXPECT_EQ(lignesA(), (QStringList{QStringLiteral("1|l'apostrophe \\ et ? 'x'|2026-12-16"), "2|~|2026-12-16",
                                    "3||2026-12-16"}));
  EXPECT_EQ(nomsB(), QStringList{"?"});

  // A table written twice: two statements, inside BEGIN and COMMIT.
  avant = b->instructionsExecutees();
  b->enTransaction([&] {
    b->ecrire(QStringLiteral("INSERT INTO essai_b (nom) VALUES (?)"), {QStringLiteral("C")});
    b->ecrire(QStringLiteral("UPDATE essai_b SET nom = ? WHERE nom = ?"), {QStringLiteral("D"), QStringLiteral("C")});
  });
  if (postgres()) { EXPECT_EQ(b->instructionsExecutees() - avant, 4u); }
  EXPECT_EQ(nomsB(), (QStringList{"?", "D"}));
}

// The same unit again and again (its values bound): rows exact each time;
// on PostgreSQL four statements a unit, each write prepared once on the
// connection, also one whose marks stand inside an expression.
TEST_P(EcrituresDifferees, UneUniteRepeteeGardeSonInstructionPreparee) {
  const QVariant jour = b->valeurDate(QDate(2026, 12, 16));
  const QString texte = QStringLiteral("l'apostrophe \\ et ? 'x' $1");
  for (int tour = 0; tour < 3; ++tour) {
    const quint64 avant = b->instructionsExecutees();
    b->enTransaction([&] {
      b->insererLignes(QStringLiteral("INSERT INTO essai_a (id, texte, jour) VALUES "), QStringLiteral("(?, ?, ?)"), 3,
                       {10 * tour + 1, texte, jour, 10 * tour + 2, QVariant(QMetaType(QMetaType::QString)), jour});
      b->ecrire(QStringLiteral("INSERT INTO essai_b (nom) VALUES (?), (NULL)"), {QStringLiteral("n%1").arg(tour)});
    });
    if (postgres()) { EXPECT_EQ(b->instructionsExecutees() - avant, 4u); }
  }
  EXPECT_EQ(lignesA(), (QStringList{"1|" + texte + "|2026-12-16", "2|~|2026-12-16", "11|" + texte + "|2026-12-16",
                                    "12|~|2026-12-16", "21|" + texte + "|2026-12-16", "22|~|2026-12-16"}));
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from essai_b where nom is null")), 3);
  // The texts looked for are cut in two: the counting statement, prepared
  // too, does not hold them.
  const QString preparees = QStringLiteral("select count(*) from pg_prepared_statements where statement like ");
  if (postgres()) { EXPECT_EQ(compter(*b, preparees + QStringLiteral("'%INSERT INTO ' || 'essai_a%'")), 1); }

  b->enTransaction(
      [&] { b->ecrire(QStringLiteral("INSERT INTO essai_b (nom) VALUES (upper(?))"), {QStringLiteral("bas")}); });
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from essai_b where nom = 'BAS'")), 1);
  if (postgres()) { EXPECT_EQ(compter(*b, preparees + QStringLiteral("'%(up' || 'per(%'")), 1); }
}

TEST_P(EcrituresDifferees, UneLectureDeLUniteVoitCeQuiAEteEcrit) {
  UniteDeTravail unite(*b, {});
  ecrireA(1, QStringLiteral("A"));
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from essai_a")), 1);
  ecrireA(2, QStringLiteral("B"));
  unite.valider();
  EXPECT_EQ(lignesA().size(), 2);
}

TEST_P(EcrituresDifferees, UneUniteAbandonneeNeLaisseRien) {
  const quint64 avant = b->instructionsExecutees();
  {
    UniteDeTravail unite(*b, {});
    ecrireA(1, QStringLiteral("A"));
    b->ecrire(QStringLiteral("INSERT INTO essai_b (nom) VALUES (?)"), {QStringLiteral("B")});
  }
  EXPECT_TRUE(lignesA().isEmpty());
  EXPECT_TRUE(nomsB().isEmpty());
  // BEGIN, the two writes, ROLLBACK, then the two reads above
  if (postgres()) { EXPECT_EQ(b->instructionsExecutees() - avant, 6u); }
}

TEST_P(EcrituresDifferees, UneEcritureRefuseeAnnuleTouteLUnite) {
  ecrireA(1, QStringLiteral("déjà là"));  // outside a unit: at once
  const auto uniteRefusee = [&] {
    UniteDeTravail unite(*b, {});
    b->ecrire(QStringLiteral("INSERT INTO essai_b (nom) VALUES (?)"), {QStringLiteral("B")});
    ecrireA(1, QStringLiteral("en double"));
    unite.valider();
  };
  EXPECT_THROW(uniteRefusee(), ErreurBase);
  EXPECT_EQ(lignesA(), QStringList{"1|déjà là|2026-12-16"});
  EXPECT_TRUE(nomsB().isEmpty());
  // The connection goes on: the next unit writes.
  b->enTransaction([&] { ecrireA(2, QStringLiteral("ensuite")); });
  EXPECT_EQ(lignesA().size(), 2);
}

TEST_P(EcrituresDifferees, LesLignesDUneTableGardentLeurOrdre) {
  // 75 rows: three statements of one table, their keys in the order written.
  b->executer(postgres() ? QStringLiteral("create table essai_ordre (cle serial primary key, n integer)")
                         : QStringLiteral("create table essai_ordre (cle integer primary key, n integer)"));
  QVariantList valeurs;
  for (int i = 1; i <= 75; ++i) valeurs << i;
  b->enTransaction(
      [&] { b->insererLignes(QStringLiteral("INSERT INTO essai_ordre (n) VALUES "), QStringLiteral("(?)"), 1, valeurs); });
  QSqlQuery q = b->executer(QStringLiteral("select n from essai_ordre order by cle"));
  QVariantList relus;
  while (q.next()) relus << q.value(0).toInt();
  EXPECT_EQ(relus, valeurs);
}

TEST_P(EcrituresDifferees, TropOuTropPeuDeValeursEstRefuse) {
  UniteDeTravail unite(*b, {});
  EXPECT_THROW(b->ecrire(QStringLiteral("INSERT INTO essai_b (nom) VALUES (?)"), {}), ErreurBase);
  EXPECT_THROW(b->ecrire(QStringLiteral("INSERT INTO essai_b (nom) VALUES (?)"), {QStringLiteral("A"), QStringLiteral("B")}),
               ErreurBase);
}

// PostgreSQL: a sequence's number taken in a unit goes alone, without the
// unit's BEGIN; the unit's writes then go inside BEGIN and COMMIT (or
// ROLLBACK) after it. A number given is never given again.
TEST_P(EcrituresDifferees, UnNumeroDeSequenceNOuvrePasLUnite) {
  if (!postgres()) return;
  b->executer(QStringLiteral("create sequence essai_sequence"));
  const QString numero = QStringLiteral("SELECT nextval('essai_sequence')");
  auto prendre = [&] {
    QSqlQuery q = b->executer(numero);
    return q.next() ? q.value(0).toLongLong() : -1;
  };
  quint64 avant = b->instructionsExecutees();
  {
    UniteDeTravail unite(*b, {});
    EXPECT_EQ(prendre(), 1);
    unite.valider();
  }
  EXPECT_EQ(b->instructionsExecutees() - avant, 1u);

  avant = b->instructionsExecutees();
  {
    UniteDeTravail unite(*b, {});
    const qint64 n = prendre();
    EXPECT_EQ(n, 2);
    ecrireA(static_cast<int>(n), QStringLiteral("deux"));
    unite.valider();
  }
  EXPECT_EQ(b->instructionsExecutees() - avant, 4u);
  EXPECT_EQ(lignesA(), QStringList{"2|deux|2026-12-16"});

  avant = b->instructionsExecutees();
  {
    UniteDeTravail unite(*b, {});
    ecrireA(prendre(), QStringLiteral("abandonnee"));
  }
  EXPECT_EQ(b->instructionsExecutees() - avant, 4u);
  EXPECT_EQ(prendre(), 4);
  EXPECT_EQ(lignesA(), QStringList{"2|deux|2026-12-16"});
}

INSTANTIATE_TEST_SUITE_P(Moteurs, EcrituresDifferees, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         nomMoteur);

}  // namespace
