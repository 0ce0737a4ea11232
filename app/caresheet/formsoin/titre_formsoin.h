#pragma once
// The title of the care sheet's message boxes.

#include <QString>

namespace velorand::caresheet {

inline const QString Titre = QStringLiteral("Velorand");

}  // namespace velorand::caresheet
