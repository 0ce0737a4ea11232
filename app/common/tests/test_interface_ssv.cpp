#include <gtest/gtest.h>

#include "common/erreur.h"
#include "common/interface_ssv.h"

using namespace velorand;

namespace {

QList<QByteArray> champs(const SSVbloc& b) { return b.champ.mid(0, b.nbchamps); }

}  // namespace

TEST(InterfaceSSV, DecoupeLesTextes) {
  struct Cas {
    QByteArray texte;
    int32_t type;
    QList<QByteArray> champs;
  } cas[] = {
      {"000001", 1, {}},
      {"000007<#F>", 7, {}},
      {"000007<#F><#F>", 7, {""}},
      {"000007<#F>AB<#F><#F>", 7, {"AB", ""}},
      {"000007<#F>AB<#F>CD", 7, {"AB"}},
      {QByteArray("000105<#F>01<#F>\0x<#F>", 22), 105, {"01", QByteArray("\0x", 2)}},
      {"", 0, {}},
      {"  12<#F>a<#F>", 12, {"a"}},
      {"-00005<#F>a<#F>", -5, {"a"}},
      {"ABC<#F>a<#F>", 0, {"a"}},
      {"000007<#F><<#F>#F><#F>", 7, {"<", "#F>"}},
  };
  for (const auto& c : cas) {
    const SSVbloc b = DecoupeBufferSSV(c.texte);
    EXPECT_EQ(b.typegroupe, c.type) << c.texte.toStdString();
    EXPECT_EQ(champs(b), c.champs) << c.texte.toStdString();
    EXPECT_GE(b.champ.size(), 1);
  }
  // A group of many fields.
  QByteArray texte = "000009";
  QList<QByteArray> attendus;
  for (int i = 0; i < 300; ++i) {
    attendus.append(QByteArray::number(i));
    texte += "<#F>" + attendus.back();
  }
  texte += "<#F>";
  EXPECT_EQ(champs(DecoupeBufferSSV(texte)), attendus);
}

TEST(InterfaceSSV, ReconstruitCeQuIlDecoupe) {
  for (const QByteArray& t : {QByteArray("000007<#F>"), QByteArray("000007<#F><#F>"), QByteArray("000007<#F>AB<#F><#F>"),
                             QByteArray("000105<#F>01<#F><#F>ABC<#F>")})
    EXPECT_EQ(ConstruitBufferSSV(DecoupeBufferSSV(t)), t);

  SSVbloc grand;
  grand.typegroupe = 1234567;
  EXPECT_EQ(ConstruitBufferSSV(grand), QByteArray("1234567<#F>"));
  SSVbloc negatif;
  negatif.typegroupe = 7;
  negatif.nbchamps = -3;
  EXPECT_EQ(ConstruitBufferSSV(negatif), QByteArray("000007<#F>"));
}

TEST(InterfaceSSV, ConstruirePlusDeChampsQueContenusLeveUneErreur) {
  SSVbloc b;
  b.typegroupe = 7;
  b.nbchamps = 2;
  try {
    ConstruitBufferSSV(b);
    FAIL();
  } catch (const Erreur& e) {
    EXPECT_EQ(e.numero(), numeros::IndiceHorsLimites);
  }
}

TEST(InterfaceSSV, NettoieLesGroupesCarte) {
  const SSVbloc g1 = DecoupeBufferSSV("000001<#F>0<#F>8<#F>  12345 <#F> X <#F>1<#F> DUPONT <#F> JEAN  <#F> Z <#F>");
  EXPECT_EQ(champs(g1), (QList<QByteArray>{"0", "8", "12345", " X ", "1", "DUPONT", "JEAN", " Z "}));

  const SSVbloc g2 = DecoupeBufferSSV("000002<#F> a <#F>b<#F>c<#F>d<#F>e<#F>f<#F>g<#F>  h  <#F> i <#F>");
  EXPECT_EQ(g2.champ[0], " a ");
  EXPECT_EQ(g2.champ[7], "h");
  EXPECT_EQ(g2.champ[8], " i ");

  struct Cas {
    QByteArray champ1, attendu;
  } nir[] = {{"12345678901", "012345678901"}, {"1234567890", "1234567890"}, {"123456789012", "123456789012"}};
  for (const auto& c : nir) EXPECT_EQ(DecoupeBufferSSV("000105<#F>x<#F>" + c.champ1 + "<#F>").champ[1], c.attendu);

  // Other groups are left as they come.
  EXPECT_EQ(DecoupeBufferSSV("000104<#F>x<#F>12345678901<#F>").champ[1], "12345678901");
}

// Groups too short for their tidying come back as split, without an error.
TEST(InterfaceSSV, LesGroupesCarteCourtsSautentLeurNettoyage) {
  const SSVbloc vide = DecoupeBufferSSV("000001<#F>");
  EXPECT_EQ(vide.typegroupe, 1);
  EXPECT_EQ(vide.nbchamps, 0);
  EXPECT_EQ(DecoupeBufferSSV("000001<#F>a<#F>b<#F> c <#F>").champ[2], "c");
  EXPECT_EQ(DecoupeBufferSSV("000002<#F> a <#F>").champ[0], " a ");
  EXPECT_EQ(DecoupeBufferSSV("000105<#F>12345678901<#F>").nbchamps, 1);
}

