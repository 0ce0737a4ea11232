// The print output's windows under the offscreen platform: the printer
// choice (preselection, the default box, Paysage, Annuler), printer jobs
// drawn into a PDF read back with pdftotext -bbox (cells where the column
// positions put them, with coefficient 1 and 2), frame lines on the job's
// drawing list, and the preview turning its pages on a click.
#include "mots_pdf.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "common/profil.h"
#include "printing/fenetres/impression_qt.h"
#include "velorand_testing.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

namespace velorand::printing {
namespace {

QApplication& Appli() {
  static int argc = 1;
  static char nom[] = "test";
  static char* argv[] = {nom, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

// At the next turn of the event loop, does `action` on the printer choice window.
void Repondre(std::function<void(FrmChoixImprimante*)> action) {
  QTimer::singleShot(0, [action] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* c = qobject_cast<FrmChoixImprimante*>(w); c && c->isVisible()) action(c);
  });
}

using test::Mot;
using test::Mots;

class FenetresImpression : public ::testing::Test {
 protected:
  void SetUp() override {
    Appli();
    ctx_ = velorand::testing::ContexteSurEspace({.racine = ws_.root(), .dialogues = &boites_});
  }
  QString Chemin(const char* nom) const { return QString::fromStdString(ws_.path(nom)); }
  void Cle(const char* cle, const QString& v) { EcrireTexte(ctx_->fichierinilocal, "impressions", cle, v); }

  static GrilleImpression Grille(int lignes) {
    GrilleImpression g;
    g.entetes = {QStringLiteral("N°"), QStringLiteral("Nom"), QStringLiteral("Ville")};
    g.largeurs = {600, 1500, 1500};
    g.adroite = {false, false, false};
    for (int i = 1; i <= lignes; ++i)
      g.lignes << QStringList{QString::number(i), QStringLiteral("Dupont"), QStringLiteral("Paris")};
    return g;
  }

