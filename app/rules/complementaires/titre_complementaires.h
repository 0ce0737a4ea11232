#pragma once
// The program's name, the title of the boxes the complementary-insurance
// rules and their imports show.

#include <QString>

namespace velorand::rules::complementaires {

inline const QString kTitreComplementaires = QStringLiteral("Velorand");

}  // namespace velorand::rules::complementaires
