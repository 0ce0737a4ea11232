#pragma once
// A column's value as the care-pathway rules read it: Null is empty text, 0.

#include <QString>
#include <QVariant>

namespace velorand::parcours {

inline QString TexteColonne(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
inline int EntierColonne(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

}  // namespace velorand::parcours
