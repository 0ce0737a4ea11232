#pragma once
// A column value read as text.

#include <QString>
#include <QVariant>

namespace velorand::data {

// Null gives the empty text.
inline QString texte(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace velorand::data
