// test-servers: postgres
// Reads kept while a LecturesMemorisees lives, on both engines: the same
// read gives its first rows again without reaching the base, other values
// read afresh, a write of the connection forgets the rows of its table, a
// unit undone all, and the end of the outermost one too.
#include "bases_test.h"

#include "data/classement_sql.h"
#include "data/lectures_memorisees.h"

#include "common/dialogues_scriptees.h"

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

// A kept read's words, found once, answer as a search of its letters does:
// never "surely not named" where the text names the table.
TEST(LecturesMemorisees, LesMotsDUneLectureNommentSesTablesCommeSesLettres) {
  const struct {
    const char* texte;
    const char* table;
    bool nommee;
  } cas[] = {
      {"select nom from essai_memo where nom = ?", "essai_memo", true},
      {"select nom from ESSAI_Memo", "essai_memo", true},
      {"select nom from essai_memo2", "essai_memo", false},
      {"select nom from x_essai_memo", "essai_memo", false},
      {"select nom from \"essai_memo\" e", "ESSAI_MEMO", true},
      {"select e.nom from main.essai_memo e", "essai_memo", true},
      {"essai_memo", "essai_memo", true},
      {"select count(*) from essai_memo,essai_memo2", "essai_memo2", true},
      {"select nom from r\u00e9gimes where 1 = 1", "R\u00c9GIMES", true},
      {"select nom from regimes", "r\u00e9gimes", false},
      {"select nom from t1 join t12 on t1.a = t12.a", "t2", false},
      {"select nom from \U0001F600essai_memo", "essai_memo", true},
      {"select nom from essai_memo", "essai memo", false},  // not one word: left to the search
  };
  for (const auto& c : cas) {
    const QString texte = QString::fromUtf8(c.texte), table = QString::fromUtf8(c.table);
    SCOPED_TRACE((texte + QStringLiteral(" / ") + table).toStdString());
    ASSERT_EQ(nomme(texte, table), c.nommee);
    const MotsDuTexte mots = MotsDuTexte::de(texte);
    if (c.nommee) {
      EXPECT_TRUE(mots.peutNommer(table));
    }
    // Every table left out by the words is one the search does not find.
    EXPECT_EQ(mots.peutNommer(table) && nomme(texte, table), c.nommee);
  }
  // The words leave out what the text does not hold.
  const MotsDuTexte mots = MotsDuTexte::de(QStringLiteral("select nom, ville from essai_memo where nom = ?"));
  for (const char* absente : {"essai_memo2", "memo", "stockage_des", "nomville"})
    EXPECT_FALSE(mots.peutNommer(QString::fromLatin1(absente))) << absente;
  EXPECT_TRUE(mots.peutNommer(QStringLiteral("VILLE")));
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
  // On SQLite each read runs at each run; on a server they are taken at the
  // run's first read.
  const quint64 avant = b->instructionsExecutees();
  {
    const LecturesMemorisees lectures(*b, operation);
    EXPECT_EQ(b->instructionsExecutees() - avant, 0u);
    EXPECT_EQ(cellules(*b, toutes, {1}), attendues);
    EXPECT_EQ(cellules(*b, une, {2}), attendue);
    EXPECT_EQ(b->instructionsExecutees() - avant, serveur ? 1u : 2u);
    EXPECT_EQ(cellules(*b, horodatee, {1}).size(), 1);  // its own read
    EXPECT_EQ(b->instructionsExecutees() - avant, serveur ? 2u : 3u);
  }
  // On a server, taken on libpq's own interface: each read its own statement,
  // prepared through the protocol.
  if (serveur) {
    EXPECT_EQ(compter(*b,
                      QStringLiteral("select count(*) from pg_prepared_statements where not from_sql and "
                                     "statement in (?, ?)"),
                      {QString(toutes).replace(u'?', QStringLiteral("$1")), QString(une).replace(u'?', QStringLiteral("$1"))}),
              2);
  }
  // Another workstation's change before the first read: the rows taken are the new ones.
  b.autrePoste()->executer(QStringLiteral("update essai_types set c = 'autre' where id = 2"));
  {
    const LecturesMemorisees lectures(*b, operation);
    const quint64 debut = b->instructionsExecutees();
    EXPECT_EQ(cellules(*b, une, {2})[0][1], serveur ? "QString|0|autre |0" : "QString|0|autre|0");
    EXPECT_EQ(b->instructionsExecutees(), debut + 1);
    // A write forgets them: read again.
    b->executer(QStringLiteral("update essai_types set v = 'neuf' where id = 2"));
    EXPECT_EQ(cellules(*b, une, {2})[0][0], "QString|0|neuf|0");
    EXPECT_EQ(b->instructionsExecutees(), debut + 3);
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
    EXPECT_EQ(b->instructionsExecutees(), debut + 2);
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
    EXPECT_EQ(b->instructionsExecutees(), debut);
    ASSERT_EQ(cellules(*b, une, {1}).size(), 1u);
    EXPECT_EQ(cellules(*b, une, {1})[0][0], "QString|0|a,b (c) \"q\" \\ fin|0");
    EXPECT_EQ(b->instructionsExecutees(), debut + 1);
  }
}

