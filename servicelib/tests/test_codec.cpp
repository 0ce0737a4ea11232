// The group codec: length fields, BufferSSV groups and zones, BufferVB texts,
// and bytes that break the format.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "codec/tools.h"

using namespace orvosv;

namespace {

Octets H(std::initializer_list<int> octets) {
  Octets r;
  for (int o : octets) r.push_back(static_cast<char>(o));
  return r;
}

std::vector<Octets> ChampsDuBloc(const DataBloc& b) {
  std::vector<Octets> r;
  for (int32_t i = 0; i < b.GetFieldsCount(); ++i) r.emplace_back(b.GetField(i));
  return r;
}

std::unique_ptr<DataBloc> VB(const Octets& texte, int32_t longueur) { return LireBufferVB(texte.c_str(), longueur); }
std::unique_ptr<DataBloc> VB(const Octets& texte) { return VB(texte, static_cast<int32_t>(texte.size())); }

}  // namespace

TEST(Codec, LesChampsDeLongueurSeCodentEtSeDecodent) {
  const struct {
    int64_t longueur;
    Octets octets;
  } cas[] = {{0, H({0x00})},
             {127, H({0x7F})},
             {128, H({0x81, 0x80})},
             {255, H({0x81, 0xFF})},
             {256, H({0x82, 0x01, 0x00})},
             {522, H({0x82, 0x02, 0x0A})},
             {65535, H({0x82, 0xFF, 0xFF})},
             {65536, H({0x83, 0x01, 0x00, 0x00})},
             {16777216, H({0x84, 0x01, 0x00, 0x00, 0x00})}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.longueur);
    EXPECT_EQ(CoderLongueur(c.longueur), c.octets);
    EXPECT_EQ(NombreOctetsLongueur(c.longueur), static_cast<int>(c.octets.size()) - 1);
    DataLen dl;
    ASSERT_TRUE(DataLen::Decoder(reinterpret_cast<const unsigned char*>(c.octets.data()), c.octets.size(), dl));
    EXPECT_EQ(dl.GetLen(), c.longueur);
    EXPECT_EQ(dl.GetLenLen(), static_cast<int>(c.octets.size()) - 1);
  }
  const unsigned char seul80[] = {0x80};
  DataLen dl(9, 9);
  ASSERT_TRUE(DataLen::Decoder(seul80, 1, dl));
  EXPECT_EQ(dl.GetLen(), 0);
}

TEST(Codec, ExempleDetailleSousLesDeuxFormes) {
  DataBloc b(105);
  b.AddField("01");
  b.AddField("");
  b.AddField("ABC");
  const Octets ssv = H({0x00, 0x69, 0x08, 0x02, 0x30, 0x31, 0x00, 0x03, 0x41, 0x42, 0x43});
  EXPECT_EQ(b.GetBuffer(), ssv);
  EXPECT_EQ(b.GetBlocLen(), 11);
  EXPECT_EQ(BufferVB(b), "000105<#F>01<#F><#F>ABC<#F>");

  auto relu = DataBloc::Lire(ssv);
  ASSERT_TRUE(relu);
  EXPECT_EQ(relu->GetType(), 105);
  EXPECT_EQ(ChampsDuBloc(*relu), (std::vector<Octets>{"01", "", "ABC"}));

  DataBloc vide(12);
  EXPECT_EQ(vide.GetBuffer(), H({0x00, 0x0C, 0x00}));
  EXPECT_EQ(vide.GetBlocLen(), 3);
  EXPECT_EQ(BufferVB(vide), "000012<#F>");
}

TEST(Codec, ChampsLongsEtChampsNombreux) {
  DataBloc b(3101);
  b.AddField(Octets(200, 'x'));
  const Octets& ssv = b.GetBuffer();
  ASSERT_EQ(ssv.size(), 206u);
  EXPECT_EQ(ssv.substr(0, 6), H({0x0C, 0x1D, 0x81, 0xCA, 0x81, 0xC8}));

  DataBloc c(1);
  for (int i = 0; i < 200; ++i) c.AddField("z");
  EXPECT_EQ(c.GetFieldsCount(), 200);
  EXPECT_EQ(c.GetLongueurChamps(), 400);
  EXPECT_EQ(c.GetBuffer().substr(2, 3), H({0x82, 0x01, 0x90}));
}

