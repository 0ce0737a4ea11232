// Demo cards read through the program's binding against the SSV stand-in come
// back as SSVbloc groups, with the card groups tidied on the way.

#include "sesam_liaison.h"

#include "common/texte_ansi.h"

using namespace velorand;
using LectureVitaleLiaison = AvecSesamLiaison;

namespace {

// Each group's fields, in order.
QList<QList<QByteArray>> champs(const QList<SSVbloc>& g) {
  QList<QList<QByteArray>> r;
  for (const SSVbloc& b : g) r.append(b.champ);
  return r;
}

}  // namespace

TEST_F(LectureVitaleLiaison, LaCarteMutuelleRevientEnSesGroupes) {
  ASSERT_EQ(LireDroits("vitale-mutuelle"), 0);
  const QList<SSVbloc> g = Groupes();
  ASSERT_EQ(Types(g), (std::vector<int32_t>{101, 104, 105, 106, 106, 107, 108, 109, 104, 105, 106}));
  for (const SSVbloc& b : g) EXPECT_EQ(b.champ.size(), b.nbchamps) << b.typegroupe;

  const SSVbloc& assure = g[0];
  ASSERT_EQ(assure.nbchamps, 14);
  EXPECT_EQ(assure.champ[1], "99000000000000000004");
  EXPECT_EQ(assure.champ[7], "2850399123456");
  EXPECT_EQ(assure.champ[8], "22");
  EXPECT_EQ(assure.champ[9] + assure.champ[10] + assure.champ[11], "019999999");
  EXPECT_EQ(assure.champ[13], "");  // empty last field kept

  const SSVbloc& emma = g[1];
  ASSERT_EQ(emma.nbchamps, 18);
  EXPECT_EQ(emma.champ[2], "Emma");
  EXPECT_EQ(emma.champ[7], "99999 VILLE-DEMO");
  EXPECT_EQ(emma.champ[11], "19850315");
  EXPECT_EQ(g[8].champ[2], "Lucas");
  EXPECT_EQ(g[8].champ[13], "06");

  // A period end already on 12 characters is left alone.
  EXPECT_EQ(g[2].champ[1], "203512310000");
  EXPECT_EQ(g[4].champ, (QList<QByteArray>{"202603010000", "202609300000", "0", "0103"}));
  EXPECT_EQ(g[7].nbchamps, 12);
  EXPECT_EQ(g[7].champ[8], "demo.invalid");

  ASSERT_EQ(orvosv_test::LecteurDemo({"remove"}), 0);
}

// The fetch's buffer serves the next fetches of the thread: one ended by a
// buffer too small, or made with another size, changes none of them.
TEST_F(LectureVitaleLiaison, LesLecturesApresUnRefusDonnentLesMemesGroupes) {
  ASSERT_EQ(LireDroits("vitale-mutuelle"), 0);
  const QList<SSVbloc> reference = Groupes();
  ASSERT_EQ(reference.size(), 11);
  for (int taille : {40, tailles::Petite, tailles::ListesCCAM, tailles::Groupes}) {
    SCOPED_TRACE(taille);
    QList<SSVbloc> g;
    const int r = RecupererStructures(sv_, taille, g);
    if (taille == 40) {
      EXPECT_EQ(r, ORVOSV_ERR_BUFFER_TROP_PETIT);
    } else {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(Types(g), Types(reference));
      EXPECT_EQ(champs(g), champs(reference));
    }
  }
  ASSERT_EQ(orvosv_test::LecteurDemo({"remove"}), 0);
}

