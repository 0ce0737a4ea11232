// Demo Vitale cards of the three field layouts, read through the binding and
// the SSV stand-in, decoded into the card data; the decoding's tidying and the
// reads it refuses.

#include "velorand_dossiers.h"
#include "common/tests/sesam_liaison.h"

#include "cards/decodage_vitale.h"
#include "common/dialogues_scriptees.h"

using namespace velorand;
using namespace velorand::cards;
using velorand::CarteVitale;

// Each test reads a card through `sv_` and decodes it into `carte_`. Both `carte_` and `boites_`
// live for the whole test, so a second read must replace the first card's data, while the
// questions add up from one read to the next.
class DecodageVitale : public AvecSesamLiaison {
 protected:
  // Reads `vitale` and decodes it in `disposition`; the decoding's answer.
  bool LireEtDecoder(const std::string& vitale, int disposition) {
    // An ASSERT cannot be used in a function that returns a bool. A failed read is therefore
    // recorded with the card's path and the decoding still runs.
    EXPECT_EQ(LireDroits(vitale), 0) << vitale;
    return DecodeDonneesVitale(sv_, boites_, disposition, carte_);
  }
  void TearDown() override {
    // The card is taken out of the demo reader before the base class tears its part down, so no
    // test leaves its card to the next.
    EXPECT_EQ(orvosv_test::LecteurDemo({"remove"}), 0);
    AvecSesamLiaison::TearDown();
  }
  DialoguesScriptees boites_;
  CarteVitale carte_;
};

TEST_F(DecodageVitale, CarteMutuelleAuFormatLePlusRecent) {
  ASSERT_TRUE(LireEtDecoder("vitale-mutuelle", Disposition101));
  EXPECT_TRUE(boites_.questions().empty());
  const auto& a = carte_.assure;
  EXPECT_EQ(a.serie, "99000000000000000004");
  EXPECT_EQ(a.finvalidite, "20351231");
  // Joined texts check several fields in one comparison: "A", then the 13 characters
  // 2850399123456, then the key 22.
  EXPECT_EQ(a.typeimmat + a.nir + a.cle, "A285039912345622");
  EXPECT_EQ(a.regime + a.caisse + a.centre + a.codegestion, "01" "999" "9999" "10");
  ASSERT_EQ(carte_.benef.size(), 2);
  // nbbenef() is one more than the list's size, 3 for two beneficiaries, so it must not be taken
  // as their number.
  EXPECT_EQ(carte_.nbbenef(), 3);

  // Beneficiaries are numbered from 1: beneficiaire(1) is the first of the list.
  const auto& emma = carte_.beneficiaire(1);
  EXPECT_EQ(emma.nomusuel + u'|' + emma.nompatronymique + u'|' + emma.prenom, "DEMOFAMILLE|DEMOFAMILLE|Emma");
  EXPECT_EQ(emma.adresse[0], "12 RUE DE LA DEMONSTRATION");
  EXPECT_EQ(emma.adresse[4], "99999 VILLE-DEMO");
  EXPECT_EQ(emma.nircertifie + emma.clenircertifie + u'|' + emma.datecertification, "285039912345622|20200101");
  EXPECT_EQ(emma.naissance, "198503150000");  // birth dates take the periods' length
  EXPECT_EQ(emma.rang + u'|' + emma.qualite, "1|00");
  ASSERT_EQ(emma.percc.size(), 2);
  EXPECT_EQ(emma.percc[0].debut + u'|' + emma.percc[0].fin + u'|' + emma.percc[0].codeald + u'|' + emma.percc[0].codesitu,
            "202001010000|202612310000|4|0100");
  EXPECT_EQ(emma.percc[1].codesitu, "0103");
  // In each element the number is at 0, the service type at 3 and the services at 4.
  // ChampsNettoyes relies on these positions.
  EXPECT_EQ(emma.mutuelles, (QList<QStringList>{{"99990001", "OOOOOOOO", "02", "7", "TIERSDEMO", "1"}}));
  EXPECT_EQ(emma.perdmut, (QList<QStringList>{{"202001010000", "203512310000"}}));
  ASSERT_EQ(emma.donneescomp.size(), 1);
  // Elements 6 to 8 are the routing, the host and the domain, which the tidying treats as one set.
  EXPECT_EQ(emma.donneescomp[0].mid(6, 3), (QStringList{"01", "999", "demo.invalid"}));
  EXPECT_TRUE(emma.mutuelle.isEmpty());  // carried by the lists in this layout
  EXPECT_TRUE(emma.donnees140);
  EXPECT_EQ(emma.perdamo, (QList<QStringList>{{"202001010000", "203512310000"}}));

  const auto& lucas = carte_.beneficiaire(2);
  EXPECT_EQ(lucas.prenom + u'|' + lucas.qualite + u'|' + lucas.naissance, "Lucas|06|201506200000");
  EXPECT_EQ(lucas.percc.size(), 1);
  // Emma's lists were filled just before, so these empty ones show that nothing passes from one
  // beneficiary to the next.
  EXPECT_TRUE(lucas.mutuelles.isEmpty());
  EXPECT_TRUE(lucas.donneescomp.isEmpty());
}

