// test-servers: postgres
// Codes and act prices of the current practitioner's situation, the care
// sheet's pick lists and additions, the print settings of the options dialog.
#include "bases_test.h"
#include "praticien_test.h"

#include "data/codes_praticien.h"
#include "velorand/ini.h"

using namespace velorand;
using namespace velorand::data;
using namespace velorand::data::test;

// The card is one object changed in place: each pass overwrites field 13 of situation 1, the
// situation the later reads go through. An empty or unlisted code such as 99 falls back to type 1,
// and passing true gives 0 whatever the speciality.
TEST(CodesPraticien, TypePSTarifParSpecialite) {
  const std::pair<const char*, const char*> cas[] = {
      {"01", "1"}, {"1", "1"}, {"50", "2"}, {"39", "3"}, {"40", "3"}, {"19", "4"}, {"36", "4"}, {"21", "5"},
      {"24", "6"}, {"26", "7"}, {"27", "8"}, {"28", "9"}, {"29", "9"}, {"", "1"}, {"99", "1"}};
  DonneesCPS carte = cpsMedecin();
  for (const auto& [specialite, type] : cas) {
    changerChamp(carte, 1, 13, QString::fromUtf8(specialite));
    EXPECT_EQ(TypePSTarif(carte, false), QString::fromUtf8(type)) << specialite;
    EXPECT_EQ(TypePSTarif(carte, true), QStringLiteral("0")) << specialite;
  }
  changerChamp(carte, 1, 13, QStringLiteral("1"));
  // A one-digit code is padded to two, 1 giving 01, but an empty field stays empty and does not
  // become 00.
  EXPECT_EQ(CodeSpecialitePS(carte), QStringLiteral("01"));
  changerChamp(carte, 1, 13, QString());
  EXPECT_EQ(CodeSpecialitePS(carte), QString());
  // Without a current situation this function throws, whereas champSituation answers an empty text
  // for the same card.
  carte.situec = 0;
  EXPECT_THROW(CodeSpecialitePS(carte), Erreur);
}

// Every rule reads the situation's codes through one accessor: trimmed,
// Windows-1252, empty without a billing situation or such a field.
TEST(CodesPraticien, ChampDeLaSituationCourante) {
  DonneesCPS carte = cpsMedecin();
  changerChamp(carte, 1, 13, QStringLiteral(" 01 "));
  EXPECT_EQ(carte.champSituation(13), QStringLiteral("01"));
  // The bytes are assigned directly, because the decoding is what is tested: 0xE9 is é in
  // Windows-1252, and followed by t it is not valid UTF-8.
  carte.situcps[1].champ[8] = QByteArray("Cr\xe9teil");
  EXPECT_EQ(carte.champSituation(8), QStringLiteral("Créteil"));
  EXPECT_EQ(carte.champSituation(-1), QString());
  // The size itself is the first index past the end, so this catches a bound check that is off by
  // one.
  EXPECT_EQ(carte.champSituation(static_cast<int>(carte.situcps[1].champ.size())), QString());
  for (const qint16 situation : {0, -1, 6}) {
    carte.situec = situation;
    EXPECT_EQ(carte.champSituation(13), QString()) << situation;
  }
}

class Tarifs : public ::testing::TestWithParam<Moteur> {};

