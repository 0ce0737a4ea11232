/*
 * Checks the path of an invoice through the library: invoices are formatted into envelopes,
 * envelopes gathered into a lot, lots into a file, and the returned acknowledgement translated
 * back into groups. Each helper encodes groups, makes one call, and returns the code with the
 * decoded output, so a test can feed the output of one step to the next. The envelopes are text
 * with a prefix, FACTDEMO, LOTDEMO or FICHIERDEMO, and the tests unwrap them to compare the
 * content. The last test covers the zone encoding on which all of this rests.
 */
#include "ssv_test.h"

namespace sesam::test {
namespace {

class Formatage : public AvecLecteur {
 protected:
  void SetUp() override {
    // The base has to run first: it writes sesam.ini and initialises the library before the card
    // goes in.
    AvecLecteur::SetUp();
    inserer("CPS", "cps-medecin");
  }

  // The few header groups the stand-in reads from an invoice: practitioner 1120, recipient 1310.
  std::string facture(const char* regime = "01", const char* caisse = "999", const char* centre = "9999") {
    // The first two fields of 1120 are the practitioner's number and its key, 99100001 and 9. The
    // first three of 1310 run together as 019999999. Both strings come back in the invoice key
    // that the tests compare.
    return encoderZone({{1110, {"000000042", "1", "202604150000", "\x01", "", ""}},
                        {1120, {"99100001", "9", "DEMOLIBRE", "ALICE"}},
                        {1310, {regime, caisse, centre, "999999999", "999"}}});
  }

  unsigned short formater(const std::string& entree, char document, char mode, std::vector<Groupe>& sortie,
                          const char* pin = "1234") {
    void* zone = nullptr;
    size_t taille = 0;
    const unsigned short code = ssv().SSV_FormaterFactures("CPS", "Log_SV", pin, document, mode, entree.data(),
                                                           entree.size(), &zone, &taille);
    // The zone is taken whatever the code, because a warning such as 0xE310 comes with groups that
    // must be read and freed as well.
    sortie = ssv().prendre(zone, taille);
    return code;
  }

