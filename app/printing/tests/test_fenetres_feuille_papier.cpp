// Paper care sheets on paper and screen, offscreen: the acts side drawn into
// a PDF read back with pdftotext -bbox (words where their positions and the
// margins put them, one page per sheet), the copy dialog printing the real
// copy into a PDF through the program's hook, and the care sheet's "Imprimer
// feuille" showing the preview with one page per sheet.
#include "feuille_papier_test.h"
#include "mots_pdf.h"

#include "../../invoice/tests/stockage_test.h"
#include "invoice/fenetres/freedit.h"
#include "printing/fenetres/feuille_papier_qt.h"
#include "velorand_application.h"
#include "velorand_dossiers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::invoice;
using namespace velorand::invoice::test;
using namespace velorand::printing;
using namespace velorand::printing::test;

namespace {

class FenetresFeuillePapier : public ::testing::Test, public FeuillePapierBase {
 protected:
  FenetresFeuillePapier() { velorand::testing::ApplicationTests(); }
  QString Pdf(const char* nom) const { return QString::fromStdString(b.espace().path(nom)); }
  OptionsFeuille VersPdf(const QString& pdf) {
    OptionsFeuille o;
    o.choix = [pdf](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(pdf);
      return true;
    };
    return o;
  }
};

TEST_F(FenetresFeuillePapier, LesMotsSontAuxPositionsEtChaqueFeuilleEstUnePage) {
  Section("verso01", {"margeh=10", "margeg=5", "nbrligne=3", "interligne=400", "t2=1000,500", "c1=1500,2000",
                      "c0=100,2000", "totalval=6000,4000", "totallib=TOTAL", "orientation=1"});
  Lignes(7);
  const QString pdf = Pdf("actes.pdf");
  printing::ImprimerFSE(ctx, controleur.get(), N("DUPONT"), N("JEANNE"), VersPdf(pdf));
  EXPECT_EQ(Invites(), 2);
  const QList<Mot> mots = Mots(pdf);
  QList<Mot> dupont, dates;
  int pages = 0;
  for (const Mot& m : mots) {
    pages = std::max(pages, m.page);
    if (m.texte == u"DUPONT") dupont << m;
    if (m.texte == u"15042026") dates << m;
  }
  EXPECT_EQ(pages, 3);
  ASSERT_EQ(dupont.size(), 3);
  // (x + margin) / 20 points; margins 5 mm = 283 twips, 10 mm = 567 twips.
  EXPECT_NEAR(dupont[0].x, (1000 + 283) / 20.0, 1.0);
  EXPECT_NEAR(dupont[0].y, (500 + 567) / 20.0, 1.0);
  ASSERT_EQ(dates.size(), 7);
  EXPECT_NEAR(dates[0].x, (100 + 283) / 20.0, 1.0);
  EXPECT_NEAR(dates[1].y, (2000 + 567 + 400) / 20.0, 1.0);
  EXPECT_EQ(dates[6].page, 3);
}

TEST_F(FenetresFeuillePapier, LaBoiteDeCopieImprimeLaVraieCopie) {
  Section("fse01", {"margeh=0", "margeg=0", "positiontt=1000,1000", "libellenofacture=Facture ",
                    "positionnofacture=1000,1500", "c1=1500,3000"});
  Stockage s(*ctx.bases, boites);
  const qint32 code = s.CreerStockage(BaseStockage::Stockage, EnteteExemple());
  ASSERT_TRUE(s.Stocker(BaseStockage::Stockage, code, GroupesExemple(code)));
  BrancherImpressionFeuille(ctx, *controleur);
  const QString pdf = Pdf("copie.pdf");
  ctx.factures.copieencours = true;
  Freedit f(ctx, VersPdf(pdf).choix);
  f.show();
  f.Text1->setText(QString::number(code));
  f.Command1->click();
  EXPECT_FALSE(ctx.factures.copieencours);
  QStringList textes;
  for (const Mot& m : Mots(pdf)) textes << m.texte;
  const QString ligne = textes.join(u' ');
  EXPECT_TRUE(ligne.contains(N("Duplicata Feuille de soins électronique"))) << ligne.toStdString();
  EXPECT_TRUE(ligne.contains(N("Facture") + QString::number(code).rightJustified(9, u'0'))) << ligne.toStdString();
  EXPECT_TRUE(ctx.feuille.saisiefse[0].prestasaisie.isEmpty());
}

// The copy of a stored FSE on the layout a workspace is given, and on the
// one older workspaces keep (its total 4000 twips lower, off an A4 page):
// every word inside the A4 page, the total with its amount, the items in
// words under their labels, no "X" alone.
TEST_F(FenetresFeuillePapier, LaCopieDUneFSETientDansLaPageAvecSesLibelles) {
  QFile::remove(general);
  ASSERT_TRUE(QFile::copy(QString::fromStdString(velorand::testing::dossierSource() +
                                                 "/data/espace-praticien/etc/velorand.ini"),
                          general));
  QFile::setPermissions(general, QFile::permissions(general) | QFileDevice::WriteOwner);
  Stockage s(*ctx.bases, boites);
  const qint32 code = s.CreerStockage(BaseStockage::Stockage, EnteteExemple());
  ASSERT_TRUE(s.Stocker(BaseStockage::Stockage, code, GroupesExemple(code)));
  struct Cas {
    const char* pdf;
    QStringList cles;
  } cas[] = {{"livree.pdf", {}}, {"ancienne.pdf", {N("totalval=9200,12200"), N("totaleuro=9200,12500")}}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.pdf);
    Section("fse01", c.cles);
    const QString pdf = Pdf(c.pdf);
    printing::ImprimerCopieFSE(ctx, controleur.get(), code, VersPdf(pdf));
    const QList<Mot> mots = Mots(pdf);
    QStringList textes;
    for (const Mot& m : mots) textes << m.texte;
    const QString tout = textes.join(u' ');
    SCOPED_TRACE(tout.toStdString());
    for (const char* libelle : {"Date Facture", "No SS Assure", "Nom et prénom du malade", "Régime/caisse",
                                "Dates des actes", "Actes effectués", "Montants facturés", "NATURE ASSURANCE : MALADIE",
                                "SANS RAPPORT AVEC UN ACCIDENT", "EXONERATION TICKET MODERATEUR : NON",
                                "TIERS PAYANT PART OBLIGATOIRE : X", "Total 26,50"})
      EXPECT_TRUE(tout.contains(N(libelle))) << libelle;
    for (qsizetype i = 0; i < mots.size(); ++i) {
      const Mot& m = mots[i];
      EXPECT_EQ(m.page, 1) << m.texte.toStdString();
      // A4: 595 x 842 points; Courier 9 points: 5.4 points a character, 9 high.
      EXPECT_GE(m.x, 0.0);
      EXPECT_GE(m.y, 0.0);
      EXPECT_LE(m.x + 5.4 * static_cast<double>(m.texte.size()), 595.3) << m.texte.toStdString();
      EXPECT_LE(m.y + 9.0, 841.9) << m.texte.toStdString();
      if (m.texte == u"X") {
        EXPECT_TRUE(i > 0 && mots[i - 1].texte == u":") << "an X alone";
      }
    }
  }
}

