#pragma once
// Reads given once within one operation that their rows do not change under
// (the pricing of a care sheet, its save down to the new sheet): while an
// object lives, a SELECT run through executer with the same text and values
// as an earlier one gives that one's rows again without reaching the base.
// A write on the connection forgets the reads that name its table (every
// table a WITH writes); a rollback, a change of schema or a statement not
// understood forgets them all; the start and the commit of a unit forget
// none. One thread: the rows are this thread's. No row outlives the
// outermost object: each run reads the rows it uses. Right only under the
// rule of README.md ("The reads kept within an operation").
//
// An object named for an operation done again and again (the save) notes
// which reads it kept to its end; on a server, its next run takes those that
// its last two runs both kept in one round trip at its first read (and again
// at its first read after a suspension), each then given as if it had run (a
// write forgets them as it forgets the others).

#include "data/bases.h"

#include <cstddef>
#include <functional>

namespace velorand::data {

class LecturesMemorisees {
 public:
  explicit LecturesMemorisees(BasesDonnees& bases, const QString& operation = QString());
  ~LecturesMemorisees();
  LecturesMemorisees(const LecturesMemorisees&) = delete;
  LecturesMemorisees& operator=(const LecturesMemorisees&) = delete;

 private:
  BasesDonnees& bases_;
  std::size_t niveau_ = 0;  // the scope it opened or joined
};

// While one lives, no read on the connection is served from or kept for an
// operation under way (a handler the event loop enters during a save's wait
// reads the base), and the rows kept so far are forgotten. An operation that
// starts inside it keeps its own reads. None: nothing to suspend.
class SuspensionLectures {
 public:
  explicit SuspensionLectures(BasesDonnees* bases);
  ~SuspensionLectures();
  SuspensionLectures(const SuspensionLectures&) = delete;
  SuspensionLectures& operator=(const SuspensionLectures&) = delete;

 private:
  BasesDonnees* bases_;
  std::size_t niveau_ = 0;
};

// How a message box is shown while an operation keeps reads
// (Dialogues::PendantChaqueBoite): inside a SuspensionLectures, so that no
// kept row spans the box (the user waits, another workstation may write, the
// event loop runs other handlers); after it the operation keeps its reads
// again, read afresh.
std::function<void(const std::function<void()>&)> SansLecturesGardees(BasesDonnees* bases);

}  // namespace velorand::data
