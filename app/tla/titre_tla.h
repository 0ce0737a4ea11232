#pragma once
// The title of the TLA's message boxes.

#include <QString>

namespace velorand::tla {

inline const QString Titre = QStringLiteral("Velorand");

}  // namespace velorand::tla