TEST(InterfaceSSV, UnTamponDeSortieEntierSeDecoupeCommeSonTexte) {
  const QByteArray texte("000105<#F>x<#F>12345678901<#F><#F>");
  QByteArray tampon = texte + '\0';
  tampon += QByteArray(64000 - tampon.size(), ' ');
  ASSERT_EQ(tampon.size(), 64000);
  const SSVbloc a = DecoupeBufferSSV(texte);
  const SSVbloc b = DecoupeBufferSSV(tampon);
  EXPECT_EQ(b.typegroupe, a.typegroupe);
  EXPECT_EQ(b.nbchamps, 3);
  EXPECT_EQ(champs(b), champs(a));
  EXPECT_EQ(b.champ[1], "012345678901");
}

// The group number and the fields copied as they are: every byte, NULs and
// Windows-1252 letters included, empty fields kept, the sign before the zeros.
TEST(InterfaceSSV, LeNumeroEtLesOctetsDuGroupeTelsQuels) {
  const std::pair<qint64, const char*> numeros[] = {
      {0, "000000"},      {7, "000007"},          {1610, "001610"},          {123456, "123456"},
      {1234567, "1234567"}, {-7, "-000007"},      {-1234567, "-1234567"},    {2147483647, "2147483647"},
      {-2147483648LL, "-2147483648"}, {9223372036854775807LL, "9223372036854775807"},
  };
  for (const auto& [numero, attendu] : numeros) EXPECT_EQ(FormateTypeGroupe(numero), QByteArray(attendu)) << numero;

  SSVbloc b;
  b.typegroupe = -12;
  b.champ = {QByteArray("A\0B", 3), QByteArray(), QByteArray("\xE9\x80\xFF"), QByteArray("<#F>"), QByteArray("non lu")};
  b.nbchamps = 4;
  const QByteArray attendu = QByteArray("-000012<#F>") + QByteArray("A\0B", 3) + "<#F><#F>\xE9\x80\xFF<#F><#F><#F>";
  EXPECT_EQ(ConstruitBufferSSV(b), attendu);
  EXPECT_EQ(ConstruitBufferSSV(b).size(), attendu.size());
}

// One text rewritten group after group (the SRT zone's way): each time the
// bytes and size of that group alone, whatever was longer before it; a copy
// kept of an earlier text is left as it was; a group holding fewer fields
// than it counts fails the same way and the next one is written right.
TEST(InterfaceSSV, UnTexteReecritDeGroupeEnGroupeEstCeluiDuGroupeSeul) {
  const auto groupe = [](qint32 type, QList<QByteArray> champs, int nb) {
    SSVbloc b;
    b.typegroupe = type;
    b.champ = std::move(champs);
    b.nbchamps = nb;
    return b;
  };
  const QByteArray long_(300, 'L');
  const SSVbloc groupes[] = {
      groupe(1610, {long_, "0001", QByteArray("\xE9\0x", 3)}, 3),
      groupe(1120, {"A"}, 1),
      groupe(3500, {QByteArray()}, 0),
      groupe(-5, {"", "", ""}, 3),
      groupe(2000, {"court"}, 2),
      groupe(1234567, {"<#F>", long_ + long_}, 2),
      groupe(7, {"x"}, 1),
  };
  QByteArray texte;
  QByteArray garde;
  for (const SSVbloc& b : groupes) {
    if (b.nbchamps > b.champ.size()) {
      EXPECT_THROW(ConstruitBufferSSV(b), Erreur);
      EXPECT_THROW(ConstruitBufferSSV(b, texte), Erreur);
      continue;
    }
    const QByteArray avant = garde;
    ConstruitBufferSSV(b, texte);
    EXPECT_EQ(texte, ConstruitBufferSSV(b)) << b.typegroupe;
    EXPECT_EQ(texte.size(), ConstruitBufferSSV(b).size()) << b.typegroupe;
    EXPECT_EQ(garde, avant) << b.typegroupe;
    garde = texte;
  }
}

// Every field length from none to past the short copies, each byte its own,
// with group numbers of one to eleven characters: the text is the plain
// concatenation.
TEST(InterfaceSSV, ChaqueLongueurDeChampSEcritOctetPourOctet) {
  for (const qint64 type : {0LL, 7LL, 1610LL, 1234567LL, -2147483648LL}) {
    SSVbloc b;
    b.typegroupe = static_cast<int32_t>(type);
    b.champ.clear();
    QByteArray attendu = FormateTypeGroupe(type);
    for (int n = 0; n <= 40; ++n) {
      QByteArray champ(n, Qt::Uninitialized);
      for (int i = 0; i < n; ++i) champ[i] = static_cast<char>(1 + (n * 41 + i * 7) % 250);
      b.champ.append(champ);
      attendu += "<#F>" + champ;
    }
    b.nbchamps = static_cast<int32_t>(b.champ.size());
    attendu += "<#F>";
    EXPECT_EQ(ConstruitBufferSSV(b), attendu) << type;
    QByteArray texte(5000, 'Z');
    ConstruitBufferSSV(b, texte);
    EXPECT_EQ(texte, attendu) << type;
  }
}
