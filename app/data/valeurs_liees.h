#pragma once
// Values bound to statements as Qt's drivers bind them, shared by the data
// layer's own results and its kept reads.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

namespace velorand::data {

// Null as the driver binds it: a null text is Null, an empty one is not.
inline bool nulleSelonPilote(const QVariant& x) {
  if (x.isNull()) return true;
  switch (x.metaType().id()) {
    case QMetaType::QString: return static_cast<const QString*>(x.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(x.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate*>(x.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime*>(x.constData())->isNull();
    case QMetaType::QDateTime: return static_cast<const QDateTime*>(x.constData())->isNull();
    default: return false;
  }
}

}  // namespace velorand::data
