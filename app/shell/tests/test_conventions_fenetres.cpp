// Every window of the program against its row of conventions: each opened
// as the program opens it, on a 1024 × 768 and on a 1366 × 768 screen, then
// driven by the keys and the mouse as its row says (default button, Escape,
// combos typed into, boxes selected on entry, lists and tab strips moved by
// the keyboard, the boxes' icons, the window whole on the screen). A window
// of the table without its way of opening, or a window shown without a row,
// fails.
#include "ouvertures_fenetres.h"
#include "velorand_ecran_essai.h"

#include "common/profil.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace velorand;

// The walk of one part of the windows on a screen of that size.
void MarcherFenetres(int partie) {
  essai::ProgrammeDemo p;
  // The drafts kept, for their window.
  p.preparer = [](const QString& ini) { EcrireTexte(ini, "general", "gestionbrouillon", QStringLiteral("1")); };
  std::unique_ptr<essai::MarcheFenetres> marche;
  ASSERT_NO_FATAL_FAILURE(p.demarrer("pin=1234\n", [&marche](QWidget* w) {
    if (marche) marche->autre(w);
    else QTimer::singleShot(0, w, [w = QPointer<QWidget>(w)] {
      if (w) essai::MarcheFenetres::Fermer(w);
    });
  }));
  ASSERT_NO_FATAL_FAILURE(p.lireVitale());
  // One consultation stored, for the windows that show a stored invoice.
  caresheet::ModeleFormsoin& m = p.fenetres->formsoin()->modele();
  m.definirValeur(QStringLiteral("tpamo"), 0);
  m.definirValeur(QStringLiteral("tpcomp"), 0);
  essai::TaperActeC(*p.fenetres->formsoin());
  m.definirValeur(QStringLiteral("Checkjemt"), 1);
  ASSERT_NO_FATAL_FAILURE(essai::EnregistrerFeuille(p));
  ASSERT_GT(essai::FactureStockee(p), 0) << p.questions();
  marche = std::make_unique<essai::MarcheFenetres>(p);
  const std::vector<essai::OuvertureFenetre>& ouvertures = essai::OuverturesFenetres();
  for (std::size_t i = 0; i < ouvertures.size(); ++i)
    if (static_cast<int>(i % 2) == partie) marche->visiter(ouvertures[i]);
  EXPECT_TRUE(marche->fautes.isEmpty()) << marche->fautes.size() << " :\n"
                                        << marche->fautes.join(QStringLiteral("\n")).toStdString();
  EXPECT_TRUE(FenetresSansConventions().isEmpty())
      << FenetresSansConventions().join(QStringLiteral(", ")).toStdString();
}

TEST(ConventionsFenetres, ChaqueLigneASaFaconDOuvrirEtChaqueFenetreSaLigne) {
  std::set<QString> lignes, ouvertures;
  for (const ConventionsFenetre& c : ConventionsFenetres())
    EXPECT_TRUE(lignes.insert(QString::fromLatin1(c.fenetre)).second) << "deux lignes : " << c.fenetre;
  for (const essai::OuvertureFenetre& o : essai::OuverturesFenetres()) {
    EXPECT_TRUE(ouvertures.insert(QString::fromLatin1(o.fenetre)).second) << "deux ouvertures : " << o.fenetre;
    EXPECT_TRUE(ConventionsDe(QString::fromLatin1(o.fenetre))) << "pas de ligne : " << o.fenetre;
  }
  for (const QString& l : lignes) EXPECT_TRUE(ouvertures.count(l)) << "pas d'ouverture : " << l.toStdString();
}

TEST(ConventionsFenetres1024A, Marche) {
  if (velorand::testing::RejoueSurUnEcran(1024, 768)) return;
  MarcherFenetres(0);
}

TEST(ConventionsFenetres1024B, Marche) {
  if (velorand::testing::RejoueSurUnEcran(1024, 768)) return;
  MarcherFenetres(1);
}

TEST(ConventionsFenetres1366A, Marche) {
  if (velorand::testing::RejoueSurUnEcran(1366, 768)) return;
  MarcherFenetres(0);
}

TEST(ConventionsFenetres1366B, Marche) {
  if (velorand::testing::RejoueSurUnEcran(1366, 768)) return;
  MarcherFenetres(1);
}

}  // namespace
