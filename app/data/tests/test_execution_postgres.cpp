// test-servers: postgres
// On PostgreSQL the writes the data layer keeps and that return no row run on
// libpq's own interface: each kind of value lands as Qt's driver writes it
// (compared with the driver's own prepared run of the same statement on the
// same connection), a value the server refuses is refused alike with the
// driver's code, a write that returns rows still gives them, and a unit's
// writes go with the unit.
#include "bases_test.h"
#include "data/erreurs_moteur.h"

#include <QDateTime>
#include <QSqlError>

#include <cmath>

using namespace velorand::data;
using namespace velorand::data::test;

namespace {

class ExecutionPostgres : public ::testing::Test {
 protected:
  ExecutionPostgres() : b(Moteur::PostgreSQL) {
    b->executer(QStringLiteral(
        "create table essai_valeurs (id integer primary key, i2 smallint, i4 integer, i8 bigint, num numeric(30,10), "
        "r real, d double precision, t text, vc varchar(40), ch char(3), jour date, ts timestamp, tstz timestamptz, "
        "b boolean, octets bytea)"));
  }

  // The column's value in row id as the server writes it; "~" for Null.
  QString lu(const QString& colonne, int id) {
    QSqlQuery q = b->executer(QStringLiteral("select %1::text from essai_valeurs where id = ?").arg(colonne), {id});
    if (!q.next()) return QStringLiteral("(aucune ligne)");
    return q.value(0).isNull() ? QStringLiteral("~") : q.value(0).toString();
  }

  // Statements prepared through libpq's protocol rather than by the driver's PREPARE.
  qint64 prepareesHorsPilote(const QString& motif) {
    return compter(*b, QStringLiteral("select count(*) from pg_prepared_statements where not from_sql and statement like ?"),
                   {motif});
  }

