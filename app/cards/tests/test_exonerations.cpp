// The exoneration labels listed for a regime, from a table of labels with
// their coverage equivalents.
#include "data/tests/bases_test.h"

#include "cards/rights/exonerations.h"

using namespace velorand;
using namespace velorand::cards;
using namespace velorand::cards::rights;
using namespace velorand::data;
using namespace velorand::data::test;

namespace {

// Fills the label table with eight rows and checks which ones are offered for a regime, and in
// what order. The list opens with a blank entry and the default label, followed by the labels
// whose equivalent starts with the regime's three digits, so 07 takes 00700 and 10 takes 01000.
TEST(Exonerations, LibellesDeChaqueRegime) {
  BasesDeTest b(Moteur::SQLite);
  // Emptied first so that the expected lists depend on the rows below alone.
  b->executer(QStringLiteral("delete from libellevitale"));
  const struct {
    int ident;
    const char *libelle, *equivalent;
  } lignes[] = {
      {1, "Pas d'exo taux régime général", "00100"}, {2, "B général", "00103"},  {3, "A mines", "00700"},
      {4, "C agricole 09", "00900"},                 {5, "D régime 10", "01000"}, {6, "", "00100"},
      {7, "E trop court", "0010"},                   {8, "F sans équivalent", nullptr},
  };
  // A missing equivalent is bound as a typed null, which is not the same as an empty text.
  for (const auto& l : lignes)
    b->executer(QStringLiteral("insert into libellevitale (ident, libelle, couvertequiv) values (?, ?, ?)"),
                {l.ident, QString::fromUtf8(l.libelle),
                 l.equivalent ? QVariant(QString::fromLatin1(l.equivalent)) : QVariant(QMetaType::fromType<QString>())});
  const EntreeExoneration vide{QString(), 0}, defaut{QStringLiteral("Pas d'exo taux régime général"), 1};
  const EntreeExoneration general{QStringLiteral("B général"), 2}, mines{QStringLiteral("A mines"), 3},
      r10{QStringLiteral("D régime 10"), 5};
  // The default stands first, once, not again at its place.
  EXPECT_EQ(ListeExonerations(*b, "01"), (QList<EntreeExoneration>{vide, defaut, general}));
  // Regime 09 gets the list of 01, so row 4 with 00900 is never offered. Rows 6 to 8 drop out too:
  // empty label, four-character equivalent, no equivalent.
  EXPECT_EQ(ListeExonerations(*b, "09"), (QList<EntreeExoneration>{vide, defaut, general}));
  EXPECT_EQ(ListeExonerations(*b, "07"), (QList<EntreeExoneration>{vide, defaut, mines}));
  EXPECT_EQ(ListeExonerations(*b, "10"), (QList<EntreeExoneration>{vide, defaut, r10}));
  b->executer(QStringLiteral("delete from libellevitale"));
  // The default label is read from the table, so an empty table leaves only the blank entry.
  EXPECT_EQ(ListeExonerations(*b, "01"), QList<EntreeExoneration>{vide});
}

}  // namespace
