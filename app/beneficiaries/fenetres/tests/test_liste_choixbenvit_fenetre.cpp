// The real beneficiary choice window (offscreen) shows each beneficiary's line
// whole, usual name, birth date, family name and first names, without a side
// scroll bar, for the demo family card and for a beneficiary with long names.

#include "choixbenvit_fenetre_test.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>

using namespace velorand;
using namespace velorand::beneficiaries;

namespace {

TEST(ListeChoixBenvitFenetre, ChaqueLigneSeLitEntiere) {
  for (const bool longs : {false, true}) {
    SCOPED_TRACE(longs ? "long names" : "demo family");
    test::ChoixBenvitOuvert choix([longs](CarteVitale& carte) {
      if (!longs) return;
      BeneficiaireVitale& b = carte.beneficiaire(2);
      b.nomusuel = QStringLiteral("DE MONTMORENCY-LAVAL DUBOIS");
      b.nompatronymique = QStringLiteral("WAGNER-HOHENZOLLERN MARTINE");
      b.prenom = QStringLiteral("MARIE-EMMANUELLE WILHELMINE");
    });
    FenetreChoixBenvit& fenetre = choix.fenetre;
    const ContexteApplication& ctx = choix.ctx;
    fenetre.show();
    QApplication::processEvents();
    auto* liste = qobject_cast<QListWidget*>(fenetre.widget(QStringLiteral("List1")));
    ASSERT_NE(liste, nullptr);
    ASSERT_GE(liste->count(), 2);
    EXPECT_FALSE(liste->horizontalScrollBar()->isVisible());
    for (int i = 0; i < liste->count(); ++i) {
      const QString texte = liste->item(i)->text();
      EXPECT_TRUE(texte.contains(ctx.cartes.vitale.beneficiaire(i + 1).prenom)) << texte.toStdString();
      EXPECT_LE(liste->visualItemRect(liste->item(i)).left() + liste->fontMetrics().horizontalAdvance(texte),
                liste->viewport()->width())
          << texte.toStdString();
    }
  }
}

}  // namespace
