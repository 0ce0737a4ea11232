// The group array of the invoice being formatted: appending, the end
// marker, a spare field slot, the display patterns, amounts in cents, dates,
// and the two zones of the invoice forcing group 1440.
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "invoice/groupes_fse.h"
#include "invoice/groups/champs_groupe.h"
#include "invoice/groups/serie_fse.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace velorand;
using namespace velorand::invoice;

namespace {

TEST(GroupesFSE, LePremierGroupeVaEnZeroPuisLeMarqueurDeFin) {
  TableauGroupesFSE fsessv;
  fsessv.Reinitialiser();
  EXPECT_EQ(fsessv.indexfsessv(), -1);
  for (int i = 0; i < 3; ++i) {
    SSVbloc& g = fsessv.NouveauGroupe(1610 + i, 2, 7);
    g.champ[1] = "x";
  }
  EXPECT_EQ(fsessv.indexfsessv(), 2);
  EXPECT_EQ(fsessv.groupes().size(), 3u);
  EXPECT_EQ(fsessv[0].typegroupe, 1610);
  EXPECT_EQ(fsessv[0].champ[0], "0007");
  fsessv.AjouterMarqueurFin();
  ASSERT_EQ(fsessv.groupes().size(), 4u);
  EXPECT_EQ(fsessv[3].typegroupe, 0);

  // AjouterGroupeFSE gives n + 1 and keeps every element.
  TableauGroupesFSE autre;
  EXPECT_EQ(autre.AjouterGroupeFSE(-1), 0);
  EXPECT_EQ(autre.groupes().size(), 1u);
}

// The form's load: what a series built before left is gone, nothing the
// check reads stays from another sheet.
TEST(GroupesFSE, LeChargementDuFormulaireVideLaSerie) {
  velorand::testing::ContexteEssai essai;
  ContexteApplication& ctx = essai.ctx;
  ctx.factures.fsessv.groupes().resize(3);
  ctx.factures.fsessv.FixerIndex(2);
  ctx.factures.compteurs.actes = 1;
  ctx.factures.constructeurs.montantcompfse = Montant::DepuisCentimes(300);
  ctx.factures.constructeurs.montanttotalfse = Montant::DepuisCentimes(900);
  ViderGroupesFSE(ctx);
  EXPECT_EQ(ctx.factures.fsessv.indexfsessv(), -1);
  EXPECT_EQ(ctx.factures.fsessv.groupes().size(), 1u);
  EXPECT_EQ(ctx.factures.compteurs.total(), 0);
  EXPECT_TRUE(ctx.factures.constructeurs.montantcompfse.estNul());
  EXPECT_TRUE(ctx.factures.constructeurs.montanttotalfse.estNul());
}

TEST(GroupesFSE, UneCaseDeReserveNEstJamaisEcrite) {
  TableauGroupesFSE fsessv;
  SSVbloc& g = fsessv.NouveauGroupe(1710, 2, 1, true, 1);
  g.champ[1] = "A";
  g.champ[2] = "jamais";
  EXPECT_EQ(g.champ.size(), 3);
  EXPECT_EQ(ConstruitBufferSSV(g), QByteArray("001710<#F>0001<#F>A<#F>"));
}

TEST(GroupesFSE, MotifsDAffichage) {
  struct Cas {
    double valeur;
    const char* motif;
    const char* attendu;
  };
  const Cas cas[] = {
      {0, "#######", ""},        {0, "######0", "0"},        {7, "0000", "0007"},     {12345, "0000", "12345"},
      {5, "#####000", "005"},    {2.5, "##0", "3"},          {-2.5, "##0", "-3"},     {1234.4999, "#######0", "1234"},
      {3, "00", "03"},           {42, "00000000", "00000042"}, {9, "#0", "9"},        {1234.5, "0000000", "0001235"},
  };
  for (const Cas& c : cas) EXPECT_EQ(FormatMotif(c.valeur, QLatin1String(c.motif)), QLatin1String(c.attendu)) << c.valeur << c.motif;
  EXPECT_EQ(FormatMotif(QStringLiteral("AB1"), QStringLiteral("0000")), QStringLiteral("AB1"));
  EXPECT_EQ(FormatMotif(QStringLiteral("12,6"), QStringLiteral("0000")), QStringLiteral("0013"));
  EXPECT_EQ(FormatCentimes(Montant::DepuisTexte(QStringLiteral("12,35")), QStringLiteral("######0")), QStringLiteral("1235"));
  EXPECT_EQ(FormatCentimes(Montant(), QStringLiteral("#######")), QString());
  EXPECT_EQ(FormatDateGroupe(QStringLiteral("15/04/2026")), QStringLiteral("202604150000"));
  EXPECT_EQ(FormatDateGroupe(QStringLiteral("15/04/2026 9:05")), QStringLiteral("202604150905"));
  EXPECT_EQ(FormatDateGroupe(QStringLiteral("2026-04-15")), QString());
}

// A text made only of an optional minus and at most 15 digits (blanks
// around) is read without the general reading; every text gives what the
// general reading gives.
TEST(GroupesFSE, UnTexteSeFormateCommeSaValeurLue) {
  const auto generale = [](const QString& valeur, const QString& motif) {
    bool ok = false;
    const double nombre = QString(valeur).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok ? FormatMotif(nombre, motif) : valeur;
  };
  const QString textes[] = {
      QStringLiteral("0300"),  QStringLiteral(" 12 "),  QStringLiteral("\t7\n"),  QStringLiteral("-12"),
      QStringLiteral("-0"),    QStringLiteral("+5"),    QStringLiteral("1,5"),    QStringLiteral("2.5"),
      QStringLiteral("-2.5"),  QStringLiteral(""),      QStringLiteral("  "),     QStringLiteral("abc"),
      QStringLiteral("12a"),   QStringLiteral("1 2"),   QStringLiteral("1e3"),    QStringLiteral("--1"),
      QStringLiteral("-"),     QStringLiteral("999999999999999"), QStringLiteral("1234567890123456789"),
      QString(QChar(0x00A0)) + QStringLiteral("42") + QChar(0x2003), QStringLiteral("\u0663"),
      QStringLiteral("0000000000000000000042"), QString(),
  };
  for (const char* motif : {"00", "0000", "##0", "#######", "000000000"})
    for (const QString& t : textes)
      EXPECT_EQ(FormatMotif(t, QLatin1String(motif)), generale(t, QLatin1String(motif)))
          << t.toStdString() << " " << motif;
  EXPECT_EQ(FormatMotif(QStringLiteral(" 0300 "), QStringLiteral("00")), QStringLiteral("300"));
  EXPECT_EQ(FormatMotif(QStringLiteral("-7"), QStringLiteral("000")), QStringLiteral("-007"));
}

TEST(GroupesFSE, MotifsDesEntiers) {
  struct Cas {
    qint64 valeur;
    const char* motif;
    const char* attendu;
  };
  const Cas cas[] = {
      {0, "#######", ""},   {0, "0", "0"},          {0, "0000", "0000"},       {-5, "0000", "-0005"},
      {-12345, "00", "-12345"}, {123, "#0#0#", "123"}, {7, "", "7"},          {-7, "#", "-7"},
      {9223372036854775807LL, "00", "9223372036854775807"}, {-9223372036854775807LL, "0", "-9223372036854775807"},
  };
  for (const Cas& c : cas) EXPECT_EQ(FormatMotif(c.valeur, QLatin1String(c.motif)), QLatin1String(c.attendu)) << c.valeur;
  // The bytes are the text's, null included, around the shared small numbers.
  for (const char* motif : {"", "#", "0", "#0", "00", "##0", "000", "0000", "####00", "00000", "#####", "0#0#0"})
    for (qint64 v = -3; v <= 130; ++v) {
      const QString m = QString::fromLatin1(motif);
      const QByteArray octets = FormatMotifOctets(v, m);
      const QString texte = FormatMotif(v, m);
      EXPECT_EQ(octets, texte.toLatin1()) << v << " " << motif;
      EXPECT_EQ(octets.isNull(), texte.isNull()) << v << " " << motif;
    }
  // A small number on "0" is QString::number's text.
  for (const int v : {0, 1, 9, 10, -1, -9, 255, -32768, 32767, 2147483647, -2147483647 - 1})
    EXPECT_EQ(FormatMotifOctets(v, QStringLiteral("0")), QString::number(v).toLatin1()) << v;

  // The act number of field 0 on "0000", past four digits as it stands.
  TableauGroupesFSE fsessv;
  for (const auto& [nombre, attendu] : {std::pair<qint16, const char*>{0, "0000"}, {7, "0007"}, {201, "0201"},
                                        {9999, "9999"}, {10000, "10000"}, {-1, "-0001"}})
    EXPECT_EQ(fsessv.NouveauGroupe(1610, 2, nombre).champ[0], QByteArray(attendu)) << nombre;
  EXPECT_EQ(fsessv.NouveauGroupe(1910, 2, 7, false).champ[0], QByteArray());
  EXPECT_EQ(fsessv.indexfsessv(), 6);
  EXPECT_EQ(fsessv.groupes().size(), 7u);
}

// A field's bytes: NULs blanked, Latin-1 letters byte for byte, the
// Windows-1252 signs of 0x80-0x9F and characters it lacks converted as the
// program converts text; a null text stays null.
// The act number of a group on "0000", shared or not: the digits padded to
// four, past 9999 and below 0 as the pattern writes them; a group changed in
// place leaves the next group of the same number as it was.
// Larger numbers keep their last texts: a text asked again, on another
// pattern or after many others sharing its place, is still its own.
TEST(GroupesFSE, UnGrandNombreRedemandeGardeSonTexte) {
  const char* motifs[] = {"", "#", "0", "00", "000000", "####00", "000000000", "#######"};
  std::vector<qint64> valeurs = {101, 2500, -2500, 0, -1, 99999, 9223372036854775807LL, -9223372036854775807LL - 1};
  for (qint64 v = 1; v < 5000; v += 37) valeurs.push_back(v * 1001);
  for (int tour = 0; tour < 3; ++tour)
    for (const qint64 v : valeurs)
      for (const char* motif : motifs) {
        const QString m = QString::fromLatin1(motif);
        const QByteArray octets = FormatMotifOctets(v, m);
        const QString texte = FormatMotif(v, m);
        ASSERT_EQ(octets, texte.toLatin1()) << tour << " " << v << " " << motif;
        ASSERT_EQ(octets.isNull(), texte.isNull()) << tour << " " << v << " " << motif;
      }
  // A field changed in place leaves the next text of its number alone.
  SSVbloc g{.typegroupe = 1610, .champ = QList<QByteArray>(2), .nbchamps = 2};
  FixerNombre(g, 1, 123456, QStringLiteral("00"));
  g.champ[1][0] = 'X';
  g.champ[1].append("Y");
  EXPECT_EQ(g.champ[1], QByteArray("X23456Y"));
  EXPECT_EQ(FormatMotifOctets(123456, QStringLiteral("00")), QByteArray("123456"));
}

// A series made again after a reset has groups as new: every field null but
// the act number, at the group's size; a copy kept of the earlier series
// keeps its fields.
TEST(GroupesFSE, UneSerieRefaiteAPartirDeRienCommeLaPremiere) {
  TableauGroupesFSE t;
  std::vector<SSVbloc> gardee;
  const int tailles[] = {16, 3, 0, 9, 16, 1, 40};
  for (int tour = 0; tour < 4; ++tour) {
    t.Reinitialiser();
    for (int k = 0; k < 7; ++k) {
      // Another order of sizes at each round.
      const int n = tailles[(k + tour) % 7];
      SSVbloc& g = t.NouveauGroupe(1610 + k, n, static_cast<qint16>(k), k % 2 == 0, k == 3 ? 1 : 0);
      ASSERT_EQ(g.champ.size(), std::max(1, n + (k == 3 ? 1 : 0))) << tour << " " << k;
      ASSERT_EQ(g.nbchamps, n);
      for (qsizetype i = 0; i < g.champ.size(); ++i) {
        if (i == 0 && k % 2 == 0 && n > 0)
          ASSERT_EQ(g.champ[i], FormatMotifOctets(k, QStringLiteral("0000")));
        else
          ASSERT_TRUE(g.champ[i].isNull()) << tour << " " << k << " " << i;
      }
      for (qsizetype i = 1; i < g.champ.size(); ++i) g.champ[i] = QByteArray::number(tour * 1000 + k * 100 + i);
    }
    if (tour == 1) gardee.assign(t.groupes().begin(), t.groupes().begin() + t.indexfsessv() + 1);
  }
  ASSERT_EQ(gardee.size(), 7u);
  for (int k = 0; k < 7; ++k)
    for (qsizetype i = 1; i < gardee[k].champ.size(); ++i)
      EXPECT_EQ(gardee[k].champ[i], QByteArray::number(1000 + k * 100 + i)) << k << " " << i;
}

TEST(GroupesFSE, LeNumeroDActeDUnGroupe) {
  const qint16 numeros[] = {0, 1, 7, 42, 99, 100, 101, 255, 999, 1000, 9999, 10000, 32767, -1, -100, -32768};
  TableauGroupesFSE t;
  for (const qint16 n : numeros) {
    const QByteArray attendu = n >= 0 ? QByteArray::number(n).rightJustified(4, '0')
                                      : QByteArray("-") + QByteArray::number(-qint32{n}).rightJustified(4, '0');
    EXPECT_EQ(t.NouveauGroupe(1610, 3, n, true).champ[0], attendu) << n;
  }
  SSVbloc& premier = t.NouveauGroupe(1610, 3, 5, true);
  premier.champ[0][0] = 'X';
  EXPECT_EQ(t.NouveauGroupe(2020, 3, 5, true).champ[0], QByteArray("0005"));
  EXPECT_TRUE(t.NouveauGroupe(1110, 3, 5, false).champ[0].isNull());
}

TEST(GroupesFSE, LesOctetsDUnChamp) {
  const QString textes[] = {
      QStringLiteral("ABC"), QStringLiteral(""), QString(QChar(0)) + QStringLiteral("A") + QChar(0),
      QStringLiteral("éàç ÿ"), QStringLiteral("5 €"), QStringLiteral("cœur"), QStringLiteral("Ā"),
      QString(QChar(0x85)), QString(QChar(0)) + QStringLiteral("€"), QStringLiteral("中"),
  };
  for (const QString& t : textes) {
    QString v = t;
    v.replace(QChar(0), QLatin1Char(' '));
    SSVbloc g;
    Fixer(g, 0, t);
    EXPECT_EQ(g.champ[0], versAnsi(v)) << t.toStdString();
    EXPECT_FALSE(g.champ[0].isNull()) << t.toStdString();
  }
  // Short texts keep their last fields: a text asked again, after many
  // others of its length or sharing its place, is still its own.
  QStringList courts;
  for (int i = 0; i < 400; ++i) courts << QString::number(i * 7919).rightJustified(6, u' ');
  for (const int taille : {1, 2, 31, 32, 33})
    for (const char16_t c : {u'A', u'\0', u' ', u'\u00E9', u'\u0085', u'\u20AC'}) courts << QString(taille, QChar(c));
  courts << QStringLiteral("A") + QChar(0) + QStringLiteral("B") << QStringLiteral("A B") << QStringLiteral("a b");
  for (int tour = 0; tour < 3; ++tour)
    for (const QString& t : courts) {
      QString v = t;
      v.replace(QChar(0), QLatin1Char(' '));
      SSVbloc g;
      Fixer(g, 0, t);
      ASSERT_EQ(g.champ[0], versAnsi(v)) << tour << " " << t.toStdString();
    }
  {
    SSVbloc g;
    Fixer(g, 0, QStringLiteral("DUPONT"));
    g.champ[0][0] = 'X';
    EXPECT_EQ(g.champ[0], QByteArray("XUPONT"));
    Fixer(g, 0, QStringLiteral("DUPONT"));
    EXPECT_EQ(g.champ[0], QByteArray("DUPONT"));
  }
  SSVbloc g;
  Fixer(g, 0, QStringLiteral("éA"));
  EXPECT_EQ(g.champ[0], QByteArray("\xE9" "A"));
  Fixer(g, 0, QStringLiteral("€"));
  EXPECT_EQ(g.champ[0], QByteArray("\x80"));
  Fixer(g, 0, QString());
  EXPECT_TRUE(g.champ[0].isNull());
}

// Blanc answers what Rogne(t).isEmpty() answers: NULs, ASCII and Unicode
// blanks, letters among them, null and empty.
TEST(GroupesFSE, UnTexteBlancCommeRogneLeVoit) {
  const QChar nul(0);
  const QString textes[] = {QString(),
                            QStringLiteral(""),
                            QStringLiteral(" "),
                            QString(nul),
                            QStringLiteral(" ") + nul + QStringLiteral("\t"),
                            QStringLiteral("\t\n\v\f\r"),
                            QString(QChar(0x1C)),
                            QString(QChar(0xA0)),
                            QString(QChar(0x85)),
                            QString(QChar(0x2003)) + QChar(0x3000),
                            QStringLiteral("a"),
                            QStringLiteral(" a "),
                            nul + QStringLiteral("0"),
                            QString(QChar(0x200B)),
                            QStringLiteral(" ") + QChar(0xE9)};
  for (const QString& t : textes) EXPECT_EQ(Blanc(t), Rogne(t).isEmpty()) << t.toUcs4().size() << ' ' << t.toStdString();
  EXPECT_TRUE(Blanc(QString(nul) + QChar(0xA0)));
  EXPECT_FALSE(Blanc(QStringLiteral("1")));
}

// A field written from a text as Rogne leaves it, with or without blanks,
// NULs or other spaces at either end.
TEST(GroupesFSE, UnChampRogneCommeParLeTexteRogne) {
  const QChar nul(0);
  const QString textes[] = {QString(),
                            QStringLiteral(""),
                            QStringLiteral("C"),
                            QStringLiteral("CS"),
                            QStringLiteral(" C"),
                            QStringLiteral("C "),
                            QStringLiteral("\tAMI\n"),
                            QStringLiteral("A B"),
                            QString(QChar(0xA0)) + QStringLiteral("K"),
                            QStringLiteral("K") + QChar(0x2003),
                            QStringLiteral("K") + QChar(0x85),
                            QStringLiteral("K") + nul + QStringLiteral("B"),
                            nul + QStringLiteral("K"),
                            QStringLiteral("K") + nul,
                            QStringLiteral("   "),
                            QStringLiteral("\u00E9t\u00E9"),
                            QStringLiteral("\u20AC1")};
  for (const QString& t : textes) {
    SSVbloc attendu, champ;
    Fixer(attendu, 0, Rogne(t));
    FixerRogne(champ, 0, t);
    EXPECT_EQ(champ.champ[0], attendu.champ[0]) << t.toStdString();
    EXPECT_EQ(champ.champ[0].isNull(), attendu.champ[0].isNull()) << t.toStdString();
  }
}

// A card's bytes straight into a field give what the text way gives: every
// byte alone and between letters (NULs blanked, 0x80-0x9F through the code
// page), null and empty kept apart; the card's own bytes left untouched.
TEST(GroupesFSE, LesOctetsDUneCarteCommeParLeTexte) {
  QList<QByteArray> cas = {QByteArray(), QByteArray(""), QByteArray("DUPONT"), QByteArray("A\0B", 3),
                           QByteArray("\0", 1), QByteArray("\xE9\xFF\xA0"), QByteArray("x\0\x80", 3)};
  for (int b = 0; b < 256; ++b) {
    cas << QByteArray(1, static_cast<char>(b));
    cas << QByteArray("a") + static_cast<char>(b) + "z";
  }
  for (const QByteArray& octets : cas) {
    const QByteArray copie(octets.constData(), octets.size());
    const QByteArray attendu = ChampGroupe(depuisAnsi(octets));
    const QByteArray champ = ChampGroupeAnsi(octets);
    EXPECT_EQ(champ, attendu) << octets.toHex().toStdString();
    EXPECT_EQ(champ.isNull(), attendu.isNull()) << octets.toHex().toStdString();
    EXPECT_EQ(octets, copie) << octets.toHex().toStdString();
  }
}

// A card's name folded from its bytes as through the texts: every byte alone
// and between letters, NULs, null and empty.
TEST(GroupesFSE, UnNomDeCartePlieCommeParLeTexte) {
  QList<QByteArray> cas = {QByteArray(), QByteArray(""), QByteArray("Dupont-Durand"), QByteArray("A\0B", 3),
                           QByteArray("\0", 1), QByteArray("\xE9lo\xEFse \xFF"), QByteArray("x\0\x80\x9F", 4)};
  for (int b = 0; b < 256; ++b) {
    cas << QByteArray(1, static_cast<char>(b));
    cas << QByteArray("a") + static_cast<char>(b) + "z";
  }
  for (const QByteArray& octets : cas) {
    const QByteArray attendu = ChampGroupe(MajusculeSansAccent(depuisAnsi(octets)));
    const QByteArray champ = ChampPlieAnsi(octets);
    EXPECT_EQ(champ, attendu) << octets.toHex().toStdString();
    EXPECT_EQ(champ.isNull(), attendu.isNull()) << octets.toHex().toStdString();
  }
}

TEST(GroupesFSE, LaDateDUnGroupeEtSonHeure) {
  // The time counts only after blanks, as h:mm or hh:mm; anything after is ignored.
  const std::pair<const char*, const char*> cas[] = {
      {"  15/04/2026 9:05", "202604150905"}, {"15/04/2026 09:05", "202604150905"},
      {"15/04/2026\t12:30:59", "202604151230"}, {"15/04/2026  7:45", "202604150745"},
      {"15/04/2026 123:45", "202604150000"}, {"15/04/2026 1:2", "202604150000"},
      {"15/04/2026x 7:45", "202604150000"},  {"15/04/20261", "202604150000"},
      {"15/04/2026 ", "202604150000"},       {"15/04/2026 12:5x", "202604150000"},
      {"5/04/2026", ""},                     {"15/4/2026", ""},
      {"15/04/26", ""},                      {"", ""},
      {"x15/04/2026", ""}};
  for (const auto& [texte, attendu] : cas) {
    EXPECT_EQ(FormatDateGroupe(QString::fromLatin1(texte)), QLatin1String(attendu)) << texte;
    // The field's bytes as Fixer would make them from the text, null included.
    const QByteArray octets = FormatDateGroupeOctets(QString::fromLatin1(texte));
    const QByteArray parLeTexte = ChampGroupe(FormatDateGroupe(QString::fromLatin1(texte)));
    EXPECT_EQ(octets, parLeTexte) << texte;
    EXPECT_EQ(octets.isNull(), parLeTexte.isNull()) << texte;
  }
  // The dates written lately are kept: one asked again, after many others,
  // is still its own.
  for (int tour = 0; tour < 3; ++tour)
    for (int jour = 0; jour < 300; ++jour) {
      const QDate d = QDate(2026, 1, 1).addDays(jour);
      const QString texte = d.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" %1:%2").arg(jour % 24).arg(jour % 60, 2, 10, QChar(u'0'));
      const QByteArray attendu = (d.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("%1%2").arg(jour % 24, 2, 10, QChar(u'0')).arg(jour % 60, 2, 10, QChar(u'0'))).toLatin1();
      ASSERT_EQ(FormatDateGroupeOctets(texte), attendu) << tour << " " << texte.toStdString();
    }
}

