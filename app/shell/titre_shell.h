#pragma once
// The title of the shell's message boxes.

#include <QString>

namespace velorand::shell {

inline const QString kTitre = QStringLiteral("Velorand");

}  // namespace velorand::shell
