#pragma once
// The one walk of the acts of the sheet in entry, in entry order, shared by
// every reader of the act lines (the pricing, the split into invoices, the
// checks, the formatting, the totals and payment rows): lines from line 0 up
// to the first with neither date nor act text; a line without act text (a
// row clicked into takes a date) holds no act and is passed over, so the
// acts typed after it are billed as they are priced. In each line the
// positions of prestfac until the first 0; a position whose slot holds no
// act is skipped and the walk goes on with the next one.

#include "caresheet/etat_feuille.h"

#include <functional>

namespace velorand {

struct ActeParcouru {
  int ligne = 0;        // entry line (lignefse)
  int rang = 0;         // position in the line's prestfac (rangprestfse)
  int emplacement = 0;  // act slot of facfse.prest
};

// The line that ends the lines of the sheet: neither date nor act text.
inline bool FinDesLignes(const lignesaisie& ligne) {
  return ligne.datesaisie.trimmed().isEmpty() && ligne.prestasaisie.isEmpty();
}

// The index of that line (DerniereLigne + 1 when none): the lines before it
// are the sheet's, a line among them without act text included.
inline int FinLignesSaisies(const std::array<lignesaisie, DerniereLigne + 1>& saisiefse) {
  int n = 0;
  while (n <= DerniereLigne && !FinDesLignes(saisiefse[static_cast<std::size_t>(n)])) ++n;
  return n;
}

// Calls `visiter` with the index of every line with act text, in order, up
// to the line that ends them; `visiter` returns false to stop the walk.
// Returns false when the walk was stopped. (Inline: the care-pathway rules,
// below this area, walk the lines too.)
inline bool ParcourirLignes(const std::array<lignesaisie, DerniereLigne + 1>& saisiefse,
                            const std::function<bool(int)>& visiter) {
  const int fin = FinLignesSaisies(saisiefse);
  for (int ligne = 0; ligne < fin; ++ligne)
    if (!saisiefse[static_cast<std::size_t>(ligne)].prestasaisie.isEmpty() && !visiter(ligne)) return false;
  return true;
}

// The acts of line `ligne` alone, as the walk below takes them.
bool ParcourirActesLigne(const std::array<lignesaisie, DerniereLigne + 1>& saisiefse, const facture& facfse,
                         int ligne, const std::function<bool(const ActeParcouru&)>& visiter);

// Calls `visiter` for every act; `visiter` returns false to stop the walk.
// Returns false when the walk was stopped. A position naming a slot outside
// the act slots raises Erreur (IndiceHorsLimites).
bool ParcourirActes(const std::array<lignesaisie, DerniereLigne + 1>& saisiefse, const facture& facfse,
                    const std::function<bool(const ActeParcouru&)>& visiter);

// The lines in use, from line 0 up to the first line that is not.
int NombreLignesUtilisees(const std::array<lignesaisie, DerniereLigne + 1>& saisiefse);

}  // namespace velorand
