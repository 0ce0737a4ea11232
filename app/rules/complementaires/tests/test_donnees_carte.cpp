// The decision tables of the card's complementary data: the "Données Fiche"
// flag, the treatment indicator, every rule of the three switch-code sets,
// the DRE routing, and the rules of a convention typed by hand.
#include "rules/complementaires/donnees_carte.h"

#include "common/dialogues_scriptees.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::rules;
using namespace velorand::rules::complementaires;

namespace {

// The result is 0 or 1, and the kind of the variant counts as much as its content: the text "1"
// gives 0, while the text "True", the Boolean true and the number -1 give 1. A null variant also
// gives 1, so a caller for whom a missing value means no must handle it before the call.
TEST(VariantVrai, LitLeDrapeauDonneesFiche) {
  EXPECT_EQ(VariantVrai(QVariant(N("1"))), 0);
  EXPECT_EQ(VariantVrai(QVariant(true)), 1);
  EXPECT_EQ(VariantVrai(QVariant(N("True"))), 1);
  EXPECT_EQ(VariantVrai(QVariant()), 1);
  EXPECT_EQ(VariantVrai(QVariant(false)), 0);
  EXPECT_EQ(VariantVrai(QVariant(-1)), 1);
  EXPECT_EQ(VariantVrai(QVariant(0)), 0);
  EXPECT_EQ(VariantVrai(QVariant(N("False"))), 0);
  // frmcompmanuel's "1" crosses as a Boolean: True.
  EXPECT_EQ(VariantVrai(QVariant(N("1") == N("1"))), 1);
}

// One row of the table: `nom` labels a failure, `attendu` is the indicator returned, and `message`
// tells whether the single warning about a missing indicator must appear. A row with `message`
// false also proves that no question was asked.
struct CasIndicateur {
  const char* nom;
  EntreeDonneesAMC e;
  const char* attendu;
  bool message;
};

// The common base of the rows. The AME contract number and the supporting document "4" are filled
// in for all of them, so a row sets just the fields that drive its rule. `contrat` stays unset,
// which keeps the AME rule out unless the row types that number.
EntreeDonneesAMC Entree(int mode, bool carte, const char* indicCarte = "") {
  EntreeDonneesAMC e;
  e.modegestion = mode;
  e.donneescarte = carte;
  e.indicateurcarte = N(indicCarte);
  e.contratAME = N("75500017");
  e.piecejustif = N("4");
  return e;
}

TEST(DonneesAMCCarte, TableDesCas) {
  std::vector<CasIndicateur> cas;
  {
    // The card carries "05" but the result is "62": the CMU flag of the fund outranks the
    // indicator read from the card.
    auto e = Entree(1, true, "05");
    e.cmu.cmucaisse = true;
    cas.push_back({"CMU caisse avec la carte", e, "62", false});
  }
  {
    auto e = Entree(1, false);
    e.cmu.cmureferencee = true;
    cas.push_back({"CMU référencée sans envoi direct", e, "01", false});
  }
  {
    auto e = Entree(1, false);
    // The typed number equals the AME contract once its trailing blanks are dropped. The match
    // then outranks the typed "07" and gives "01"; the next row types the same "07" without this
    // contract and gets it back.
    e.contrat = N("75500017  ");
    e.indicateursaisi = N("07");
    cas.push_back({"contrat AME sans la case AME", e, "01", false});
  }
  {
    auto e = Entree(1, false);
    e.indicateursaisi = N("07");
    cas.push_back({"indicateur saisi", e, "07", false});
  }
  // A blank indicator on the card counts as missing. Mode 1 then falls back to "01" without a
  // word, mode 2 returns an empty indicator with the warning, and mode 0 returns an empty one
  // silently.
  cas.push_back({"carte sans indicateur", Entree(1, true, " "), "01", false});
  cas.push_back({"DRE sans indicateur", Entree(2, false), "", true});
  cas.push_back({"sans gestion", Entree(0, false), "", false});
  {
    auto e = Entree(2, false);
    e.attestation = 1;
    e.attestationpapier = N("1");
    // The typed "05" is there to lose: an attestation whose paper flag is "1" imposes "32".
    e.indicateursaisi = N("05");
    cas.push_back({"attestation papier 1", e, "32", false});
  }
  {
    auto e = Entree(2, false);
    e.attestation = 1;
    // With the paper flag at "0" and nothing typed the result is "00" and no warning comes, unlike
    // the mode 2 row that has no attestation at all.
    e.attestationpapier = N("0");
    cas.push_back({"attestation papier 0, rien de saisi", e, "00", false});
  }
  {
    // frmcompmanuel's "Données Fiche" counts as an attestation.
    auto e = Entree(2, false);
    // 0 | 1 gives 1, so the box alone is enough to set the attestation. `attestationpapier` is
    // left unset here, and the result is still "32", as with the flag at "1".
    e.attestation = 0 | VariantVrai(QVariant(true));
    cas.push_back({"Données Fiche de frmcompmanuel", e, "32", false});
  }
  {
    auto e = Entree(2, false);
    e.ficheChoixbenvit = true;
    e.trtChoixbenvit = N("09");
    cas.push_back({"Données Fiche de choixbenvit", e, "09", false});
  }
  cas.push_back({"indicateur de la carte en DRE", Entree(2, true, "11"), "11", false});
  for (const CasIndicateur& c : cas) {
    // A fresh scripted dialogue for each row, so that the number of questions counted below
    // belongs to that row alone.
    DialoguesScriptees d;
    EXPECT_EQ(DonneesAMCCarte(d, c.e), N(c.attendu)) << c.nom;
    ASSERT_EQ(d.questions().size(), c.message ? 1u : 0u) << c.nom;
    if (c.message) { EXPECT_EQ(d.questions()[0].texte, N("Indicateur de traitement non renseigné")); }
  }
}

// One row of the switch-code table. The loop below turns the flags into entry fields: `N_` becomes
// convention number 12 or 0, `A` the attestation and `U` the card data. `K`, `T` and `C` are the
// codes of the card, of the entry and of the convention, `AP` the paper flag, `S` the STS
// activation and `M` the management mode.
struct CasAiguillage {
  int genre;
  bool N_, A, U;
  const char *K, *T, *C;
  QVariant AP;
  const char* S;
  int M;
  const char* resultat;
  int retour;
  int message;  // 0 none, else 1 to 4
};

TEST(ControleAiguillageSTS, ChaqueRegleDesTroisJeux) {
  // The paper flag arbitrates when the typed code "R" differs from the convention's "8": "0" keeps
  // "R", "1" keeps "8", and an unset flag keeps "8" as long as there is a convention.
  const QVariant ap0(N("0")), ap1(N("1")), apNul;
  // The same conflict shows how the sets differ. Card "4" against convention "8", with card data
  // and STS active, gives an empty code in genres 3 and 4, but genre 3 returns 0 with message 1
  // and genre 4 returns -1 with message 3. Genres 1 and 2 show no message. In genre 3, typed "R"
  // with flag "0" returns -1 and a message in mode 2, yet 0 and silence in mode 1.
  const std::vector<CasAiguillage> cas = {
      // genre 1 and 2
      {1, true, true, false, "", "8", "8", apNul, "O", 2, "8", 0, 0},
      {1, false, false, false, " ", "", " ", apNul, "O", 2, " ", 0, 0},
      {2, true, false, true, "4", "", "8", apNul, "O", 2, "4", 0, 0},
      {1, true, true, false, "4", "R", "8", ap0, "O", 2, "R", -1, 0},
      {1, true, true, false, "4", "R", "8", ap1, "O", 2, "8", 0, 0},
      {1, false, true, false, "4", "R", "8", apNul, "O", 2, "R", -1, 0},
      {1, true, false, false, "4", "R", "8", apNul, "O", 2, "8", 0, 0},
      {1, false, false, false, "4", "R", "8", apNul, "O", 2, "", 0, 0},
      // genre 3
      {3, true, true, false, "", "8", "8", apNul, "O", 2, "8", 0, 0},
      {3, true, false, true, "", "", "8", apNul, "O", 2, "8", 0, 0},
      {3, true, false, true, "4", "", "8", apNul, "O", 2, "", 0, 1},
      {3, true, false, true, "4", "", "8", apNul, "N", 2, "", 0, 0},
      {3, true, true, false, "4", "R", "8", ap0, "O", 2, "R", -1, 1},
      {3, true, true, false, "4", "R", "8", ap0, "O", 1, "R", 0, 0},
      {3, true, true, false, "4", "R", "8", ap1, "O", 1, "8", 0, 2},
      {3, false, true, false, "4", "R", "8", apNul, "O", 1, "R", -1, 1},
      {3, true, true, false, "4", "R", "8", apNul, "O", 1, "8", 0, 0},
      {3, false, false, false, "4", "R", "8", apNul, "O", 1, "", 0, 0},
      // genre 4
      {4, true, true, false, "", "8", "8", apNul, "O", 2, "8", 0, 0},
      {4, true, false, true, "8", "", "8", apNul, "O", 2, "8", 0, 0},
      {4, true, false, true, "4", "", "8", apNul, "O", 2, "", -1, 3},
      {4, true, true, false, "4", "R", "8", ap0, "O", 2, "R", -1, 3},
      {4, true, true, false, "4", "R", "8", ap0, "O", 1, "R", 0, 0},
      {4, true, true, false, "4", "R", "8", ap1, "O", 1, "8", 0, 4},
      {4, false, true, false, "4", "R", "8", apNul, "O", 1, "R", -1, 3},
      {4, true, true, false, "4", " ", "8", apNul, "O", 1, "8", 0, 0},
      {4, false, false, false, "4", "R", "8", apNul, "O", 1, "", 0, 0},
      // a genre outside 1 to 4
      {9, true, true, true, "4", "R", "8", ap1, "O", 2, "", 0, 0},
  };
  // Indexed by `message`; slot 0 is a filler that is not read, since the lookup is made for
  // non-zero values. Texts 2 and 4 differ just by the line break before "ou bien", and 1 and 3 by
  // "pourrez" and "pouvez", so the exact wording tells the genres apart.
  const char* fins[] = {"", "Vous ne pourrez faire de DRE", "Le code de la convention sera utilisé\n\rou bien",
                        "Vous ne pouvez faire de DRE", "Le code de la convention sera utilisé ou bien"};
  int i = 0;
  for (const CasAiguillage& c : cas) {
    DialoguesScriptees d;
    EntreeAiguillageSTS e;
    e.genre = c.genre;
    e.numeroconvention = c.N_ ? 12 : 0;
    e.attestation = c.A ? 1 : 0;
    e.donneescarte = c.U;
    e.codecarte = N(c.K);
    e.codesaisi = N(c.T);
    e.codeconvention = N(c.C);
    e.attestationpapier = c.AP;
    e.activationsts = N(c.S);
    e.modegestion = c.M;
    // Seeded with a value that no row expects, so a row expecting an empty code fails if the
    // function leaves `r` untouched.
    QString r = N("x");
    EXPECT_EQ(ControleAiguillageSTS(&d, e, r), c.retour) << "cas " << i;
    EXPECT_EQ(r, N(c.resultat)) << "cas " << i;
    ASSERT_EQ(d.questions().size(), c.message ? 1u : 0u) << "cas " << i;
    if (c.message) {
      const QString& t = d.questions()[0].texte;
      // The "(8)" can be fixed in the text because each row that expects a message has "8" as its
      // convention code.
      EXPECT_TRUE(t.startsWith(N("Code aiguillage STS présent sur le support différent du code présent dans la "
                                 "convention (8)\n\r")))
          << "cas " << i;
      EXPECT_TRUE(t.contains(N(fins[c.message]))) << "cas " << i << " " << t.toStdString();
    }
    ++i;
  }
}

TEST(RoutageConvention, RoHoteEtSaisie) {
  Convention c;
  c.typeconvention = N("RO");
  c.typeaccord = N("H");
  c.Routage = N("AB ");
  c.hote = N(" 12");
  c.domaine = N("dom.fr ");
  // Type RO settles the routing by itself: neither the typed "ZZ" nor the convention's own "AB "
  // is used.
  EXPECT_EQ(RoutageConvention(c, N("ZZ"), N("1"), N("d"), 0), N("RO"));
  c.typeconvention = N("SP");
  // Outside RO, with a typed host "1", the typed values win over those of the convention.
  EXPECT_EQ(RoutageConvention(c, N("ZZ"), N("1"), N("d"), 0), N("ZZ"));
  EXPECT_EQ(HoteConvention(c, N("ZZ"), N("1"), N("d"), 0), N("1"));
  c.attestationpapier = N("1");
  // With the convention's paper flag at "1" and the last argument at 1, the convention's routing
  // comes back despite the typed host, its trailing blank removed.
  EXPECT_EQ(RoutageConvention(c, N("ZZ"), N("1"), N("d"), 1), N("AB"));
  c.attestationpapier = N("0");
  // Without a typed host the three values come from the convention even though "ZZ" and "d" were
  // typed. They are trimmed on both sides: " 12" gives "12".
  EXPECT_EQ(RoutageConvention(c, N("ZZ"), QString(), N("d"), 0), N("AB"));
  EXPECT_EQ(HoteConvention(c, N("ZZ"), QString(), N("d"), 0), N("12"));
  EXPECT_EQ(DomaineConvention(c, N("ZZ"), QString(), N("d"), 0), N("dom.fr"));
}

TEST(ConventionSaisie, ReglesDeSaisie) {
  struct Cas {
    const char *type, *code, *attest, *accord, *activation;
    int messages;
    const char* premier;
  };
  // The first two rows differ only in type: code "U" passes for RO and is refused for SP. A blank
  // code passes while STS is active, but an empty one needs the activation "N". The last row has a
  // valid code and fails on the pairing of paper flag "1" with a blank agreement type.
  const Cas cas[] = {
      {"ro", "U", "0", "T", "O", 0, ""},
      {"sp", "U", "0", "T", "O", 1, "Code aiguillage STS invalide"},
      {"SP", "u", "0", "T", "O", 1, "Code aiguillage STS invalide"},
      {"SP", " ", "0", "T", "O", 0, ""},
      {"SP", "", "0", "T", "N", 0, ""},
      {"SP", "", "0", "T", "", 1, "Code aiguillage STS invalide ou indiquer désactiver STS"},
      {"SP", "8", "1", " ", "O", 1, "Mode tiers payant et hors tiers payant incompatible avec indicateur d'usage de "
                                    "l'attestation à 1\n\rVous devez créer deux lignes de convention dans ce cas"},
  };
  for (const Cas& c : cas) {
    Convention v;
    v.typeconvention = N(c.type);
    v.aiguillageSTS = N(c.code);
    v.attestationpapier = N(c.attest);
    v.typeaccord = N(c.accord);
    v.activationsts = N(c.activation);
    v.Routage = N("ab");
    DialoguesScriptees d;
    EXPECT_EQ(ControlerConventionSaisie(d, v), c.messages == 0) << c.type << c.code;
    ASSERT_EQ(static_cast<int>(d.questions().size()), c.messages);
    if (c.messages) { EXPECT_EQ(d.questions()[0].texte, N(c.premier)); }
    // The entry is corrected in place: type and routing are put in upper case even when the
    // convention is refused.
    EXPECT_EQ(v.typeconvention, N(c.type).toUpper());
    EXPECT_EQ(v.Routage, N("AB"));
  }
}

// An empty flag doesn't mean the same thing everywhere: STS and both DRE flags default to yes, the
// paper attestation to no, and the grouping stays undecided.
TEST(Convention, SignificationDesDrapeauxVides) {
  Convention c;
  EXPECT_TRUE(c.stsActive());
  EXPECT_TRUE(c.dreAnnulationAcceptee());
  EXPECT_TRUE(c.dreRectificationAcceptee());
  EXPECT_FALSE(c.attestationPapier());
  EXPECT_FALSE(c.groupee().has_value());
  c.activationsts = N("N");
  c.dreannul = N("N");
  c.conventiongroupee = N("0");
  EXPECT_FALSE(c.stsActive());
  EXPECT_FALSE(c.dreAnnulationAcceptee());
  // An empty optional isn't equal to false, so this checks that "0" is a real answer, distinct
  // from the unset flag above.
  EXPECT_EQ(c.groupee(), false);
}

}  // namespace
