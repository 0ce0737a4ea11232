// The Vitale beneficiary key file: sections, hexadecimal values, naming.
#include "data/tests/carte_test.h"

#include "cards/cle_vitale.h"
#include "velorand_testing.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::cards;
using namespace velorand::data;
using namespace velorand::data::test;

TEST(CleVitale, Encodages) {
  EXPECT_EQ(EncoderHexa(QStringLiteral("abc")), QStringLiteral("616263"));
  // One character gives one Latin-1 byte in capital hexadecimal; UTF-8 would give two bytes for
  // this letter.
  EXPECT_EQ(EncoderHexa(QStringLiteral("é")), QStringLiteral("E9"));
  EXPECT_EQ(EncoderHexa(QString()), QString());
  EXPECT_EQ(DateAvecTirets(QStringLiteral("20200101")), QStringLiteral("2020-01-01"));
  // Only the first eight digits make the date, so the trailing time is dropped; a text too short
  // for a date, such as 2020 below, comes back as it was.
  EXPECT_EQ(DateAvecTirets(QStringLiteral("202001010000")), QStringLiteral("2020-01-01"));
  EXPECT_EQ(DateAvecTirets(QString()), QString());
  EXPECT_EQ(DateAvecTirets(QStringLiteral("2020")), QStringLiteral("2020"));
}

// Beneficiary 1 is the insured and needs one line section; beneficiary 2 gets a section of his own
// followed by the insured's, and rowcount follows the number of sections.
TEST(CleVitale, AssureUneSectionEnfantDeux) {
  const CarteVitale carte = carteFamille();
  const QString assure = QString::fromLatin1(ContenuCleVitale(carte, 1, QStringLiteral("99999997")));
  EXPECT_TRUE(assure.startsWith(QStringLiteral("[line-1]\r\nc_lu=1\r\n")));
  // Names are written in hexadecimal: 44 45 4D 4F 46 41 4D 49 4C 4C 45 reads DEMOFAMILLE. Dates
  // and the quality code stay in clear.
  EXPECT_TRUE(assure.contains(QStringLiteral("c_id_nomusuel=44454D4F46414D494C4C45\r\n")));
  EXPECT_TRUE(assure.contains(QStringLiteral("c_id_datenaissance=1985-03-15\r\n")));
  EXPECT_TRUE(assure.contains(QStringLiteral("c_ro_qualite=30\r\n")));
  EXPECT_TRUE(assure.contains(QStringLiteral("c_id_nircertifie=")));
  // The mutuelle's number is encoded too: 39 39 39 39 30 30 30 31 is 99990001, while its period
  // below is copied in clear with its time digits.
  EXPECT_TRUE(assure.contains(QStringLiteral("c_rc_nioamc=3939393930303031\r\n")));
  EXPECT_TRUE(assure.contains(QStringLiteral("c_rc_periodesmutuelle=202001010000\r\n")));
  EXPECT_TRUE(assure.contains(QStringLiteral("[dw]\r\nrowcount=1\r\n")));
  EXPECT_FALSE(assure.contains(QStringLiteral("[line-2]")));
  // The closing keys join line section 1, which the file keeps before [dw].
  EXPECT_LT(assure.indexOf(QStringLiteral("c_carte_finvalidite=2035-12-31\r\n")), assure.indexOf(QStringLiteral("[dw]")));
  EXPECT_TRUE(assure.endsWith(QStringLiteral("[dw]\r\nrowcount=1\r\n")));

  const QString enfant = QString::fromLatin1(ContenuCleVitale(carte, 2, QStringLiteral("99999997")));
  EXPECT_TRUE(enfant.startsWith(QStringLiteral("[line-1]\r\nc_lu=0\r\n")));
  EXPECT_FALSE(enfant.contains(QStringLiteral("c_id_nircertifie")));
  EXPECT_TRUE(enfant.contains(QStringLiteral("c_ro_qualite=36\r\n")));
  const int l2 = enfant.indexOf(QStringLiteral("[line-2]\r\nc_lu=0\r\n"));
  // Stops here if the section is missing, because mid() below would otherwise search from a wrong
  // position.
  ASSERT_GT(l2, 0);
  EXPECT_LT(l2, enfant.indexOf(QStringLiteral("[dw]\r\nrowcount=2\r\n")));
  // The search starts at the second section, so a first name found in the child's own section
  // cannot satisfy it.
  EXPECT_TRUE(enfant.mid(l2).contains(QStringLiteral("c_id_prenomusuel=456D6D61\r\n")));  // Emma, the insured
}

TEST(CleVitale, CMU) {
  CarteVitale carte = carteFamille();
  // The mutuelle now bears the number given as third argument, which moves it from the c_rc_ keys
  // to the c_cmu_ ones.
  carte.benef[0].mutuelles[0][0] = QStringLiteral("99999997");
  const QString t = QString::fromLatin1(ContenuCleVitale(carte, 1, QStringLiteral("99999997")));
  EXPECT_TRUE(t.contains(QStringLiteral("c_cmu_typecmu=3939393939393937\r\nc_cmu_debut=2020-01-01\r\nc_cmu_fin=2035-12-31\r\n")));
  EXPECT_FALSE(t.contains(QStringLiteral("c_rc_nioamc")));
}

TEST(CleVitale, NomHorodateEtCompteurSansEcraser) {
  velorand::testing::TempWorkspace ws;
  ReglagesCleVitale r;
  r.dossiertemp = QString::fromStdString(ws.path("temp"));
  r.dossier = QString::fromStdString(ws.path("sortie"));
  // The export does not create the final folder, as the last case shows, so the test has to.
  QDir().mkpath(r.dossier);
  // A fixed time with one-digit parts shows the zero padding: 4 March 2011 at 9:05:07 becomes
  // 20110304090507.
  const QDateTime t(QDate(2011, 3, 4), QTime(9, 5, 7));
  const CarteVitale carte = carteFamille();
  const QString premier = ExporterDonneesVitale(carte, 1, r, t);
  const QString second = ExporterDonneesVitale(carte, 2, r, t);
  // Same beneficiary and same second as the first export, so only the counter can tell them apart
  // and it moves to 002. Beneficiary 2 kept 001 because his rank already changes the name.
  const QString troisieme = ExporterDonneesVitale(carte, 1, r, t);
  EXPECT_EQ(QFileInfo(premier).fileName(), QStringLiteral("sv-B01-20110304090507-001.txt"));
  EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("sv-B02-20110304090507-001.txt"));
  EXPECT_EQ(QFileInfo(troisieme).fileName(), QStringLiteral("sv-B01-20110304090507-002.txt"));
  EXPECT_EQ(velorand::testing::readFile(premier.toStdString()),
            ContenuCleVitale(carte, 1, r.numcontratcmu).toStdString());
  // A successful export leaves nothing behind in the temporary folder.
  EXPECT_TRUE(QDir(r.dossiertemp).entryList(QDir::Files).isEmpty());
  // A missing final folder: nothing placed, the temporary file stays.
  r.dossier = QString::fromStdString(ws.path("absent"));
  EXPECT_TRUE(ExporterDonneesVitale(carte, 1, r, t).isEmpty());
  EXPECT_EQ(QDir(r.dossiertemp).entryList(QDir::Files).size(), 1);
}
