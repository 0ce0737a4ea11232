#pragma once
// A column's number as the care-pathway rules read it: Null is 0. (Text:
// data::texte.)

#include <QVariant>

namespace velorand::rules::parcours {

inline int EntierColonne(const QVariant& v) { return v.isNull() ? 0 : v.toInt(); }

}  // namespace velorand::rules::parcours
