// Listing the acts of a CCAM distribution file that the SRT reference does
// not know today: a fixture file of the three record kinds.
#include "acts/distribution_ccam.h"

#include "acts/tests/referentiel_test.h"

using namespace velorand;
using namespace velorand::acts;
using namespace velorand::acts::test;

namespace {

// A record of 80 characters: `debut` at position 1, each (position, text) placed.
std::string enregistrement(const char* genre, std::initializer_list<std::pair<int, std::string>> champs) {
  // Positions count from 1, as in a column layout, hence the minus one: a text placed at 8 starts
  // at index 7. A text must end by column 80, or the record grows longer.
  std::string l(80, ' ');
  // The kind must be exactly 7 characters, otherwise everything after it shifts by the difference.
  l.replace(0, 7, genre);
  for (const auto& [position, texte] : champs) l.replace(static_cast<size_t>(position - 1), texte.size(), texte);
  return l + "\r\n";
}
// Opens an act: the code takes columns 8 to 14 and the label starts at 21. The date and price
// records that follow belong to this act.
std::string acte(const std::string& code, const std::string& libelle) {
  return enregistrement("1010101", {{8, code}, {21, libelle}});
}
// Carries no act code, so its place in the file decides which act receives the regroupement code.
std::string date(const std::string& aaaammjj, const std::string& regroupement) {
  return enregistrement("2100101", {{8, aaaammjj}, {64, regroupement}});
}
// The euros fill columns 44 to 47 and the cents start at 48, so 0012 and 34 read as 12,34. More
// than four digits of euros would be overwritten by the cents.
std::string prix(const std::string& euros, const std::string& centimes) {
  return enregistrement("3100101", {{44, euros}, {48, centimes}});
}

// Loads the small reference, which knows AAAA001 but none of the other acts, and writes a
// distribution file mixing usable records with ones to skip. Records are tied to an act by order
// alone, so moving one in the file changes the expected results of several tests.
class Distribution : public AvecReferentielCCAM {
 protected:
  void SetUp() override {
    AvecReferentielCCAM::SetUp();
    Referentiel(kReferentielTest);
    fichier = ws_.path("cam0570.txt");
    // NEUF001 has two valid dates and two valid prices, to show which one is kept. NEUF002 gets
    // its unusable dates and prices first, to show that they do not block the later good ones. A
    // record of an unknown kind comes before AUTR003, which has neither date nor price.
    velorand::testing::writeFile(
        fichier,
        "Entête du fichier\r\n" + acte("NEUF001", "Premier acte nouveau") + date("20200101", "ADE") +
            date("20210101", "ADI") + prix("0012", "34") + prix("0099", "99") +
            // known to the reference: its records change nothing
            acte("AAAA001", "Acte connu") + date("20200101", "TDS") + prix("0001", "00") +
            acte("NEUF002", "Second ACTE nouveau") + date("99991231", "ADI") + date("2020AB01", "ADC") +
            date("20220101", "ADA") + prix("00x1", "00") + prix("", "") + prix("0005", "  ") +
            enregistrement("9999999", {{8, "AUTRE"}}) + acte("AUTR003", "Autre chose"));
  }
  std::string fichier;
};

TEST_F(Distribution, ListeLesActesInconnus) {
  QList<ActeDistribution> actes;
  QStringList progression;
  int changements = 0;
  SuiviDistribution suivi;
  suivi.progression = [&](const QString& t) { progression << t; };
  suivi.acte = [&](const QList<ActeDistribution>&, int) { ++changements; };
  ASSERT_TRUE(DET_AfficherTotauxListe(*ctx, QString::fromStdString(fichier), QString(), QString(), actes, suivi));
  // Four acts are read and three listed, AAAA001 being known to the reference.
  ASSERT_EQ(actes.size(), 3);
  EXPECT_EQ(actes[0].code, QStringLiteral("NEUF001"));
  EXPECT_EQ(actes[0].libelle, QStringLiteral("Premier acte nouveau"));
  // The first usable date decides, not the latest: ADE from 2020 stays although ADI follows with a
  // date in 2021.
  EXPECT_EQ(actes[0].regroupement, QStringLiteral("ADE"));
  EXPECT_EQ(actes[0].prix, QStringLiteral("12,34"));
  // A date of today or later, then one that is no date, are skipped; the second price too.
  EXPECT_EQ(actes[1].code, QStringLiteral("NEUF002"));
  EXPECT_EQ(actes[1].regroupement, QStringLiteral("ADA"));
  // The price with a letter and the empty one are passed over; 0005 with blank cents is accepted
  // and completed to 5,00.
  EXPECT_EQ(actes[1].prix, QStringLiteral("5,00"));
  EXPECT_EQ(actes[2].code, QStringLiteral("AUTR003"));
  EXPECT_EQ(actes[2].regroupement, QString());
  EXPECT_EQ(actes[2].prix, QString());
  // One text per act record, known acts included, giving acts listed over acts read. It is sent
  // before the current act is added, hence 0/1 for NEUF001, and AAAA001 raises just the second
  // number.
  EXPECT_EQ(progression, (QStringList{QStringLiteral("Au code NEUF001 0/1 lignes"), QStringLiteral("Au code AAAA001 1/2 lignes"),
                                      QStringLiteral("Au code NEUF002 1/3 lignes"), QStringLiteral("Au code AUTR003 2/4 lignes")}));
  // Adding an act, giving it its code and giving it its price each notify once: three for NEUF001,
  // three for NEUF002 and one for AUTR003. Skipped records notify nothing.
  EXPECT_EQ(changements, 3 + 3 + 1);
  EXPECT_TRUE(Boites().isEmpty());
}

TEST_F(Distribution, Filtres) {
  QList<ActeDistribution> actes;
  // The code filter ignores case and applies to the start of the code, so ne keeps NEUF001 and
  // NEUF002.
  ASSERT_TRUE(DET_AfficherTotauxListe(*ctx, QString::fromStdString(fichier), QStringLiteral("ne"), QString(), actes));
  EXPECT_EQ(actes.size(), 2);
  // A letter further inside the code does not count.
  ASSERT_TRUE(DET_AfficherTotauxListe(*ctx, QString::fromStdString(fichier), QStringLiteral("EU"), QString(), actes));
  // The list still held two acts from the previous call, so this also shows that each reading
  // starts by clearing it.
  EXPECT_TRUE(actes.isEmpty());
  // The label filter ignores case too, but matches anywhere: acte n is found inside both new
  // labels, one of them written in capitals.
  ASSERT_TRUE(DET_AfficherTotauxListe(*ctx, QString::fromStdString(fichier), QString(), QStringLiteral("acte n"), actes));
  ASSERT_EQ(actes.size(), 2);
  EXPECT_EQ(actes[1].code, QStringLiteral("NEUF002"));
}

TEST_F(Distribution, ArreterGardeCeQuiEstListe) {
  QList<ActeDistribution> actes;
  int lignes = 0;
  SuiviDistribution suivi;
  // Turns true at its eighth call, after NEUF001 is complete and before NEUF002 is reached.
  // Stopping is not a failure: the function still returns true with what it has listed.
  suivi.arret = [&] { return ++lignes > 7; };
  ASSERT_TRUE(DET_AfficherTotauxListe(*ctx, QString::fromStdString(fichier), QString(), QString(), actes, suivi));
  ASSERT_EQ(actes.size(), 1);
  EXPECT_EQ(actes[0].prix, QStringLiteral("12,34"));
}

TEST_F(Distribution, LesTranchesListentCeQueListeLaLectureEntiere) {
  QList<ActeDistribution> entier;
  ASSERT_TRUE(DET_AfficherTotauxListe(*ctx, QString::fromStdString(fichier), QString(), QString(), entier));
  // These sizes cut the file at different places, among them between an act and its own date or
  // price, so the current act has to survive from one call to the next.
  for (int tranche : {1, 2, 5}) {
    LectureDistribution l(*ctx, QString(), QString());
    ASSERT_TRUE(l.ouvrir(QString::fromStdString(fichier)));
    int tranches = 0;
    QList<int> changes;
    LectureDistribution::Etat e;
    do {
      e = l.lire(tranche);
      // Has to be read after each slice, since the value describes the slice just done.
      changes << l.premierChange();
    } while (e == LectureDistribution::Etat::EnCours && ++tranches < 100);
    ASSERT_EQ(e, LectureDistribution::Etat::Finie) << tranche;
    ASSERT_EQ(l.actes().size(), entier.size());
    for (int i = 0; i < entier.size(); ++i) {
      EXPECT_EQ(l.actes()[i].code, entier[i].code);
      EXPECT_EQ(l.actes()[i].regroupement, entier[i].regroupement) << tranche << " " << i;
      EXPECT_EQ(l.actes()[i].prix, entier[i].prix) << tranche << " " << i;
    }
    EXPECT_EQ(l.progression(), QStringLiteral("Au code AUTR003 2/4 lignes"));
    if (tranche == 1) { EXPECT_EQ(changes.value(1), 0); }  // the first act, listed on the second line
  }
}

TEST_F(Distribution, UneLigneTropLongueEstCoupeeEtLEnregistrementSuivantLu) {
  const std::string chemin = ws_.path("cam-long.txt");
  // The overlong line ends with the kind of an act record. If its remainder were read as a line of
  // its own, that ending could pass for a new act and take the 3,00 price away from LONG001.
  velorand::testing::writeFile(chemin, acte("LONG001", "Acte a la ligne longue") + std::string(20000, 'x') +
                                           "1010101\r\n" + prix("0003", "00") + acte("LONG002", "Suivant"));
  QList<ActeDistribution> actes;
  ASSERT_TRUE(DET_AfficherTotauxListe(*ctx, QString::fromStdString(chemin), QString(), QString(), actes));
  ASSERT_EQ(actes.size(), 2);
  EXPECT_EQ(actes[0].prix, QStringLiteral("3,00"));
  EXPECT_EQ(actes[1].code, QStringLiteral("LONG002"));
}

TEST_F(Distribution, FichierIllisible) {
  QList<ActeDistribution> actes{{QStringLiteral("X"), {}, {}, {}}};
  const QString absent = QString::fromStdString(ws_.path("cam-absent.txt"));
  EXPECT_FALSE(DET_AfficherTotauxListe(*ctx, absent, QString(), QString(), actes));
  const QStringList b = Boites();
  ASSERT_EQ(b.size(), 1);
  EXPECT_TRUE(b[0].contains(absent)) << b[0].toStdString();
  // A folder cannot be read as a file either, and it gets its own box; the first one was already
  // taken out by the call above.
  EXPECT_FALSE(DET_AfficherTotauxListe(*ctx, QString::fromStdString(ws_.root()), QString(), QString(), actes));
  EXPECT_EQ(Boites().size(), 1);
}

}  // namespace
