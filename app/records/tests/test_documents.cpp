// The document merge: goldens from small models, byte for byte, and the
// document replaced only by a whole merge.
#include "records/documents/fusion_documents.h"
#include "records/documents/lecture_rtf.h"

#include "common/erreur.h"
#include "velorand/utf8_qt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

using namespace velorand;
using namespace velorand::documents;

namespace {

class Fusion : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    d.valeurs.insert(N("NOMPS"), N("DUPONT"));
    d.valeurs.insert(N("NOM"), N("L'ÉTÉ {x}"));
    d.saisiefse = &saisie;
    d.facfse = &f;
    f.datfse = QDate(2026, 12, 16);
  }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
  std::string fusion(const QByteArray& modele, bool rtf = true) {
    return FusionnerModele(modele, d, rtf, N("m.rtf")).toStdString();
  }
  // Entry line `ligne` with its acts (code, paid, base, rate), slots from 1.
  void ligne(int ligne, const char* date, std::initializer_list<std::tuple<const char*, qint64, qint64, int>> actes) {
    lignesaisie& l = saisie[static_cast<std::size_t>(ligne)];
    l.datesaisie = N(date);
    int j = 0;
    for (const auto& [code, paye, base, taux] : actes) {
      prestation_facturee& p = f.prest[static_cast<std::size_t>(slot)];
      p.presta = N(code);
      p.coefficient = Decimal::Entier(1);
      p.prixunitaire = Montant::DepuisCentimes(paye).valeur();
      p.montantpaye = Montant::DepuisCentimes(paye);
      p.baseremb = Montant::DepuisCentimes(base);
      p.tauxremb = static_cast<qint16>(taux);
      l.prestasaisie = l.prestasaisie.isEmpty() ? N(code) : l.prestasaisie + u'+' + N(code);
      l.prestfac[static_cast<std::size_t>(j++)] = static_cast<qint16>(slot++);
    }
  }
  std::array<lignesaisie, DerniereLigne + 1> saisie{};
  facture f;
  DonneesFusion d;
  int slot = 1;
};

const QByteArray kRangee = "\\trowd %ACTESFACTURE0#\\cell \\cell \\cell \\cell \\cell \\cell \\cell\\row\n";
QByteArray Rangee(char n) { QByteArray r = kRangee; r.replace('#', n); return r; }

TEST_F(Fusion, PlainModelsGainCrLfEverywhere) {
  EXPECT_EQ(fusion("a\r\nb\nc"), std::string("a\r\nb\r\nc\r\n"));
  EXPECT_EQ(fusion("a\r\n"), std::string("a\r\n"));
  EXPECT_EQ(fusion("50% de {x}"), std::string("50% de {x}\r\n"));
}

TEST_F(Fusion, PlaceholdersTable) {
  struct Cas { QByteArray modele; std::string attendu; } cas[] = {
      {"%nomps\\par %NOMPS}", "DUPONT\\par DUPONT}\r\n"},
      {"%XYZ %xyz.", "%XYZ %XYZ.\r\n"},
      {"%NOM\\par", "L'\\'c9T\\'c9 \\{x\\}\\par\r\n"},
      {"%ACTES ", "ACTES \r\n"},
      {"%ACTESFACTURE02\\cell", "ACTESFACTURE02\\cell\r\n"},
  };
  d.saisiefse = nullptr;
  for (const Cas& c : cas) EXPECT_EQ(fusion(c.modele), c.attendu) << c.modele.constData();
}

TEST_F(Fusion, FormFilesTakeValuesAsTheyAre) {
  EXPECT_EQ(fusion("%NOM,", false), std::string("L'\xc9T\xc9 {x},\r\n"));
}

TEST_F(Fusion, TotalRowWithoutEntryLine) {
  EXPECT_EQ(fusion(Rangee('1')),
            std::string("\\trowd  Total\\cell \\cell \\cell \\cell \\cell 0,00\\cell 0,00\\cell\\row\r\n"));
}

