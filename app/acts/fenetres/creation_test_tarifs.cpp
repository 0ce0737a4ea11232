/*
 * Fills the form model of the tariff test window and turns its button clicks into calls to the
 * tariff functions. The text boxes are read from the model at the moment of a click, so a test or
 * a copy works on what they hold then. Messages go through the context's dialogues, while fermer,
 * recalculer and ceder are callbacks that the owner sets after construction. Load is a separate
 * step that puts in the starting regime range.
 */
#include "acts/fenetres/creation_test_tarifs.h"

#include "acts/creation/test_tarifs.h"
#include "common/contexte.h"
#include "common/outils_texte.h"
#include "velorand/utf8_qt.h"

#include <cmath>

namespace velorand::acts {

ModeleTestTarifs::ModeleTestTarifs() : ModeleFormulaire({QStringLiteral("ftesttarifs")}) {
  using G = GenreControle;
  ajouter({N("Label1"), G::Etiquette, {}, N("Du régime :")});
  ajouter({N(testtarifs::kDuRegime), G::Texte});
  ajouter({N("Label2"), G::Etiquette, {}, N("Au régime :")});
  ajouter({N(testtarifs::kAuRegime), G::Texte});
  ajouter({N(testtarifs::kTesterSituations), G::Bouton, {}, N("Test situations")});
  ajouter({N(testtarifs::kTesterActes), G::Bouton, {}, N("Test actes")});
  // Controls that carry this frame's name as their third field belong to it; the others leave that
  // field empty.
  ajouter({N(testtarifs::kCadreRecopie), G::Cadre, {}, N("Recopie tarifs personnels")});
  ajouter({N("Label3"), G::Etiquette, N(testtarifs::kCadreRecopie), N("De la spécialité")});
  ajouter({N(testtarifs::kDeLaSpecialite), G::Texte, N(testtarifs::kCadreRecopie)});
  ajouter({N("Label4"), G::Etiquette, N(testtarifs::kCadreRecopie), N("Vers la spécialité")});
  ajouter({N(testtarifs::kVersLaSpecialite), G::Texte, N(testtarifs::kCadreRecopie)});
  ajouter({N(testtarifs::kRecopierTarifs), G::Bouton, N(testtarifs::kCadreRecopie), N("Recopie des tarifs")});
  ajouter({N(testtarifs::kFermer), G::Bouton, {}, N("Fermer")});
  definirLongueurMax(N(testtarifs::kDeLaSpecialite), 2);
  definirLongueurMax(N(testtarifs::kVersLaSpecialite), 2);
}

ControleurTestTarifs::ControleurTestTarifs(ContexteApplication& ctx) : ctx_(ctx) {
  m_.brancher(N(testtarifs::kTesterSituations), Evenement::Click, [this] {
    const QString debut = m_.c(N(testtarifs::kDuRegime)).texte, fin = m_.c(N(testtarifs::kAuRegime)).texte;
    const QString erreur = VerifierTestSituations(ctx_, debut, fin);
    // The typed bounds are checked as text before any conversion; a refusal leaves the window open
    // with both boxes as they were.
    if (!erreur.isEmpty()) {
      ctx_.dialogues.message(QStringLiteral("Velorand"), erreur);
      return;
    }
    // nearbyint rounds halves to the even number in the default rounding mode: 2.5 gives 2 and 3.5
    // gives 4.
    TestSituations(ctx_, static_cast<int>(std::nearbyint(NombreEnTete(debut))),
                   static_cast<int>(std::nearbyint(NombreEnTete(fin))), recalculer, ceder);
    // Calling an empty std::function throws, hence the test; a refused range never gets this far.
    if (fermer) fermer();
  });
  m_.brancher(N(testtarifs::kTesterActes), Evenement::Click, [this] { TestActes(ctx_); });
  m_.brancher(N(testtarifs::kRecopierTarifs), Evenement::Click, [this] {
    // Only a negative result is reported; zero or more ends without a message, and the window
    // stays open either way.
    if (RecopierTarifsPersonnels(*ctx_.bases, m_.c(N(testtarifs::kDeLaSpecialite)).texte, m_.c(N(testtarifs::kVersLaSpecialite)).texte) < 0)
      ctx_.dialogues.message(QStringLiteral("Velorand"), N("Verifiez la spécialité de départ ... aucun acte trouvé"));
  });
  m_.brancher(N(testtarifs::kFermer), Evenement::Click, [this] {
    if (fermer) fermer();
  });
}

void ControleurTestTarifs::Load() {
  m_.definirTexte(N(testtarifs::kDuRegime), N("1"));
  m_.definirTexte(N(testtarifs::kAuRegime), N("99"));
}

}  // namespace velorand::acts
