#pragma once
// The texts of the detailed entry: L("…") gives a QString from a UTF-8
// literal, kTitre is the title of its message boxes.

#include <QString>

namespace velorand::acts {

inline QString L(const char* s) { return QString::fromUtf8(s); }

inline const QString kTitre = QStringLiteral("Velorand");

}  // namespace velorand::acts
