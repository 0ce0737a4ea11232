// The debug texts of the memory dump, as golden strings reviewed once by hand.
#include "acts/textes_debug.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::acts;

namespace {

// Builds a group for the cases below. The field count is given apart from the list, so that a case
// can claim more fields than it holds; an empty list leaves the champ member as SSVbloc itself
// starts it.
SSVbloc groupe(qint32 type, QList<QByteArray> champs, qint32 nb) {
  SSVbloc g;
  g.typegroupe = type;
  if (!champs.isEmpty()) g.champ = champs;
  g.nbchamps = nb;
  return g;
}

TEST(TextesDebogage, Groupes) {
  EXPECT_EQ(FormaterGroupeTexte(groupe(3, {"A", "B"}, 2)), QStringLiteral("3<#F>A<#F>B<#F>"));
  // An empty field still takes its place: two markers stand side by side, one after the group
  // number and one before B.
  EXPECT_EQ(FormaterGroupeTexte(groupe(3, {"", "B"}, 2)), QStringLiteral("3<#F><#F>B<#F>"));
  EXPECT_EQ(FormaterGroupeTexte(groupe(1201, {}, 0)), QStringLiteral("1201<#F><#F>"));
  EXPECT_EQ(FormaterGroupeTexte(groupe(3, {"\xe9t\xe9"}, 1)), QStringLiteral("3<#F>été<#F>"));
  // More fields counted than held.
  EXPECT_EQ(FormaterGroupeTexte(groupe(3, {"A"}, 4)), QStringLiteral("null"));
}

TEST(TextesDebogage, Tableaux) {
  const QList<qint32> entiers{0, 7, 8, 9};
  qint32 dernier = 0;
  EXPECT_EQ(TableauEntiersEnTexte(entiers, 1, dernier), QStringLiteral("[7,8,9]"));
  EXPECT_EQ(dernier, 3);
  dernier = 2;
  // dernier is both input and output, so it is set again before each call. Here 2 to 2 gives the
  // single element 8.
  EXPECT_EQ(TableauEntiersEnTexte(entiers, 2, dernier), QStringLiteral("[8]"));
  dernier = 1;
  EXPECT_EQ(TableauEntiersEnTexte(entiers, 3, dernier), QStringLiteral("[]"));
  dernier = 9;
  EXPECT_EQ(TableauEntiersEnTexte(entiers, 1, dernier), QStringLiteral("null"));
  dernier = 0;
  EXPECT_EQ(TableauEntiersEnTexte({}, 1, dernier), QStringLiteral("null"));
  const QList<bool> drapeaux{false, true, false, true, false, false, false};
  dernier = 0;
  EXPECT_EQ(TableauBooleensEnTexte(drapeaux, 1, dernier), QStringLiteral("[Vrai,Faux,Vrai,Faux,Faux,Faux]"));
  EXPECT_EQ(dernier, 6);
}

}  // namespace
