#pragma once
// The row written by the tests of kept and prepared statements.

#include <QString>

namespace velorand::data::test {

inline const QString kInsertionBanque = QStringLiteral("insert into banque (nom) values (?)");

}  // namespace velorand::data::test
