// The road of a user without a printer (the offscreen program sees none) on a
// new demo workspace: "Gestion des feuilles de soins", "Imprimer la Liste",
// "Fichier PDF" in the printer choice and a file name given: the list lies in
// that PDF with its words.
#include "programme_demo.h"

#include "lists/fenetres/listes_fenetres.h"
#include "printing/tests/choix_pdf.h"
#include "printing/tests/mots_pdf.h"
#include "velorand/utf8_qt.h"

#include <QDir>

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

}  // namespace