sheet::ListeCodes Liste(const QStringList& codes) {
  sheet::ListeCodes l;
  l.nb = static_cast<int>(codes.size());
  l.elements = QStringList{QString()} + codes;
  return l;
}

TEST(GroupesFSE, CombinaisonDesForcagesAMO) {
  struct Cas {
    QStringList codes;
    const char* attendu;
  };
  const Cas cas[] = {
      {{}, " "},
      {{"T"}, "T"},
      {{"M", "D"}, "O"},
      {{"M", "N", "S"}, "P"},
      {{"M", "S"}, "R"},
      {{"M", "T"}, "M"},
      {{"S", "D"}, "G"},
      {{"S", "N"}, "H"},
      {{"S", "T"}, "S"},
      {{"A", "D"}, "I"},
      {{"A", "N"}, "J"},
      {{"A", "U"}, "A"},
      {{"N", "T"}, "N"},
      {{"D", "T"}, "D"},
      {{"T", "U"}, "N"},
      {{"M", "W"}, "Y"},
      {{"Z", "A"}, "Y"},
  };
  for (const Cas& c : cas) EXPECT_EQ(CombinerForcagesAMO(Liste(c.codes)), QLatin1String(c.attendu)) << c.codes.join(u',').toStdString();
}

TEST(GroupesFSE, ForcageAMCDeLaFacture) {
  DialoguesScriptees boites;
  EXPECT_EQ(ForcageAMCFacture(Liste({}), boites), QString());
  EXPECT_EQ(ForcageAMCFacture(Liste({"K"}), boites), QStringLiteral("K"));
  EXPECT_TRUE(boites.questions().empty());
  EXPECT_EQ(ForcageAMCFacture(Liste({"K", "L"}), boites), QStringLiteral("K"));
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_EQ(boites.questions()[0].texte, QStringLiteral("Plusieurs forcages 1440 zone 2 ... non prévus"));
  EXPECT_EQ(boites.questions()[0].icone, Dialogues::Icone::Aucune);
}

}  // namespace
