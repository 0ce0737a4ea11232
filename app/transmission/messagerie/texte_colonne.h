#pragma once

#include <QString>
#include <QVariant>

namespace velorand::transmission::messagerie {

// A column value read as text: null gives the empty text.
inline QString Txt(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace velorand::transmission::messagerie