TEST_P(Tarifs, PrixPrestationPrendLeTarifValideALaDateDeLActePuisToutProfil) {
  BasesDeTest b(GetParam());
  // Inserts one price row. The profile is speciality, zone and convention together, and an invalid
  // QDate as end leaves the price open-ended.
  auto tarif = [&](int specia, int zone, int convention, const char* acte, double prix, QDate debut, QDate fin) {
    b->executer(QStringLiteral("insert into prixprestE (specia, Prestation, zonetarif, convention, prixconv, debutvalid, finvalid) "
                               "values (?, ?, ?, ?, ?, ?, ?)"),
                {specia, QString::fromUtf8(acte), zone, convention, prix, b->valeurDate(debut), b->valeurDate(fin)});
  };
  // The first two periods touch without overlapping, 2023-12-31 then 2024-01-01, so a date matches
  // at most one row for this act.
  tarif(1, 24, 1, "TSTA", 23.0, QDate(2020, 1, 1), QDate(2023, 12, 31));
  tarif(1, 24, 1, "TSTA", 25.0, QDate(2024, 1, 1), QDate());
  tarif(1, 24, 1, "TSTA", 30.0, QDate(2030, 1, 1), QDate());  // not started yet
  // As a double, 1.005 is slightly below its decimal value and times 100 gives 100.4999..., which
  // plain rounding would turn into 100. The expected 101 requires rounding on the decimal value.
  tarif(1, 24, 1, "TSTR", 1.005, QDate(2020, 1, 1), QDate());
  tarif(5, 24, 1, "TSTB", 40.0, QDate(2020, 1, 1), QDate());  // another profile only
  const DonneesCPS carte = cpsMedecin();  // speciality 01, zone 24, convention 1
  const QString s = QStringLiteral("E");
  // Prices come back as text in hundredths: 23.0 is read as 2300.
  EXPECT_EQ(PrixPrestation(*b, carte, s, QStringLiteral("TSTA"), QStringLiteral("-"), QDate(2022, 6, 1)), QStringLiteral("2300"));
  // The last day of validity still belongs to the period.
  EXPECT_EQ(PrixPrestation(*b, carte, s, QStringLiteral("TSTA"), QStringLiteral("-"), QDate(2023, 12, 31)), QStringLiteral("2300"));
  EXPECT_EQ(PrixPrestation(*b, carte, s, QStringLiteral("TSTA"), QStringLiteral("-"), QDate(2026, 6, 1)), QStringLiteral("2500"));
  // This date precedes every TSTA row, so neither the profile nor the any-profile search finds a
  // price and the caller's default is returned.
  EXPECT_EQ(PrixPrestation(*b, carte, s, QStringLiteral("tsta"), QStringLiteral("-"), QDate(2019, 6, 1)), QStringLiteral("-"));
  EXPECT_EQ(PrixPrestation(*b, carte, s, QStringLiteral("TSTR"), QStringLiteral("-"), QDate(2026, 6, 1)), QStringLiteral("101"));
  // Not priced for this profile: the act's price for any profile.
  EXPECT_EQ(PrixPrestation(*b, carte, s, QStringLiteral("TSTB"), QStringLiteral("-"), QDate(2026, 6, 1)), QStringLiteral("4000"));
  // The any-profile search respects the validity dates too: the row starts in 2020, so 2019 gets
  // the default.
  EXPECT_EQ(PrixPrestation(*b, carte, s, QStringLiteral("TSTB"), QStringLiteral("-"), QDate(2019, 6, 1)), QStringLiteral("-"));
  // A quote in the act code must reach the engine as data: the result is the default, not an SQL
  // error.
  EXPECT_EQ(PrixPrestation(*b, carte, s, QStringLiteral("T'X"), QStringLiteral("0"), QDate(2026, 6, 1)), QStringLiteral("0"));
  // The suffix comes from the settings and names a table: nothing else gets through.
  EXPECT_THROW(PrixPrestation(*b, carte, QStringLiteral("E where 1=1 --"), QStringLiteral("TSTA"), {}, QDate(2026, 6, 1)), Erreur);
  DonneesCPS vide = carte;
  // An incomplete profile throws; it does not fall through to the any-profile price or to the
  // default.
  changerChamp(vide, 1, 14, QString());
  EXPECT_THROW(PrixPrestation(*b, vide, s, QStringLiteral("TSTA"), {}, QDate(2026, 6, 1)), Erreur);
}

