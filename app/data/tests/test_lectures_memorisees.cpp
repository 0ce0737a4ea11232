// test-servers: postgres
// Reads kept while a LecturesMemorisees lives, on both engines: the same
// read gives its first rows again without reaching the base, other values
// read afresh, a write of the connection forgets the rows of its table, a
// unit undone all, and the end of the outermost one too.
#include "bases_test.h"

#include "data/lectures_memorisees.h"

#include <QSqlError>
#include <QSqlRecord>

#include <functional>
#include <limits>
#include <optional>

using namespace velorand::data;
using namespace velorand::data::test;

namespace {

class LecturesMemoriseesParMoteur : public ::testing::TestWithParam<Moteur> {};

const QString kLecture = QStringLiteral("select nom, ville from essai_memo where nom = ?");

QStringList lire(BasesDonnees& b, const QString& nom) {
  QStringList l;
  QSqlQuery q = b.executer(kLecture, {nom});
  while (q.next()) l << q.value(0).toString() + u'/' + q.value(QStringLiteral("ville")).toString();
  return l;
}

// The statements a named run starts with (SQLite: one version read a file).
quint64 debutDOperation(BasesDonnees& b) {
  const quint64 avant = b.instructionsExecutees();
  { const LecturesMemorisees lectures(b, QStringLiteral("vide")); }
  return b.instructionsExecutees() - avant;
}

// The two tables of the writes, essai_memo holding M1 in LYON.
void creerTables(BasesDonnees& b) {
  b.executer(QStringLiteral("create table essai_memo (nom varchar(10) primary key, ville varchar(10))"));
  b.executer(QStringLiteral("create table essai_memo2 (nom varchar(10))"));
  b.executer(QStringLiteral("insert into essai_memo (nom, ville) values ('M1', 'LYON')"));
}

TEST_P(LecturesMemoriseesParMoteur, LaMemeLectureRendSesLignesJusquALaPremiereEcriture) {
  BasesDeTest b(GetParam());
  b->executer(QStringLiteral("create table essai_memo (nom varchar(10) primary key, ville varchar(10))"));
  b->executer(QStringLiteral("insert into essai_memo (nom, ville) values (?, ?)"), {QStringLiteral("M1"), QStringLiteral("LYON")});
  b->executer(QStringLiteral("insert into essai_memo (nom, ville) values (?, ?)"), {QStringLiteral("M2"), QStringLiteral("NICE")});
  auto autre = b.autrePoste();
  const auto changer = [&](const QString& ville) {
    autre->executer(QStringLiteral("update essai_memo set ville = ? where nom = 'M1'"), {ville});
  };
  {
    const LecturesMemorisees lectures(*b);
    EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/LYON")});
    const quint64 instructions = b->instructionsExecutees();
    changer(QStringLiteral("PARIS"));
    {
      const LecturesMemorisees imbriquees(*b);
      EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/LYON")});
    }
    EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/LYON")});
    EXPECT_EQ(b->instructionsExecutees(), instructions);
    EXPECT_EQ(lire(*b, QStringLiteral("M2")), QStringList{QStringLiteral("M2/NICE")});
    EXPECT_EQ(lire(*b, QStringLiteral("M3")), QStringList{});
    EXPECT_EQ(b->instructionsExecutees(), instructions + 2);
    // A write of this connection: read again.
    b->executer(QStringLiteral("update essai_memo set ville = ? where nom = 'M2'"), {QStringLiteral("NANCY")});
    EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/PARIS")});
    EXPECT_EQ(lire(*b, QStringLiteral("M2")), QStringList{QStringLiteral("M2/NANCY")});
    changer(QStringLiteral("BREST"));
    EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/PARIS")});
  }
  // Over: every read reaches the base.
  EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/BREST")});
}

TEST_P(LecturesMemoriseesParMoteur, UneValeurNulleOuDAutreTypeEstUneAutreLecture) {
  BasesDeTest b(GetParam());
  b->executer(QStringLiteral("create table essai_memo (nom varchar(10) primary key, ville varchar(10))"));
  b->executer(QStringLiteral("insert into essai_memo (nom, ville) values ('1', 'LYON')"));
  const LecturesMemorisees lectures(*b);
  // What the base makes of the value: Null, or the text it compares.
  auto lire = [&](const QVariant& v) {
    QSqlQuery q = b->executer(QStringLiteral("select count(*) from essai_memo where cast(? as varchar(10)) is null"), {v});
    return q.next() ? q.value(0).toInt() : -1;
  };
  const struct {
    const char* nom;
    QVariant valeur;
    int lignes;
  } cas[] = {
      {"empty text", QStringLiteral(""), 0},
      {"null text", QString(), 1},
      {"Null of type text", QVariant(QMetaType::fromType<QString>()), 1},
      {"Null of type integer", QVariant(QMetaType::fromType<int>()), 1},
      {"a number", 0, 0},
  };
  for (int tour = 0; tour < 2; ++tour)
    for (const auto& c : cas) {
      SCOPED_TRACE(std::string(c.nom) + (tour ? ", kept" : ""));
      EXPECT_EQ(lire(c.valeur), c.lignes);
    }
}

TEST_P(LecturesMemoriseesParMoteur, UneEcritureOublieLesLecturesDeSaTableSeulement) {
  BasesDeTest b(GetParam());
  creerTables(*b);
  auto autre = b.autrePoste();
  int n = 0;
  // Each write of this connection, and whether the kept read of essai_memo
  // is forgotten by it (the other workstation changed the row meanwhile).
  const struct {
    const char* ecriture;
    bool oublie;
    bool postgresSeul = false;  // a WITH whose parts write
  } cas[] = {
      {"insert into essai_memo2 (nom) values ('X')", false},
      {"update essai_memo2 set nom = 'Y'", false},
      {"delete from essai_memo2 where nom = 'Z'", false},
      {"insert into essai_memo (nom, ville) values ('M9', 'PAU')", true},
      {"UPDATE essai_memo SET ville = ville WHERE nom = 'M9'", true},
      {"delete from \"essai_memo\" where nom = 'M9'", true},
      {"update ESSAI_MEMO set ville = ville where nom = 'M9'", true},
      {"create table essai_memo3 (nom varchar(10))", true},
      {"with v as (select 'Q' as nom) insert into essai_memo2 (nom) select nom from v", false},
      {"with v as (select 'M9' as nom) update essai_memo set ville = ville where nom in (select nom from v)", true},
      // Reads from essai_memo, writes essai_memo2 only.
      {"with v as (select nom from essai_memo) delete from essai_memo2 where nom in (select nom from v)", false},
      {"with v as (select 1 as x) select x from v", true},  // writes nothing visible: all forgotten
      {"with d as (delete from essai_memo2 where nom = 'Z') update essai_memo2 set nom = nom", false, true},
      {"with d as (delete from essai_memo2 where nom = 'Z'), i as (insert into essai_memo2 (nom) values ('W')) "
       "update essai_memo set ville = ville where nom = 'M9'",
       true, true},
      {"with d as (delete from essai_memo where nom = 'M9') insert into essai_memo2 (nom) values ('W')", true, true},
  };
  for (const auto& c : cas) {
    if (c.postgresSeul && GetParam() != Moteur::PostgreSQL) continue;
    SCOPED_TRACE(c.ecriture);
    const QString ville = QStringLiteral("V%1").arg(n++);
    const LecturesMemorisees lectures(*b);
    const QStringList avant = lire(*b, QStringLiteral("M1"));
    autre->executer(QStringLiteral("update essai_memo set ville = ? where nom = 'M1'"), {ville});
    b->executer(QString::fromUtf8(c.ecriture));
    EXPECT_EQ(lire(*b, QStringLiteral("M1")), c.oublie ? QStringList{QStringLiteral("M1/") + ville} : avant);
  }
}

// Texts built at run time and dropped, a read and a write of one size in
// turn, so that each may take the storage of the one before: each is judged
// by its own words (the write forgets the read; the read is kept and counts
// the new row).
TEST(LecturesMemorisees, UnTexteRefaitSurLaPlaceDUnAutreEstJugeSurSesMots) {
  BasesDeTest b(Moteur::SQLite);
  creerTables(*b);
  const LecturesMemorisees lectures(*b);
  const auto compter = [&] {
    const QString texte = QString::fromLatin1("select count(*) from essai_memo2        ");
    QSqlQuery q = b->executer(texte);
    return q.next() ? q.value(0).toInt() : -1;
  };
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(compter(), i);
    {
      const QString texte = QString::fromLatin1("insert into essai_memo2 (nom) values (?)");
      ASSERT_EQ(texte.size(), 40);
      b->executer(texte, {QStringLiteral("N%1").arg(i)});
    }
    EXPECT_EQ(compter(), i + 1);
    const quint64 instructions = b->instructionsExecutees();
    EXPECT_EQ(compter(), i + 1);
    EXPECT_EQ(b->instructionsExecutees(), instructions);  // kept
  }
}

