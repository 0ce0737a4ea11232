#pragma once

#include <QString>

namespace velorand::facturation {

// A yes/no setting stored as "O" (oui).
inline bool O(const QString& v) { return v == QLatin1String("O"); }

}  // namespace velorand::facturation
