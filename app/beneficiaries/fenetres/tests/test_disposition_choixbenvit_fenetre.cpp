// The real beneficiary choice window (offscreen) keeps its layout still while
// the choice changes: choosing a beneficiary whose complementary frame is
// hidden does not move the accident question's buttons nor OK, so a click
// aimed where they stood lands on them.

#include "choixbenvit_fenetre_test.h"

#include <QApplication>
#include <QListWidget>

using namespace velorand;
using namespace velorand::beneficiaries;

namespace {

TEST(DispositionChoixBenvitFenetre, LeChoixDUnBeneficiaireNeDeplacePasLesBoutons) {
  test::ChoixBenvitOuvert choix;
  FenetreChoixBenvit& fenetre = choix.fenetre;
  fenetre.show();
  QApplication::processEvents();
  auto* liste = qobject_cast<QListWidget*>(fenetre.widget(QStringLiteral("List1")));
  ASSERT_NE(liste, nullptr);
  ASSERT_GE(liste->count(), 2);
  const ModeleChoixBenvit& m = choix.controleur.modele();
  auto place = [&fenetre](const char* nom) {
    QWidget* w = fenetre.widget(QString::fromLatin1(nom));
    return QRect(w->mapTo(&fenetre, QPoint(0, 0)), w->size());
  };
  const char* const suivis[] = {"Option1", "Option2", "Command1", "Command3", "List1"};
  // Each line in turn, from the first: the places stay those of the first.
  liste->setCurrentRow(0);
  QApplication::processEvents();
  const bool complementaireVu = m.c(QStringLiteral("Frame2")).visible;
  QList<QRect> avant;
  for (const char* n : suivis) avant << place(n);
  const QSize taille = fenetre.size();
  bool complementaireChange = false;
  for (int ligne = 1; ligne < liste->count(); ++ligne) {
    SCOPED_TRACE(ligne);
    liste->setCurrentRow(ligne);
    QApplication::processEvents();
    complementaireChange |= m.c(QStringLiteral("Frame2")).visible != complementaireVu;
    for (int i = 0; i < static_cast<int>(std::size(suivis)); ++i) EXPECT_EQ(place(suivis[i]), avant[i]) << suivis[i];
    EXPECT_EQ(fenetre.size(), taille);
  }
  // The card has a beneficiary with and one without a complementary frame.
  EXPECT_TRUE(complementaireChange);
}

}  // namespace