  BasesDeTest b;
};

struct CasValeurPostgres {
  const char* colonne;
  QVariant valeur;
};

TEST_F(ExecutionPostgres, ChaqueValeurEstEcriteCommeParLePilote) {
  const QDateTime moment(QDate(2026, 12, 16), QTime(10, 30, 15, 250), Qt::UTC);
  const QList<CasValeurPostgres> table{
      {"i4", 42},
      {"i4", -7},
      {"i2", 12},
      {"i2", 70000},  // out of the column's range: refused either way
      {"i2", -32768},
      {"i4", Q_INT64_C(3000000000)},
      {"i4", Q_INT64_C(-2147483648)},
      {"num", quint64(18000000000000000000ULL)},
      {"i8", Q_INT64_C(9000000000)},
      {"i8", quint64(18000000000000000000ULL)},  // beyond bigint
      {"num", 125},
      {"num", 0.1},
      {"num", 1e20},
      {"r", 16777217},
      {"d", 0.1},
      {"d", 25.0},
      {"d", std::nan("")},
      {"d", 0.05},  // amounts to the hundredth and their edges
      {"num", -3.5},
      {"num", 9999.99},
      {"d", 10000.0},
      {"num", 1000.0},
      {"d", -0.0},
      {"num", 0.1 + 0.2},
      {"i4", 12.5},  // a double into an integer column: the driver's text rounds it
      {"t", 12.5},
      {"t", 1e20},
      {"t", 24},
      {"vc", uint(4000000000u)},
      {"ch", 7},
      {"t", QStringLiteral("l'apostrophe \\ et ? \"x\" é € 😀 $1")},
      {"t", QStringLiteral("")},
      {"t", QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00)},  // lone surrogates
      {"t", QStringLiteral("ab") + QChar(0) + QStringLiteral("c")},  // a zero character
      {"t", QStringLiteral("é") + QChar(0)},
      {"t", QStringLiteral("~\x7f ")},
      {"jour", QDate(12, 1, 5)},
      {"t", QDate(12000, 1, 5)},
      {"t", QString()},
      {"vc", QStringLiteral("trop long pour quarante caractères, bien trop long en vérité")},
      {"ch", QStringLiteral("ab")},
      {"i4", QStringLiteral("abc")},  // refused either way
      {"i4", QStringLiteral(" 31 ")},
      {"jour", QStringLiteral("2026-12-16")},
      {"jour", QDate(2026, 12, 16)},
      {"jour", QDate()},
      {"t", QDate(2026, 2, 3)},
      {"ts", moment},
      {"tstz", moment},
      {"b", true},
      {"i4", true},  // a boolean into an integer column: refused either way
      {"octets", QByteArray("a\0b'\\", 5)},
      {"i4", QVariant(QMetaType(QMetaType::Int))},
  };
  // The driver's own prepared run on the same connection.
  auto parLePilote = [&](const QString& sql, const QVariantList& valeurs) {
    QSqlQuery q(b->connexion());
    q.prepare(sql);
    for (int i = 0; i < valeurs.size(); ++i) q.bindValue(i, valeurs[i]);
    return q.exec() ? QSqlError() : q.lastError();
  };
  int id = 0;
  // Outside a unit (executer) and as a unit's one waiting write (ecrire).
  for (const bool enUnite : {false, true}) {
    for (const CasValeurPostgres& c : table) {
      const QString colonne = QString::fromLatin1(c.colonne);
      const QString sql = QStringLiteral("INSERT INTO essai_valeurs (id, %1) VALUES (?, ?)").arg(colonne);
      const int natif = ++id, pilote = ++id;
      std::optional<ErreurBase> echec;
      try {
        if (enUnite)
          b->enTransaction([&] { b->ecrire(sql, {natif, c.valeur}); });
        else
          b->executer(sql, {natif, c.valeur});
      } catch (const ErreurBase& e) {
        echec = e;
      }
      const QSqlError attendue = parLePilote(sql, {pilote, c.valeur});
      const QString cas = colonne + QStringLiteral(" <- ") + c.valeur.toString() + QStringLiteral(" (") +
                          QString::fromLatin1(c.valeur.typeName()) + (enUnite ? QStringLiteral(", unité)") : QStringLiteral(")"));
      ASSERT_EQ(echec.has_value(), attendue.isValid()) << cas.toStdString() << " : " << attendue.text().toStdString()
                                                       << (echec ? echec->description().toStdString() : "");
      if (echec) {
        // The server's code and its first line in the log (the driver's run
        // names its own statement in the lines after it); the message is
        // the French text of that code.
        EXPECT_EQ(echec->numero(), velorand::data::numeros::ErreurMoteur) << cas.toStdString();
        const QString ligne = b.journal().isEmpty() ? QString() : b.journal().last();
        EXPECT_TRUE(ligne.contains(u'(' + attendue.nativeErrorCode() + u')')) << cas.toStdString() << " : " << ligne.toStdString();
        EXPECT_TRUE(ligne.contains(attendue.databaseText().section(u'\n', 0, 0).simplified()))
            << cas.toStdString() << " : " << ligne.toStdString() << " / " << attendue.databaseText().toStdString();
        EXPECT_TRUE(ligne.startsWith(echec->description())) << ligne.toStdString();
        const QString lieu = NomServeur(*b.parametres().serveur) + QStringLiteral(" (schéma facturation)");
        EXPECT_EQ(echec->description(), TexteEchecMoteur(Moteur::PostgreSQL, attendue.nativeErrorCode(), QString(), lieu));
        continue;
      }
      EXPECT_EQ(lu(colonne, natif), lu(colonne, pilote)) << cas.toStdString();
    }
  }
  // The writes did run on libpq's own interface.
  EXPECT_GT(prepareesHorsPilote(QStringLiteral("INSERT INTO essai_valeurs (id, i4)%")), 0);
}

