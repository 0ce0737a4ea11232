#include "acts/fenetres/controleur_recopie.h"

#include "acts/personnels/recopie.h"
#include "common/contexte.h"
#include "velorand/utf8_qt.h"

namespace velorand::acts {

ModeleRecopie::ModeleRecopie() : ModeleFormulaire({QStringLiteral("Frecupperso")}) {
  using G = GenreControle;
  ajouter({N("Label1"), G::Etiquette, {}, QStringLiteral("Praticiens")});
  ajouter({N("List1"), G::Liste});
  ajouter({N("Check1"), G::Case, {}, QStringLiteral("Recopier les actes personnels CCAM")});
  ajouter({N("Check2"), G::Case, {}, QStringLiteral("Recopier les saisies préenregistrées")});
  ajouter({N("Command2"), G::Bouton, {}, QStringLiteral("Annuler")});
  ajouter({N("Command1"), G::Bouton, {}, QStringLiteral("Recopie")});
}

ControleurRecopie::ControleurRecopie(ContexteApplication& ctx) : ctx_(ctx) {
  m_.brancher(N("Command2"), Evenement::Click, [this] {
    if (fermer) fermer();
  });
  m_.brancher(N("Command1"), Evenement::Click, [this] {
    const EtatControle& l = m_.c(N("List1"));
    if (l.index < 0 || l.index >= l.donnees.size()) return;
    RecopierActesPersonnels(ctx_, l.donnees[l.index].toInt(), m_.estCoche(N("Check1")), m_.estCoche(N("Check2")));
    if (fermer) fermer();
  });
}

void ControleurRecopie::Load() {
  m_.definirValeur(N("Check1"), 1);
  m_.definirValeur(N("Check2"), 1);
  m_.viderListe(N("List1"));
  for (const PraticienRecopie& p : PraticiensRecopie(ctx_)) m_.ajouterElement(N("List1"), p.texte, p.idps);
}

}  // namespace velorand::acts
