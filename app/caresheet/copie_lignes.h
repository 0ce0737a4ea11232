#pragma once
// Copies of entry lines: the act slots of a line copied to another line
// (AjouterActesSaisis) with their prior agreement and justification codes,
// the holiday majoration of a copied line, and the copy of a line and the two
// below it to the dates picked in the calendar.

#include "caresheet/noms_feuille.h"
#include "common/montant.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::caresheet {

// Copies the act slots of line `source` into free slots bound to line
// `destination`. With appliquerTarif each NGAP act takes the personal tariff
// in force at the destination's date. False when the source has no act, or
// (after "Nombre maximum de prestations atteint pour une feuille de soins")
// when the slots ran out; the acts copied so far stay.
bool AjouterActesSaisis(ContexteApplication& ctx, int source, int destination, bool appliquerTarif);
// Prior-agreement code and date, and exoneration justification, act by act where the codes match.
void CopierEntentePrealable(ContexteApplication& ctx, int destination, int source);
void CopierCodeJustif(ContexteApplication& ctx, int destination, int source);
// Adds `majoration` to the acts of the line that allow the night and holiday
// majoration (the first act, or an act with divisor 1), once: complementp "F".
void AppliquerMajorationFerie(ContexteApplication& ctx, int ligne, Montant majoration);
// The same for the night supplement: complementp "N".
void AppliquerMajorationNuit(ContexteApplication& ctx, int ligne, Montant majoration);
// PRIX_ACTE of the personal act "FERIE" of the speciality (or "ALL"); 0 without one.
Montant MontantMajorationFerie(ContexteApplication& ctx);
// PRIX_ACTE of the personal act "NUIT" likewise (montantnuit).
Montant MontantMajorationNuit(ContexteApplication& ctx);

// Steps before the calendar: refuses an empty source line ("Aucune prestation
// n'a été saisie dans cette ligne : on ne peut pas la recopier"), offers the
// line and the two below it, and ticks the supplement options that the main
// INI forces on ([general] ajouteferie, samedicommeferie); otherwise the
// options keep `precedente`'s values. None when refused.
std::optional<DemandeCopie> PreparerCopieLigne(ContexteApplication& ctx, int source, const DemandeCopie& precedente);

// Copies each ticked line to each picked date, in the order date 1 lines
// 1-2-3, date 2 lines 1-2-3: each copy takes the first empty entry line
// from line 1 on (line 0 never receives a copy), the text, the date, the
// place and the ALD flag of its source,
// its acts, prior agreements, justification codes (outside FSE mode) and the
// holiday supplement. A tariff change inside the span of dates is asked
// about first. No line ticked: "Rien à recopier!!!". Stops when the slots
// run out. Returns the lines written. The redraw and the recomputation are
// the caller's.
QList<int> CopierLigneAuxDates(ContexteApplication& ctx, int source, const DemandeCopie& demande);

// What the line button does ([options] actionboutonacte): 0 copy the line,
// 1 the personal act list (F7), 2 the detailed act entry (F8), any other value nothing.
int ActionBoutonActe(const ContexteApplication& ctx);

// The line button's copy: prepares the request from the line and the copy
// state of the sheet (ctx.feuille.copie), lets `calendrier` pick the dates
// and ticks (it empties the dates when cancelled), keeps the options for the
// next copy, and copies. Returns the lines written; the caller redraws the
// rows and recomputes the sheet in every case.
QList<int> CopierLigne(ContexteApplication& ctx, int source, const std::function<void(DemandeCopie&)>& calendrier);

}  // namespace velorand::caresheet
