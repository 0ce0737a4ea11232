// The invoice copy dialog and the description's message window, offscreen:
// a number that is not numeric refused, the digit row typed without Shift, a
// number that names no invoice reported, Cancel, the copy without the
// printing's hook, and the errors button shown or hidden.
#include "velorand_application.h"
#include "stockage_test.h"

#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "invoice/fenetres/freedit.h"
#include "invoice/fenetres/frmmessage.h"
#include "common/profil.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>

using namespace velorand;
using namespace velorand::data;
using namespace velorand::invoice;
using namespace velorand::invoice::test;

namespace {

QApplication& Application() {
  return velorand::testing::ApplicationTests();
}

class FenetresFacture : public ::testing::Test {
 protected:
  void SetUp() override {
    Application();
    ctx_ = velorand::testing::ContexteSurEspace(b_.poste(&boites_, data::test::BasesDeTest::Connexion::Meme));
  }
  qint32 Facture() {
    Stockage s(*b_, boites_);
    const qint32 code = s.CreerStockage(BaseStockage::Stockage, EnteteExemple());
    EXPECT_TRUE(s.Stocker(BaseStockage::Stockage, code, GroupesExemple(code)));
    return code;
  }
  void Taper(QLineEdit* boite, const QString& texte) {
    for (const QChar c : texte) {
      QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(boite, &appui);
    }
  }

  data::test::BasesDeTest b_{Moteur::SQLite};
  DialoguesScriptees boites_;
  std::unique_ptr<ContexteApplication> ctx_;
};

TEST_F(FenetresFacture, UnNumeroNonNumeriqueEstRefuseEtLaFenetreReste) {
  Freedit f(*ctx_);
  f.show();
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Copie de FSE/DRE"));
  EXPECT_FALSE(f.isModal());
  f.Text1->setText(QStringLiteral("12a"));
  f.Command1->click();
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].texte, QStringLiteral("Entrez une valeur numérique pour le numéro de feuille de soins"));
  EXPECT_TRUE(f.isVisible());
}

TEST_F(FenetresFacture, LaRangeeDesChiffresDonneDesChiffres) {
  Freedit f(*ctx_);
  f.show();
  Taper(f.Text1, QStringLiteral("&é\"'(-è_çà1"));
  EXPECT_EQ(f.Text1->text(), QStringLiteral("12345678901"));
}

TEST_F(FenetresFacture, UnNumeroQuiNeNommeAucuneFactureEstSignale) {
  Freedit f(*ctx_);
  f.show();
  f.Text1->setText(QStringLiteral("4242"));
  f.Command1->click();
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_EQ(boites_.questions()[0].titre, QStringLiteral("Copie d'une feuille de soins"));
  EXPECT_EQ(boites_.questions()[0].texte,
            QStringLiteral("La feuille de soins N° 4242 n'a pas été stockée ou n'est pas signée."));
  EXPECT_FALSE(f.isVisible());
  EXPECT_FALSE(ctx_->factures.copieencours);
}

// A number with a fraction names the nearest invoice, a half the even one.
TEST_F(FenetresFacture, UnNumeroAvecDecimalesEstArrondiAuPair) {
  const std::pair<const char*, const char*> cas[] = {
      {"124.5", "124"}, {"125,5", "126"}, {"124.4", "124"}, {"124.6", "125"}, {"0.5", "0"}};
  for (const auto& [tape, numero] : cas) {
    Freedit f(*ctx_);
    f.show();
    Taper(f.Text1, QString::fromLatin1(tape));
    f.Command1->click();
    ASSERT_FALSE(boites_.questions().empty());
    EXPECT_EQ(boites_.questions().back().texte,
              QStringLiteral("La feuille de soins N° %1 n'a pas été stockée ou n'est pas signée.").arg(QLatin1String(numero)))
        << tape;
  }
}

TEST_F(FenetresFacture, AnnulerBaisseLaCopieEnCours) {
  ctx_->factures.copieencours = true;
  Freedit f(*ctx_);
  f.show();
  f.Command2->click();
  EXPECT_FALSE(ctx_->factures.copieencours);
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(boites_.questions().empty());
}

