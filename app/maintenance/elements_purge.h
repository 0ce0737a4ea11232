#pragma once
// The purge items and the keeping times as data: what each item removes,
// with the texts the purge window, its questions and the event log show.

#include <QDate>
#include <QString>

#include <array>

namespace velorand::maintenance {

// Items 0 to 12 are run by PurgerElement; entry 13 of the window's list runs them all in order.
constexpr int NombreElementsPurge = 13;
constexpr int ToutesLesPurges = 13;

struct ElementPurge {
  const char* libelle;  // the entry of the window's item list
  const char* phrase;   // put before the keeping time in the question, the event log and the progress text
  const char* tables;   // what the item deletes from
  const char* colonneDate;
  bool fichiers;        // the item removes mailbox files of its own
};

// The fourteen entries of the window's list (13: every item).
const std::array<ElementPurge, 14>& ElementsPurge();

struct DureeConservation {
  const char* texte;        // "90 jours" .. "5 ans": the list and the question
  const char* progression;  // "90 jours." .. "5 ans.": the progress text
  int jours;
  int mois;
};
constexpr int NombreDurees = 8;
const std::array<DureeConservation, NombreDurees>& DureesConservation();

// The cutoff: today minus keeping time `duree` (0 to 7; outside, the
// nearest), by calendar arithmetic (a day beyond the end of the target
// month becomes that month's last day). What is dated before it goes.
QDate DateLimite(const QDate& aujourdhui, int duree);

// The settings value of a keeping time as the window shows it: absent or
// negative reads as 2 ("1 an"), above 7 as 7.
int DureeLue(long valeur);

}  // namespace velorand::maintenance
