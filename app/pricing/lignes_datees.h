#pragma once
// Rows of a dated reference table (debutvalid, finvalid) that hold at a date.

#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace velorand::data {
class BasesDonnees;
}

namespace velorand::pricing {

// `selection` reads the key's rows of every period in the order wanted, its
// last two columns debutvalid and finvalid; the rows whose period holds the
// date (both ends included), without those two columns. The key's read is
// the same for every date, so within a computation whose reads are kept the
// lines of a sheet share it. The date is compared as the engine compares the
// columns: the stored text on SQLite, the date on PostgreSQL; a Null end
// holds for no date.
std::vector<QVariantList> LignesValides(data::BasesDonnees& bases, const QString& selection,
                                        const QVariantList& valeurs, const QDate& date);

// The code's row of the act tables as data::LignePrestation and
// data::LignePrestadiv read it (its first row), none without one.
enum class TableActes { Prestations, Prestadiv };
std::optional<QSqlRecord> LigneActe(data::BasesDonnees& bases, TableActes table, const QString& code);

// A comparison the engine worked out as a column (1 on SQLite, true on
// PostgreSQL): true only when it holds, not when it is Null.
inline bool ConditionVraie(const QVariant& v) { return !v.isNull() && v.toInt() != 0; }

}  // namespace velorand::pricing