TEST(Codec, LaZoneSeParcourtGroupeParGroupe) {
  DataBlocArray zone;
  auto a = std::make_unique<DataBloc>(105);
  a->AddField("01");
  a->AddField("");
  a->AddField("ABC");
  zone.Add(std::move(a));
  zone.Add(std::make_unique<DataBloc>(12));
  const Octets octets = zone.GetBuffer();
  EXPECT_EQ(octets.size(), 14u);
  EXPECT_EQ(zone.GetTotalLen(), 14);
  std::vector<uint16_t> types;
  EXPECT_TRUE(ParcourirZone(octets.data(), octets.size(), [&](std::unique_ptr<DataBloc> b) { types.push_back(b->GetType()); }));
  EXPECT_EQ(types, (std::vector<uint16_t>{105, 12}));
}

// Lengths in a longer form than needed (allowed on reading) take more bytes
// than the group re-encodes to: the walk goes by the bytes it read.
TEST(Codec, LeParcoursDeZoneAvanceDesOctetsLus) {
  struct Cas {
    Octets octets;
    std::vector<std::pair<uint16_t, std::vector<Octets>>> groupes;
  };
  const std::vector<Cas> cas = {
      {H({0x00, 0x01, 0x81, 0x03, 0x02, 'a', 'b', 0x00, 0x03, 0x02, 0x01, 'Q'}), {{1, {"ab"}}, {3, {"Q"}}}},
      {H({0x00, 0x01, 0x04, 0x81, 0x02, 'a', 'b', 0x00, 0x03, 0x02, 0x01, 'Q'}), {{1, {"ab"}}, {3, {"Q"}}}},
      {H({0x00, 0x07, 0x84, 0x00, 0x00, 0x00, 0x03, 0x82, 0x00, 0x00, 0x00, 0x02, 0x02, 0x01, 'Z'}), {{7, {""}}, {2, {"Z"}}}},
  };
  for (const auto& c : cas) {
    std::vector<std::pair<uint16_t, std::vector<Octets>>> lus;
    EXPECT_TRUE(ParcourirZone(c.octets.data(), c.octets.size(), [&](std::unique_ptr<DataBloc> b) {
      std::vector<Octets> champs;
      for (int32_t i = 0; i < b->GetFieldsCount(); ++i) champs.emplace_back(b->GetField(i));
      lus.emplace_back(b->GetType(), champs);
    }));
    EXPECT_EQ(lus, c.groupes);
  }
}

TEST(Codec, LireBufferVBCases) {
  const struct {
    Octets texte;
    int32_t longueur;
    uint16_t type;
    std::vector<Octets> champs;
  } cas[] = {
      {"000012<#F>", 10, 12, {}},
      {"000012<#F><#F>", 14, 12, {""}},
      {"000012<#F>a<#F>b<#F>", 20, 12, {"a", "b"}},
      {"000012<#F>a<#F>b<#F>", 16, 12, {"a"}},
      {"000012<#F>abc", 13, 12, {}},
      {"ABCDEF<#F>x<#F>", 15, 0, {"x"}},
      {"12<#F>x<#F>", 11, 12, {}},
      {"065548<#F>", 10, 12, {}},
      {"000012<#F>a<#F>", 5, 12, {}},  // length below 10: no field
      {"000012<#F>a<#F>", -3, 12, {}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.texte + " / " + std::to_string(c.longueur));
    auto b = VB(c.texte, c.longueur);
    EXPECT_EQ(b->GetType(), c.type);
    EXPECT_EQ(ChampsDuBloc(*b), c.champs);
  }
}

TEST(Codec, LesOctetsNulsTraversentLesDeuxFormes) {
  const Octets texte("000007<#F>a\0b<#F>\0\0<#F>", 23);
  auto b = VB(texte);
  EXPECT_EQ(ChampsDuBloc(*b), (std::vector<Octets>{Octets("a\0b", 3), Octets("\0\0", 2)}));
  EXPECT_EQ(BufferVB(*b), texte);
  auto relu = DataBloc::Lire(b->GetBuffer());
  ASSERT_TRUE(relu);
  EXPECT_EQ(ChampsDuBloc(*relu), ChampsDuBloc(*b));
  // A marker cut by a NUL is no marker.
  EXPECT_EQ(ChampsDuBloc(*VB(Octets("000007<#F>a<#\0F><#F>", 20))), (std::vector<Octets>{Octets("a<#\0F>", 6)}));
}

