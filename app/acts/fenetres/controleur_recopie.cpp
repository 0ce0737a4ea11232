/*
 * Offers the practitioners whose personal acts can be copied and starts the copy for the one
 * chosen. Load fills the list and ticks both boxes; the copy button then takes the selected row's
 * data and the two ticks from the model, hands them to RecopierActesPersonnels and closes the
 * window.
 */
#include "acts/fenetres/controleur_recopie.h"

#include "acts/personnels/recopie.h"
#include "common/contexte.h"
#include "velorand/utf8_qt.h"

namespace velorand::acts {

ModeleRecopie::ModeleRecopie() : ModeleFormulaire({QStringLiteral("Frecupperso")}) {
  using G = GenreControle;
  ajouter({N(recopie::kLegendePraticiens), G::Etiquette, {}, QStringLiteral("Praticiens")});
  ajouter({N(recopie::kPraticiens), G::Liste});
  ajouter({N(recopie::kRecopierActesCCAM), G::Case, {}, QStringLiteral("Recopier les actes personnels CCAM")});
  ajouter({N(recopie::kRecopierSaisies), G::Case, {}, QStringLiteral("Recopier les saisies préenregistrées")});
  ajouter({N(recopie::kAnnuler), G::Bouton, {}, QStringLiteral("Annuler")});
  ajouter({N(recopie::kRecopier), G::Bouton, {}, QStringLiteral("Recopie")});
}

ControleurRecopie::ControleurRecopie(ContexteApplication& ctx) : ctx_(ctx) {
  m_.brancher(N(recopie::kAnnuler), Evenement::Click, [this] {
    if (fermer) fermer();
  });
  m_.brancher(N(recopie::kRecopier), Evenement::Click, [this] {
    const EtatControle& l = m_.c(N(recopie::kPraticiens));
    // With no practitioner selected the click does nothing and the window stays open. The index is
    // checked against donnees because that is the list read next.
    if (l.index < 0 || l.index >= l.donnees.size()) return;
    RecopierActesPersonnels(ctx_, l.donnees[l.index].toInt(), m_.estCoche(N(recopie::kRecopierActesCCAM)), m_.estCoche(N(recopie::kRecopierSaisies)));
    if (fermer) fermer();
  });
}

void ControleurRecopie::Load() {
  m_.definirValeur(N(recopie::kRecopierActesCCAM), 1);
  m_.definirValeur(N(recopie::kRecopierSaisies), 1);
  m_.viderListe(N(recopie::kPraticiens));
  // Each row shows texte and carries idps as its data, which the copy button reads back as an int.
  for (const PraticienRecopie& p : PraticiensRecopie(ctx_)) m_.ajouterElement(N(recopie::kPraticiens), p.texte, p.idps);
}

}  // namespace velorand::acts
