// test-servers: postgres
// Reading and writing named parameters on both engines.
#include "bases_test.h"

#include "data/parametres.h"

#include <QSqlField>

using namespace velorand::data;
using namespace velorand::data::test;

// Runs the named-parameter tests once per engine, each on a base of its own made by BasesDeTest. A
// name is normalised before it reaches the table, so reads and writes in any case meet on one row.
// The default answers for a missing row or a failed read, while a row whose value is null reads as
// empty text. The reading of several names must agree with the single read, position by position.
// The tests of MajChampSiDifferent at the end need no base: they work on records built in memory.
class Parametres : public ::testing::TestWithParam<Moteur> {};

TEST_P(Parametres, LectureEcritureEtNormalisationDuNom) {
  BasesDeTest b(GetParam());
  // The name is passed by reference and comes back trimmed and in capitals, so a caller that
  // reuses the variable holds the normalised form.
  QString nom = QStringLiteral("  pmss ");
  EXPECT_EQ(LireParametre(*b, nom, QStringLiteral("1")), QStringLiteral("294600"));
  EXPECT_EQ(nom, QStringLiteral("PMSS"));
  nom = QStringLiteral("inconnu");
  EXPECT_EQ(LireParametre(*b, nom, QStringLiteral("def")), QStringLiteral("def"));

  nom = QStringLiteral("long");
  // 300 characters go in and 255 come back: the write cuts a long text and still reports success.
  QVariant valeur = QString(300, u'x');
  EXPECT_TRUE(EcrireParametre(*b, nom, valeur));
  EXPECT_EQ(LireParametre(*b, nom, {}).size(), 255);
  valeur = QStringLiteral("court");
  EXPECT_TRUE(EcrireParametre(*b, nom, valeur));  // the same name again: one row
  nom = QStringLiteral("Long");
  EXPECT_EQ(LireParametre(*b, nom, {}), QStringLiteral("court"));
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from parametres where nom = 'LONG'")), 1);

  nom = QStringLiteral("vide");
  // A null value is written as empty text, and the caller's variable must read as empty text
  // afterwards.
  valeur = QVariant();
  EXPECT_TRUE(EcrireParametre(*b, nom, valeur));
  EXPECT_EQ(valeur.toString(), QString());
  // Sets a real null in the row. The read must give empty text and not def, because the row
  // exists.
  b->executer(QStringLiteral("update parametres set valeur = null where nom = 'VIDE'"));
  EXPECT_EQ(LireParametre(*b, nom, QStringLiteral("def")), QString());
}

// A name with accents finds its row whatever the case of its letters, on both engines.
TEST_P(Parametres, UnNomAccentueSeTrouveSansEgardALaCasse) {
  BasesDeTest b(GetParam());
  // Inserted directly in small letters, so the row has not been through the normalisation that
  // EcrireParametre applies.
  b->executer(QStringLiteral("insert into parametres (nom, valeur) values (?, ?)"), {QStringLiteral("crédit"), QStringLiteral("7")});
  QString nom = QStringLiteral("Crédit");
  EXPECT_EQ(LireParametre(*b, nom, QStringLiteral("def")), QStringLiteral("7"));
  QVariant valeur = QStringLiteral("8");
  EXPECT_TRUE(EcrireParametre(*b, nom, valeur));  // the same row, not a second one
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from parametres where nom = ?"), {QStringLiteral("CRÉDIT")}), 1);
  // Case is ignored but accents are not: credit is another name than crédit.
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from parametres where nom = ?"), {QStringLiteral("credit")}), 0);
}

TEST_P(Parametres, UneLectureEnEchecRendLeDefautEtEstJournalisee) {
  BasesDeTest b(GetParam());
  // Without its table, both the read and the write fail in the engine: the read falls back to the
  // default and the write returns false, and neither throws.
  b->executer(QStringLiteral("drop table parametres"));
  QString nom = QStringLiteral("PMSS");
  EXPECT_EQ(LireParametre(*b, nom, QStringLiteral("294600")), QStringLiteral("294600"));
  QVariant valeur = 1;
  EXPECT_FALSE(EcrireParametre(*b, nom, valeur));
  // Each failure: the bases' line with the engine's own text, then the caller's.
  ASSERT_EQ(b.journal().size(), 4);
  // Two failures at two lines each make four; index 1 is the caller's line for the read, which
  // comes first.
  EXPECT_TRUE(b.journal()[1].startsWith(QStringLiteral("LireParametre PMSS")));
}

