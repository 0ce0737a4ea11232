// A grid's file export written straight as Windows-1252 bytes: the same bytes
// as the framed texts converted line by line, whatever the characters, the
// cuts and the file's length.
#include "common/texte_ansi.h"
#include "printing/grille.h"
#include "velorand_testing.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

namespace velorand::printing {
namespace {

QCoreApplication& AppliAnsi() {
  static int argc = 1;
  static char nom[] = "test";
  static char* argv[] = {nom, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
  return *app;
}

// Latin-1, Windows-1252's own (euro, oe), outside it (CJK: '?'), and a pair
// of surrogates a cut may split.
const QString Textes[] = {QStringLiteral("abc"),        QStringLiteral("Élodie"),   QStringLiteral("5,00 €"),
                          QStringLiteral("œuvre"),      QStringLiteral("漢字テスト"), QStringLiteral("\U0001F600x"),
                          QStringLiteral("x\U0001F600"), QString()};

TEST(ExportGrilleAnsi, LeCadreDonneLesOctetsDuTexteCadre) {
  for (const QString& t : Textes)
    for (int largeur : {0, 1, 2, 3, 6, 10})
      for (bool droite : {false, true}) {
        QByteArray octets("avant|");
        AjouterCadreAnsi(octets, t, largeur, droite);
        const QString cadre = droite ? CadrerADroite(t, largeur) : CadrerAGauche(t, largeur);
        EXPECT_EQ(octets, "avant|" + versAnsi(cadre)) << t.toStdString() << " " << largeur << " " << droite;
      }
}

// Over several of the job's output blocks: every line, in order.
TEST(ExportGrilleAnsi, UnGrandFichierGardeChaqueLigne) {
  AppliAnsi();
  testing::TempWorkspace ws;
  const QString ini = QString::fromStdString(ws.path("etc/vlsoin.ini"));
  GrilleImpression g;
  g.entetes = {QStringLiteral("Numéro"), QStringLiteral("Libellé du poste"), QStringLiteral("Montant")};
  g.largeurs = {900, 2000, 900};
  g.adroite = {false, false, true};
  constexpr int Lignes = 40000;
  for (int i = 0; i < Lignes; ++i)
    g.lignes << QStringList{QString::number(i), Textes[i % 8] + QString::number(i), QString::number(i * 3) + QStringLiteral(" €")};
  TravailImpression t(ModeImpression::Fichier, ini);
  t.FichierSortie = QString::fromStdString(ws.path("grand.txt"));
  ASSERT_TRUE(ImprimerGrille(t, g, QStringLiteral("Relevé"), QDate(2026, 4, 20)));

  QByteArray attendu = versAnsi(LigneTitre(QDate(2026, 4, 20), QStringLiteral("Relevé"), 1)) + "\r\n";
  const auto ligne = [&](const QStringList& c) {
    // Each column as wide as its header; the amount to the right unless empty.
    const QString l = CadrerAGauche(c[0], 6) + u' ' + CadrerAGauche(c[1], 16) + u' ' +
                      (c[2].isEmpty() ? CadrerAGauche(c[2], 7) : CadrerADroite(c[2], 7)) + u' ';
    return versAnsi(l) + "\r\n";
  };
  attendu += ligne(g.entetes);
  for (const QStringList& c : g.lignes) attendu += ligne(c);
  QFile f(t.FichierSortie);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray lu = f.readAll();
  ASSERT_GT(lu.size(), 1 << 20);
  EXPECT_EQ(lu.count("\r\n"), Lignes + 2);
  EXPECT_TRUE(lu == attendu);
}

}  // namespace
}  // namespace velorand::printing