TEST_F(DecodageVitale, AnciensFormats) {
  ASSERT_TRUE(LireEtDecoder("vitale-disposition1", Disposition40));
  EXPECT_EQ(carte_.assure.serie + u'|' + carte_.assure.nir + carte_.assure.cle, "99000000000000000002|176039922233391");
  EXPECT_EQ(carte_.assure.finvalidite, "");
  ASSERT_EQ(carte_.benef.size(), 1);
  const auto& gerard = carte_.beneficiaire(1);
  EXPECT_EQ(gerard.prenom, QStringLiteral("Gérard"));  // Windows-1252 on the card
  EXPECT_EQ(gerard.adresse[0] + u'|' + gerard.adresse[1], "3 PLACE DE LA DEMONSTRATION|");
  EXPECT_EQ(gerard.naissance + u'|' + gerard.qualite, "197604120000|00");
  EXPECT_EQ(gerard.mutuelle + u'|' + gerard.garanties, "99990002|01");
  // The mutuelle of the beneficiary group becomes an element of its list.
  EXPECT_EQ(gerard.mutuelles, (QList<QStringList>{{"99990002", "01", "32", "", "", ""}}));
  EXPECT_TRUE(gerard.percc.isEmpty());

  // Decoded over the previous card without clearing `carte_` here. The empty serial number below
  // shows that the 99000000000000000002 of the first card is gone.
  ASSERT_TRUE(LireEtDecoder("vitale-disposition0", Disposition4));
  EXPECT_EQ(carte_.assure.serie, "");
  EXPECT_EQ(carte_.assure.nir + carte_.assure.cle + u'|' + carte_.assure.regime + carte_.assure.caisse + carte_.assure.centre,
            "290039944455539|019999999");
  ASSERT_EQ(carte_.benef.size(), 1);
  const auto& helene = carte_.beneficiaire(1);
  EXPECT_EQ(helene.prenom, QStringLiteral("Hélène"));
  EXPECT_EQ(helene.naissance, "199001010000");
  EXPECT_EQ(helene.mutuelle + u'|' + helene.garanties, "99990003|01");
  // Unlike layout 40, this one fills the mutuelle fields of the beneficiary but adds no element to
  // the list.
  EXPECT_TRUE(helene.mutuelles.isEmpty());
  EXPECT_TRUE(boites_.questions().empty());
}

