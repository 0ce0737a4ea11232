#pragma once
// The program's name, the title of the boxes the XML import shows.

#include <QString>

namespace velorand::xmlimport {

inline const QString kTitreImportXml = QStringLiteral("Velorand");

}  // namespace velorand::xmlimport
