// Printing into a PDF file where no printer is needed: the printer choice
// offers "Fichier PDF" after the installed printers and asks the file's name
// (in the user's documents folder by default); a list, a bordereau, a paper
// sheet and a receipt land in the file asked for with their words; the
// choice is kept for the next print; the errors name the printer or the file.
#include "choix_pdf.h"
#include "feuille_papier_test.h"
#include "mots_pdf.h"

#include "printing/fenetres/feuille_papier_qt.h"
#include "printing/fenetres/recu_qt.h"
#include "velorand_application.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

using namespace velorand;
using namespace velorand::printing;
using namespace velorand::printing::test;

namespace {

class ImpressionPdf : public ::testing::Test, public FeuillePapierBase {
 protected:
  ImpressionPdf() { velorand::testing::ApplicationTests(); }
  QString Dossier() const { return QString::fromStdString(b.espace().path("sorties")); }
  QString Pdf(const char* nom) const { return Dossier() + u'/' + N(nom); }
  void SetUp() override { QDir().mkpath(Dossier()); }
  static QString Texte(const QString& pdf) {
    QStringList mots;
    for (const Mot& m : Mots(pdf)) mots << m.texte;
    return mots.join(u' ');
  }
  QString DernierMessage() const { return boites.questions().empty() ? QString() : boites.questions().back().texte; }
  static GrilleImpression Grille() {
    GrilleImpression g;
    g.entetes = {N("N°"), N("Nom")};
    g.largeurs = {600, 1500};
    g.adroite = {false, false};
    g.lignes << QStringList{N("1"), N("Dupont")} << QStringList{N("2"), N("Martin")};
    return g;
  }
  bool ImprimerListe() {
    return ImprimerGrille(ctx, Grille(), N("Liste des patients"), QDate(2026, 4, 20), ctx.fichierinilocal,
                          ModeImpression::Imprimante);
  }
};

TEST_F(ImpressionPdf, LaListeDansLeFichierDemandePuisLeChoixGarde) {
  {
    FrmChoixImprimante f(ctx);
    ASSERT_EQ(f.List1->count(), QPrinterInfo::availablePrinterNames().size() + 1);
    EXPECT_EQ(f.List1->item(f.List1->count() - 1)->text(), N("Fichier PDF"));
  }
  const QString pdf = Pdf("liste.pdf");
  int vus = 0;
  QString propose;
  ChoisirPdf(pdf, &vus, &propose);
  ASSERT_TRUE(ImprimerListe()) << DernierMessage().toStdString();
  EXPECT_EQ(vus, 1);
  // The first time: the user's documents folder, or the home folder without one.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  EXPECT_EQ(propose, QDir(QFileInfo(documents).isDir() ? documents : QDir::homePath()).absolutePath());
  const QString texte = Texte(pdf);
  EXPECT_TRUE(texte.contains(N("Liste des patients"))) << texte.toStdString();
  EXPECT_LT(texte.indexOf(N("Dupont")), texte.indexOf(N("Martin"))) << texte.toStdString();
  EXPECT_TRUE(ctx.impression.pdf);
  EXPECT_EQ(ctx.impression.fichierpdf, pdf);

  // The next choice opens on the PDF file, asks the name again in the last
  // folder; a name without suffix gets ".pdf".
  {
    FrmChoixImprimante f(ctx);
    ASSERT_NE(f.List1->currentItem(), nullptr);
    EXPECT_EQ(f.List1->currentItem()->text(), N("Fichier PDF"));
  }
  ChoisirPdf(Pdf("deuxieme"), nullptr, &propose);
  ASSERT_TRUE(ImprimerListe()) << DernierMessage().toStdString();
  EXPECT_EQ(propose, Dossier());
  EXPECT_TRUE(Texte(Pdf("deuxieme.pdf")).contains(N("Martin")));

  // The choice closed by its title bar goes on with the PDF file, whose name
  // is asked again: the last file is never overwritten unasked.
  const QByteArray avant = Texte(Pdf("deuxieme.pdf")).toUtf8();
  QTimer::singleShot(0, [this] {
    auto* c = FenetreVisible<FrmChoixImprimante>();
    if (!c) return;
    RepondreFichierPdf(Pdf("ferme.pdf"));
    c->close();
  });
  ASSERT_TRUE(ImprimerListe()) << DernierMessage().toStdString();
  EXPECT_TRUE(Texte(Pdf("ferme.pdf")).contains(N("Martin")));
  EXPECT_EQ(Texte(Pdf("deuxieme.pdf")).toUtf8(), avant);

  // The file dialog cancelled: the choice is not left, nothing printed.
  ChoisirPdf(QString());
  EXPECT_FALSE(ImprimerListe());
  EXPECT_EQ(QDir(Dossier()).entryList(QDir::Files).size(), 3);
  EXPECT_TRUE(boites.questions().empty()) << DernierMessage().toStdString();
}

TEST_F(ImpressionPdf, BordereauEtFeuilleDeSoins) {
  GrilleImpression g;
  for (int c = 0; c <= 10; ++c) {
    g.entetes << QStringLiteral("Col%1").arg(c);
    g.largeurs << 700;
  }
  g.adroite = std::vector<bool>(11, false);
  g.lignes << QStringList{N("F1"), N("12/345"), {}, {}, {}, {}, {}, N("10"), N("7"), N("3"), N("01/751/123")};
  ChoisirPdf(Pdf("bordereau.pdf"));
  ASSERT_TRUE(ImprimerBordereauLot(ctx, g, N("Bordereau"), QDate(2026, 4, 20), ModeImpression::Imprimante, {true}));
  EXPECT_TRUE(Texte(Pdf("bordereau.pdf")).contains(N("Lot : 345 Nombre de factures : 1")));

  // The care sheet's acts through the same choice.
  Section("verso01", {"margeh=10", "margeg=5", "nbrligne=3", "interligne=400", "t2=1000,500", "c0=100,2000",
                      "c1=1500,2000", "orientation=1"});
  Lignes(2);
  ChoisirPdf(Pdf("actes.pdf"));
  printing::ImprimerFSE(ctx, controleur.get(), N("DUPONT"), N("JEANNE"));
  EXPECT_TRUE(boites.questions().empty()) << DernierMessage().toStdString();
  const QString actes = Texte(Pdf("actes.pdf"));
  EXPECT_TRUE(actes.contains(N("DUPONT"))) << actes.toStdString();
}

// A bordereau wider than a portrait page: drawn smaller, its last column and
// its footer whole inside the A4 page.
TEST_F(ImpressionPdf, UnBordereauLargeTientDansLaPage) {
  GrilleImpression g;
  for (int c = 0; c <= 10; ++c) {
    g.entetes << QStringLiteral("Colonne%1").arg(c);
    g.largeurs << 1500;
  }
  g.adroite = std::vector<bool>(11, false);
  g.lignes << QStringList{N("F1"), N("12/345"), {}, {}, {}, {}, {}, N("10"), N("7"), N("3"), N("01/751/123")};
  ChoisirPdf(Pdf("large.pdf"));
  ASSERT_TRUE(ImprimerBordereauLot(ctx, g, N("Bordereau"), QDate(2026, 4, 20), ModeImpression::Imprimante, {true}));
  const QList<Mot> mots = Mots(Pdf("large.pdf"));
  QStringList textes;
  for (const Mot& m : mots) {
    textes << m.texte;
    // A4 portrait: 595 x 842 points.
    EXPECT_GE(m.x, 0) << m.texte.toStdString();
    EXPECT_LT(m.x, 595) << m.texte.toStdString();
    EXPECT_LT(m.y, 842) << m.texte.toStdString();
  }
  const QString texte = textes.join(u' ');
  for (const char* attendu : {"Colonne10", "01/751/123", "Total remboursement Comp:"})
    EXPECT_TRUE(texte.contains(N(attendu))) << attendu << ": " << texte.toStdString();
  // The last word of the widest line ends inside the page too.
  for (const Mot& m : mots)
    if (m.texte == N("01/751/123") || m.texte == N("Colonne10")) {
      EXPECT_LT(m.x + m.texte.size() * 3.0, 595) << m.texte.toStdString();
    }
}

TEST_F(ImpressionPdf, RecuSansImprimanteDeRecus) {
  const QString recu = QString::fromStdString(b.espace().path("recu.rtf"));
  velorand::testing::writeFile(recu.toStdString(),
                               "{\\rtf1\\ansi {\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Re\\'e7u de DUPONT\\par Merci\\par}");
  EcrireTexte(ctx.fichierinilocal, "options", "printerrecu", N("Imprimante de reçus absente"));
  // Enter: not printed.
  EXPECT_FALSE(ImprimerRecu(ctx, recu));
  ASSERT_EQ(boites.questions().size(), 1u);
  EXPECT_TRUE(DernierMessage().contains(N("L'imprimante de reçus « Imprimante de reçus absente » n'est pas installée")))
      << DernierMessage().toStdString();
  EXPECT_EQ(boites.questions().back().boutons, Dialogues::Boutons::OuiNon);
  // Yes: the choice, a PDF file.
  boites.repondre(Dialogues::Oui);
  ChoisirPdf(Pdf("recu.pdf"));
  ASSERT_TRUE(ImprimerRecu(ctx, recu)) << DernierMessage().toStdString();
  const QString texte = Texte(Pdf("recu.pdf"));
  EXPECT_LT(texte.indexOf(N("Reçu de DUPONT")), texte.indexOf(N("Merci"))) << texte.toStdString();
  EXPECT_GE(texte.indexOf(N("Reçu de DUPONT")), 0) << texte.toStdString();
}

TEST_F(ImpressionPdf, LesErreursNommentLImprimante) {
  // A PDF file in a folder that is not there: the file named.
  const QString absent = Dossier() + N("/absent/liste.pdf");
  ChoisirPdf(absent);
  EXPECT_FALSE(ImprimerListe());
  EXPECT_TRUE(DernierMessage().contains(QDir::toNativeSeparators(absent))) << DernierMessage().toStdString();
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "Des imprimantes sont installées sur ce poste";
  // No printer installed and the default printer kept: said, never a nameless printer.
  ctx.impression.pdf = false;
  QTimer::singleShot(0, [] {
    if (auto* c = FenetreVisible<FrmChoixImprimante>()) c->Command1->click();
  });
  EXPECT_FALSE(ImprimerListe());
  EXPECT_TRUE(DernierMessage().contains(N("aucune imprimante n'est installée sur ce poste"))) << DernierMessage().toStdString();
  EXPECT_FALSE(DernierMessage().contains(N("l'imprimante ."))) << DernierMessage().toStdString();
}

}  // namespace