  unsigned short lot(const std::vector<Groupe>& groupes, std::vector<std::vector<Groupe>>& zones) {
    const std::string entree = encoderZone(groupes);
    const void* tZone[1] = {entree.data()};
    const size_t tTaille[1] = {entree.size()};
    // nb starts as the size of both output arrays and is read afterwards as the number of zones
    // returned. A refused call must bring it down to 0, otherwise the loop below would hand
    // uninitialised pointers to prendre.
    unsigned short nb = SV_NB_ZONES_SORTIE_MAX;
    void* tSortie[SV_NB_ZONES_SORTIE_MAX];
    size_t tTailleSortie[SV_NB_ZONES_SORTIE_MAX];
    const unsigned short code =
        ssv().SSV_FormaterLot("CPS", "Log_SV", "1234", 1, tZone, tTaille, &nb, tSortie, tTailleSortie);
    // Emptied on every call, so zones shows the latest call only and a refusal leaves it empty.
    zones.clear();
    for (unsigned short i = 0; i < nb; ++i) zones.push_back(ssv().prendre(tSortie[i], tTailleSortie[i]));
    return code;
  }
};

TEST_F(Formatage, NaturesEtModesDeFactureDonnentLeursGroupes) {
  struct Cas {
    char document, mode;
    std::vector<std::uint16_t> types;
  };
  // The document picks the family: '1' gives 15x, '2' gives 16x and '3' gives both. The mode picks
  // the last digit: '3' gives 0, '4' gives 1 and '0' gives 2. So document '3' in mode '0' yields
  // 152 and 162.
  const Cas cas[] = {{'1', '3', {150}}, {'2', '3', {160}}, {'3', '3', {150, 160}},
                     {'1', '4', {151}}, {'3', '0', {152, 162}}};
  for (const auto& c : cas) {
    std::vector<Groupe> s;
    ASSERT_EQ(formater(facture(), c.document, c.mode, s), 0) << c.document << c.mode;
    EXPECT_EQ(types(s), c.types);
    for (const auto& g : s) {
      EXPECT_LE(g.champ(0).size(), 71u);
      std::vector<std::string> pieces;
      // Each group carries its own invoice in its second field, so document '3' gives two groups
      // of one piece and not one group of two.
      EXPECT_TRUE(deballer("FACTDEMO", g.champ(1), pieces));
      EXPECT_EQ(pieces.size(), 1u);
    }
  }
  std::vector<Groupe> s;
  ASSERT_EQ(formater(facture(), '1', '3', s), 0);
  // The key reads F for document '1', practitioner 99100001 with key 9, a dash, recipient 01 999
  // 9999, then the letter D.
  EXPECT_EQ(s[0].champ(0), "F991000019-019999999D");
  ASSERT_EQ(formater(facture("01", "349", "0349"), '2', '3', s), 0);
  // Document '2' starts the key with D. Recipient 01 349 0349 gives 013490349 and the letter T
  // where 999 gave D, and the dashes hold the place of a complementary organisation, which this
  // invoice does not name.
  EXPECT_EQ(s[0].champ(0), "D991000019-013490349T---------------------T");
}

TEST_F(Formatage, RefusDeFacture) {
  std::vector<Groupe> s;
  EXPECT_EQ(formater("", '1', '3', s), 0xF810);
  EXPECT_EQ(formater(facture(), '4', '3', s), 0xF802);
  // The last byte announces a length of 9 and nothing follows it. The explicit size 3 is needed
  // because the string starts with a zero byte, where the plain constructor would stop.
  EXPECT_EQ(formater(std::string("\x00\x69\x09", 3), '1', '3', s), 0xF802) << "a group cut short";
  EXPECT_EQ(formater(facture(), '1', '3', s, "0000"), 0xF003);
  EXPECT_EQ(formater(facture(), '1', '4', s, "0000"), 0) << "desynchronised: no CPS asked";
  // The code is given as hexadecimal text without a prefix: "E310" comes back as 0xE310.
  ASSERT_TRUE(lecteur::forcerReponse("SSV_FormaterFactures", "E310", 1));
  EXPECT_EQ(formater(facture(), '3', '3', s), 0xE310);
  EXPECT_EQ(s.size(), 2u) << "E310 is a warning with its groups";
}

TEST_F(Formatage, LeLotRassembleLesFacturesEtLesScelle) {
  std::vector<Groupe> f1, f2;
  ASSERT_EQ(formater(facture(), '1', '3', f1), 0);
  // The same invoice is formatted twice on purpose: the lot has to count envelopes, so equal
  // content must still make two.
  ASSERT_EQ(formater(facture(), '1', '3', f2), 0);
  // What the service library sends: the header groups, then one closing group
  // gathering the invoices' second fields.
  const Groupe fin{9, {f1[0].champ(1) + f2[0].champ(1)}};
  std::vector<std::vector<Groupe>> zones;
  ASSERT_EQ(lot({{6, {"001"}}, {7, {"x"}}, {8, {"y"}}, {15, {"z"}}, fin}, zones), 0);
  ASSERT_EQ(zones.size(), 1u);
  ASSERT_EQ(types(zones[0]), (std::vector<std::uint16_t>{10}));
  const Groupe& l = zones[0][0];
  EXPECT_EQ(l.champ(1), "FSE");
  // Two envelopes were joined in the closing group's field, so the count is "2" although group 9
  // has a single field.
  EXPECT_EQ(l.champ(2), "2");
  // The lot takes its issuer from the invoices: 99100001 with key 9. None of the header groups
  // passed to lot holds that number.
  EXPECT_EQ(l.champ(3), "991000019");
  EXPECT_EQ(l.champ(4), "D");
  ASSERT_EQ(l.champ(6).size(), 24u);
  // The field is 24 characters long, so index 23 is its last one. The size is asserted just above
  // because indexing a shorter string there would be out of range.
  EXPECT_EQ(l.champ(6)[23], 'D');
  std::vector<std::string> pieces;
  ASSERT_TRUE(deballer("LOTDEMO", l.champ(0), pieces));
  std::vector<Groupe> contenu;
  // The lot envelope contains a complete zone, so the same decoder reads it and must find the five
  // input groups in the order given.
  ASSERT_TRUE(decoderZone(pieces[0].data(), pieces[0].size(), contenu));
  // The outer parentheses keep the commas inside the braces from being taken as separators of
  // macro arguments.
  EXPECT_EQ(types(contenu), (std::vector<std::uint16_t>{6, 7, 8, 15, 9}));
  EXPECT_NE(journal().find("SSV_FormaterLot lecteurs=\"CPS\"/\"Log_SV\" code_porteur=fourni zones=1"), std::string::npos);
  // The journal lists the group types in input order and describes the closing group apart, so a
  // wrongly built lot can be seen without decoding it.
  EXPECT_NE(journal().find("groupes=[6,7,8,15,9] groupe_final=9(1 champ(s)"), std::string::npos);
}

TEST_F(Formatage, RefusDeLot) {
  std::vector<Groupe> fse, dre;
  ASSERT_EQ(formater(facture(), '1', '3', fse), 0);
  ASSERT_EQ(formater(facture(), '2', '3', dre), 0);
  std::vector<std::vector<Groupe>> zones;
  EXPECT_EQ(lot({{0, {""}}}, zones), 0xB009) << "closing group of type 0, as an empty lot zone gives";
  // The list starts at 7, without the group 6 that opens the accepted lots.
  EXPECT_EQ(lot({{7, {}}, {9, {fse[0].champ(1)}}}, zones), 0xB006);
  // The closing group is there but its field is empty, so there is no invoice to gather.
  EXPECT_EQ(lot({{6, {}}, {9, {""}}}, zones), 0xFB01);
  // An invoice of document '2' is refused between groups 6 and 9. The same envelope passes between
  // 86 and 89 further down, so the group numbers have to match the kind of invoice.
  EXPECT_EQ(lot({{6, {}}, {9, {dre[0].champ(1)}}}, zones), 0xFB02);
  // The prefix and the final semicolon are in place, so only the text between them can cause this
  // refusal.
  EXPECT_EQ(lot({{6, {}}, {9, {"FACTDEMO:@@;"}}}, zones), 0xFB03);
  // lot empties the list on each call, so this line speaks for the last refusal alone.
  EXPECT_TRUE(zones.empty());
  EXPECT_EQ(lot({{86, {}}, {89, {dre[0].champ(1)}}}, zones), 0);
  EXPECT_EQ(zones.at(0).at(0).champ(1), "DRE");
  // The last argument sets how many zones come back: the call still succeeds, with two zones for
  // one lot. The answer set next for the same function replaces this one.
  ASSERT_TRUE(lecteur::forcerReponse("SSV_FormaterLot", "0", 2));
  EXPECT_EQ(lot({{6, {}}, {9, {fse[0].champ(1)}}}, zones), 0);
  EXPECT_EQ(zones.size(), 2u) << "two zones, as the service library must refuse";
  ASSERT_TRUE(lecteur::forcerReponse("SSV_FormaterLot", "9007", 1));
  EXPECT_EQ(lot({{6, {}}, {9, {fse[0].champ(1)}}}, zones), 0x9007);
}

TEST_F(Formatage, FichierDesGroupes90A94) {
  auto formaterFichier = [&](const std::vector<Groupe>& groupes, std::vector<Groupe>& sortie) {
    const std::string entree = encoderZone(groupes);
    void* zone = nullptr;
    size_t taille = 0;
    const unsigned short code = ssv().SSV_FormaterFichier(entree.data(), entree.size(), &zone, &taille);
    sortie = ssv().prendre(zone, taille);
    return code;
  };
  std::vector<Groupe> s;
  // Two lot envelopes stand one after the other in a single field of group 92, and the file's
  // second field must count them as "2".
  ASSERT_EQ(formaterFichier({{90, {"991000019"}}, {92, {"LOTDEMO:AAA=;LOTDEMO:AAA=;"}}, {94, {}}}, s), 0);
  ASSERT_EQ(types(s), (std::vector<std::uint16_t>{95}));
  EXPECT_EQ(s[0].champ(1), "2");
  std::vector<std::string> pieces;
  ASSERT_TRUE(deballer("FICHIERDEMO", s[0].champ(0), pieces));
  std::vector<Groupe> contenu;
  ASSERT_TRUE(decoderZone(pieces[0].data(), pieces[0].size(), contenu));
  EXPECT_EQ(types(contenu), (std::vector<std::uint16_t>{90, 92, 94}));
  // The same three types with 94 ahead of 92: the order alone is enough for a refusal, and no
  // group comes back.
  EXPECT_EQ(formaterFichier({{90, {}}, {94, {}}, {92, {}}}, s), 0xB092);
  EXPECT_TRUE(s.empty());
}

TEST_F(Formatage, TraductionDeLAccuse) {
  auto traduire = [&](const std::string& arl, std::vector<Groupe>& sortie) {
    const std::string entree = encoderZone({{30, {arl}}});
    const void* tZone[1] = {entree.data()};
    const size_t tTaille[1] = {entree.size()};
    void* zone = nullptr;
    size_t taille = 0;
    const unsigned short code = ssv().SSV_TraduireARL(1, tZone, tTaille, &zone, &taille);
    sortie = ssv().prendre(zone, taille);
    return code;
  };
  std::vector<Groupe> s;
  // Two acknowledgements in one field, the first with CRLF line ends and the second with LF only:
  // each must give its own group 31.
  ASSERT_EQ(traduire("ARLDEMO\r\nlot=042\r\nemetteur=991000019\r\ntype=\r\ncode=\r\nlibelle=Lot accept\xE9\r\n"
                     "date=202604151200\r\nFIN\r\nARLDEMO\nlot=AAB\ntype=2\ncode=2002\nFIN\n",
                     s),
            0);
  ASSERT_EQ(types(s), (std::vector<std::uint16_t>{31, 31}));
  // Fields are placed by key and not by rank in the text. The empty type and code keep their
  // places, so the label stays at index 4 and the date at 5.
  EXPECT_EQ(s[0].champs, (std::vector<std::string>{"042", "991000019", "", "", "Lot accept\xE9", "202604151200"}));
  EXPECT_EQ(s[1].champ(0), "AAB");
  // This acknowledgement has no emetteur line, yet its code is still found at index 3: a missing
  // key leaves its place and does not shift the others.
  EXPECT_EQ(s[1].champ(3), "2002");
  EXPECT_EQ(traduire("pas un accuse", s), 0xFD00);
  // The first acknowledgement is complete and the second has no lot line. One bad entry refuses
  // the whole call, so even the good one gives no group.
  EXPECT_EQ(traduire("ARLDEMO\nlot=1\nFIN\nARLDEMO\ncode=1\nFIN\n", s), 0xFD02);
  EXPECT_TRUE(s.empty());
}

TEST_F(Formatage, SecurisationDUneFactureDesynchronisee) {
  std::vector<Groupe> pre;
  ASSERT_EQ(formater(facture(), '1', '4', pre), 0);
  ASSERT_EQ(types(pre), (std::vector<std::uint16_t>{151}));
  // pre is captured by reference, so assigning another invoice to it later in the test changes
  // what this lambda sends.
  auto securiser = [&](short situation, const char* numero, std::vector<Groupe>& sortie) {
    const std::string entree = encoderZone(pre);
    void* zone = nullptr;
    size_t taille = 0;
    const unsigned short code = ssv().SSV_SecuriserFacture("CPS", "Log_SV", "1234", situation, numero, entree.data(),
                                                           entree.size(), &zone, &taille);
    sortie = ssv().prendre(zone, taille);
    return code;
  };
  std::vector<Groupe> s;
  // Situation 2 is refused for this card, while situation 1 succeeds below with the same number.
  EXPECT_EQ(securiser(2, "991000019", s), 0xF025);
  // 991000027 is well formed, since 7 is the right key for 99100002, but it is not the number of
  // the card in the reader.
  EXPECT_EQ(securiser(1, "991000027", s), 0xF024);
  ASSERT_EQ(securiser(1, "991000019", s), 0);
  // Securing turns the 151 of mode '4' into the 150 that mode '3' gives directly, and the invoice
  // key must stay the same.
  ASSERT_EQ(types(s), (std::vector<std::uint16_t>{150}));
  EXPECT_EQ(s[0].champ(0), pre[0].champ(0));

  // The portable terminal's translation gives back the invoice's own groups.
  const std::string entree = encoderZone(s);
  void* zone = nullptr;
  size_t taille = 0;
  ASSERT_EQ(ssv().SSV_TraduireFSE(entree.data(), entree.size(), &zone, &taille), 0);
  EXPECT_EQ(types(ssv().prendre(zone, taille)), (std::vector<std::uint16_t>{1110, 1120, 1310}));

  // A DRE keeps its complementary organisation in its key once secured.
  std::vector<Groupe> dre;
  std::vector<Groupe> groupesDre;
  const std::string base = facture();
  ASSERT_TRUE(decoderZone(base.data(), base.size(), groupesDre));
  // The organisation number is padded with two blanks on the left; the key expected below holds
  // 12345678 without them.
  groupesDre.push_back({1321, {"00", "  12345678", "ADH"}});
  ASSERT_EQ(formater(encoderZone(groupesDre), '2', '4', dre), 0);
  ASSERT_EQ(types(dre), (std::vector<std::uint16_t>{161}));
  EXPECT_EQ(dre[0].champ(0), "D991000019-019999999D12345678-------------D");
  // From here securiser sends the DRE, because the lambda reads pre at the time of the call.
  pre = dre;
  ASSERT_EQ(securiser(1, "991000019", s), 0);
  ASSERT_EQ(types(s), (std::vector<std::uint16_t>{160}));
  EXPECT_EQ(s[0].champ(0), dre[0].champ(0));
}

// The groups a library is given come back field for field, whatever their
// lengths; a zone that ends within a group is refused.
TEST(ZoneDeGroupes, SeRelitTelleQuEcriteEtRefuseUneZoneCoupee) {
  // The lengths sit around the limits of the encoding: 0, 1, 127 as the last value below 0x80, 128
  // as the first above it, and 300, which does not fit in one byte. The list also holds a group
  // without fields, the largest 16-bit type and a field with a zero byte.
  const std::vector<Groupe> groupes = {{1110, {"", "A", std::string(127, 'b'), std::string(128, 'c')}},
                                       {7, {}},
                                       {65535, {std::string("\x00\x01\xE9", 3), std::string(300, 'd')}}};
  const std::string zone = encoderZone(groupes);
  std::vector<Groupe> relus;
  ASSERT_TRUE(decoderZone(zone.data(), zone.size(), relus));
  ASSERT_EQ(relus.size(), groupes.size());
  for (std::size_t i = 0; i < groupes.size(); ++i) {
    EXPECT_EQ(relus[i].type, groupes[i].type);
    EXPECT_EQ(relus[i].champs, groupes[i].champs) << "groupe " << i;
  }
  // A length written longer than needed (0x81 0x02) reads as its value.
  const std::string longue("\x00\x05\x81\x04\x81\x02xy", 8);
  ASSERT_TRUE(decoderZone(longue.data(), longue.size(), relus = {}));
  ASSERT_EQ(relus.size(), 1u);
  EXPECT_EQ(relus[0].champs, (std::vector<std::string>{"xy"}));
  const std::size_t finPremier = encoderGroupe(groupes[0]).size();
  const std::size_t finDeuxieme = finPremier + encoderGroupe(groupes[1]).size();
  // Every possible cut is tried. Only a cut exactly at the end of the first or the second group
  // leaves a valid, shorter zone; one byte more or less must be refused.
  for (std::size_t n = 1; n < zone.size(); ++n) {
    relus.clear();
    EXPECT_EQ(decoderZone(zone.data(), n, relus), n == finPremier || n == finDeuxieme) << n << " octets";
  }
  EXPECT_TRUE(decoderZone(nullptr, 0, relus));
  // A null pointer is accepted with size 0 as an empty zone, but not with a size that announces
  // bytes.
  EXPECT_FALSE(decoderZone(nullptr, 4, relus));
}

}  // namespace
}  // namespace sesam::test
