#pragma once
// Reads given once within one operation that their rows do not change under
// (the pricing of a care sheet, its save down to the new sheet): while an
// object lives, a SELECT run through executer with the same text and values
// as an earlier one gives that one's rows again without reaching the base.
// A write on the connection forgets the reads that name its table (every
// table a WITH writes); a rollback, a change of schema or a statement not
// understood forgets them all; the start and the commit of a unit forget
// none. One thread: the rows are this thread's.
//
// An object named for an operation done again and again (the save) notes
// the reads kept to its end; on a server, its next run takes those that its
// last two runs both kept in one statement at its start, each then given as
// if it had run (a write forgets them as it forgets the others). On SQLite
// its next run starts with them when no other connection committed to any
// file since the last run started, this connection committed nothing since
// it ended and neither end was inside a transaction (one version read a file
// at each start); reads of the clock, of random values or of the
// connection's counters are not carried.
//
// On a server, an operation that proves its reads (prouvees) may start
// instead with the last run's rows of those reads, unproven: when that run
// took them ahead or proved them, this connection wrote nothing since it
// ended and each of them was taken ahead with the text the server gave of
// its rows. Their proof is sent at the operation's start without waiting
// for its answer, which the next statement on the connection receives. The
// operation learns its verdict with ValeurSiLecturesActuelles before it
// stores what it made of them; a write it sends before that proves them
// first (and is refused with ErreurBase when they changed).

#include "data/bases.h"

#include <optional>

namespace velorand::data {

class LecturesMemorisees {
 public:
  explicit LecturesMemorisees(BasesDonnees& bases, const QString& operation = QString(), bool prouvees = false);
  ~LecturesMemorisees();
  LecturesMemorisees(const LecturesMemorisees&) = delete;
  LecturesMemorisees& operator=(const LecturesMemorisees&) = delete;

 private:
  BasesDonnees& bases_;
};

// The value of `expression` (one column of a SELECT without FROM: a
// sequence's next number), taken only once the rows the operation under way
// started with, carried from its last run, are proven still the base's: by
// the proof sent at its start (the expression then goes alone), or where
// that one could not go or answer, in one statement with it. Nothing when
// they are not: the expression is not evaluated and every kept read is
// forgotten. Without rows to prove, the expression alone.
std::optional<QVariant> ValeurSiLecturesActuelles(BasesDonnees& bases, const QString& expression);

}  // namespace velorand::data
