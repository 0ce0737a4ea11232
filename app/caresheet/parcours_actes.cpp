#include "caresheet/parcours_actes.h"

#include "common/erreur.h"

namespace velorand::caresheet {

bool ParcourirActesLigne(const std::array<lignesaisie, DerniereLigne + 1>& saisiefse, const facture& facfse,
                         int ligne, const std::function<bool(const ActeParcouru&)>& visiter) {
  const lignesaisie& l = saisiefse[static_cast<std::size_t>(ligne)];
  for (int rang = 0; rang <= DerniereLigne; ++rang) {
    const int k = l.prestfac[static_cast<std::size_t>(rang)];
    if (k == 0) break;
    if (k < 0 || k > DernierEmplacement)
      throw Erreur(numeros::IndiceHorsLimites, QStringLiteral("L'indice n'appartient pas à la sélection."));
    // A slot without code is passed over, not taken as the end of the line:
    // the acts typed after it are priced and must be billed too.
    if (facfse.prest[static_cast<std::size_t>(k)].presta.isEmpty()) continue;
    if (!visiter(ActeParcouru{ligne, rang, k})) return false;
  }
  return true;
}

QList<ActeParcouru> ActesParcourus(const std::array<lignesaisie, DerniereLigne + 1>& saisiefse, const facture& facfse) {
  QList<ActeParcouru> actes;
  ParcourirActes(saisiefse, facfse, [&actes](const ActeParcouru& a) {
    actes.append(a);
    return true;
  });
  return actes;
}

bool ParcourirActes(const std::array<lignesaisie, DerniereLigne + 1>& saisiefse, const facture& facfse,
                    const std::function<bool(const ActeParcouru&)>& visiter) {
  return ParcourirLignes(saisiefse, [&](int ligne) { return ParcourirActesLigne(saisiefse, facfse, ligne, visiter); });
}

}  // namespace velorand::caresheet