TEST_P(LecturesMemoriseesParMoteur, UneUniteAnnuleeOublieCeQuElleALu) {
  BasesDeTest b(GetParam());
  creerTables(*b);
  auto autre = b.autrePoste();
  const LecturesMemorisees lectures(*b);
  EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/LYON")});
  autre->executer(QStringLiteral("update essai_memo set ville = 'PAU' where nom = 'M1'"));
  {
    // A unit that writes another table, committed: the read is kept.
    UniteDeTravail unite(*b, {});
    b->executer(QStringLiteral("insert into essai_memo2 (nom) values ('X')"));
    unite.valider();
  }
  EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/LYON")});
  {
    UniteDeTravail unite(*b, {});
    b->executer(QStringLiteral("update essai_memo set ville = 'NICE' where nom = 'M1'"));
    // Read within the unit, then the unit undone: its rows were never stored.
    EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/NICE")});
  }
  EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/PAU")});
}

// Sequences and UPDATE ONLY are PostgreSQL's.
TEST(LecturesMemorisees, UnNumeroDeSequenceNEstPasGardeEtNOublieRien) {
  BasesDeTest b(Moteur::PostgreSQL);
  creerTables(*b);
  b->executer(QStringLiteral("create sequence essai_memo_seq"));
  auto autre = b.autrePoste();
  const LecturesMemorisees lectures(*b);
  EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/LYON")});
  autre->executer(QStringLiteral("update essai_memo set ville = 'NICE' where nom = 'M1'"));
  QList<qint64> numeros;
  for (int i = 0; i < 2; ++i) {
    QSqlQuery q = b->executer(QStringLiteral("SELECT nextval('essai_memo_seq')"));
    ASSERT_TRUE(q.next());
    numeros << q.value(0).toLongLong();
  }
  EXPECT_EQ(numeros, (QList<qint64>{1, 2}));
  EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/LYON")});
  // A write whose table is not read as such: every kept read forgotten.
  b->executer(QStringLiteral("update only essai_memo2 set nom = 'Y'"));
  EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/NICE")});
}