// A column whose type changed between two runs (its count unchanged), by this
// workstation or by another one, is read as the driver reads it now, at that
// run and at the next, taken ahead again.
TEST(LecturesMemorisees, UnTypeDeColonneChangeEstLuCommeLePiloteLeLit) {
  const struct {
    const char* nom;
    bool autrePoste;
  } cas[] = {{"ce poste", false}, {"un autre poste", true}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    BasesDeTest b(Moteur::PostgreSQL);
    b->executer(QStringLiteral("create table essai_change (id integer primary key, x integer, y integer)"));
    b->executer(QStringLiteral("insert into essai_change (id, x, y) values (1, 7, 8)"));
    const auto lire = [&] {
      QSqlQuery q = b->executer(QStringLiteral("select x, y from essai_change where id = ?"), {1});
      if (!q.next()) return std::string("-");
      return std::string(q.value(0).metaType().name()) + "|" + q.value(0).toString().toStdString() + "|" +
             q.value(1).toString().toStdString();
    };
    for (int run = 0; run < 2; ++run) {
      const LecturesMemorisees lectures(*b, QStringLiteral("essai"));
      EXPECT_EQ(lire(), "int|7|8");
    }
    const QString changer = QStringLiteral("alter table essai_change alter column x type text using 'x' || x");
    if (c.autrePoste)
      b.autrePoste()->executer(changer);
    else
      b->executer(changer);
    for (int run = 0; run < 3; ++run) {
      SCOPED_TRACE(run);
      const LecturesMemorisees lectures(*b, QStringLiteral("essai"));
      EXPECT_EQ(lire(), "QString|x7|8");
    }
  }
}

// The statements prepared on a server for the reads taken ahead stay
// bounded while the operation's usual reads change from run to run, and the
// reads still give their rows.
TEST(LecturesMemorisees, LesInstructionsDesLecturesAvanceesRestentBornees) {
  BasesDeTest b(Moteur::PostgreSQL);
  creerTables(*b);
  const auto preparees = [&] {
    return compter(*b, QStringLiteral("select count(*) from pg_prepared_statements where name like 'velorand_lecture_%'"));
  };
  for (int serie = 0; serie < 16; ++serie) {
    // Ten reads of their own a series, made at three runs: the third takes them ahead.
    for (int run = 0; run < 3; ++run) {
      const LecturesMemorisees lectures(*b, QStringLiteral("essai"));
      for (int k = 0; k < 10; ++k) {
        QSqlQuery q = b->executer(
            QStringLiteral("select ville from essai_memo where nom = ? and %1 = %1").arg(serie * 10 + k), {QStringLiteral("M1")});
        ASSERT_TRUE(q.next()) << serie << " " << k;
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("LYON"));
      }
    }
    EXPECT_LE(preparees(), 128 + 10) << serie;
  }
  EXPECT_GE(preparees(), 10);
}

