#pragma once
// The one walk of the acts of the sheet in entry, in entry order, shared by
// every reader of the act lines (the pricing, the split into invoices, the
// checks, the formatting, the totals and payment rows): the lines as
// ParcourirLignes takes them (sheet/etat_feuille.h), in each line the
// positions of prestfac until the first 0; a position whose slot holds no
// act is skipped and the walk goes on with the next one.

#include "caresheet/noms_feuille.h"

#include <QList>

#include <functional>

namespace velorand::caresheet {

struct ActeParcouru {
  int ligne = 0;        // entry line (lignefse)
  int rang = 0;         // position in the line's prestfac (rangprestfse)
  int emplacement = 0;  // act slot of facfse.prest
};

// The acts of line `ligne` alone, as the walk below takes them.
bool ParcourirActesLigne(const std::array<lignesaisie, DerniereLigne + 1>& saisiefse, const facture& facfse,
                         int ligne, const std::function<bool(const ActeParcouru&)>& visiter);

// Every act of the walk below, in its order.
QList<ActeParcouru> ActesParcourus(const std::array<lignesaisie, DerniereLigne + 1>& saisiefse, const facture& facfse);

// Calls `visiter` for every act; `visiter` returns false to stop the walk.
// Returns false when the walk was stopped. A position naming a slot outside
// the act slots raises Erreur (IndiceHorsLimites).
bool ParcourirActes(const std::array<lignesaisie, DerniereLigne + 1>& saisiefse, const facture& facfse,
                    const std::function<bool(const ActeParcouru&)>& visiter);

// What the act box of line `ligne` shows beside its typed text: each act of
// the line that carries an expense qualifier or is billed above its base (an
// exceeding typed in the detailed entry), as its qualifier and billed
// amount, "D 40,00"; `bulle` says it in full. Both empty when none (or the
// line is out of range).
struct NoteLigne {
  QString note, bulle;
};
NoteLigne NoteActesLigne(const std::array<lignesaisie, DerniereLigne + 1>& saisiefse, const facture& facfse, int ligne);

}  // namespace velorand::caresheet