// Each cell of a read: its type, whether it is Null, its value (a number to
// its last digit), and for a text whether the text itself is null.
std::vector<std::vector<std::string>> cellules(BasesDonnees& b, const QString& sql, const QVariantList& valeurs) {
  std::vector<std::vector<std::string>> lignes;
  QSqlQuery q = b.executer(sql, valeurs);
  while (q.next()) {
    std::vector<std::string> l;
    for (int i = 0; i < q.record().count(); ++i) {
      const QVariant v = q.value(i);
      const QString valeur = v.metaType().id() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                                    : v.toString();
      l.push_back(QStringLiteral("%1|%2|%3|%4")
                      .arg(QString::fromLatin1(v.metaType().name()))
                      .arg(v.isNull())
                      .arg(valeur)
                      .arg(v.toString().isNull())
                      .toStdString());
    }
    lignes.push_back(l);
  }
  return lignes;
}

// A named operation's reads that its last two runs both kept are taken in one
// statement at its next start on a server, each then given exactly as the
// driver gives it (every type, Null, quotes, blanks, padding); rows changed
// meanwhile by another workstation are those taken; a write forgets them as
// any kept read. A read of a type not taken so runs as usual.
TEST_P(LecturesMemoriseesParMoteur, LesLecturesHabituellesSontPrisesDAvanceTellesQuElles) {
  BasesDeTest b(GetParam());
  const bool serveur = GetParam() == Moteur::PostgreSQL;
  b->executer(QStringLiteral(
      "create table essai_types (id integer primary key, i2 smallint, i4 integer, i8 bigint, n numeric(10,2), "
      "f double precision, r real, v varchar(40), c char(6), t text, d date, b boolean)"));
  const QString insertion = QStringLiteral(
      "insert into essai_types (id, i2, i4, i8, n, f, r, v, c, t, d, b) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  b->executer(insertion, {1, 7, -12, Q_INT64_C(9007199254740993), 25.5, 0.1, 1.5,
                          QStringLiteral("a,b (c) \"q\" \\ fin"), QStringLiteral("ab"), QStringLiteral(""),
                          b->valeurDate(QDate(2026, 12, 16)), true});
  b->executer(insertion, {2, 0, 0, Q_INT64_C(-5), 0, -2.5e300, 0, QStringLiteral(" tête\nligne "),
                          QStringLiteral("NULL"), QStringLiteral("()"), b->valeurDate(QDate(1899, 12, 30)), false});
  b->executer(QStringLiteral("insert into essai_types (id) values (3)"));
  // Numbers at the edges of plain texts (digits counted, signs, a zero below
  // zero) and beyond them.
  const QVariant nul;
  b->executer(insertion, {4, -32768, 999999999, std::numeric_limits<qint64>::min(), -0.05, -0.0, 0.1, nul, nul, nul,
                          nul, nul});
  // A zero below zero, written by the server itself (Qt writes -0.0 as "0").
  b->executer(QStringLiteral("update essai_types set f = -f * 0 where id = 4"));
  b->executer(insertion, {5, 32767, std::numeric_limits<qint32>::min(), Q_INT64_C(123456789012345678), 99999999.99,
                          123456789.012345, 16777216.0, nul, nul, nul, nul, nul});
  b->executer(insertion, {6, -1, -999999999, Q_INT64_C(-123456789012345678), 0.5, 0.1234567890123456, 1e-7, nul, nul,
                          nul, nul, nul});
  const QString toutes = QStringLiteral("select * from essai_types where id >= ? order by id");
  const QString une = QStringLiteral("select v, c from essai_types where id = ?");
  const QString horodatee = QStringLiteral("select current_timestamp, id from essai_types where id = ?");
  const QString operation = QStringLiteral("essai");

  std::vector<std::vector<std::string>> attendues, attendue;
  for (int run = 0; run < 2; ++run) {
    const LecturesMemorisees lectures(*b, operation);
    attendues = cellules(*b, toutes, {1});
    attendue = cellules(*b, une, {2});
    EXPECT_EQ(cellules(*b, horodatee, {1}).size(), 1);
  }
  ASSERT_EQ(attendues.size(), 6);
  // On SQLite a run starts with one version read a file, then gives the last
  // run's reads again while nothing changed (LesLecturesReporteesSuivent...).
  const quint64 versions = serveur ? 0u : debutDOperation(*b);
  const quint64 avant = b->instructionsExecutees();
  {
    const LecturesMemorisees lectures(*b, operation);
    EXPECT_EQ(b->instructionsExecutees() - avant, serveur ? 1u : versions);
    EXPECT_EQ(cellules(*b, toutes, {1}), attendues);
    EXPECT_EQ(cellules(*b, une, {2}), attendue);
    EXPECT_EQ(b->instructionsExecutees() - avant, serveur ? 1u : versions);
    EXPECT_EQ(cellules(*b, horodatee, {1}).size(), 1);  // its own read
    EXPECT_EQ(b->instructionsExecutees() - avant, serveur ? 2u : versions + 1);
  }
  // On a server, taken on libpq's own interface (prepared through its protocol).
  if (serveur) {
    EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from pg_prepared_statements where not from_sql and "
                                         "statement like '%' || 'velorand_ligne' || '%'")),
              1);
  }
  // Another workstation's change before the start: the rows taken are the new ones.
  b.autrePoste()->executer(QStringLiteral("update essai_types set c = 'autre' where id = 2"));
  {
    const LecturesMemorisees lectures(*b, operation);
    const quint64 debut = b->instructionsExecutees();
    EXPECT_EQ(cellules(*b, une, {2})[0][1], serveur ? "QString|0|autre |0" : "QString|0|autre|0");
    EXPECT_EQ(b->instructionsExecutees(), debut + (serveur ? 0 : 1));
    // A write forgets them: read again.
    b->executer(QStringLiteral("update essai_types set v = 'neuf' where id = 2"));
    EXPECT_EQ(cellules(*b, une, {2})[0][0], "QString|0|neuf|0");
    EXPECT_EQ(b->instructionsExecutees(), debut + (serveur ? 2 : 3));
  }
  // A read taken ahead but not made in a run is not taken at the next.
  for (int run = 0; run < 2; ++run) {
    const LecturesMemorisees lectures(*b, operation);
    EXPECT_EQ(cellules(*b, toutes, {1}).size(), 6u);
  }
  {
    const quint64 debut = b->instructionsExecutees();
    const LecturesMemorisees lectures(*b, operation);
    EXPECT_EQ(cellules(*b, toutes, {1}).size(), 6u);
    EXPECT_EQ(cellules(*b, une, {2}).size(), 1u);
    // SQLite: the versions, then `toutes` given again.
    EXPECT_EQ(b->instructionsExecutees(), debut + (serveur ? 2 : versions + 1));
  }
  // Another read in the place of the one taken before (as many reads): the
  // statement taking it ahead is made for it.
  for (int run = 0; run < 2; ++run) {
    const LecturesMemorisees lectures(*b, operation);
    EXPECT_EQ(cellules(*b, une, {1}).size(), 1u);
  }
  {
    const quint64 debut = b->instructionsExecutees();
    const LecturesMemorisees lectures(*b, operation);
    EXPECT_EQ(b->instructionsExecutees(), debut + (serveur ? 1 : versions));
    ASSERT_EQ(cellules(*b, une, {1}).size(), 1u);
    EXPECT_EQ(cellules(*b, une, {1})[0][0], "QString|0|a,b (c) \"q\" \\ fin|0");
    // SQLite: given again from the last run.
    EXPECT_EQ(b->instructionsExecutees(), debut + (serveur ? 1 : versions));
  }
}