TEST(Codec, LEcritureRespecteLaTailleDeLAppelant) {
  auto b = VB("000007<#F>AB<#F><#F>");
  char buffer[32];
  std::memset(buffer, 'Z', sizeof buffer);
  EXPECT_EQ(EcrireBufferVB(*b, buffer, 20), 20);
  EXPECT_EQ(Octets(buffer, 21), Octets("000007<#F>AB<#F><#F>\0", 21));
  EXPECT_EQ(buffer[21], 'Z');
  EXPECT_EQ(EcrireBufferVB(*b, buffer, 19), -2);
  EXPECT_EQ(EcrireBufferVB(*b, buffer, 5), -2);
}

// Bytes from outside that break the format are refused without reading past them.
TEST(Codec, LesOctetsMalformesSontRefusesDansLeursBornes) {
  const struct {
    const char* nom;
    Octets octets;
  } cas[] = {
      {"too short for a header", H({0x00, 0x0C})},
      {"length first byte above 0x84", H({0x00, 0x0C, 0x85, 0, 0, 0, 0, 0})},
      {"length field cut short", H({0x00, 0x0C, 0x82, 0x01})},
      {"4-byte length of 2^31", H({0x00, 0x0C, 0x84, 0x80, 0x00, 0x00, 0x00})},
      {"area runs past the data", H({0x00, 0x0C, 0x05, 0x01, 0x41})},
      {"field runs past its group", H({0x00, 0x0C, 0x02, 0x05, 0x41, 0x42, 0x43, 0x44, 0x45})},
      {"field length cut by the group end", H({0x00, 0x0C, 0x01, 0x82})},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    // A copy of exactly the given size, so that a read past it is caught by sanitizers.
    std::vector<unsigned char> exact(c.octets.begin(), c.octets.end());
    EXPECT_EQ(DataBloc::Lire(exact.data(), exact.size()), nullptr);
  }
  // A zone whose second group is cut: the first is handed over, then the walk stops.
  const Octets zone = H({0x00, 0x0C, 0x00, 0x00, 0x0D, 0x03, 0x02, 0x41});
  int vus = 0;
  EXPECT_FALSE(ParcourirZone(zone.data(), zone.size(), [&](std::unique_ptr<DataBloc>) { ++vus; }));
  EXPECT_EQ(vus, 1);
  EXPECT_FALSE(ParcourirZone(nullptr, 3, [&](std::unique_ptr<DataBloc>) { ++vus; }));
  EXPECT_TRUE(ParcourirZone(nullptr, 0, [&](std::unique_ptr<DataBloc>) { ++vus; }));
}

namespace {
// Groups of every value size class: empty, short, around the 64-byte block,
// above 127 (two-byte length), with NUL bytes and a cut marker inside.
std::vector<std::unique_ptr<DataBloc>> GroupesVaries() {
  std::vector<std::unique_ptr<DataBloc>> groupes;
  const size_t tailles[] = {0, 1, 3, 4, 7, 8, 15, 16, 17, 39, 63, 64, 65, 71, 72, 127, 128, 300, 70000};
  uint32_t graine = 7;
  for (int k = 0; k < 40; ++k) {
    auto b = std::make_unique<DataBloc>(static_cast<uint32_t>(100 + k));
    const int champs = k % 13;
    for (int c = 0; c < champs; ++c) {
      graine = graine * 1103515245u + 12345u;
      Octets v(tailles[(graine >> 8) % (k < 30 ? 16 : std::size(tailles))], '\0');
      for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<char>((graine >> (i % 24)) % 7 == 0 ? 0 : 'a' + i % 26);
      if (v.size() > 8 && c % 3 == 0) v.replace(2, 4, "<#F<");
      EXPECT_TRUE(b->AddField(v));
    }
    groupes.push_back(std::move(b));
  }
  return groupes;
}

// Group i's text written as `vb`, in a buffer of exactly its size and in one
// with room after it: its NUL after it, and not a byte past the NUL touched
// (the main program finds a text's end from the blanks it put after it).
void ExpecterTexteEcrit(const DataBlocArray& liste, int32_t i, const Octets& vb) {
  const auto n = static_cast<int32_t>(vb.size());
  for (const int32_t place : {0, 1, 47, 48, 64, 300}) {
    SCOPED_TRACE(testing::Message() << "place " << place);
    std::vector<char> tampon(vb.size() + static_cast<size_t>(place) + 2, 'Z');
    ASSERT_EQ(liste.EcrireBufferVB(i, tampon.data(), n + place), n);
    EXPECT_EQ(Octets(tampon.data(), vb.size()), vb);
    EXPECT_EQ(tampon[vb.size()], '\0');
    EXPECT_EQ(std::count(tampon.begin() + n + 1, tampon.end(), 'Z'), place + 1);
  }
}

// Each text of the list is the one its group's own writer gives, in a buffer
// of exactly its size.
template <typename F>
void ExpecterTextes(const DataBlocArray& liste, F groupe) {
  for (int32_t i = 0; i < liste.GetCount(); ++i) {
    const Octets vb = BufferVB(groupe(static_cast<size_t>(i)));
    std::vector<char> tampon(vb.size() + 1);
    EXPECT_EQ(liste.EcrireBufferVB(i, tampon.data(), static_cast<int32_t>(vb.size())), static_cast<int32_t>(vb.size()));
    EXPECT_EQ(Octets(tampon.data(), vb.size()), vb);
  }
}
}  // namespace

