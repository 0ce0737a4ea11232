// test-servers: postgres
// Reads kept while a LecturesMemorisees lives, on both engines: the same
// read gives its first rows again without reaching the base, other values
// read afresh, a write of the connection forgets the rows, and the end of
// the outermost one too.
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

INSTANTIATE_TEST_SUITE_P(Moteurs, LecturesMemoriseesTest, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL),
                         nomMoteur);

}  // namespace