// A refused value (a key already there) gives the driver's number, text and
// code; the kept statement, prepared again, writes the next value; a unit
// whose waiting write is refused keeps none of its rows.
TEST_F(ExecutionPostgres, UnRefusDonneLeTexteDuPiloteEtLEcritureContinue) {
  const QString sql = QStringLiteral("INSERT INTO essai_valeurs (id, t) VALUES (?, ?)");
  b->executer(sql, {1, QStringLiteral("un")});
  QString attendu;
  {
    QSqlQuery q(b->connexion());
    q.prepare(sql);
    q.bindValue(0, 1);
    q.bindValue(1, QStringLiteral("encore"));
    ASSERT_FALSE(q.exec());
    attendu = q.lastError().text();
  }
  for (int tour = 0; tour < 2; ++tour) {
    try {
      b->executer(sql, {1, QStringLiteral("encore")});
      ADD_FAILURE() << "doublon accepté";
    } catch (const ErreurBase& e) {
      EXPECT_EQ(e.numero(), velorand::data::numeros::ErreurMoteur);
      EXPECT_TRUE(e.refusDeDonnees());
      // The driver's text in the log, a French one in the message.
      EXPECT_TRUE(b.journal().last().contains(attendu.simplified())) << b.journal().last().toStdString() << " / " << attendu.toStdString();
      EXPECT_TRUE(e.description().contains(QStringLiteral("refuse une donnée en double"))) << e.description().toStdString();
    }
    b->executer(sql, {10 + tour, QStringLiteral("suivant")});
  }
  EXPECT_THROW(b->enTransaction([&] {
    b->ecrire(QStringLiteral("INSERT INTO essai_valeurs (id, i4) VALUES (?, ?)"), {20, 1});
    b->ecrire(sql, {1, QStringLiteral("doublon")});
  }),
               ErreurBase);
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from essai_valeurs")), 3);
  EXPECT_EQ(lu(QStringLiteral("t"), 11), QStringLiteral("suivant"));
}

// Rows touched as the driver counts them; a write that returns rows still
// gives them (through the driver); a unit rolled back keeps nothing of a
// kept write run inside it.
TEST_F(ExecutionPostgres, LignesToucheesEtLignesRendues) {
  const QString inserer = QStringLiteral("INSERT INTO essai_valeurs (id, i4) VALUES (?, ?)");
  for (int i = 1; i <= 5; ++i) b->executer(inserer, {i, i % 2});
  const QString maj = QStringLiteral("UPDATE essai_valeurs SET t = ? WHERE i4 = ?");
  for (const auto& [valeur, attendues] : {std::pair{1, 3}, std::pair{0, 2}, std::pair{9, 0}}) {
    QSqlQuery q = b->executer(maj, {QStringLiteral("vu"), valeur});
    EXPECT_EQ(q.numRowsAffected(), attendues) << valeur;
    EXPECT_FALSE(q.isSelect());
    EXPECT_FALSE(q.next());
  }
  EXPECT_GT(prepareesHorsPilote(QStringLiteral("UPDATE essai_valeurs SET t%")), 0);

  QSqlQuery rendues = b->executer(QStringLiteral("UPDATE essai_valeurs SET i8 = id * ? WHERE i4 = ? RETURNING id, i8"),
                                  {100, 1});
  QStringList lignes;
  while (rendues.next()) lignes << rendues.value(0).toString() + u'=' + rendues.value(1).toString();
  lignes.sort();
  EXPECT_EQ(lignes, (QStringList{"1=100", "3=300", "5=500"}));

  {
    UniteDeTravail unite(*b);
    b->executer(QStringLiteral("SELECT 1"));  // the unit's BEGIN sent
    b->executer(maj, {QStringLiteral("annule"), 1});
  }
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from essai_valeurs where t = 'annule'")), 0);
  b->enTransaction([&] {
    b->executer(QStringLiteral("SELECT 1"));
    b->executer(maj, {QStringLiteral("garde"), 1});
  });
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from essai_valeurs where t = 'garde'")), 3);
}

}  // namespace