// The output list writes the same text as the group's own writer, through the
// processor's wide path and the portable one, never past the text's NUL.
TEST(Codec, LesTextesDeListeConcordentParLesDeuxChemins) {
  const auto groupes = GroupesVaries();
  Octets zone;
  for (const auto& g : groupes) g->AjouterBuffer(zone);
  DataBlocArray parZone, parTextes;
  ASSERT_TRUE(parZone.AjouterZone(zone.data(), zone.size()));
  for (const auto& g : groupes) {
    const Octets vb = BufferVB(*g);
    parTextes.AjouterTexteVB(vb.c_str(), static_cast<int32_t>(vb.size()));
  }
  EXPECT_EQ(parZone.GetBuffer(), zone);
  EXPECT_EQ(parTextes.GetBuffer(), zone);
  for (const bool larges : {true, false}) {
    ChoisirInstructionsLarges(larges);
    for (const DataBlocArray* liste : {&parZone, &parTextes}) {
      ASSERT_EQ(liste->GetCount(), static_cast<int32_t>(groupes.size()));
      for (int32_t i = 0; i < liste->GetCount(); ++i) {
        SCOPED_TRACE(testing::Message() << "larges " << larges << " groupe " << i);
        const Octets vb = BufferVB(*groupes[static_cast<size_t>(i)]);
        const auto n = static_cast<int32_t>(vb.size());
        ExpecterTexteEcrit(*liste, i, vb);
        std::vector<char> tampon(vb.size() + 2, 'Z');
        EXPECT_EQ(liste->EcrireBufferVB(i, tampon.data(), n - 1), -2);
        EXPECT_EQ(liste->GetType(i), 100 + i);
      }
    }
  }
  ChoisirInstructionsLarges(true);
}

// A zone that breaks the format after whole groups keeps those before the
// fault, wherever it falls among the groups walked together.
TEST(Codec, LaListeGardeLesGroupesAvantUneFaute) {
  const auto groupes = GroupesVaries();
  for (size_t faute = 0; faute < 12; ++faute) {
    SCOPED_TRACE(faute);
    Octets zone;
    for (size_t k = 0; k < groupes.size(); ++k) {
      if (k == faute) {
        // Fields that run one byte past their group.
        zone += H({0x00, 0x0C, 0x03, 0x01, 0x41, 0x02, 0x42});
        continue;
      }
      groupes[k]->AjouterBuffer(zone);
    }
    DataBlocArray liste;
    EXPECT_FALSE(liste.AjouterZone(zone.data(), zone.size()));
    ASSERT_EQ(liste.GetCount(), static_cast<int32_t>(faute));
    Octets attendu;
    for (size_t k = 0; k < faute; ++k) groupes[k]->AjouterBuffer(attendu);
    EXPECT_EQ(liste.GetBuffer(), attendu);
    ExpecterTextes(liste, [&](size_t i) -> const DataBloc& { return *groupes[i]; });
  }
}

