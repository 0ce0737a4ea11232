#pragma once

#include <QString>

namespace velorand::invoice {

// A yes/no setting stored as "O" (oui).
inline bool O(const QString& v) { return v == QLatin1String("O"); }

}  // namespace velorand::invoice
