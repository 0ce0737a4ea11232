#pragma once
// What the practitioner-card reading does with each reader return code: the
// message shown (if any) and the action of the reading loop, as one table.

#include "common/dialogues.h"

#include <QString>

namespace velorand::cards::cps {

enum class ActionLecture { Lue = 0, Arret = 1, Reessayer = 2, OublierPin = 3 };

struct RetourLecteurCPS {
  ActionLecture action = ActionLecture::Reessayer;
  QString message;  // empty: no message
  Dialogues::Boutons boutons = Dialogues::Boutons::Ok;
};

// The table row for `code` (a 16-bit reader code, or a negative library code).
RetourLecteurCPS RetourLectureCPS(int code);

// Shows the row's message (titled with the program's name) and returns its action.
ActionLecture TraiteRetourLectureCPS(Dialogues& dialogues, int code);

// The reader's incoherent-message text, used for a reader code that is not a 16-bit code.
QString MessageLecteurIncoherent();

}  // namespace velorand::cards::cps
