#pragma once

#include <QString>

namespace velorand::invoice {

// Title of the invoicing message boxes.
inline const QString kTitre = QStringLiteral("Velorand");
// Line break of the texts shown in boxes and written to files.
inline const QString CRLF = QStringLiteral("\r\n");

}  // namespace velorand::invoice
