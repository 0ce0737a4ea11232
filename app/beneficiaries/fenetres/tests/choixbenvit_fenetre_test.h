#pragma once
// The real beneficiary choice window (offscreen) over the demo family card,
// handing its choice to a care-sheet form, as the card reading opens it.

#include "velorand_application.h"

#include "beneficiaries/fenetres/choixbenvit_qt.h"
#include "beneficiaries/tests/choixbenvit_test.h"
#include "caresheet/formsoin/formulaire_cartes_formsoin.h"
#include "caresheet/formsoin/modele_formsoin.h"
#include "common/contexte.h"
#include "common/tests/contexte_essai.h"
#include "common/dialogues_scriptees.h"
#include "data/tests/carte_test.h"
#include "velorand_testing.h"

#include <functional>

namespace velorand::beneficiaries::test {

struct ChoixBenvitOuvert {
  // `ajuster`: changes to the card before the window loads it.
  explicit ChoixBenvitOuvert(const std::function<void(CarteVitale&)>& ajuster = {})
      : prete(Preparer(ctx, ws, ajuster)),
        formulaire(ctx, modeleFeuille),
        controleur(ctx, formulaire, nullptr, questions, ctx.cartes.vitale, QDate(2026, 6, 15)),
        fenetre((controleur.Charger(), ctx), controleur) {}

  bool application = (velorand::testing::ApplicationTests(), true);
  velorand::testing::ContexteEssai essai;
  const velorand::testing::TempWorkspace& ws = essai.espace();
  DialoguesScriptees& boites = essai.boites;
  ContexteApplication& ctx = essai.ctx;
  bool prete;  // the context prepared before the controller reads it
  caresheet::ModeleFormsoin modeleFeuille;
  caresheet::FormulaireCartesFormsoin formulaire;
  QuestionsScriptees questions;
  ControleurChoixBenvit controleur;
  FenetreChoixBenvit fenetre;

 private:
  static bool Preparer(ContexteApplication& ctx, const velorand::testing::TempWorkspace& ws,
                       const std::function<void(CarteVitale&)>& ajuster) {
    PreparerContexte(ctx, ws.root());
    ctx.cartes.positions = cards::PositionsDisposition(2);
    ctx.cartes.vitale = data::test::carteFamille();
    if (ajuster) ajuster(ctx.cartes.vitale);
    return true;
  }
};

}  // namespace velorand::beneficiaries::test
