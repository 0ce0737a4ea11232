#pragma once

#include <QString>

namespace velorand::settings {

// Title of the settings message boxes.
inline const QString kTitre = QStringLiteral("Velorand");

}  // namespace velorand::settings