// A named operation's run never starts with its last run's rows: each change
// below, made between two runs, is seen by the next one, which reads both
// tables again (one in the billing file, one in the patients' file); a unit
// undone changed nothing. A read of random() is drawn at each run.
TEST(LecturesMemorisees, UneExecutionRelitLesBasesApresChaqueChangement) {
  const auto pilote = [](BasesDonnees& b, const char* sql) {
    QSqlQuery q(b.connexion());
    ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << " : " << q.lastError().text().toStdString();
  };
  const struct {
    const char* nom;
    std::function<void(BasesDonnees& b, BasesDonnees& autre)> changer;
    const char* memo;   // M1's town in essai_memo (billing file) after the change
    const char* autre;  // and in essai_autre (patients' file)
  } cas[] = {
      {"rien", [](BasesDonnees&, BasesDonnees&) {}, "LYON", "LYON"},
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
       "LYON", "LYON"},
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
    EXPECT_EQ(b->instructionsExecutees() - debut, 2u);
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

// A suspension (a box, a handler the event loop enters meanwhile) reads the
// bases and forgets what was kept; an operation started inside it keeps its
// own; after it the operation keeps its reads again, read afresh.
TEST_P(LecturesMemoriseesParMoteur, UneSuspensionLitLesBasesEtLesLecturesRepartentAPres) {
  BasesDeTest b(GetParam());
  creerTables(*b);
  auto autre = b.autrePoste();
  const auto changer = [&](const char* ville) {
    autre->executer(QStringLiteral("update essai_memo set ville = ? where nom = 'M1'"), {QString::fromLatin1(ville)});
  };
  const auto ville = [&] { return lire(*b, QStringLiteral("M1")).value(0); };
  const LecturesMemorisees lectures(*b);
  EXPECT_EQ(ville(), QStringLiteral("M1/LYON"));
  changer("PARIS");
  EXPECT_EQ(ville(), QStringLiteral("M1/LYON"));  // kept
  {
    const SuspensionLectures suspension(&*b);
    EXPECT_EQ(ville(), QStringLiteral("M1/PARIS"));
    changer("NICE");
    EXPECT_EQ(ville(), QStringLiteral("M1/NICE"));
    {
      const LecturesMemorisees interne(*b);
      EXPECT_EQ(ville(), QStringLiteral("M1/NICE"));
      changer("PAU");
      EXPECT_EQ(ville(), QStringLiteral("M1/NICE"));  // its own, kept
    }
    EXPECT_EQ(ville(), QStringLiteral("M1/PAU"));
  }
  EXPECT_EQ(ville(), QStringLiteral("M1/PAU"));  // read afresh, then kept
  changer("BREST");
  EXPECT_EQ(ville(), QStringLiteral("M1/PAU"));
  // A box shown inside a suspension: what runs during it reads the base;
  // after it the reads are read afresh, then kept again.
  velorand::DialoguesScriptees boites;
  {
    const velorand::Dialogues::PendantChaqueBoite pendant(boites, SansLecturesGardees(&*b));
    boites.pendantChaqueBoite([&](const velorand::DialoguesScriptees::Question&) {
      EXPECT_EQ(ville(), QStringLiteral("M1/BREST"));
      changer("METZ");
      EXPECT_EQ(ville(), QStringLiteral("M1/METZ"));
    });
    boites.message(QStringLiteral("Velorand"), QStringLiteral("Question"));
  }
  EXPECT_EQ(boites.questions().size(), 1u);
  changer("LILLE");
  EXPECT_EQ(ville(), QStringLiteral("M1/LILLE"));
  changer("DOUAI");
  EXPECT_EQ(ville(), QStringLiteral("M1/LILLE"));  // kept again
  SuspensionLectures sansBases(nullptr);  // nothing to suspend
}

// The rule the kept reads rest on (README.md, "The reads kept within an
// operation"): the schema has no view, trigger, rule, cascading foreign key
// or function of its own, so that a read's rows come from the tables its
// text names and a write changes only the tables its text names.
QStringList HorsDeLaRegle(BasesDonnees& b) {
  QStringList objets;
  const auto ajouter = [&](const QString& sql) {
    QSqlQuery q = b.executer(sql);
    while (q.next()) objets << q.value(0).toString();
  };
  if (b.moteur() == Moteur::SQLite) {
    QStringList schemas;
    {
      QSqlQuery q = b.executer(QStringLiteral("PRAGMA database_list"));
      while (q.next()) schemas << q.value(1).toString();
    }
    for (const QString& s : schemas) {
      ajouter(QStringLiteral("select type || ' ' || name from \"%1\".sqlite_master where type in ('view', 'trigger')")
                  .arg(s));
      ajouter(QStringLiteral("select 'cascade ' || m.name from \"%1\".sqlite_master m, pragma_foreign_key_list(m.name, "
                             "'%1') f where m.type = 'table' and (f.on_delete not in ('NO ACTION', 'RESTRICT') or "
                             "f.on_update not in ('NO ACTION', 'RESTRICT'))")
                  .arg(s));
    }
    return objets;
  }
  const QString systeme = QStringLiteral("('pg_catalog', 'information_schema', 'pg_toast')");
  ajouter(QStringLiteral("select 'view ' || schemaname || '.' || viewname from pg_views where schemaname not in ") + systeme);
  ajouter(QStringLiteral("select 'materialized view ' || matviewname from pg_matviews"));
  ajouter(QStringLiteral("select 'trigger ' || tgname from pg_trigger where not tgisinternal"));
  ajouter(QStringLiteral("select 'rule ' || rulename from pg_rules where schemaname not in ") + systeme);
  ajouter(QStringLiteral("select 'cascade ' || constraint_name from information_schema.referential_constraints where "
                         "delete_rule not in ('NO ACTION', 'RESTRICT') or update_rule not in ('NO ACTION', 'RESTRICT')"));
  // Functions of the bases' own, not those an extension brings (citext).
  ajouter(QStringLiteral("select 'function ' || p.proname from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                         "where n.nspname not in ") +
          systeme +
          QStringLiteral(" and not exists (select 1 from pg_depend d where d.objid = p.oid and d.deptype = 'e')"));
  return objets;
}

TEST_P(LecturesMemoriseesParMoteur, LeSchemaSuitLaRegleDesLecturesGardees) {
  BasesDeTest b(GetParam());
  EXPECT_EQ(HorsDeLaRegle(*b), QStringList());
  // A view, a trigger and a cascade added in a test schema are each found.
  const bool serveur = GetParam() == Moteur::PostgreSQL;
  b->executer(QStringLiteral("create table essai_parent (id integer primary key)"));
  b->executer(QStringLiteral("create table essai_enfant (id integer primary key, parent integer references "
                             "essai_parent (id) on delete cascade)"));
  b->executer(QStringLiteral("create view essai_vue as select id from essai_parent"));
  if (serveur) {
    b->executer(QStringLiteral("create function essai_effet() returns trigger language plpgsql as "
                               "'begin insert into essai_parent values (new.id + 1000); return new; end'"));
    b->executer(QStringLiteral("create trigger essai_declencheur after insert on essai_enfant for each row execute "
                               "function essai_effet()"));
  } else {
    b->executer(QStringLiteral("create trigger essai_declencheur after insert on essai_enfant begin insert into "
                               "essai_parent values (new.id + 1000); end"));
  }
  const QString trouves = HorsDeLaRegle(*b).join(u'|');
  for (const char* objet : {"view", "trigger essai_declencheur", "cascade"}) {
    EXPECT_TRUE(trouves.contains(QString::fromLatin1(objet))) << objet << " : " << trouves.toStdString();
  }
  if (serveur) {
    EXPECT_TRUE(trouves.contains(QStringLiteral("function essai_effet"))) << trouves.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Moteurs, LecturesMemoriseesParMoteur, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         nomMoteur);

}  // namespace
