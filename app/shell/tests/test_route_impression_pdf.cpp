// The road of a user without a printer (the offscreen program sees none) on a
// new demo workspace: "Gestion des feuilles de soins", "Imprimer la Liste",
// "Fichier PDF" in the printer choice and a file name given: the list lies in
// that PDF with its words. A consultation out of the care pathway billed and
// signed, then its list, its bordereau and its copy printed into PDF files:
// every value whole inside the page's width, the bordereau's purpose said
// before it prints a secured invoice, the copy naming its practitioner and
// saying its marks in words.
#include "programme_demo.h"

#include "caresheet/fenetres/feuille_soins_formsoin.h"
#include "lists/fenetres/listes_fenetres.h"
#include "printing/tests/choix_pdf.h"
#include "printing/tests/mots_pdf.h"
#include "velorand/utf8_qt.h"

#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace velorand;

TEST(RouteImpressionPdf, LaListeDesFeuillesDansUnFichierPdf) {
  essai::ProgrammeDemo demo;
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\nOk\n"));
  const QString dossier = QString::fromStdString(demo.ws.path("impressions"));
  ASSERT_TRUE(QDir().mkpath(dossier));
  const QString pdf = dossier + N("/liste.pdf");

  int choix = 0;
  bool liste = false;
  QTimer::singleShot(0, [&] {
    auto* l = printing::test::FenetreVisible<lists::FenetreFactures>();
    if (!l) return;
    liste = true;
    printing::test::ChoisirPdf(pdf, &choix);
    l->bimprimerliste->click();
    l->reject();
  });
  demo.frm->menu().entree(N("gesfds"))->trigger();
  ASSERT_TRUE(liste) << demo.questions();
  EXPECT_EQ(choix, 1);
  QStringList mots;
  for (const printing::test::Mot& m : printing::test::Mots(pdf)) mots << m.texte;
  EXPECT_TRUE(mots.join(u' ').contains(N("Liste des feuilles de soins sélectionnées")))
      << mots.join(u' ').toStdString() << "\n" << demo.questions();
}

TEST(RouteImpressionPdf, LesImpressionsDUneFactureGardentChaqueValeurEntiere) {
  essai::ProgrammeDemo demo;
  // Oui: the bordereau printed anyway; Oui: the copy printed.
  ASSERT_NO_FATAL_FAILURE(demo.demarrer("pin=1234\nOui\nOui\n"));
  ASSERT_NO_FATAL_FAILURE(demo.lireVitale());
  caresheet::FeuilleSoinsFormsoin& fs = *demo.fenetres->formsoin();
  caresheet::ModeleFormsoin& m = fs.modele();
  m.definirValeur(N("tpamo"), 1);
  m.definirValeur(N("tpcomp"), 0);
  essai::TaperActeC(fs);
  const QStringList situations = m.c(N("listmt")).elements;
  ASSERT_TRUE(situations.contains(N("Hors parcours - S"))) << situations.join(u'|').toStdString();
  m.definirIndex(N("listmt"), static_cast<int>(situations.indexOf(N("Hors parcours - S"))));
  ASSERT_NO_FATAL_FAILURE(essai::EnregistrerFeuille(demo));

  const QString dossier = QString::fromStdString(demo.ws.path("impressions"));
  ASSERT_TRUE(QDir().mkpath(dossier));
  const QString liste = dossier + N("/liste.pdf"), bordereau = dossier + N("/bordereau.pdf"), copie = dossier + N("/copie.pdf");
  bool vue = false;
  QTimer::singleShot(0, [&] {
    auto* l = printing::test::FenetreVisible<lists::FenetreFactures>();
    if (!l) return;
    vue = true;
    l->bTOUT->click();
    printing::test::ChoisirPdf(liste);
    l->bimprimerliste->click();
    printing::test::ChoisirPdf(bordereau);
    l->bBordereau->click();
    l->CliquerGrille(0, 2);
    printing::test::ChoisirPdf(copie);
    l->bimprimerfse->click();
    QApplication::processEvents();
    if (l->isVisible()) l->close();
  });
  demo.frm->menu().entree(N("gesfds"))->trigger();
  ASSERT_TRUE(vue) << demo.questions();
  const auto textes = [](const QString& pdf) {
    QStringList t;
    for (const printing::test::Mot& mot : printing::test::Mots(pdf)) {
      // A4 portrait: 595 points wide.
      EXPECT_GE(mot.x, 0) << mot.texte.toStdString();
      EXPECT_LT(mot.x, 595) << mot.texte.toStdString();
      t << mot.texte;
    }
    return t;
  };
  const QStringList motsListe = textes(liste), motsBordereau = textes(bordereau), motsCopie = textes(copie);
  for (const QStringList* mots : {&motsListe, &motsBordereau})
    EXPECT_TRUE(mots->join(u' ').contains(N("Sécurisé / Signée"))) << mots->join(u' ').toStdString();
  EXPECT_TRUE(demo.questions().find("Factures sécurisées parmi les sélectionnées : 1 sur 1.") != std::string::npos)
      << demo.questions();
  const QString texteCopie = motsCopie.join(u' ');
  EXPECT_TRUE(texteCopie.contains(N("Praticien : DEMOLIBRE ALICE"))) << texteCopie.toStdString();
  EXPECT_TRUE(texteCopie.contains(N("Parcours de soins : hors parcours (S)"))) << texteCopie.toStdString();
  // An "X" only as the value of a named item ("... : X").
  for (qsizetype i = 0; i < motsCopie.size(); ++i)
    if (motsCopie[i] == u"X") {
      EXPECT_TRUE(i > 0 && motsCopie[i - 1] == u":") << texteCopie.toStdString();
    }
}

}  // namespace