// A length in a longer form than needed, among groups walked together: the
// group is kept, written again in the shortest form, and the walk goes on.
// The lone byte 80 (length 0) is such a form too, for the group's length and
// for a field's.
TEST(Codec, LaListeReecritUneLongueurPlusLongueParmiDAutres) {
  const auto groupes = GroupesVaries();
  const std::vector<std::pair<const char*, Octets>> formes = {
      // Type 0x0C, area of 6 bytes given in two; a field of 3 bytes given in two, then an empty one.
      {"deux octets", H({0x00, 0x0C, 0x81, 0x06, 0x81, 0x03, 0x41, 0x42, 0x43, 0x00})},
      {"groupe vide en 80", H({0x00, 0x0C, 0x80})},
      {"champ vide en 80", H({0x00, 0x0C, 0x02, 0x80, 0x00})},
  };
  for (const auto& [nom, longue] : formes) {
    SCOPED_TRACE(nom);
    auto relue = DataBloc::Lire(longue);
    ASSERT_TRUE(relue);
    EXPECT_NE(relue->GetBuffer(), longue);
    for (size_t place = 0; place < 10; ++place) {
      SCOPED_TRACE(place);
      Octets zone, attendu;
      std::vector<const DataBloc*> ordre;
      for (size_t k = 0; k < groupes.size(); ++k) {
        if (k == place) {
          zone += longue;
          relue->AjouterBuffer(attendu);
          ordre.push_back(relue.get());
        }
        groupes[k]->AjouterBuffer(zone);
        groupes[k]->AjouterBuffer(attendu);
        ordre.push_back(groupes[k].get());
      }
      DataBlocArray liste;
      EXPECT_TRUE(liste.AjouterZone(zone.data(), zone.size()));
      EXPECT_EQ(liste.GetBuffer(), attendu);
      ASSERT_EQ(liste.GetCount(), static_cast<int32_t>(ordre.size()));
      ExpecterTextes(liste, [&](size_t i) -> const DataBloc& { return *ordre[i]; });
    }
    // Alone, and two such groups one after the other.
    for (const Octets& seule : {longue, longue + longue}) {
      DataBlocArray liste;
      EXPECT_TRUE(liste.AjouterZone(seule.data(), seule.size()));
      Octets attendu;
      for (size_t n = seule.size() / longue.size(); n > 0; --n) relue->AjouterBuffer(attendu);
      EXPECT_EQ(liste.GetBuffer(), attendu);
    }
  }
}

// A long text whose markers fall on every offset of the 64-byte blocks it is
// searched in, among runs of '<' and cut markers: the fields are those a plain
// search from marker to marker gives.
TEST(Codec, MarqueursDeTexteLongAChaqueDecalageDeBloc) {
  Octets corps;
  for (int k = 0; corps.size() < 9000; ++k) {
    corps.append(static_cast<size_t>(k % 67), k % 3 ? 'x' : '<');
    corps += k % 5 ? "<#F" : "#F>";
    corps += "<#F>";
  }
  const Octets texte = "000042<#F>" + corps;
  std::vector<Octets> attendus;
  for (size_t debut = 0, fin; (fin = corps.find("<#F>", debut)) != Octets::npos; debut = fin + 4)
    attendus.push_back(corps.substr(debut, fin - debut));
  auto b = VB(texte);
  EXPECT_EQ(ChampsDuBloc(*b), attendus);
  DataBlocArray liste;
  liste.AjouterTexteVB(texte.c_str(), static_cast<int32_t>(texte.size()));
  EXPECT_EQ(liste.GetBuffer(), b->GetBuffer());
}

