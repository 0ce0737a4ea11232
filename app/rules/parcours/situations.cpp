/*
 * Holds the caption of each situation of the care-pathway list and finds it by the enum's own
 * number.
 */
#include "rules/parcours/situations.h"

#include <array>

namespace velorand::rules::parcours {

// The captions stand in the order of Situation: Urgence is 3 and gives "Urgence - U". A value
// added or moved in the enum needs the same change here, as the index is not checked. The array is
// static, so the returned reference outlives the call.
const QString& Legende(Situation s) {
  static const std::array<QString, 15> legendes{
      QStringLiteral("Indiquez la situation du patient"),
      QStringLiteral("Médecin traitant - T"),
      QStringLiteral("Nouveau Médecin traitant - N"),
      QStringLiteral("Urgence - U"),
      QStringLiteral("Hors parcours - S"),
      QStringLiteral("Hors Accès direct spécifique - S"),
      QStringLiteral("Accès direct spécifique - D"),
      QStringLiteral("Hors résidence - H"),
      QStringLiteral("Orienté par médecin traitant - O"),
      QStringLiteral("Orienté par autre médecin que traitant - M"),
      QStringLiteral("Orienté par médecin des armées - M"),
      QStringLiteral("Médecin traitant remplacé - R"),
      QStringLiteral("Généraliste récemment installé - J"),
      QStringLiteral("Installé en zone sous-médicalisée - B"),
      QStringLiteral("...(non concerné)"),
  };
  return legendes[static_cast<std::size_t>(s)];
}

}  // namespace velorand::rules::parcours