  testing::TempWorkspace ws_;
  DialoguesScriptees boites_;
  std::unique_ptr<ContexteApplication> ctx_;
};

// The print font comes from the settings file of the last list printed,
// never from the main INI file; none yet, or absent: Lineprinter.
TEST_F(FenetresImpression, LaPoliceVientDuFichierDesReglagesDImpression) {
  const QString reglages = Chemin("listes.ini");
  EcrireTexte(ctx_->fichierinilocal, "impressions", "polimp", QStringLiteral("Arial"));
  EcrireTexte(reglages, "impressions", "polimp", QStringLiteral("Courier New"));
  const std::pair<QString, QString> cas[] = {
      {QString(), QStringLiteral("Lineprinter")},
      {reglages, QStringLiteral("Courier New")},
      {Chemin("absent.ini"), QStringLiteral("Lineprinter")},
  };
  for (const auto& [fichier, police] : cas) {
    ctx_->impression.fichierini = fichier;
    EXPECT_EQ(PoliceImpression(*ctx_), police) << fichier.toStdString();
  }
}

TEST_F(FenetresImpression, ChoixDeLImprimante) {
  const QStringList installees = QPrinterInfo::availablePrinterNames();
  {
    FrmChoixImprimante f(*ctx_);
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Choix imprimante et orientation"));
    // The installed printers, then the PDF file.
    EXPECT_EQ(f.List1->count(), installees.size() + 1);
    EXPECT_TRUE(f.Option1->isChecked());
    EXPECT_FALSE(f.Check1->isChecked());
    EXPECT_TRUE(f.List1->isVisible());
    f.Check1->click();
    EXPECT_FALSE(f.List1->isVisible());
    f.Check1->click();
    EXPECT_TRUE(f.List1->isVisible());
  }
  // A current printer that is not installed: nothing preselected, and OK
  // leaves it, applying the orientation.
  ctx_->impression.imprimante = QStringLiteral("Imprimante absente");
  {
    FrmChoixImprimante f(*ctx_);
    EXPECT_EQ(f.List1->currentRow(), -1);
    f.Option2->setChecked(true);
    f.Command1->click();
  }
  EXPECT_EQ(ctx_->impression.imprimante, QStringLiteral("Imprimante absente"));
  EXPECT_EQ(ctx_->impression.orientation, 2);
  if (!installees.isEmpty()) {
    ctx_->impression.imprimante = installees.last();
    FrmChoixImprimante f(*ctx_);
    EXPECT_EQ(f.List1->currentRow(), installees.size() - 1);
  }
}

TEST_F(FenetresImpression, PaysageEtAnnuler) {
  Cle("nblignel", QStringLiteral("8"));
  Cle("nblignep", QStringLiteral("50"));
  const QString pdf = Chemin("paysage.pdf");
  Repondre([](FrmChoixImprimante* c) {
    c->Option2->setChecked(true);
    c->Command1->click();
  });
  EXPECT_TRUE(ctx_->impression.fichierini.isEmpty());
  ASSERT_TRUE(ImprimerGrille(*ctx_, Grille(5), QStringLiteral("Liste"), QDate(2026, 4, 20), ctx_->fichierinilocal,
                             ModeImpression::Imprimante, {nullptr, pdf, {}}));
  // The settings file of the print is the one later prints of a text read.
  EXPECT_EQ(ctx_->impression.fichierini, ctx_->fichierinilocal);
  // 8 lines a page: the heading (4), the header row, the blank line and two rows.
  int pages = 0;
  for (const Mot& m : Mots(pdf)) pages += m.texte == QStringLiteral("Page") ? 1 : 0;
  EXPECT_EQ(pages, 3);

  const QString rien = Chemin("rien.pdf");
  Repondre([](FrmChoixImprimante* c) { c->Command2->click(); });
  EXPECT_FALSE(ImprimerGrille(*ctx_, Grille(5), QStringLiteral("Liste"), QDate(2026, 4, 20), ctx_->fichierinilocal,
                              ModeImpression::Imprimante, {nullptr, rien, {}}));
  EXPECT_FALSE(QFile::exists(rien));
  // Escape is not "Annuler", and the title bar's close is no cancellation:
  // the landscape orientation chosen before stays (Portrait shown in the
  // dialog is not applied) and the job goes on, 8 lines a page.
  bool ouverteApresEchap = false;
  Repondre([&](FrmChoixImprimante* c) {
    QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(c, &echap);
    ouverteApresEchap = c->isVisible();
    c->close();
  });
  const QString ferme = Chemin("ferme.pdf");
  ASSERT_TRUE(ImprimerGrille(*ctx_, Grille(5), QStringLiteral("Liste"), QDate(2026, 4, 20), ctx_->fichierinilocal,
                             ModeImpression::Imprimante, {nullptr, ferme, {}}));
  EXPECT_TRUE(ouverteApresEchap);
  EXPECT_EQ(ctx_->impression.orientation, 2);
  pages = 0;
  for (const Mot& m : Mots(ferme)) pages += m.texte == QStringLiteral("Page") ? 1 : 0;
  EXPECT_EQ(pages, 3);
  EXPECT_TRUE(boites_.questions().empty());
}

TEST_F(FenetresImpression, CellulesAuxPositionsDesColonnes) {
  QPrinter modele(QPrinter::HighResolution);
  modele.setOutputFormat(QPrinter::PdfFormat);
  const double gauche = modele.pageLayout().paintRectPoints().left();
  for (int k : {1, 2}) {
    Cle("coefficient", QString::number(k));
    const QString pdf = Chemin(k == 1 ? "k1.pdf" : "k2.pdf");
    Repondre([](FrmChoixImprimante* c) { c->Command1->click(); });
    ASSERT_TRUE(ImprimerGrille(*ctx_, Grille(1), QStringLiteral("Liste"), QDate(2026, 4, 20), ctx_->fichierinilocal,
                               ModeImpression::Imprimante, {nullptr, pdf, {}}));
    // MargeGauche 50; A(1) = 50 + 600 + 100, A(2) = A(1) + 1500 + 100.
    const double nom = gauche + (50 + k * 750) / 20.0, ville = gauche + (50 + k * 2350) / 20.0;
    bool vuNom = false, vuVille = false;
    for (const Mot& m : Mots(pdf)) {
      if (m.texte == QStringLiteral("Dupont")) {
        vuNom = true;
        EXPECT_NEAR(m.x, nom, 1.0) << k;
      }
      if (m.texte == QStringLiteral("Paris")) {
        vuVille = true;
        EXPECT_NEAR(m.x, ville, 1.0) << k;
      }
    }
    EXPECT_TRUE(vuNom && vuVille) << k;
  }
}

TEST_F(FenetresImpression, TraitsDuCadre) {
  Cle("lignescolonnes", QStringLiteral("1"));
  Imprimante im;
  im.choisir = [] { return true; };
  im.orientation = [] { return 1; };
  im.hauteurX = [] { return 240; };
  TravailImpression t(ModeImpression::Imprimante, ctx_->fichierinilocal, im);
  ASSERT_TRUE(ImprimerGrille(t, Grille(3), QStringLiteral("Liste"), QDate(2026, 4, 20)));
  QList<Trace> traits;
  for (const Trace& tr : t.pages()[0].traces)
    if (tr.genre == Trace::Genre::Trait) traits << tr;
  // The left line, one per column, three across.
  ASSERT_EQ(traits.size(), 1 + 3 + 3);
  EXPECT_EQ(traits[0].x, 70);
  EXPECT_EQ(traits[3].x, 50 + 2350 + 1500 + 20);
  const int haut = 5 * 240;
  EXPECT_EQ(traits[4].y, haut);
  EXPECT_EQ(traits[5].y, haut + 240 + 100);
  EXPECT_EQ(traits[6].y, 10 * 240);
  EXPECT_EQ(traits[6].x2, 50 + 2350 + 1500);
}

// On paper (10 characters an inch, 144 twips each): every text whole, each
// column as wide as its widest text (its header and rows) when the screen's
// width is less, the next column after it; column 0, empty cells and
// right-aligned texts are placed by their right end; a column with an empty
// header is printed nowhere and keeps the screen's width.
TEST_F(FenetresImpression, CellulesEntieresLaColonneALaLargeurDeSonTexte) {
  Imprimante im;
  im.choisir = [] { return true; };
  im.orientation = [] { return 1; };
  im.hauteurX = [] { return 240; };
  TravailImpression t(ModeImpression::Imprimante, ctx_->fichierinilocal, im);
  GrilleImpression g;
  g.entetes = {QStringLiteral("N"), QString(), QStringLiteral("Nom"), QStringLiteral("Mont"), QStringLiteral("Fin")};
  g.largeurs = {300, 400, 720, 300, 300};
  g.adroite = {false, false, false, true, false};
  g.lignes << QStringList{QStringLiteral("12345"), QStringLiteral("caché"), QStringLiteral("  Dupontel  "),
                          QStringLiteral("123456"), QStringLiteral("Longue fin")};
  ASSERT_TRUE(ImprimerGrille(t, g, QStringLiteral("Liste"), QDate(2026, 4, 20)));
  QMap<QString, int> x;  // the row's texts and where they start
  for (const Trace& tr : t.pages()[0].traces)
    if (tr.genre == Trace::Genre::Texte && tr.y == 7 * 240) x[tr.texte] = tr.x;
  // Widths on paper: 720 ("12345"), 400 (hidden), 1728 ("  Dupontel  "),
  // 864 ("123456"); each column then 100 twips apart, from 50 + 50.
  EXPECT_EQ(x.value(QStringLiteral("12345"), -1), 100 + 720 - 5 * 144);
  EXPECT_FALSE(x.contains(QStringLiteral("caché")));
  EXPECT_EQ(x.value(QStringLiteral("  Dupontel  "), -1), 100 + 820 + 500);
  EXPECT_EQ(x.value(QStringLiteral("123456"), -1), 1420 + 1828 + 864 - 6 * 144);
  EXPECT_EQ(x.value(QStringLiteral("Longue fin"), -1), 3248 + 964);
  EXPECT_EQ(x.size(), 4) << QStringList(x.keys()).join(u'|').toStdString();
}

TEST_F(FenetresImpression, ApercuTourneSesPages) {
  Cle("nbligne1", QStringLiteral("10"));
  FrmApercu* apercu = nullptr;
  ASSERT_TRUE(ImprimerGrille(*ctx_, Grille(12), QStringLiteral("Liste"), QDate(2026, 4, 20), ctx_->fichierinilocal,
                             ModeImpression::Apercu, {nullptr, {}, {}, &apercu}));
  ASSERT_NE(apercu, nullptr);
  EXPECT_TRUE(apercu->isVisible());
  EXPECT_EQ(apercu->nombrePages(), 3);
  EXPECT_EQ(apercu->page(), 0);
  EXPECT_TRUE(apercu->lignesVisibles().value(1).endsWith(QStringLiteral("Page : 1")));
  QMouseEvent clic(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(apercu->Picapercu, &clic);
  EXPECT_EQ(apercu->page(), 1);
  EXPECT_TRUE(apercu->lignesVisibles().value(1).endsWith(QStringLiteral("Page : 2")));
  apercu->close();
}

TEST_F(FenetresImpression, BordereauDeLotsEnPDF) {
  GrilleImpression g;
  for (int c = 0; c <= 10; ++c) {
    g.entetes << QStringLiteral("Col%1").arg(c);
    g.largeurs << 700;
  }
  g.adroite = std::vector<bool>(11, false);
  for (const char* lot : {"12/345", "12/345", "12/346"})
    g.lignes << QStringList{QStringLiteral("F1"), QString::fromLatin1(lot), {}, {}, {}, {}, {}, QStringLiteral("10"),
                            QStringLiteral("7"), QStringLiteral("3"), QStringLiteral("01/751/123")};
  const QString pdf = Chemin("bordereau.pdf");
  Repondre([](FrmChoixImprimante* c) { c->Command1->click(); });
  ASSERT_TRUE(ImprimerBordereauLot(*ctx_, g, QStringLiteral("Bordereau"), QDate(2026, 4, 20), ModeImpression::Imprimante,
                                   {true, true, true}, {nullptr, pdf, {}}));
  QStringList mots;
  for (const Mot& m : Mots(pdf)) mots << m.texte;
  const QString texte = mots.join(u' ');
  EXPECT_TRUE(texte.contains(QStringLiteral("REGLEMENT : AU PRATICIEN"))) << texte.toStdString();
  EXPECT_TRUE(texte.contains(QStringLiteral("Lot : 345 Nombre de factures : 2"))) << texte.toStdString();
  EXPECT_TRUE(texte.contains(QStringLiteral("Page : 2"))) << texte.toStdString();
  EXPECT_TRUE(texte.contains(QStringLiteral("Lot : 346 Nombre de factures : 1"))) << texte.toStdString();
  EXPECT_TRUE(boites_.questions().empty());
}

}  // namespace
}  // namespace velorand::printing