// Several names in one read give what each read alone gives.
TEST_P(Parametres, PlusieursNomsEnUneLectureCommeUnAUn) {
  BasesDeTest b(GetParam());
  for (const auto& [nom, valeur] : {std::pair{"ForcageT", QVariant(QStringLiteral("1"))},
                                    std::pair{"FORCAGEN", QVariant()},
                                    std::pair{"crédit", QVariant(QStringLiteral("7"))}})
    b->executer(QStringLiteral("insert into parametres (nom, valeur) values (?, ?)"),
                {QString::fromUtf8(nom), valeur});
  // Covers another case, surrounding blanks, a name with no row (FORCAGEA), an accent, a row the
  // base already has, and a repeated name.
  const QStringList noms{QStringLiteral("forcaget"), QStringLiteral(" FORCAGEN "), QStringLiteral("FORCAGEA"),
                         QStringLiteral("Crédit"), QStringLiteral("pmss"), QStringLiteral("FORCAGET")};
  const QStringList valeurs = LireParametres(*b, noms, QStringLiteral("def"));
  ASSERT_EQ(valeurs.size(), noms.size());
  // The single read is the reference; it needs a copy of the name because it rewrites its
  // argument.
  for (qsizetype i = 0; i < noms.size(); ++i) {
    QString nom = noms[i];
    EXPECT_EQ(valeurs[i], LireParametre(*b, nom, QStringLiteral("def"))) << nom.toStdString();
  }
  // Answers keep the order and number of the names asked: FORCAGEN has a null value and gives
  // empty text, FORCAGEA has no row and gives def, and the repeated FORCAGET is answered twice.
  EXPECT_EQ(valeurs, (QStringList{QStringLiteral("1"), QString(), QStringLiteral("def"), QStringLiteral("7"),
                                  QStringLiteral("294600"), QStringLiteral("1")}));
  EXPECT_TRUE(LireParametres(*b, {}, QStringLiteral("def")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Moteurs, Parametres, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);

TEST(MajChampSiDifferent, NeChangeQueCeQuiDiffere) {
  QSqlRecord r;
  r.append(QSqlField(QStringLiteral("a"), QMetaType(QMetaType::QString)));
  r.append(QSqlField(QStringLiteral("n"), QMetaType(QMetaType::Int)));
  r.setValue(1, 5);
  MajChampSiDifferent(r, QStringLiteral("a"), QString());
  EXPECT_TRUE(r.isNull(0));  // empty text on Null: unchanged
  // 5 and the text 5.0 are equal as numbers, so nothing is written; a write would have left a text
  // in the field, which the type check would show.
  MajChampSiDifferent(r, QStringLiteral("n"), QStringLiteral("5.0"));
  EXPECT_EQ(r.value(1).metaType().id(), QMetaType::Int);
  MajChampSiDifferent(r, QStringLiteral("n"), 6);
  EXPECT_EQ(r.value(1).toInt(), 6);
  // A field name that the record lacks raises an error instead of being ignored.
  EXPECT_THROW(MajChampSiDifferent(r, QStringLiteral("absent"), 1), velorand::Erreur);
}

// Two texts compare as texts, a number against a numeric text as numbers.
TEST(MajChampSiDifferent, DeuxTextesSeComparentCommeTextes) {
  const struct {
    QVariant actuel, nouveau;
    bool change;
  } cas[] = {
      {QStringLiteral("01"), QStringLiteral("1"), true},   {QStringLiteral("1.0"), QStringLiteral("1"), true},
      {QStringLiteral("1"), QStringLiteral("1"), false},   {QStringLiteral("1"), 1, false},
      {QStringLiteral("01"), 1, false},                    {5, QStringLiteral("5.0"), false},
      {5, QStringLiteral("6"), true},                      {QStringLiteral("a"), QStringLiteral("A"), true},
      {QVariant(), QStringLiteral(""), false},             {QVariant(), QStringLiteral("0"), true},
  };
  for (const auto& c : cas) {
    QSqlRecord r;
    // A null QVariant carries no type of its own, so its field is declared as text.
    r.append(QSqlField(QStringLiteral("x"), c.actuel.isNull() ? QMetaType(QMetaType::QString) : c.actuel.metaType()));
    if (!c.actuel.isNull()) r.setValue(0, c.actuel);
    MajChampSiDifferent(r, QStringLiteral("x"), c.nouveau);
    const QVariant apres = r.value(0);
    // For a field that began null, a change means it is no longer null; otherwise the type counts
    // as well as the value, since 5 replaced by the text 5.0 would be a write.
    const bool change = c.actuel.isNull() ? !r.isNull(0) : (apres.metaType() != c.actuel.metaType() || apres != c.actuel);
    EXPECT_EQ(change, c.change) << c.actuel.toString().toStdString() << " <- " << c.nouveau.toString().toStdString();
  }
}