// Escape with the focus on a button is "&Annuler" too.
TEST_F(FenetresFacture, EchapSurUnBoutonBaisseLaCopieEnCours) {
  ctx_->factures.copieencours = true;
  Freedit f(*ctx_);
  f.show();
  f.Command1->setFocus();
  QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(f.Command1, &echap);
  EXPECT_FALSE(ctx_->factures.copieencours);
  EXPECT_FALSE(f.isVisible());
}

// The copy itself is the printing area's (its tests print it through this
// dialog); without the program's hook a stored invoice is said unavailable.
TEST_F(FenetresFacture, SansImpressionLaCopieEstDiteIndisponible) {
  const qint32 code = Facture();
  Freedit f(*ctx_, [&](QPrinter&) { return true; });
  f.show();
  f.Text1->setText(QString::number(code));
  f.Command1->click();
  ASSERT_EQ(boites_.questions().size(), 1u);
  EXPECT_TRUE(boites_.questions()[0].texte.contains(QStringLiteral("n'est pas disponible"))) << boites_.questions()[0].texte.toStdString();
  EXPECT_FALSE(ctx_->factures.copieencours);
}

TEST_F(FenetresFacture, LeBoutonDesErreursSuitLaDemande) {
  for (bool bouton : {true, false}) {
    FrmMessage m(QStringLiteral("Ligne 1\r\nLigne 2"), QStringLiteral("   Actes de la facture  7"), bouton, {});
    m.show();
    EXPECT_EQ(m.windowTitle(), QStringLiteral("   Actes de la facture  7"));
    EXPECT_EQ(m.Cmderreur->isVisible(), bouton);
    EXPECT_EQ(m.Cmderreur->text(), QStringLiteral("Visualiser les erreurs"));
    EXPECT_EQ(m.Text1->toPlainText(), QStringLiteral("Ligne 1\nLigne 2"));
  }
}

// "Imprimer" asks the program's printer choice first: refused, nothing is
// printed; a PDF chosen, the text goes into it.
TEST_F(FenetresFacture, ImprimerPasseParLeChoixDImprimante) {
  const QString pdf = QString::fromStdString(b_.espace().path("description.pdf"));
  int choix = 0;
  bool accepter = false;
  ctx_->services.facturation.choixImprimanteMessage = ([&](ContexteApplication& ctx, QPrinter& printer, QWidget* parent) {
    EXPECT_EQ(&ctx, ctx_.get());
    EXPECT_NE(parent, nullptr);
    ++choix;
    if (!accepter) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  });
  FrmMessage m(QStringLiteral("Ligne 1"), QStringLiteral("Actes de la facture 7"), false, {}, nullptr, ctx_.get());
  m.Imprimer();
  EXPECT_EQ(choix, 1);
  EXPECT_FALSE(QFileInfo::exists(pdf));
  accepter = true;
  m.Imprimer();
  EXPECT_EQ(choix, 2);
  EXPECT_GT(QFileInfo(pdf).size(), 0);
}

// The print font is the printing's (its settings file), never the main INI
// file's; without it, or empty, Lineprinter.
TEST_F(FenetresFacture, LaPoliceVientDuFichierDesReglagesDImpression) {
  EcrireTexte(ctx_->fichierinilocal, "impressions", "polimp", QStringLiteral("Arial"));
  FrmMessage m(QStringLiteral("Ligne 1"), QStringLiteral("Actes de la facture 7"), false, {}, nullptr, ctx_.get());
  EXPECT_EQ(m.PoliceImpression(), QStringLiteral("Lineprinter"));
  QString police = QStringLiteral("Courier New");
  ctx_->services.facturation.policeImpressionMessage = [&](const ContexteApplication& ctx) {
    EXPECT_EQ(&ctx, ctx_.get());
    return police;
  };
  EXPECT_EQ(m.PoliceImpression(), QStringLiteral("Courier New"));
  police.clear();
  EXPECT_EQ(m.PoliceImpression(), QStringLiteral("Lineprinter"));
}

}  // namespace
