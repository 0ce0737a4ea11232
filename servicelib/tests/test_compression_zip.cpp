// The two zip exports, checked with unzip.

#include <gtest/gtest.h>

#include <filesystem>

#include "espace_orvosv.h"
#include "orvosv_chargement.h"
#include "velorand_lancer.h"

using velorand::testing::readFile;
using velorand::testing::writeFile;

class CompressionZip : public EspaceOrvosv {};

TEST_F(CompressionZip, LArchiveDUnFichierRevientEntiere) {
  std::string octets;
  for (unsigned i = 0; i < 300000; ++i) octets += static_cast<char>((i * 7919u) % 251u);
  const std::string source = ws_.path("lots/LOT001.bin"), zip = ws_.path("lot.zip"), retour = ws_.path("retour.bin");
  writeFile(source, octets);
  ASSERT_EQ(ORVOSV(ORVOSV_ZLIB_Compresser_ZIP)(source.c_str(), zip.c_str()), 0);
  EXPECT_EQ(velorand::testing::lancer("/usr/bin/unzip", {"-tqq", zip}), 0);
  // The one entry, under the source's own name (unzip fails when no entry matches).
  EXPECT_EQ(velorand::testing::lancer("/usr/bin/unzip", {"-qq", "-o", zip, "LOT001.bin", "-d", ws_.path("x")}), 0);
  EXPECT_EQ(readFile(ws_.path("x/LOT001.bin")), octets);
  ASSERT_EQ(ORVOSV(ORVOSV_ZLIB_Decompresser_ZIP)(zip.c_str(), retour.c_str()), 0);
  EXPECT_EQ(readFile(retour), octets);
}

TEST_F(CompressionZip, UnFichierVideDonneUneEntreeVide) {
  const std::string source = ws_.path("vide"), zip = ws_.path("vide.zip"), retour = ws_.path("retour");
  writeFile(source, "");
  ASSERT_EQ(ORVOSV(ORVOSV_ZLIB_Compresser_ZIP)(source.c_str(), zip.c_str()), 0);
  EXPECT_EQ(velorand::testing::lancer("/usr/bin/unzip", {"-tqq", zip}), 0);
  ASSERT_EQ(ORVOSV(ORVOSV_ZLIB_Decompresser_ZIP)(zip.c_str(), retour.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(retour));
  EXPECT_EQ(readFile(retour), "");
}

TEST_F(CompressionZip, LesEchecsSontSignalesEtNeRemplacentRien) {
  const std::string zip = ws_.path("ancien.zip"), destination = ws_.path("dest");
  writeFile(zip, "ancien contenu");
  // A missing source leaves the old archive as it was.
  EXPECT_EQ(ORVOSV(ORVOSV_ZLIB_Compresser_ZIP)(ws_.path("absent").c_str(), zip.c_str()), -10);
  EXPECT_EQ(readFile(zip), "ancien contenu");
  // What is no archive gives -11 and no destination file.
  EXPECT_EQ(ORVOSV(ORVOSV_ZLIB_Decompresser_ZIP)(zip.c_str(), destination.c_str()), -11);
  EXPECT_FALSE(std::filesystem::exists(destination));
  // A damaged archive (a byte of its data changed) fails its check.
  const std::string source = ws_.path("src"), bon = ws_.path("bon.zip");
  writeFile(source, std::string(5000, 'a') + "fin");
  ASSERT_EQ(ORVOSV(ORVOSV_ZLIB_Compresser_ZIP)(source.c_str(), bon.c_str()), 0);
  std::string z = readFile(bon);
  z[40] = static_cast<char>(z[40] ^ 0x55);
  writeFile(bon, z);
  EXPECT_EQ(ORVOSV(ORVOSV_ZLIB_Decompresser_ZIP)(bon.c_str(), destination.c_str()), -11);
  EXPECT_FALSE(std::filesystem::exists(destination));
}

// Windows-style paths follow the same rule as in every other export.
TEST_F(CompressionZip, LesCheminsWindowsSontRamenesDansLEspaceDeTravail) {
  writeFile(ws_.path("lots/LOT002"), "contenu du lot");
  ASSERT_EQ(ORVOSV(ORVOSV_ZLIB_Compresser_ZIP)("C:\\lots\\LOT002", "C:\\lots\\LOT002.zip"), 0);
  EXPECT_TRUE(std::filesystem::exists(ws_.path("lots/LOT002.zip")));
  ASSERT_EQ(ORVOSV(ORVOSV_ZLIB_Decompresser_ZIP)("C:\\lots\\LOT002.zip", "C:\\retour"), 0);
  EXPECT_EQ(readFile(ws_.path("retour")), "contenu du lot");
}
