// test-servers: postgres
// Reads kept while a LecturesMemorisees lives, on both engines: the same
// read gives its first rows again without reaching the base, other values
// read afresh, a write of the connection forgets the rows of its table, a
// unit undone all, and the end of the outermost one too.
#include "bases_test.h"

#include "data/lectures_memorisees.h"

using namespace velorand::data;
using namespace velorand::data::test;

namespace {

class LecturesMemoriseesTest : public ::testing::TestWithParam<Moteur> {};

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

TEST_P(LecturesMemoriseesTest, LaMemeLectureRendSesLignesJusquALaPremiereEcriture) {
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

TEST_P(LecturesMemoriseesTest, UneValeurNulleOuDAutreTypeEstUneAutreLecture) {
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

TEST_P(LecturesMemoriseesTest, UneEcritureOublieLesLecturesDeSaTableSeulement) {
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

TEST_P(LecturesMemoriseesTest, UneUniteAnnuleeOublieCeQuElleALu) {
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

INSTANTIATE_TEST_SUITE_P(Moteurs, LecturesMemoriseesTest, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         nomMoteur);

}  // namespace
