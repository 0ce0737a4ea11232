// The accent-insensitive pattern and its translation to LIKE plus an exact filter.
#include "data/motif.h"

#include <gtest/gtest.h>

using namespace velorand::data;

// Checks two steps of a name search. MotifSansAccents turns a plain e or c, in either case, into a
// class of its accented forms, and TraduireMotif turns such a pattern into a broad LIKE text plus
// a correspond test that rejects the surplus.
TEST(MotifSansAccents, Cas) {
  const struct {
    const char* texte;
    const char* motif;
  } cas[] = {
      {"Eric", "[eéèêë]ri[cç]"},
      {"Helene", "H[eéèêë]l[eéèêë]n[eéèêë]"},
      {"Hélène", "Hélèn[eéèêë]"},
      {"[ab]e", "[ab]e"},
      {"", ""},
      {"MARTIN", "MARTIN"},
      {"D'ARC", "D'AR[cç]"},
  };
  for (const auto& c : cas) EXPECT_EQ(MotifSansAccents(QString::fromUtf8(c.texte)), QString::fromUtf8(c.motif)) << c.texte;
  // A second pass must not nest classes: text that already holds a bracket comes back unchanged,
  // like [ab]e above.
  const QString deux = MotifSansAccents(QStringLiteral("Eric"));
  EXPECT_EQ(MotifSansAccents(deux), deux);
}

TEST(TraduireMotif, LikeLargeEtFiltreExact) {
  const MotifLike m = TraduireMotif(MotifSansAccents(QStringLiteral("Helene")));
  EXPECT_EQ(m.like, QStringLiteral("H_l_n_"));
  for (const char* oui : {"Hélène", "HELENE", "helene", "HÉLÈNE"}) EXPECT_TRUE(m.correspond(QString::fromUtf8(oui))) << oui;
  // Hélèna fits H_l_n_ but its last letter is outside the class, so only correspond rejects it.
  for (const char* non : {"Hélèna", "Helenes", "Hlene"}) EXPECT_FALSE(m.correspond(QString::fromUtf8(non))) << non;
  const MotifLike joker = TraduireMotif(QStringLiteral("DU*_10%?"));
  // Only * and ? become wildcards; the text's own _ and % are escaped.
  EXPECT_EQ(joker.like, QStringLiteral("DU%\\_10\\%_"));
  EXPECT_TRUE(joker.correspond(QStringLiteral("dupont_10%x")));
  EXPECT_FALSE(joker.correspond(QStringLiteral("dupont-10%x")));
  EXPECT_EQ(TraduireMotif(QStringLiteral("Zoé")).like, QStringLiteral("Zo_"));
}
