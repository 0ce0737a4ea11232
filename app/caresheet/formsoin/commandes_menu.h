#pragma once
// The main window's commands over the act grid of the care-sheet form: back
// to the first act, on to the last one, and the copies of an entry line to
// the next free line (today, the day after, 99 days in a row). Each works
// through the form's model and the sheet's hooks; the menu guards and the
// mouse pointer are the caller's.

#include "caresheet/noms_feuille.h"

#include <functional>

namespace velorand::caresheet {

class ControleurFormsoin;

// Lets the event loop run `fois` times (none: nothing runs).
using CederBoucle = std::function<void(int fois)>;

// The first entry line from line 1 on whose act text is empty: the line a
// copy goes to (line 0 never is one). -1 when every line is in use.
int LigneCibleCopie(const EtatFeuille& feuille);

// "Revenir au premier acte": line 0 in row 0, the rows redrawn from the top
// (parsed down to the first empty line; the rows after it show their own
// lines rather than what they showed before the grid moved).
void RevenirPremierActe(ControleurFormsoin& f, const CederBoucle& ceder = {});
// "Aller au dernier acte": the last filled line shown in the last row when
// the lines go past the rows (else from line 1 on), the rows redrawn, the
// act suggestion list hidden.
void AllerDernierActe(ControleurFormsoin& f, const CederBoucle& ceder = {});

// "Recopier prestation au&jourd'hui" (lendemain false) and "le &lendemain":
// the line before the first free line copied into it, dated today or the
// day after the copied line's date; its acts bound with their prior
// agreements and, outside FSE mode, their justification codes; the Sunday
// and holiday majoration with [general] ajouteferie = 1; the sheet
// recomputed. Returns the line written, -1 when none was free.
int RecopierPrestation(ControleurFormsoin& f, bool lendemain);

// "Recopier prestation 99 fois": the line shown in row 0 copied to up to 99
// free lines dated line 0's date plus 1, 2, ... days, until the lines or
// the act slots run out; one tariff-change question for the whole span; no
// holiday majoration. A line 0 without a valid date is refused with a
// message and nothing changes. Returns the number of copies.
int RecopierPrestation99(ControleurFormsoin& f, const CederBoucle& ceder = {});

}  // namespace velorand::caresheet
