#pragma once
// The purge reminder frmquestionpurge ("ATTENTION PURGE RECOMMANDEE") as a
// model and a controller, and the main window's exit check that shows it:
// the keys [Purge] purgeafaire and datemini of the main INI between them.
//   purgeafaire 0: nothing pending; 1: a purge is recommended (the
//   preparation window, the transmission run); 2: the user chose to purge;
//   3: never remind. datemini: "dd/mm/yyyy", no reminder before it.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace velorand::maintenance {

struct ModeleQuestionPurge {
  // Option1 (0): purge now; (1): purge now and not before a date; (2): postpone; (3): never remind.
  int option = 0;
  QStringList Combo1Liste;
  int Combo1 = -1;  // no selection: no delay
  bool Combo1Visible = false;
  int Combo1Ligne = 0;  // the option it stands beside
};

// The days of the delay list's entry: 0, 1, 30, 365; no selection: 0.
int DelaiJours(int entree);

class ControleurQuestionPurge {
 public:
  explicit ControleurQuestionPurge(ModeleQuestionPurge& modele) : m_(modele) {}
  // Load: the four delays, none selected.
  void Charger();
  // Options 1 and 2 show the delays beside them, on "Plus tard aujourd'hui"; 0 and 3 hide them.
  void Option1_Click(int option);
  // OK: purgeafaire and datemini by the option chosen.
  void Command1_Click(const QString& ini, const QDate& aujourdhui = QDate::currentDate());

 private:
  ModeleQuestionPurge& m_;
};

// The exit check (the main window's purgeafaire): when purgeafaire is 1 and
// datemini (today when it is no date) is earlier than `maintenant`, shows the
// reminder (`question`) and reads purgeafaire again: 2 becomes 0 and the
// answer is true (the purge window opens on every item, the program stays
// open). False in every other case.
bool PurgeAFaire(const QString& ini, const QDateTime& maintenant, const std::function<void()>& question);

}  // namespace velorand::maintenance