namespace {
// A group of `champs` values of `taille` bytes each (letters, a NUL now and then).
std::unique_ptr<DataBloc> GroupeDe(uint32_t type, int champs, size_t taille) {
  auto b = std::make_unique<DataBloc>(type);
  for (int c = 0; c < champs; ++c) {
    Octets v(taille, '\0');
    for (size_t i = 0; i < taille; ++i) v[i] = static_cast<char>((i + static_cast<size_t>(c)) % 11 == 5 ? 0 : 'A' + (i + 3 * static_cast<size_t>(c)) % 26);
    EXPECT_TRUE(b->AddField(v));
  }
  return b;
}

// Every text of the list, on both paths, as ExpecterTexteEcrit checks it.
void ExpecterTextesExacts(const DataBlocArray& liste, const std::vector<const DataBloc*>& groupes) {
  ASSERT_EQ(liste.GetCount(), static_cast<int32_t>(groupes.size()));
  for (const bool larges : {true, false}) {
    ChoisirInstructionsLarges(larges);
    for (int32_t i = 0; i < liste.GetCount(); ++i) {
      SCOPED_TRACE(testing::Message() << "larges " << larges << " groupe " << i);
      ExpecterTexteEcrit(liste, i, BufferVB(*groupes[static_cast<size_t>(i)]));
    }
  }
  ChoisirInstructionsLarges(true);
}

// The list of a zone holds `attendu` and writes the texts of `ordre`.
void ExpecterZone(const Octets& zone, const Octets& attendu, const std::vector<const DataBloc*>& ordre) {
  DataBlocArray liste;
  ASSERT_TRUE(liste.AjouterZone(zone.data(), zone.size()));
  EXPECT_EQ(liste.GetBuffer(), attendu);
  ExpecterTextesExacts(liste, ordre);
}

// The zone of these groups one after the other: its list holds its bytes and writes their texts.
void ExpecterZoneDe(const std::vector<std::unique_ptr<DataBloc>>& groupes) {
  Octets zone;
  std::vector<const DataBloc*> ordre;
  for (const auto& g : groupes) {
    g->AjouterBuffer(zone);
    ordre.push_back(g.get());
  }
  ExpecterZone(zone, zone, ordre);
}
}  // namespace

// Short values of every size around the blocks texts are written in (a value
// and its marker in 16, 32, 48 or 64 bytes), in texts shorter and longer than
// a block, each group also alone at the very end of a zone.
TEST(Codec, ValeursCourtesAutourDesTaillesDeBloc) {
  const size_t tailles[] = {0, 1, 11, 12, 13, 28, 29, 43, 44, 45, 59, 60, 61, 100, 127};
  std::vector<std::unique_ptr<DataBloc>> groupes;
  for (size_t t : tailles)
    for (int champs : {1, 2, 3, 7})
      groupes.push_back(GroupeDe(static_cast<uint32_t>(groupes.size()), champs, t));
  ExpecterZoneDe(groupes);
  for (const auto& groupe : groupes) {
    const DataBloc* g = groupe.get();
    SCOPED_TRACE(g->GetType());
    // A copy of exactly the group's bytes: nothing may be read past them.
    const Octets octets = DataBloc(*g).GetBuffer();
    std::vector<unsigned char> exact(octets.begin(), octets.end());
    DataBlocArray seule;
    ASSERT_TRUE(seule.AjouterZone(exact.data(), exact.size()));
    ExpecterTextesExacts(seule, {g});
  }
}

// Texts whose last 48 bytes begin in a value of every kind (long, short,
// empty, or the type's digits), end after one or many fields, or hold the
// whole text, each group between others in its zone.
TEST(Codec, LaFinDesTextesQuelQueSoitLeChampOuElleCommence) {
  const std::vector<std::vector<size_t>> cas = {
      {127, 0},  {100, 5, 5}, {60, 39},  {45, 1, 1, 1}, {44, 3},          {43, 0},          {47},
      {48},      {49},        {39},      {40},          {41},             {30, 30, 30},     {20, 127, 1, 2},
      {127, 127, 127},        {39, 39, 39, 39, 39, 39}, std::vector<size_t>(12, 0), std::vector<size_t>(20, 0),
      std::vector<size_t>(8, 5), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40}};
  std::vector<std::unique_ptr<DataBloc>> groupes;
  const auto ajouter = [&](const std::vector<size_t>& tailles) {
    auto b = std::make_unique<DataBloc>(static_cast<uint32_t>(300 + groupes.size()));
    for (size_t t : tailles) {
      Octets v(t, '\0');
      for (size_t i = 0; i < t; ++i) v[i] = static_cast<char>(i % 9 == 4 ? 0 : 'a' + (i + groupes.size()) % 26);
      EXPECT_TRUE(b->AddField(v));
    }
    groupes.push_back(std::move(b));
  };
  const std::vector<size_t> voisin = {30, 30, 30};
  ajouter(voisin);
  for (const auto& c : cas) {
    ajouter(c);
    ajouter(voisin);
  }
  ExpecterZoneDe(groupes);
}

