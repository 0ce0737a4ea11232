// The FC records, the MIF file and the text file of the report: their
// records and lines from given groups, their names, and the exports through
// the stand-ins with what they say.
#include "velorand_dossiers.h"
#include "poste_sesam.h"

#include "settings/exports_configuration.h"

#include <QFile>

using namespace velorand;
using namespace velorand::settings;
using namespace velorand::settings::test;

namespace {

// Builds a reader group as the decoder receives it. nbchamps is taken from the list itself, so the
// declared count and the fields agree; a group is made too short simply by passing fewer fields.
SSVbloc groupe(int32_t type, const QList<QByteArray>& champs) {
  SSVbloc g;
  g.typegroupe = type;
  g.champ = champs;
  g.nbchamps = static_cast<int32_t>(champs.size());
  return g;
}

// Gives a decoded configuration from three fields in group 60 and seven in group 61, varying only
// what the tests look at. The optional is dereferenced at once, so this is only for groups that
// decode; the too-short cases call DecoderConfiguration themselves.
ConfigurationLecteur configuration(const QByteArray& os = "7", const QByteArray& nombre = "1",
                                   const QByteArray& logiciel = "ei SESAM", const QByteArray& fabricant = "FABRICANT") {
  return *DecoderConfiguration(groupe(60, {"0540", "0300", "0110"}),
                               groupe(61, {fabricant, "ABC", "SN123", os, nombre, logiciel, "0302"}));
}

// Gives the raw bytes, so line ends and encoding can be compared. A file that cannot be opened
// reads as "#absent", which keeps it distinct from an empty one.
QByteArray lire(const QString& chemin) {
  QFile f(chemin);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("#absent");
}

TEST(ConfigurationExports, EnregistrementsFC) {
  const QStringList fc = EnregistrementsFC(configuration(), QDate(2009, 2, 5));
  ASSERT_EQ(fc.size(), 4);
  EXPECT_EQ(fc[0], QStringLiteral("FC00000002009020501.01"));
  // The four-digit versions gain a dot: "0540", "0300" and "0110" come out as 05.40, 03.00 and
  // 01.10.
  EXPECT_EQ(fc[1], QStringLiteral("FC1VLRX7K3156080705.4003.0001.1000000001"));
  // Fixed columns: the maker from 3 over 15, the type from 18 over 30, the system from 48 over 2,
  // the software from 50 over 30, its version from 80 over 5, then eight digits, 93 characters in
  // all. The serial number SN123 does not appear.
  EXPECT_EQ(fc[2], QStringLiteral("FC2FABRICANT      ABC                           7 ei SESAM                      03.0200000001"));
  EXPECT_EQ(fc[3], QStringLiteral("FC90004000100010000"));
  // The lengths whatever the values; the software fields blank unless the rule holds.
  struct Cas {
    QByteArray nombre, logiciel, fabricant;
    bool logicielEcrit;
  };
  // The software is written for counts 1 and 2 with a name beginning with EI in either case. It
  // stays blank for a count of 0 or an empty one, and for XEI, where the letters do not come
  // first.
  const Cas cas[] = {{"1", "ei SESAM", "F", true},
                     {"2", "EIX", "UN FABRICANT TRES LONG", true},
                     {"0", "EI", "F", false},
                     {"", "EI", "F", false},
                     {"3", "XEI", "F", false}};
  for (const Cas& c : cas) {
    const QStringList r = EnregistrementsFC(configuration("07", c.nombre, c.logiciel, c.fabricant), QDate(2026, 12, 15));
    EXPECT_EQ(r[0].size(), 22);
    EXPECT_EQ(r[1].size(), 40);
    // Fatal, unlike its neighbours, because the column checks below mean nothing if the record has
    // another length.
    ASSERT_EQ(r[2].size(), 93) << c.logiciel.toStdString();
    EXPECT_EQ(r[3].size(), 19);
    // A long maker name is cut and a short one padded: "UN FABRICANT TRES LONG" leaves "UN
    // FABRICANT TR", and "F" is followed by 14 spaces.
    EXPECT_EQ(r[2].mid(3, 15), QString::fromLatin1(c.fabricant).left(15).leftJustified(15));
    EXPECT_EQ(r[2].mid(50, 30).trimmed().isEmpty(), !c.logicielEcrit) << c.logiciel.toStdString();
    // A blank version still takes its five columns, so the digits after it do not move.
    EXPECT_EQ(r[2].mid(80, 5), c.logicielEcrit ? QStringLiteral("03.02") : QStringLiteral("     "));
  }
  // Groups too short: nothing.
  EXPECT_FALSE(DecoderConfiguration(groupe(60, {"0540", "0300"}), groupe(61, {"F", "T", "S", "7", "1", "EI", "0302"})));
  // Group 60 is complete here and group 61 lacks its seventh field, the software version; either
  // group being short is enough to refuse both.
  EXPECT_FALSE(DecoderConfiguration(groupe(60, {"0540", "0300", "0110"}), groupe(61, {"F", "T", "S", "7", "1", "EI"})));
}

TEST(ConfigurationExports, LignesMIF) {
  // The date and time are passed in, so the result is fixed and can be compared with a stored
  // file.
  const std::optional<QStringList> l = LignesMIF(configuration(), QDateTime(QDate(2009, 2, 5), QTime(14, 7)));
  ASSERT_TRUE(l);
  ASSERT_EQ(l->size(), 200);
  EXPECT_EQ(l->last(), QStringLiteral("End Component"));
  EXPECT_EQ(l->at(198), QString());
  // Year, month, day, hour and minute run together: 5 February 2009 at 14:07 gives 200902051407.
  EXPECT_TRUE(l->contains(QStringLiteral("Value = \"200902051407\"")));
  EXPECT_TRUE(l->contains(QStringLiteral("{2,\"03.00\"}")));
  // Text is padded inside its quotes, to 15, 30 and 20 characters, while the system "7" becomes
  // the two-digit number 07.
  EXPECT_TRUE(l->contains(QStringLiteral("{\"FABRICANT      \",\"ABC                           \", \"SN123               \",01,07}")));
  EXPECT_TRUE(l->contains(QStringLiteral("{01,\"ei SESAM                      \",\"03.02\"}")));
  const QStringList douze = *LignesMIF(configuration("12", "0"), QDateTime(QDate(2009, 2, 5), QTime(14, 7)));
  // A two-digit system is kept as it is, and one line only carries it.
  EXPECT_TRUE(douze.filter(QStringLiteral("\",01,12}")).size() == 1);
  // With a count of 0 the software entry is still present, its quoted values being blanks of the
  // usual widths, so the number of lines does not depend on it.
  EXPECT_TRUE(douze.contains(QStringLiteral("{01,\"                              \",\"     \"}")));
  // A system that is not a number gives no lines at all rather than a partial file; the time plays
  // no part in that.
  EXPECT_FALSE(LignesMIF(configuration("LINUX"), QDateTime::currentDateTime()));
  // The whole file, reviewed once.
  QFile f(QString::fromStdString(velorand::testing::dossierSource() + "/app/settings/tests/donnees/configuration.mif"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // join puts line feeds only between lines, so the last one is added by hand. The stored file is
  // UTF-8 with plain line feeds, unlike the exported one.
  EXPECT_EQ(l->join(u'\n') + u'\n', QString::fromUtf8(f.readAll()));
}

TEST(ConfigurationExports, NomDuFichierMIF) {
  velorand::testing::TempWorkspace ws;
  const QString dossier = QString::fromStdString(ws.root());
  // The name is SV, the year on two digits, the day of the year on three and a letter: 5 February
  // is day 31 + 5 = 36, hence 09036.
  EXPECT_EQ(NomFichierMIF(QDate(2009, 2, 5), dossier), QStringLiteral("SV09036A.MIF"));
  velorand::testing::writeFile(ws.path("SV09036A.MIF"), "x");
  velorand::testing::writeFile(ws.path("SV09036B.MIF"), "x");
  // A and B are taken, so the next free letter is C.
  EXPECT_EQ(NomFichierMIF(QDate(2009, 2, 5), dossier), QStringLiteral("SV09036C.MIF"));
  // 2008 is a leap year, so its last day is 366. The files of day 09036 do not move the letter of
  // another day.
  EXPECT_EQ(NomFichierMIF(QDate(2008, 12, 31), dossier), QStringLiteral("SV08366A.MIF"));
  EXPECT_EQ(NomFichierMIF(QDate(2009, 1, 1), dossier), QStringLiteral("SV09001A.MIF"));
  // Once all 26 letters are taken the name falls back to A, a file that already exists.
  for (char c = 'A'; c <= 'Z'; ++c) velorand::testing::writeFile(ws.path(std::string("SV09036") + c + ".MIF"), "x");
  EXPECT_EQ(NomFichierMIF(QDate(2009, 2, 5), dossier), QStringLiteral("SV09036A.MIF"));
}

using Exports = PosteSesam;

TEST_F(Exports, ParLeLecteurDeDemonstration) {
  const QString fc = racine() + QStringLiteral("/VLconfig.txt");
  ASSERT_TRUE(ExporteConfigurationTexte(ctx, fc));
  const QByteArray octets = lire(fc);
  const QList<QByteArray> lignes = octets.split('\n');
  // Four records, each ended by CRLF: splitting on the line feed leaves a fifth, empty piece, and
  // each record keeps its carriage return.
  ASSERT_EQ(lignes.size(), 5);
  EXPECT_TRUE(octets.endsWith("\r\n"));
  EXPECT_EQ(lignes[1], QByteArray("FC1VLRX7K3156080705.5003.4003.3000000001\r"));
  EXPECT_EQ(lignes[2], QByteArray("FC2VELORAND       LECTEUR DEMO                  00                                   "
                                  "00000001\r"));
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte,
            QStringLiteral("La configuration de ce poste a été enregistrée au format 01.01 dans le fichier ") + fc +
                QLatin1Char('.'));
  const QString mif = racine() + QStringLiteral("/SV.MIF");
  ASSERT_TRUE(ExporteConfigurationMIF(ctx, mif));
  const QByteArray m = lire(mif);
  // One CRLF for each of the 200 lines, the last included.
  EXPECT_EQ(m.count("\r\n"), 200);
  EXPECT_TRUE(m.contains("implant\xe9 sur le poste"));  // Windows-1252
  EXPECT_TRUE(m.endsWith("\r\n\r\nEnd Component\r\n"));
  EXPECT_EQ(boites.questions().back().texte,
            QStringLiteral("La configuration de ce poste a été enregistrée au format MIF version 02.00 dans le fichier ") +
                mif + QLatin1Char('.'));
}

TEST_F(Exports, LecteurMuetOuFichierImpossible) {
  const QString fc = racine() + QStringLiteral("/VLconfig.txt");
  // Earlier content shows whether a failed export touches the file already there.
  velorand::testing::writeFile(fc.toStdString(), "ancien");
  ASSERT_EQ(velorand::testing::lecteurDemo({"forcer", "SSV_LireConfig", "F001"}), 0);
  EXPECT_FALSE(ExporteConfigurationTexte(ctx, fc));
  EXPECT_FALSE(ExporteConfigurationMIF(ctx, racine() + QStringLiteral("/SV.MIF")));
  // Each of the two exports reports the failure, once.
  ASSERT_EQ(boites.questions().size(), 2u);
  EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("Impossible d'accéder au lecteur SESAM-Vitale :\r\n"
                                                        "Le fichier de configuration n'a pas été généré..."));
  EXPECT_EQ(boites.questions()[0].icone, Dialogues::Icone::Exclamation);
  // The reader is asked before the file is opened for writing, so the old content survives.
  EXPECT_EQ(lire(fc), QByteArray("ancien"));
  EXPECT_FALSE(QFile::exists(racine() + QStringLiteral("/SV.MIF")));
  // A folder that does not exist: said, nothing written.
  ASSERT_EQ(velorand::testing::lecteurDemo({"oublier", "SSV_LireConfig"}), 0);
  const QString ailleurs = racine() + QStringLiteral("/absent/VLconfig.txt");
  EXPECT_FALSE(ExporteConfigurationTexte(ctx, ailleurs));
  EXPECT_TRUE(boites.questions().back().texte.startsWith(QStringLiteral("Le fichier ") + ailleurs)) << boites.questions().back().texte.toStdString();
  EXPECT_FALSE(QFile::exists(ailleurs));
}

TEST_F(Exports, FichierTexteDeLaListe) {
  const QString chemin = racine() + QStringLiteral("/ConfigVelorand.txt");
  ASSERT_TRUE(EnregistrerListeConfiguration(ctx, chemin, {QStringLiteral("[SYS] Dossier : é"), QString()}));
  // Each line given, even an empty one, ends with CRLF, and the approval number line is added
  // after them. The é is written as the single byte E9.
  EXPECT_EQ(lire(chemin), QByteArray("[SYS] Dossier : \xe9\r\n\r\n[SYS] Num\xe9ro d'agr\xe9ment du logiciel : VLRX7K315608\r\n"));
  ASSERT_TRUE(EnregistrerListeConfiguration(ctx, chemin, {}));
  // An empty list still gives the approval line, and the file is replaced, not appended to.
  EXPECT_EQ(lire(chemin), QByteArray("[SYS] Num\xe9ro d'agr\xe9ment du logiciel : VLRX7K315608\r\n"));
  EXPECT_EQ(boites.questions().back().texte,
            QStringLiteral("La configuration de ce poste a été enregistrée au format texte dans le fichier ") + chemin +
                QLatin1Char('.'));
}

}  // namespace
