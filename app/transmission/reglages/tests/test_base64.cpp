// The program's Base64: RFC 4648's vectors both ways, the blanks the decoder
// skips, and each kind of bad input (said, never a crash).
#include "transmission/reglages/base64.h"

#include "common/dialogues_scriptees.h"
#include "common/erreur.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::transmission;

namespace {

TEST(Base64, VecteursRFC4648DansLesDeuxSens) {
  const std::pair<const char*, const char*> vecteurs[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                          {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                          {"foobar", "Zm9vYmFy"}};
  DialoguesScriptees d;
  for (const auto& [clair, code] : vecteurs) {
    SCOPED_TRACE(clair);
    EXPECT_EQ(Base64Encode(QByteArray(clair)), QString::fromLatin1(code));
    EXPECT_EQ(Base64Decode(d, QString::fromLatin1(code)), QByteArray(clair));
  }
  EXPECT_TRUE(d.questions().empty());
}

TEST(Base64, TousLesOctetsEtLesTextesWindows1252) {
  QByteArray octets;
  for (int i = 0; i < 256; ++i) octets.append(static_cast<char>(i));
  DialoguesScriptees d;
  EXPECT_EQ(Base64Encode(octets), QString::fromLatin1(octets.toBase64()));
  EXPECT_EQ(Base64Decode(d, Base64Encode(octets)), octets);
  // "é€" are the bytes E9 80 in Windows-1252.
  EXPECT_EQ(Base64Encode(QStringLiteral("é€")), QStringLiteral("6YA="));
  EXPECT_EQ(Base64DecodeTexte(d, QStringLiteral("6YA=")), QStringLiteral("é€"));
  EXPECT_EQ(CodeCaractere(QString()), 0);
  EXPECT_EQ(CodeCaractere(QStringLiteral("€uro")), 0x80);
}

TEST(Base64, CRLFTabulationsEtBlancsSontIgnores) {
  DialoguesScriptees d;
  EXPECT_EQ(Base64Decode(d, QStringLiteral("Zm9v\r\nYm\tFy ")), QByteArray("foobar"));
  EXPECT_EQ(Base64Decode(d, QStringLiteral(" Z m 9 v\r\n")), QByteArray("foo"));
  // "=" inside a group counts 0 and takes one byte less.
  EXPECT_EQ(Base64Decode(d, QStringLiteral("Zm=v")), QByteArray("f`"));
  EXPECT_TRUE(d.questions().empty());
}

TEST(Base64, EntreesIncorrectes) {
  struct Cas {
    const char* texte;
    int erreur;   // 0: the length box
  };
  const Cas cas[] = {
      {"Zm9v\nYm=", ErreurCaractereBase64},    // a lone LF stays, and is not Base64
      {"Zm\rv", ErreurCaractereBase64},        // a lone CR too
      {"Zm9*", ErreurCaractereBase64},
      {"Zm9vY", 0},                            // five characters
      {"====", ErreurGroupeBase64},            // no byte at all
      {"Zm9v====", ErreurGroupeBase64},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.texte);
    DialoguesScriptees d;
    if (c.erreur == 0) {
      EXPECT_TRUE(Base64Decode(d, QString::fromLatin1(c.texte)).isEmpty());
      ASSERT_EQ(d.questions().size(), 1u);
      EXPECT_EQ(d.questions()[0].texte, QStringLiteral("Erreur 1, Base64Decode"));
      continue;
    }
    try {
      Base64Decode(d, QString::fromLatin1(c.texte));
      ADD_FAILURE() << "no error";
    } catch (const Erreur& e) {
      EXPECT_EQ(e.numero(), c.erreur);
      EXPECT_FALSE(e.description().isEmpty());
      if (c.erreur == ErreurCaractereBase64) {
        EXPECT_EQ(e.description(), QStringLiteral("Bad character In Base64 string."));
      }
    }
    EXPECT_TRUE(d.questions().empty());
  }
}

}  // namespace
