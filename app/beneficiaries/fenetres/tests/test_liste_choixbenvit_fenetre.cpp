// The real beneficiary choice window (offscreen) shows each beneficiary's line
// whole, usual name, birth date, family name and first names, without a side
// scroll bar, for the demo family card and for a beneficiary with long names.

#include "velorand_application.h"

#include "beneficiaries/fenetres/choixbenvit_qt.h"
#include "beneficiaries/tests/choixbenvit_test.h"
#include "cards/vitale/formulaire_cartes.h"
#include "common/contexte.h"
#include "common/dialogues_scriptees.h"
#include "data/tests/carte_test.h"
#include "velorand_testing.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>

using namespace velorand;
using namespace velorand::beneficiaires;

namespace {

TEST(ListeChoixBenvitFenetre, ChaqueLigneSeLitEntiere) {
  velorand::testing::ApplicationTests();
  for (const bool longs : {false, true}) {
    SCOPED_TRACE(longs ? "long names" : "demo family");
    velorand::testing::TempWorkspace ws;
    DialoguesScriptees boites;
    ContexteApplication ctx(boites, QString::fromStdString(ws.root()));
    test::PreparerContexte(ctx, ws.root());
    ctx.cartes.positions = PositionsDisposition(2);
    ctx.cartes.vitale = data::test::carteFamille();
    if (longs) {
      BeneficiaireVitale& b = ctx.cartes.vitale.beneficiaire(2);
      b.nomusuel = QStringLiteral("DE MONTMORENCY-LAVAL DUBOIS");
      b.nompatronymique = QStringLiteral("WAGNER-HOHENZOLLERN MARTINE");
      b.prenom = QStringLiteral("MARIE-EMMANUELLE WILHELMINE");
    }
    FormulaireCartesProvisoire formulaire(ctx);
    test::QuestionsScriptees questions;
    ControleurChoixBenvit controleur(ctx, formulaire, nullptr, questions, ctx.cartes.vitale, QDate(2026, 6, 15));
    controleur.Charger();
    FenetreChoixBenvit fenetre(ctx, controleur);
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