TEST_P(Tarifs, BanquesEtPrescripteursTapesSurLaFeuilleDeSoins) {
  BasesDeTest b(GetParam());
  const QString ini = QString::fromStdString(b.espace().path("etc/vlsoin.ini"));
  // The name is trimmed and its apostrophe becomes a space before storage, so the second call,
  // typed without the outer spaces, finds the same bank and adds nothing.
  EXPECT_EQ(AjouteBanque(*b, QStringLiteral("  Caisse d'Epargne ")), QStringList{QStringLiteral("Caisse d Epargne")});
  EXPECT_EQ(AjouteBanque(*b, QStringLiteral("Caisse d'Epargne")).size(), 1);
  AjouteBanque(*b, QStringLiteral("Banque Demo"));
  // The list is sorted by name: the bank added last comes first.
  EXPECT_EQ(ChargeListeBanques(*b, ini), (QStringList{QStringLiteral("Banque Demo"), QStringLiteral("Caisse d Epargne")}));
  velorand::testing::writeFile(ini.toStdString(), "[general]\nlienlb2035=1\n");
  // With lienlb2035=1 the callback's list replaces the table's banks; the two are not merged.
  EXPECT_EQ(ChargeListeBanques(*b, ini, [] { return QStringList{QStringLiteral("BQE COMPTA")}; }),
            QStringList{QStringLiteral("BQE COMPTA")});

  // Counted beforehand so that rows already in the base do not matter. Three calls add two rows: a
  // null and an empty number are the same prescriber, while 123 456 makes another one.
  const qint64 avant = compter(*b, QStringLiteral("select count(*) from prescripteur"));
  auto liste = AjoutePrescripteur(*b, QStringLiteral("Dr O'Neil"), QString());
  liste = AjoutePrescripteur(*b, QStringLiteral("Dr O'Neil"), QStringLiteral(""));
  liste = AjoutePrescripteur(*b, QStringLiteral("Dr O'Neil"), QStringLiteral("123 456"));
  EXPECT_EQ(compter(*b, QStringLiteral("select count(*) from prescripteur")), avant + 2);
  EXPECT_TRUE(liste.contains(ElementListe{QStringLiteral("Dr O Neil"), 0}));
  // Spaces are dropped from the number, 123 456 giving 123456; a missing number is listed as 0.
  EXPECT_TRUE(liste.contains(ElementListe{QStringLiteral("Dr O Neil"), 123456}));

  EXPECT_EQ(LibelleSpecialite(*b, 1), QStringLiteral("Médecine générale"));
  EXPECT_EQ(LibelleSpecialite(*b, 9999), QString());
  EXPECT_FALSE(ChargeListesSpecialites(*b).specialites.isEmpty());
}

TEST(OptionsImpression, EcritesDansLesDeuxSectionsDeMiseEnPage) {
  velorand::testing::TempWorkspace ws;
  const std::string ini = ws.path("etc/velorand.ini");
  velorand::testing::writeFile(ini, "[recto]\npolice=Arial\n");
  OptionsImpression o;
  // The recto mixes valid and unusable entries: a margin that is not a number, an empty font with
  // bold set, and a size followed by its unit.
  o.recto = {false, QStringLiteral("12,5"), QStringLiteral("abc"), QString(), true, QStringLiteral("10 pt")};
  o.verso = {true, QStringLiteral("12345"), QStringLiteral("7"), QStringLiteral("Courier"), true, QString()};
  o.msgpage = true;
  SauveOptionsImpression(o, QString::fromStdString(ini), QStringLiteral("recto"), QStringLiteral("verso"));
  using velorand::ini::readString;
  EXPECT_EQ(readString(ini, "recto", "orientation", ""), "2");
  EXPECT_EQ(readString(ini, "recto", "margeh", ""), "12,5");
  // Reading with - as default shows that the key is absent: abc was not written at all.
  EXPECT_EQ(readString(ini, "recto", "margeg", "-"), "-");
  // An empty font leaves the existing Arial in place, and the bold flag alone adds no gras to it.
  EXPECT_EQ(readString(ini, "recto", "police", ""), "Arial");
  EXPECT_EQ(readString(ini, "recto", "taille", ""), "10");
  EXPECT_EQ(readString(ini, "verso", "orientation", ""), "1");
  // The margin is cut to four characters, 12345 giving 1234, while 12,5 fits whole.
  EXPECT_EQ(readString(ini, "verso", "margeh", ""), "1234");
  EXPECT_EQ(readString(ini, "verso", "police", ""), "Courier gras");
  EXPECT_EQ(readString(ini, "verso", "msgpage", ""), "1");
}

// Each Tarifs test runs once per engine, so its SQL has to work on both SQLite and PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Moteurs, Tarifs, ::testing::Values(Moteur::SQLite, Moteur::PostgreSQL), nomMoteur);