TEST_F(DecodageVitale, ChampsNettoyes) {
  // Each pair replaces a text of the demo card by a short, empty, overlong or non-numeric one, so
  // that one read covers all the tidying rules below.
  const std::string carte = Variante("vitale-mutuelle", "vitale-a-ranger.carte",
                                     {{"regime = 01", "regime = 1"},
                                      {"caisse = 999", "caisse = 12"},
                                      {"centre = 9999", "centre = 9X"},
                                      {"ranggemellaire = 1", "ranggemellaire ="},
                                      {"qualite = 00", "qualite = 0"},
                                      {"numero = 99990001", "numero = 1234"},
                                      {"services = TIERSDEMO", "services = TIERSDEMO-LONG"},
                                      {"hote = 999", "hote ="}});
  ASSERT_TRUE(LireEtDecoder(carte, Disposition101));
  // Numbers are padded on the left with zeros to their width, 1 to 01 and 12 to 012. A centre that
  // is not a number, 9X, becomes all zeros instead of being padded.
  EXPECT_EQ(carte_.assure.regime + u'|' + carte_.assure.caisse + u'|' + carte_.assure.centre, "01|012|0000");
  const auto& emma = carte_.beneficiaire(1);
  // The emptied rank comes back as 1, and the quality 0 is padded to 00.
  EXPECT_EQ(emma.rang + u'|' + emma.qualite, "1|00");
  ASSERT_EQ(emma.mutuelles.size(), 1);
  EXPECT_EQ(emma.mutuelles[0][0], "00001234");
  // Services are cut to 10 characters: TIERSDEMO-LONG has 14 and loses its last four.
  EXPECT_EQ(emma.mutuelles[0][4], "TIERSDEMO-");
  // Routing, host and domain are blanked together when one is missing.
  EXPECT_EQ(emma.donneescomp[0].mid(6, 3), (QStringList{"", "", ""}));
  // Blanking the routing set leaves the other elements of the same group as read.
  EXPECT_EQ(emma.donneescomp[0][2], "12345678");

  // Kept as read for the care-sheet XML import: only the organism number padded.
  ReglesDecodage telsQuels;
  telsQuels.complementairesTelsQuels = true;
  // LireEtDecoder passes no decoding rules, so the two steps are done by hand here, with the card
  // read again first.
  EXPECT_EQ(LireDroits(carte), 0);
  ASSERT_TRUE(DecodeDonneesVitale(sv_, boites_, Disposition101, carte_, telsQuels));
  const auto& lue = carte_.beneficiaire(1);
  EXPECT_EQ(lue.mutuelles[0][0], "00001234");
  EXPECT_EQ(lue.mutuelles[0][4], "TIERSDEMO-LONG");
  // With the rules set, an empty host no longer blanks the routing and the domain beside it.
  EXPECT_EQ(lue.donneescomp[0].mid(6, 3), (QStringList{"01", "", "demo.invalid"}));

  // Services are kept only for a service type 7.
  const std::string autre = Variante("vitale-mutuelle", "vitale-services.carte", {{"typeservices = 7", "typeservices = 6"}});
  ASSERT_TRUE(LireEtDecoder(autre, Disposition101));
  EXPECT_EQ(carte_.beneficiaire(1).mutuelles[0][4], "");
}

TEST_F(DecodageVitale, DesGroupesInattendusArretentLeDecodage) {
  // A first group that is not the layout's assured group: nothing of a
  // previous card stays.
  ASSERT_TRUE(LireEtDecoder("vitale-famille", Disposition101));
  // The same card, just decoded with success, now starts with a group 101 where layout 40 wants
  // another. The data left by the first decoding make the emptiness checks below meaningful.
  EXPECT_FALSE(LireEtDecoder("vitale-famille", Disposition40));
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].texte, "Pas de 4 ??   40");
  EXPECT_EQ(boites_.questions()[0].titre, "Velorand");
  EXPECT_TRUE(carte_.benef.isEmpty());
  EXPECT_TRUE(carte_.assure.nir.isEmpty());

  // An unknown group: what came before it stays.
  std::string texte = velorand::testing::readFile(velorand::testing::dossierSource() + "/data/sesam/cartes/vitale-test.carte");
  // The group 104 placed after the unknown one would give a second beneficiary if the decoding
  // skipped 112 and went on. The single one expected below shows that it stops there.
  velorand::testing::writeFile(ws_.path("vitale-112.carte"), texte + "\n[112]\ninconnu = 1\n\n[104]\nnomusuel = APRES\n");
  EXPECT_FALSE(LireEtDecoder(ws_.path("vitale-112.carte"), Disposition101));
  // The second question of this test, since the refusal above left the first in `boites_`.
  ASSERT_EQ(boites_.questions().size(), 2u);
  EXPECT_EQ(boites_.questions()[1].texte, "Id de bloc inconnu ?");
  ASSERT_EQ(carte_.benef.size(), 1);
  // A false answer can thus leave a partly filled card, so a caller must look at the answer before
  // using the data.
  EXPECT_EQ(carte_.beneficiaire(1).prenom, "Julie");
}

