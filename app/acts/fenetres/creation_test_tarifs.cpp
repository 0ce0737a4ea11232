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
  ajouter({N("Text1"), G::Texte});
  ajouter({N("Label2"), G::Etiquette, {}, N("Au régime :")});
  ajouter({N("Text2"), G::Texte});
  ajouter({N("Command1"), G::Bouton, {}, N("Test situations")});
  ajouter({N("Command3"), G::Bouton, {}, N("Test actes")});
  ajouter({N("Frame1"), G::Cadre, {}, N("Recopie tarifs personnels")});
  ajouter({N("Label3"), G::Etiquette, N("Frame1"), N("De la spécialité")});
  ajouter({N("Text3"), G::Texte, N("Frame1")});
  ajouter({N("Label4"), G::Etiquette, N("Frame1"), N("Vers la spécialité")});
  ajouter({N("Text4"), G::Texte, N("Frame1")});
  ajouter({N("Command4"), G::Bouton, N("Frame1"), N("Recopie des tarifs")});
  ajouter({N("Command2"), G::Bouton, {}, N("Fermer")});
  definirLongueurMax(N("Text3"), 2);
  definirLongueurMax(N("Text4"), 2);
}

ControleurTestTarifs::ControleurTestTarifs(ContexteApplication& ctx) : ctx_(ctx) {
  m_.brancher(N("Command1"), Evenement::Click, [this] {
    const QString debut = m_.c(N("Text1")).texte, fin = m_.c(N("Text2")).texte;
    const QString erreur = VerifierTestSituations(ctx_, debut, fin);
    if (!erreur.isEmpty()) {
      ctx_.dialogues.message(QStringLiteral("Velorand"), erreur);
      return;
    }
    TestSituations(ctx_, static_cast<int>(std::nearbyint(NombreEnTete(debut))),
                   static_cast<int>(std::nearbyint(NombreEnTete(fin))), recalculer, ceder);
    if (fermer) fermer();
  });
  m_.brancher(N("Command3"), Evenement::Click, [this] { TestActes(ctx_); });
  m_.brancher(N("Command4"), Evenement::Click, [this] {
    if (RecopierTarifsPersonnels(*ctx_.bases, m_.c(N("Text3")).texte, m_.c(N("Text4")).texte) < 0)
      ctx_.dialogues.message(QStringLiteral("Velorand"), N("Verifiez la spécialité de départ ... aucun acte trouvé"));
  });
  m_.brancher(N("Command2"), Evenement::Click, [this] {
    if (fermer) fermer();
  });
}

void ControleurTestTarifs::Load() {
  m_.definirTexte(N("Text1"), N("1"));
  m_.definirTexte(N("Text2"), N("99"));
}

}  // namespace velorand::acts
