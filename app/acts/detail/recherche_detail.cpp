// The CCAM search frame's criteria: the mode buttons' captions and hints and
// the code box's capitals.
#include "acts/detail/controleur_detail.h"

namespace velorand::acts {

// Keeps the texts of the CCAM search frame in step with its four mode buttons. Wiring gives each
// button its hint and a click handler, then lets the search object connect its own controls. A
// click rewrites the hints of the keyword and code boxes, changes the frame's caption, and last
// passes the mode to the search object.
void ControleurDetailCCAM::RECH_ActualiserSelection(int optccam) {
  static const char* const legendes[] = {"Recherche des actes CCAM [Tous]",
                                         "Recherche des actes CCAM [Pour votre spécialité]",
                                         "Recherche des actes CCAM [Actes personnels]",
                                         "Recherche des actes CCAM [Actes fréquents]"};
  // Modes 1 to 3 map to indexes 0 to 2 and everything else falls on the last caption: 2 gives
  // index 1, while 4 or 0 gives index 3, so the array is never read outside its bounds.
  const int k = optccam >= 1 && optccam <= 3 ? optccam - 1 : 3;
  m_.definirLegende(QStringLiteral("FrameRechCCAM"), QString::fromUtf8(legendes[k]));
}

void ControleurDetailCCAM::brancherRecherche() {
  static const char* const bulles[] = {
      "Affichage de tous les actes CCAM correspondant aux critères",
      "Affichage de tous les actes CCAM correspondant aux critères et autorisés pour votre spécialité",
      "Affichage de vos actes CCAM personnels", "Affichage des actes CCAM que vous utilisez le plus fréquemment"};
  for (int i = 1; i <= 4; ++i) {
    m_.definirBulle(Indice("Optionrccam", i), QString::fromUtf8(bulles[i - 1]));
    // The number is captured by copy, so each handler keeps its own mode after the loop ends. It
    // also holds this, so the controller must still exist whenever a click is delivered.
    m_.brancher(Indice("Optionrccam", i), Evenement::Click, [this, i] {
      // The letter minimum is quoted for modes 1 and 2 alone. It is read at the click, so a
      // minimum of 3 set after the wiring still shows as "(3 lettres minimum)".
      if (i <= 2) {
        m_.definirBulle(QStringLiteral("Combmc"),
                        QStringLiteral("Saisissez une lettre et sélectionnez un mot clé dans la liste"));
        m_.definirBulle(QStringLiteral("selCCAM"),
                        QStringLiteral("Saisissez les premières lettres du code CCAM à afficher (%1 lettres minimum)")
                            .arg(nbMinLettres_));
      } else {
        m_.definirBulle(QStringLiteral("Combmc"),
                        QStringLiteral("Sélectionnez un mot clé dans la liste ou tapez ses premières lettres"));
        m_.definirBulle(QStringLiteral("selCCAM"), QStringLiteral("Saisissez les premières lettres du code CCAM à afficher"));
      }
      RECH_ActualiserSelection(i);
      recherche_->OptionClick(i);
    });
  }
  recherche_->brancher();
}

}  // namespace velorand::acts
