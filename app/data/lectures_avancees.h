#pragma once
// The usual reads of a named operation taken in one round trip at its first
// read on a server (lectures_avancees.cpp), for the reads kept within an
// operation (lectures_memorisees.cpp).

#include "data/bases.h"
#include "data/lectures_gardees.h"

#include <QSqlRecord>

#include <optional>
#include <vector>

namespace velorand::data {

// A read to take ahead: its text and values, and the columns the driver gave
// it at the operation's last runs.
struct LectureAPrendre {
  const CleLecture* cle;
  const QSqlRecord* colonnes;
};

struct LecturesPrises {
  // Each read's rows, given as the driver gives them; none for a read that
  // was not taken (its values or its columns' types are not of those taken
  // so, its columns changed, the server refused it): it runs as usual.
  std::vector<std::optional<std::vector<QVariantList>>> lignes;
  // The server refused one: not to be taken ahead again on this connection.
  bool refus = false;
};

// On the driver's connection, idle and outside any unit: each read its own
// statement, prepared once on the connection (with the preparations the
// reads need, one round trip more), all sent in libpq's pipeline mode and
// answered in one round trip, each with its own text and order.
LecturesPrises PrendreDAvance(BasesDonnees& bases, const std::vector<LectureAPrendre>& lectures);

// The statements prepared for a connection, as it closes.
void OublierLecturesAvancees(const BasesDonnees* bases);

}  // namespace velorand::data
