#pragma once
// What each window of the program does with the keyboard, as its design
// gives it, one row a window: the button Enter presses, what Escape does,
// the icon of the boxes it shows, the combos that take typing, the boxes
// whose text is selected when they get the focus, the lists and grids whose
// current row is the row its commands act on, its tab strips. The binding
// (conventions_fenetres_qt.h) applies the rows to every window it sees shown;
// a window shown without a row is noted, and the tests fail on it.
//
// Lists are control names separated by blanks; an element of a control
// array ("Check1(2)") is named by its array ("Check1").

#include "common/dialogues.h"

#include <QString>
#include <QStringList>

#include <span>

namespace velorand {

struct ConventionsFenetre {
  const char* fenetre;    // the window's object name
  const char* defaut;     // its default button: Enter anywhere but on a button presses it; "" none
  const char* echap;      // its cancel button, which Escape presses; kEchapFerme: Escape closes the
                          // window; "" Escape does nothing
  const char* boites;     // the icon of its boxes: "start of the text=icon" entries separated by "|";
                          // icons aucune, question, exclamation, information, critique; a box that
                          // no entry names carries none
  const char* combos;     // the combos the user types into
  const char* selection;  // the boxes whose whole text is selected on entry, however they got the focus
  const char* lignes;     // the lists and grids whose commands act on their current row
  const char* onglets;    // the tab strips: the page of the current tab shows, however it was chosen
};

inline constexpr char kEchapFerme[] = "(fermer)";

// Every row, one a window.
std::span<const ConventionsFenetre> ConventionsFenetres();
// The row of the window named `fenetre`; null when it has none.
const ConventionsFenetre* ConventionsDe(const QString& fenetre);
// The names of a list of the table.
QStringList NomsConventions(const char* liste);
// Whether a list of the table names the control (or its control array).
bool NommeDans(const char* liste, const QString& controle);
// The icon the row gives a box of its window, by the box's text.
Dialogues::Icone IconeBoite(const ConventionsFenetre& f, const QString& texte);

}  // namespace velorand