// Group areas whose length takes one byte or several, on each side of every
// limit (127/128, 255/256, 65535/65536 bytes), with the header at the zone's
// end or not.
TEST(Codec, LongueursDeGroupeDeChaqueCoteDeLeursLimites) {
  const struct {
    int champs;
    size_t taille;
  } cas[] = {{1, 125}, {1, 126}, {2, 62},    {2, 63},    {1, 253}, {1, 254}, {2, 126},
             {2, 127}, {3, 84},  {1, 65532}, {1, 65533}, {3, 300}, {1, 0},   {0, 0}};
  std::vector<std::unique_ptr<DataBloc>> groupes;
  for (const auto& c : cas) groupes.push_back(GroupeDe(static_cast<uint32_t>(200 + groupes.size()), c.champs, c.taille));
  for (const bool finales : {false, true}) {
    SCOPED_TRACE(finales);
    Octets zone;
    std::vector<const DataBloc*> ordre;
    // Without a small group after each, the last two (4 and 3 bytes) end the
    // zone: their headers are read near its end.
    for (const auto& g : groupes) {
      g->AjouterBuffer(zone);
      ordre.push_back(g.get());
      if (!finales) {
        groupes.front()->AjouterBuffer(zone);
        ordre.push_back(groupes.front().get());
      }
    }
    ExpecterZone(zone, zone, ordre);
  }
  // The area lengths the walk must refuse or leave to the rewrite: a lone
  // 80, one longer than needed, a first byte above 84, after three whole groups.
  const std::pair<Octets, bool> entetes[] = {{H({0x00, 0x0C, 0x80}), true},
                                             {H({0x00, 0x0C, 0x81, 0x01, 0x00}), true},
                                             {H({0x00, 0x0C, 0x82, 0x00, 0x01, 0x00}), true},
                                             {H({0x00, 0x0C, 0x85, 0, 0, 0, 0, 1, 0x00}), false}};
  for (const auto& [entete, accepte] : entetes) {
    for (const bool suivi : {false, true}) {
      SCOPED_TRACE(testing::Message() << entete.size() << " suivi " << suivi);
      Octets zone;
      for (int k = 0; k < 3; ++k) groupes[2]->AjouterBuffer(zone);
      zone += entete;
      if (suivi) groupes[2]->AjouterBuffer(zone);
      DataBlocArray liste;
      EXPECT_EQ(liste.AjouterZone(zone.data(), zone.size()), accepte);
      EXPECT_EQ(liste.GetCount(), accepte ? (suivi ? 5 : 4) : 3);
    }
  }
}

// A value of 128 bytes or more, or a field length in a longer form than
// needed, whose first byte read as a one-byte length would land the walk
// exactly on its group's end: the group is read field by field, kept or
// written again, and its text is its own.
TEST(Codec, LongueurLongueTombantSurLaFinDuGroupe) {
  // 0x81 read as one byte: 129 bytes to step over, then the area's end.
  Octets longue = H({0x00, 0x0C, 0x81, 0x82, 0x81, 0x80});
  longue.append(128, 'L');
  Octets redite = H({0x00, 0x0C, 0x81, 0x82, 0x81, 0x02, 'a', 'b'});
  redite.append(126, '\0');  // 126 empty fields: 130 bytes in all
  for (const auto& [nom, groupe] : {std::pair<const char*, Octets>{"longue", longue}, {"redite", redite}}) {
    SCOPED_TRACE(nom);
    const auto lu = DataBloc::Lire(groupe);
    ASSERT_TRUE(lu);
    auto petit = GroupeDe(7, 3, 5);
    for (size_t place = 0; place < 6; ++place) {
      SCOPED_TRACE(place);
      Octets zone, attendu;
      std::vector<const DataBloc*> ordre;
      for (size_t k = 0; k < 6; ++k) {
        if (k == place) {
          zone += groupe;
          lu->AjouterBuffer(attendu);
          ordre.push_back(lu.get());
        } else {
          petit->AjouterBuffer(zone);
          petit->AjouterBuffer(attendu);
          ordre.push_back(petit.get());
        }
      }
      ExpecterZone(zone, attendu, ordre);
    }
  }
}