TEST_F(Fusion, OneLineOfTwoActsNumbersFourRows) {
  ligne(0, "16/12/2026", {{"C", 2650, 2650, 70}, {"MCS", 500, 500, 70}});
  f.tpamo = N("O");
  EXPECT_EQ(fusion(Rangee('1')),
            std::string("\\trowd  16/12/2026\\cell \\cell C\\cell 1,0\\cell 26,50\\cell 26,50\\cell 7,95\\cell\\row\r\n"));
  EXPECT_EQ(fusion(Rangee('2')),
            std::string("\\trowd  16/12/2026\\cell \\cell MCS\\cell 1,0\\cell 5,00\\cell 5,00\\cell 1,50\\cell\\row\r\n"));
  EXPECT_EQ(fusion(Rangee('3')),
            std::string("\\trowd  Sous-total :\\cell \\cell \\cell \\cell \\cell 31,50\\cell 9,45\\cell\\row\r\n"));
  EXPECT_EQ(fusion(Rangee('4')),
            std::string("\\trowd  Total\\cell \\cell \\cell \\cell \\cell 31,50\\cell 9,45\\cell\\row\r\n"));
  // No such row: nothing written and the model's cells stay.
  EXPECT_EQ(fusion(Rangee('5')), std::string("\\trowd \\cell \\cell \\cell \\cell \\cell \\cell \\cell\\row\r\n"));
  EXPECT_EQ(fusion("%ACTES\\par"), std::string("C+MCS\\par\r\n"));
}

TEST_F(Fusion, WithoutTiersPayantTheActRowShowsThePaidAmount) {
  ligne(0, "16/12/2026", {{"C", 2650, 2650, 70}});
  ligne(1, "15/12/2026", {{"C", 2650, 2650, 70}});
  f.tpamo = N("N");
  EXPECT_EQ(fusion(Rangee('1')),
            std::string("\\trowd  16/12/2026\\cell \\cell C\\cell 1,0\\cell 26,50\\cell 26,50\\cell 26,50\\cell\\row\r\n"));
  EXPECT_EQ(fusion(Rangee('2')),
            std::string("\\trowd  Sous-total :\\cell \\cell \\cell \\cell \\cell 26,50\\cell 7,95\\cell\\row\r\n"));
  EXPECT_EQ(fusion(Rangee('5')),
            std::string("\\trowd  Total\\cell \\cell \\cell \\cell \\cell 53,00\\cell 15,90\\cell\\row\r\n"));
  // A line dated other than the sheet shows its date.
  EXPECT_EQ(fusion("%ACTES}"), std::string("C\\par 15/12/2026  C}\r\n"));
}

TEST_F(Fusion, ABraceInsideTheRowEndsTheSkip) {
  ligne(0, "16/12/2026", {{"C", 2650, 2650, 70}});
  EXPECT_EQ(fusion("%ACTESFACTURE03\\cell {\\b x}\\cell\\row\n"),
            std::string(" Total\\cell \\cell \\cell \\cell \\cell 26,50\\cell 7,95\\b x}\\cell\\row\r\n"));
}

TEST_F(Fusion, TheDocumentIsReplacedOnlyByAWholeMerge) {
  QTemporaryDir dir;
  const QString modele = dir.filePath(N("modlrecu.rtf")), document = dir.filePath(N("recu.rtf"));
  auto ecrire = [](const QString& chemin, const QByteArray& o) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(o);
  };
  auto lire = [](const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  ecrire(modele, "{\\rtf1 %NOMPS\\par}\n");
  RemplirModeleRTF(modele, document, d);
  EXPECT_EQ(lire(document).toStdString(), std::string("{\\rtf1 DUPONT\\par}\r\n"));
  ecrire(modele, "{\\rtf1 autre\\par}\n%NOMPS");
  try {
    RemplirModeleRTF(modele, document, d);
    ADD_FAILURE() << "a cut placeholder must fail";
  } catch (const Erreur& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(N("modlrecu.rtf"))) << e.what();
  }
  EXPECT_EQ(lire(document).toStdString(), std::string("{\\rtf1 DUPONT\\par}\r\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
  EXPECT_THROW(RemplirModeleRTF(dir.filePath(N("absent.rtf")), document, d), Erreur);
}

}  // namespace

TEST(TexteRTF, WhatAReaderSeesOfAFilledReceipt) {
  const struct {
    const char* rtf;
    const char* texte;
  } cas[] = {
      {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}\\f0\\fs20 Re\\'e7u\\par Total\\tab 25,00\\par}",
       "Reçu\nTotal\t25,00\n"},
      // Escaped characters of a merged value, a line break, an ignored destination.
      {"{\\rtf1 A\\\\B \\{x\\}\\line {\\*\\generator Orvopad;}fin}", "A\\B {x}\nfin"},
      // A Unicode character with its one-character stand-in; the delimiter space is the word's.
      {"{\\rtf1 \\u8364?10\\par \\b gras\\b0 }", "€10\ngras"},
      // Line breaks of the file itself are not the text's.
      {"{\\rtf1 un\r\ndeux}", "undeux"},
  };
  for (const auto& k : cas) {
    SCOPED_TRACE(k.rtf);
    EXPECT_EQ(TexteDepuisRTF(QByteArray(k.rtf)), QString::fromUtf8(k.texte));
  }
}