// On SQLite a named operation's run gives the reads its last run kept to its
// end again, without reaching the base, only while nothing could have changed
// their rows: each change below, made between two runs, is seen by the next
// one, which reads both tables again (one in the billing file, one in the
// patients' file); a unit undone changed nothing. A read of random() is
// drawn at each run.
TEST(LecturesMemorisees, LesLecturesReporteesSuiventChaqueChangementDesBases) {
  const auto pilote = [](BasesDonnees& b, const char* sql) {
    QSqlQuery q(b.connexion());
    ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << " : " << q.lastError().text().toStdString();
  };
  const struct {
    const char* nom;
    std::function<void(BasesDonnees& b, BasesDonnees& autre)> changer;
    const char* memo;   // M1's town in essai_memo (billing file) after the change
    const char* autre;  // and in essai_autre (patients' file)
    bool reportees = false;  // the reads given again without reaching the base
  } cas[] = {
      {"rien", [](BasesDonnees&, BasesDonnees&) {}, "LYON", "LYON", true},
      {"un autre poste, même fichier",
       [](BasesDonnees&, BasesDonnees& a) { a.executer(QStringLiteral("update essai_memo set ville = 'PAU'")); }, "PAU",
       "LYON"},
      {"un autre poste, un autre fichier",
       [](BasesDonnees&, BasesDonnees& a) { a.executer(QStringLiteral("update essai_autre set ville = 'PAU'")); },
       "LYON", "PAU"},
      {"ce poste, hors opération",
       [](BasesDonnees& b, BasesDonnees&) { b.executer(QStringLiteral("update essai_autre set ville = 'PAU'")); },
       "LYON", "PAU"},
      {"ce poste, par le pilote",
       [&](BasesDonnees& b, BasesDonnees&) { pilote(b, "update essai_memo set ville = 'PAU'"); }, "PAU", "LYON"},
      // No row changed: the table itself is another one.
      {"ce poste, une table remplacée par le pilote",
       [&](BasesDonnees& b, BasesDonnees&) {
         pilote(b, "alter table essai_memo rename to essai_ancienne");
         pilote(b, "alter table essai_neuve rename to essai_memo");
       },
       "BREST", "LYON"},
      {"ce poste, une unité annulée",
       [](BasesDonnees& b, BasesDonnees&) {
         UniteDeTravail unite(b);
         b.executer(QStringLiteral("update essai_memo set ville = 'PAU'"));
       },
       "LYON", "LYON", true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    BasesDeTest b(Moteur::SQLite);
    creerTables(*b);
    b->executer(QStringLiteral("create table patient.essai_autre (nom varchar(10), ville varchar(10))"));
    b->executer(QStringLiteral("insert into essai_autre (nom, ville) values ('M1', 'LYON')"));
    b->executer(QStringLiteral("create table essai_neuve (nom varchar(10), ville varchar(10))"));
    b->executer(QStringLiteral("insert into essai_neuve (nom, ville) values ('M1', 'BREST')"));
    auto autre = b.autrePoste();
    const QString autreTable = QStringLiteral("select nom, ville from essai_autre where nom = ?");
    const auto lireAutre = [&] {
      QSqlQuery q = b->executer(autreTable, {QStringLiteral("M1")});
      return q.next() ? q.value(1).toString() : QString();
    };
    const auto hasard = [&] {
      QSqlQuery q = b->executer(QStringLiteral("select random() from essai_memo where nom = ?"), {QStringLiteral("M1")});
      return q.next() ? q.value(0).toLongLong() : 0;
    };
    qint64 tirage = 0;
    for (int run = 0; run < 2; ++run) {
      const LecturesMemorisees lectures(*b, QStringLiteral("essai"));
      EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/LYON")});
      EXPECT_EQ(lireAutre(), QStringLiteral("LYON"));
      const qint64 t = hasard();
      EXPECT_NE(t, tirage);  // drawn at each run
      tirage = t;
    }
    c.changer(*b, *autre);
    const LecturesMemorisees lectures(*b, QStringLiteral("essai"));
    const quint64 debut = b->instructionsExecutees();
    EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/") + QString::fromUtf8(c.memo)});
    EXPECT_EQ(lireAutre(), QString::fromUtf8(c.autre));
    EXPECT_EQ(b->instructionsExecutees() - debut, c.reportees ? 0u : 2u);
    EXPECT_NE(hasard(), tirage);
  }
}

// A run that ends inside a unit of work carries nothing: what it read there
// may be undone with the unit; a run that starts inside one reads it as it is.
TEST(LecturesMemorisees, UneOperationDansUneUniteNeReporteRien) {
  BasesDeTest b(Moteur::SQLite);
  creerTables(*b);
  const QString operation = QStringLiteral("essai");
  {
    const LecturesMemorisees lectures(*b, operation);
    EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/LYON")});
  }
  {
    UniteDeTravail unite(*b);
    const LecturesMemorisees lectures(*b, operation);
    b->executer(QStringLiteral("update essai_memo set ville = 'PAU'"));
    EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/PAU")});
  }
  {
    const LecturesMemorisees lectures(*b, operation);
    EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/LYON")});
  }
  // A unit left open by the driver, its write not yet committed.
  QSqlQuery q(b->connexion());
  ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
  ASSERT_TRUE(q.exec(QStringLiteral("update essai_memo set ville = 'NICE'")));
  {
    const LecturesMemorisees lectures(*b, operation);
    EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/NICE")});
  }
  ASSERT_TRUE(q.exec(QStringLiteral("ROLLBACK")));
  {
    const LecturesMemorisees lectures(*b, operation);
    EXPECT_EQ(lire(*b, QStringLiteral("M1")), QStringList{QStringLiteral("M1/LYON")});
  }
}

// On a server, an operation that proves its reads starts with its last
// run's rows, without waiting for a statement, once a run took them ahead:
// their proof goes at its start and the number it takes goes alone after
// the proof's verdict. A change made meanwhile by
// another workstation (a row changed, a row added where a read found none)
// fails the proof: no number is spent, the next run takes the rows afresh.
// A write on the connection between two runs, an operation that does not
// prove, a read of the clock: nothing carried.
TEST(LecturesMemorisees, LesLecturesReporteesSurUnServeurSontProuveesParLeNumero) {
  BasesDeTest b(Moteur::PostgreSQL);
  b->executer(QStringLiteral("create table essai_tarif (id integer primary key, prix numeric(8,2), libelle text)"));
  b->executer(QStringLiteral("insert into essai_tarif values (1, 25, 'consultation, \"G\"'), (3, 7.5, null)"));
  b->executer(QStringLiteral("create table essai_ecrit (id integer)"));
  b->executer(QStringLiteral("create sequence essai_numero"));
  const QString prix = QStringLiteral("select prix, libelle from essai_tarif where id = ?");
  const QString numero = QStringLiteral("nextval('essai_numero')");
  const QString operation = QStringLiteral("essai_preuve");
  const auto lirePrix = [&](int id) {
    QStringList l;
    QSqlQuery q = b->executer(prix, {id});
    while (q.next()) l << q.value(0).toString() + u'/' + q.value(1).toString();
    return l;
  };
  // One run: the reads, then the number; the statements the run sent.
  struct Run {
    QStringList un, deux, trois;
    std::optional<QVariant> numero;
    quint64 instructions = 0, avantNumero = 0;
  };
  const auto run = [&](bool prouvees = true) {
    Run r;
    const quint64 avant = b->instructionsExecutees();
    const LecturesMemorisees lectures(*b, operation, prouvees);
    r.un = lirePrix(1);
    r.deux = lirePrix(2);
    r.trois = lirePrix(3);
    r.avantNumero = b->instructionsExecutees() - avant;
    r.numero = ValeurSiLecturesActuelles(*b, numero);
    r.instructions = b->instructionsExecutees() - avant;
    return r;
  };
  const QStringList un{QStringLiteral("25/consultation, \"G\"")}, trois{QStringLiteral("7.5/")};
  // Read, read again (regular), taken ahead (one statement), then carried.
  for (int i = 0; i < 3; ++i) {
    const Run r = run();
    EXPECT_EQ(r.un, un);
    EXPECT_TRUE(r.deux.isEmpty());
    EXPECT_EQ(r.numero->toLongLong(), i + 1);
  }
  Run r = run();
  EXPECT_EQ(r.avantNumero, 0u);
  EXPECT_EQ(r.instructions, 2u);  // the proof sent at the start, received with the number
  EXPECT_EQ(r.un, un);
  EXPECT_EQ(r.trois, trois);
  EXPECT_EQ(r.numero->toLongLong(), 4);
  r = run();
  EXPECT_EQ(r.instructions, 2u);
  EXPECT_EQ(r.numero->toLongLong(), 5);

  // Each change of another workstation fails the proof of the next run (its
  // rows were the carried ones) and spends no number; the run after takes
  // them afresh.
  const std::vector<std::pair<const char*, std::function<void(Run&)>>> changements{
      {"update essai_tarif set prix = 30 where id = 1",
       [&](Run& apres) { EXPECT_EQ(apres.un, QStringList{QStringLiteral("30/consultation, \"G\"")}); }},
      {"insert into essai_tarif values (2, 12, 'nouveau')",
       [&](Run& apres) { EXPECT_EQ(apres.deux, QStringList{QStringLiteral("12/nouveau")}); }},
      {"update essai_tarif set libelle = '' where id = 3",
       [&](Run& apres) { EXPECT_EQ(apres.trois, QStringList{QStringLiteral("7.5/")}); }},
      {"delete from essai_tarif where id = 2", [&](Run& apres) { EXPECT_TRUE(apres.deux.isEmpty()); }},
  };
  qint64 attendu = 6;
  for (const auto& [sql, verifier] : changements) {
    SCOPED_TRACE(sql);
    b.autrePoste()->executer(QString::fromUtf8(sql));
    r = run();
    EXPECT_EQ(r.avantNumero, 0u);
    EXPECT_FALSE(r.numero.has_value());
    Run apres = run();
    EXPECT_EQ(apres.avantNumero, 1u);  // taken ahead afresh
    verifier(apres);
    ASSERT_TRUE(apres.numero.has_value());
    EXPECT_EQ(apres.numero->toLongLong(), attendu++);  // none spent by the failed proof
    r = run();
    EXPECT_EQ(r.instructions, 2u);
    EXPECT_EQ(r.numero->toLongLong(), attendu++);
  }

  // A write of this connection between two runs to a table the reads name:
  // the next run takes its rows ahead; to another table, it carries them.
  b->executer(QStringLiteral("update essai_tarif set libelle = libelle where id = 3"));
  r = run();
  EXPECT_EQ(r.avantNumero, 1u);
  EXPECT_EQ(run().instructions, 2u);
  b->executer(QStringLiteral("insert into essai_ecrit values (1)"));
  EXPECT_EQ(run().avantNumero, 0u);
  // A write its sender counts (a table model's own statements) likewise;
  // one whose tables are not known stops the carrying; a unit that only
  // read changes nothing.
  for (const QStringList& tables : {QStringList{QStringLiteral("essai_tarif")}, QStringList{}}) {
    UniteDeTravail unite(*b);
    QSqlQuery q(b->connexion());
    ASSERT_TRUE(q.exec(QStringLiteral("insert into essai_ecrit values (2)")));
    b->compterEcriture(tables);
    unite.valider();
    EXPECT_EQ(run().avantNumero, 1u);
    EXPECT_EQ(run().avantNumero, 0u);
  }
  // More writes since the last run than the connection lists: not carried.
  for (int i = 0; i < 70; ++i) b->compterEcriture({QStringLiteral("essai_ecrit")});
  EXPECT_EQ(run().avantNumero, 1u);
  {
    UniteDeTravail unite(*b);
    EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from essai_ecrit")), 3);
    unite.valider();
  }
  EXPECT_EQ(run().avantNumero, 0u);

  // A write of the run on unproven rows that changed is refused before it is sent.
  EXPECT_EQ(run().avantNumero, 0u);
  b.autrePoste()->executer(QStringLiteral("update essai_tarif set prix = 31 where id = 1"));
  {
    const LecturesMemorisees lectures(*b, operation, true);
    EXPECT_EQ(lirePrix(1), QStringList{QStringLiteral("30/consultation, \"G\"")});
    EXPECT_THROW(b->executer(QStringLiteral("insert into essai_ecrit values (3)")), ErreurBase);
  }
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from essai_ecrit where id = 3")), 0);
  EXPECT_EQ(run().un, QStringList{QStringLiteral("31/consultation, \"G\"")});
  // Proven by the write when nothing changed: the number then goes alone.
  EXPECT_EQ(run().instructions, 2u);
  {
    const quint64 avant = b->instructionsExecutees();
    const LecturesMemorisees lectures(*b, operation, true);
    EXPECT_EQ(lirePrix(1), QStringList{QStringLiteral("31/consultation, \"G\"")});
    lirePrix(2);
    lirePrix(3);
    b->executer(QStringLiteral("insert into essai_ecrit values (4)"));
    EXPECT_EQ(b->instructionsExecutees() - avant, 2u);
    EXPECT_TRUE(ValeurSiLecturesActuelles(*b, numero).has_value());
    EXPECT_EQ(b->instructionsExecutees() - avant, 3u);
  }

  // An operation that does not prove its reads takes them ahead at each run.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(run(false).avantNumero, 1u);
  // A run stopped before its proof: the next one takes its rows afresh.
  EXPECT_EQ(run().avantNumero, 1u);
  EXPECT_EQ(run().avantNumero, 0u);
  {
    const LecturesMemorisees lectures(*b, operation, true);
    lirePrix(1);
    lirePrix(2);
    lirePrix(3);
  }
  EXPECT_EQ(run().avantNumero, 1u);

  // A read of the clock among them: taken ahead at each run, never carried.
  const QString horloge = QStringLiteral("select id, clock_timestamp()::text from essai_tarif where id = ?");
  for (int i = 0; i < 4; ++i) {
    const quint64 avant = b->instructionsExecutees();
    const LecturesMemorisees lectures(*b, operation, true);
    lirePrix(1);
    b->executer(horloge, {1});
    if (i >= 2) {
      EXPECT_EQ(b->instructionsExecutees() - avant, 1u);
    }
    EXPECT_TRUE(ValeurSiLecturesActuelles(*b, numero).has_value());
  }
}

// The proof sent at the start is received by whichever statement uses the
// connection first: a read that is not carried, a query of a table model
// on the connection, a write. Its verdict stands at the number: a match
// gives the number in one plain statement, a change another workstation made
// meanwhile gives none and spends none. A connection lost while the proof
// runs: the next statement meets the loss as it would have (a read goes
// again on a new connection, the number's statement then proves the rows
// there; the number raises ConnexionPerdue), and the next run starts anew.
TEST(LecturesMemorisees, LaPreuveEnvoyeeAuDebutEstRecueParLaPremiereInstructionQuiSuit) {
  BasesDeTest b(Moteur::PostgreSQL);
  b->executer(QStringLiteral("create table essai_tarif (id integer primary key, prix numeric(8,2))"));
  b->executer(QStringLiteral("insert into essai_tarif values (1, 25), (3, 7.5)"));
  b->executer(QStringLiteral("create table essai_autre (id integer)"));
  b->executer(QStringLiteral("create sequence essai_numero"));
  const QString prix = QStringLiteral("select prix from essai_tarif where id = ?");
  // Its value changes at each use: never one of the reads carried.
  const QString autre = QStringLiteral("select count(*) from essai_autre where id <> ?");
  int fois = 0;
  const QString numero = QStringLiteral("nextval('essai_numero')");
  const QString operation = QStringLiteral("essai_preuve_envoyee");
  const auto lirePrix = [&](int id) {
    QSqlQuery q = b->executer(prix, {id});
    return q.next() ? q.value(0).toString() : QString();
  };
  qint64 attendu = 1;
  // Three runs: read, read again, taken ahead; the fourth is carried.
  for (int i = 0; i < 3; ++i) {
    const LecturesMemorisees lectures(*b, operation, true);
    lirePrix(1);
    lirePrix(3);
    ASSERT_EQ(ValeurSiLecturesActuelles(*b, numero).value_or(QVariant()).toLongLong(), attendu++);
  }

  // The statement that uses the connection first, in a carried run; the
  // statements sent before the number, and in all.
  struct Cas {
    const char* nom;
    std::function<void()> instruction;
    quint64 avantNumero;
  };
  const std::vector<Cas> cas{
      {"lecture non reportée", [&] { EXPECT_EQ(compter(*b, autre, {++fois}), 0); }, 2u},
      {"requête d'un modèle sur la connexion",
       [&] {
         QSqlQuery q(b->connexion());
         ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from essai_autre"))) << q.lastError().text().toStdString();
         ASSERT_TRUE(q.next());
         EXPECT_EQ(q.value(0).toInt(), 0);
       },
       1u},
      {"écriture", [&] { b->executer(QStringLiteral("delete from essai_autre where id < 0")); }, 2u},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // Nothing changed: the number alone after the verdict.
    {
      const quint64 avant = b->instructionsExecutees();
      const LecturesMemorisees lectures(*b, operation, true);
      EXPECT_EQ(lirePrix(1), QStringLiteral("25"));
      lirePrix(3);
      EXPECT_EQ(b->instructionsExecutees(), avant);
      c.instruction();
      EXPECT_EQ(b->instructionsExecutees() - avant, c.avantNumero);
      const std::optional<QVariant> n = ValeurSiLecturesActuelles(*b, numero);
      ASSERT_TRUE(n.has_value());
      EXPECT_EQ(n->toLongLong(), attendu++);
      EXPECT_EQ(b->instructionsExecutees() - avant, c.avantNumero + 1);
    }
    // Changed by another workstation meanwhile: found by the same statement,
    // no number given nor spent; the next run takes its rows afresh.
    b.autrePoste()->executer(QStringLiteral("update essai_tarif set prix = prix + 1 where id = 3"));
    {
      const LecturesMemorisees lectures(*b, operation, true);
      EXPECT_EQ(lirePrix(1), QStringLiteral("25"));
      lirePrix(3);  // as the run before read it: unproven
      // A write is refused before it goes, and the save stops there.
      if (std::string(c.nom) == "écriture") {
        EXPECT_THROW(c.instruction(), ErreurBase);
      } else {
        c.instruction();
        EXPECT_FALSE(ValeurSiLecturesActuelles(*b, numero).has_value());
      }
    }
    {
      const quint64 avant = b->instructionsExecutees();
      const LecturesMemorisees lectures(*b, operation, true);
      lirePrix(1);
      lirePrix(3);
      EXPECT_EQ(b->instructionsExecutees() - avant, 1u);  // taken ahead
      EXPECT_EQ(ValeurSiLecturesActuelles(*b, numero).value_or(QVariant()).toLongLong(), attendu++);
    }
  }

  // The connection cut while the proof waits on another workstation's lock.
  const auto couperPendantLaPreuve = [&](std::optional<LecturesMemorisees>& lectures) {
    const qint64 pid = compter(*b, QStringLiteral("select pg_backend_pid()"));
    const std::unique_ptr<BasesDonnees> poste = b.autrePoste();
    UniteDeTravail unite(*poste);
    poste->executer(QStringLiteral("lock table essai_tarif in access exclusive mode"));
    lectures.emplace(*b, operation, true);
    QSqlQuery q = poste->executer(QStringLiteral("select pg_terminate_backend(?)"), {pid});
    ASSERT_TRUE(q.next() && q.value(0).toBool());
  };
  {
    std::optional<LecturesMemorisees> lectures;
    couperPendantLaPreuve(lectures);
    lirePrix(1);
    EXPECT_EQ(lirePrix(3), QStringLiteral("10.5"));
    EXPECT_EQ(compter(*b, autre, {++fois}), 0);  // again on a new connection
    const std::optional<QVariant> n = ValeurSiLecturesActuelles(*b, numero);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->toLongLong(), attendu++);
  }
  // Carried again, its proof prepared on the new connection.
  const auto reportee = [&] {
    const quint64 avant = b->instructionsExecutees();
    const LecturesMemorisees lectures(*b, operation, true);
    lirePrix(1);
    EXPECT_EQ(lirePrix(3), QStringLiteral("10.5"));
    EXPECT_EQ(ValeurSiLecturesActuelles(*b, numero).value_or(QVariant()).toLongLong(), attendu++);
    EXPECT_EQ(b->instructionsExecutees() - avant, 2u);
  };
  reportee();
  {
    std::optional<LecturesMemorisees> lectures;
    couperPendantLaPreuve(lectures);
    lirePrix(1);
    EXPECT_EQ(lirePrix(3), QStringLiteral("10.5"));
    EXPECT_THROW(ValeurSiLecturesActuelles(*b, numero), ConnexionPerdue);
  }
  {
    const quint64 avant = b->instructionsExecutees();
    const LecturesMemorisees lectures(*b, operation, true);
    lirePrix(1);
    EXPECT_EQ(lirePrix(3), QStringLiteral("10.5"));
    EXPECT_EQ(b->instructionsExecutees() - avant, 1u);  // taken ahead
    EXPECT_EQ(ValeurSiLecturesActuelles(*b, numero).value_or(QVariant()).toLongLong(), attendu++);
  }
  reportee();
}

INSTANTIATE_TEST_SUITE_P(Moteurs, LecturesMemoriseesParMoteur, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         nomMoteur);

}  // namespace