// One group's text fetched alone is the wrapper's buffer up to its NUL, for
// every size, and leaves the thread's buffer blank: the groups read after a
// long text, shorter ones among them, come back the same.
TEST_F(LectureVitaleLiaison, UnTexteRecupereSeulEstCeluiDuTamponEtLeLaisseBlanc) {
  ASSERT_EQ(LireDroits("vitale-mutuelle"), 0);
  const QList<SSVbloc> reference = Groupes();
  ASSERT_EQ(reference.size(), 11);
  for (int taille : {40, tailles::Petite, tailles::Groupes, 0}) {
    for (int index : {1, 0, 3, 10, 11}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(taille).arg(index).toStdString());
      QByteArray tampon;
      const int attendu = sv_.ORVOSV_RecupStruct(index, tampon, taille);
      const qsizetype nul = tampon.indexOf('\0');
      QByteArray texte("reste");
      EXPECT_EQ(RecupererTexte(sv_, index, taille, texte), attendu);
      EXPECT_EQ(texte, tampon.left(nul < 0 ? tampon.size() : nul));
      if (taille == tailles::Groupes && index < 11) {
        EXPECT_FALSE(texte.isEmpty());
      }
    }
    QList<SSVbloc> g;
    ASSERT_EQ(RecupererStructures(sv_, tailles::Groupes, g), 0);
    EXPECT_EQ(Types(g), Types(reference));
    EXPECT_EQ(champs(g), champs(reference));
  }
  ASSERT_EQ(orvosv_test::LecteurDemo({"remove"}), 0);
}

// The rights period end of group 105 gets its lost leading zero back when it
// comes on 11 characters, and only then.
TEST_F(LectureVitaleLiaison, UneFinDePeriodeDeDroitsDeOnzeCaracteresRecoitSonZero) {
  struct Cas {
    const char* fin;
    const char* attendu;
  };
  const Cas cas[] = {
      {"91231000000", "091231000000"},
      {"9123100000", "9123100000"},
      {"203512310000", "203512310000"},
      {"", ""},
  };
  int n = 0;
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.fin);
    const std::string carte = Variante("vitale-test", "vitale-" + std::to_string(++n) + ".carte",
                                       {{"fin = 203512310000", std::string("fin = ") + c.fin}});
    ASSERT_EQ(LireDroits(carte), 0);
    const QList<SSVbloc> g = Groupes();
    ASSERT_EQ(Types(g), (std::vector<int32_t>{101, 104, 105, 106}));
    EXPECT_EQ(g[2].nbchamps, 2);
    EXPECT_EQ(g[2].champ[0], "202001010000");
    EXPECT_EQ(g[2].champ[1], c.attendu);
  }
  ASSERT_EQ(orvosv_test::LecteurDemo({"remove"}), 0);
}

// The practitioner card's names come without their padding; other fields keep theirs.
TEST_F(LectureVitaleLiaison, LesNomsDeCartePraticienPerdentLeursBlancs) {
  const std::string carte = Variante("cps-medecin", "cps-blancs.carte",
                                     {{"noidentnat = 10099999012", "noidentnat = \\x20\\x2010099999012\\x20"},
                                      {"codecivilite = 22", "codecivilite = \\x2022\\x20"},
                                      {"nomps = DEMOLIBRE", "nomps = DEMOLIBRE\\x20\\x20\\x20"},
                                      {"prenomps = Alice", "prenomps = \\x20Alice"},
                                      {"secteuractivite = 31", "secteuractivite = \\x2031"},
                                      {"raisonsocstruc = Cabinet", "raisonsocstruc = \\x20\\x20Cabinet"}});
  ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", carte}), 0);
  ASSERT_EQ(sv_.ORVOSV_LireCartePS(QStringLiteral("CPS"), QStringLiteral("Log_SV"), QStringLiteral("1234")), 0);
  const QList<SSVbloc> g = Groupes();
  ASSERT_EQ(Types(g), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(g[0].champ[2], "10099999012");
  EXPECT_EQ(g[0].champ[4], " 22 ");
  EXPECT_EQ(g[0].champ[5], "DEMOLIBRE");
  EXPECT_EQ(g[0].champ[6], "Alice");
  EXPECT_EQ(depuisAnsi(g[1].champ[7]), QStringLiteral("Cabinet de démonstration"));
  EXPECT_EQ(g[1].champ[3], " 31");
  ASSERT_EQ(orvosv_test::LecteurDemo({"remove"}), 0);
}