TEST_F(FenetresFeuillePapier, ImprimerFeuilleMontreLApercu) {
  Section("fse01", {"nbrligne=2", "msgpage=0", "c1=1500,3000"});
  EcrireTexte(ctx.fichierinilocal, "impressions", "apercu", N("1"));
  ctx.cartes.vitale.benef = {BeneficiaireVitale{}};
  ctx.cartes.benec = 1;
  Lignes(3);
  BrancherImpressionFeuille(ctx, *controleur);
  FrmApercuFeuille* fenetreApercu = nullptr;
  controleur->imprimerFeuilleSoins = [&](const QString& nom, const QString& prenom) {
    OptionsFeuille o;
    o.choix = [](QPrinter&) { return true; };  // the printer choice comes first, preview or not
    o.apercu = &fenetreApercu;
    printing::ImprimerFeuilleSoinsAuto(ctx, controleur.get(), nom, prenom, o);
  };
  modele.cliquer(N("Command1"));
  ASSERT_NE(fenetreApercu, nullptr);
  EXPECT_TRUE(fenetreApercu->isVisible());
  EXPECT_EQ(fenetreApercu->nombrePages(), 2);
  fenetreApercu->grab();  // paints the first sheet
  fenetreApercu->PageSuivante();
  EXPECT_EQ(fenetreApercu->page(), 1);
  fenetreApercu->PageSuivante();
  QApplication::processEvents();
  // Without a beneficiary: the message, nothing printed.
  ctx.cartes.benec = 0;
  modele.cliquer(N("Command1"));
  EXPECT_TRUE(boites.questions().back().texte.startsWith(N("Pas de patient en cours pour l'édition de la feuille")));
  // "Imprimer actes" (hidden) without a beneficiary.
  controleur->Command2_Click();
  EXPECT_TRUE(boites.questions().back().texte.startsWith(N("Pas de patient en cours pour l'édition des actes")));
}

}  // namespace