// The card data hold 19 beneficiaries: a card with more is refused, not cut.
TEST_F(DecodageVitale, UnVingtiemeBeneficiaireRefuseLaCarte) {
  // Writes a card of one assured group and `n` beneficiaries, each with its own period, and
  // returns its path. The ALD code is the number modulo 10, so a period attached to the wrong
  // neighbour would show.
  auto carte = [this](int n) {
    std::string texte = "carte = vitale\n[101]\nnature = 1\nnumserie = 99000000000000000777\n";
    for (int i = 1; i <= n; ++i)
      texte += "[104]\nnomusuel = DEMO\nnompatronymique = DEMO\nprenom = P" + std::to_string(i) +
               "\n[106]\ndebut = 202001010000\nfin = 203512310000\ncodeald = " + std::to_string(i % 10) +
               "\nsituation = 0100\n";
    const std::string chemin = ws_.path("vitale-" + std::to_string(n) + ".carte");
    velorand::testing::writeFile(chemin, texte);
    return chemin;
  };
  // 19 is the last number accepted, and it must raise no question.
  ASSERT_TRUE(LireEtDecoder(carte(19), Disposition101));
  ASSERT_EQ(carte_.benef.size(), 19);
  EXPECT_EQ(carte_.beneficiaire(19).prenom, "P19");
  // 19 % 10 gives 9. value(0) returns a default element on an empty list, so a missing period
  // fails the comparison instead of reading out of bounds.
  EXPECT_EQ(carte_.beneficiaire(19).percc.value(0).codeald, "9");
  EXPECT_TRUE(boites_.questions().empty());

  EXPECT_FALSE(LireEtDecoder(carte(20), Disposition101));
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].texte,
            QStringLiteral("Cette carte VITALE porte plus de 19 bénéficiaires.\r\nVelorand ne peut pas l'utiliser."));
}

// The groups kept beside the beneficiaries: family AMO services (102), work
// accident (103), AMO rights periods (105, an empty one emptying the list), 111.
TEST_F(DecodageVitale, FamilleAccidentDuTravailPeriodesDeDroitsEt111) {
  std::string texte = velorand::testing::readFile(velorand::testing::dossierSource() + "/data/sesam/cartes/vitale-test.carte");
  // Groups belong to the beneficiary opened by the last 104 before them: the first 105 adds to the
  // demo card's own beneficiary, and those after SECOND go to the second.
  texte += "\n[102]\nservice = 1\ndebut = 20200101\n[103]\norganisme = 01\n"
           "[105]\ndebut = 202101010000\nfin = 202112310000\n"
           "[104]\nnomusuel = SECOND\n[105]\ndebut = 202001010000\nfin = 203512310000\n[105]\n"
           "[111]\nruf = A\n[111]\nruf = B\n";
  velorand::testing::writeFile(ws_.path("vitale-groupes.carte"), texte);
  ASSERT_TRUE(LireEtDecoder(ws_.path("vitale-groupes.carte"), Disposition101));
  EXPECT_EQ(carte_.amofamille, (QStringList{"1", "20200101"}));
  EXPECT_EQ(carte_.accidenttravail, (QStringList{"01"}));
  ASSERT_EQ(carte_.benef.size(), 2);
  const auto& premier = carte_.beneficiaire(1);
  EXPECT_TRUE(premier.donnees140);
  // One period comes from the demo card and one from the added group, which is appended after it.
  ASSERT_EQ(premier.perdamo.size(), 2);
  EXPECT_EQ(premier.perdamo[1], (QStringList{"202101010000", "202112310000"}));
  const auto& second = carte_.beneficiaire(2);
  // Stays true although the list has been emptied: it tells that a rights group was read.
  // DroitsAMOExpires relies on the difference, as no group on a card that was read counts as
  // expired, but an empty list does not.
  EXPECT_TRUE(second.donnees140);
  EXPECT_TRUE(second.perdamo.isEmpty());
  // The count rises with each group 111, while the list keeps only the fields of the last one, so
  // the count is not the list's size.
  EXPECT_EQ(second.nbrufcomp, 2);
  EXPECT_EQ(second.rufcomp, (QStringList{"B"}));
  EXPECT_EQ(second.champs.value(0), "SECOND");
  EXPECT_EQ(carte_.assure.champs.size(), 14);
}
