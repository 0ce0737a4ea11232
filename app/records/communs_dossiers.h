#pragma once
// Values and helpers shared by the patient and practitioner record files.

#include "common/outils_texte.h"

#include <QString>

namespace velorand::records {

// Title of the message boxes.
inline const QString kTitre = QStringLiteral("Velorand");

inline bool estNombre(const QString& t) { return EstNumerique(t); }
// The number a typed text begins with, blanks dropped and a comma read as the point.
inline double nombre(const QString& t) { return NombreEnTete(t.trimmed().replace(u' ', QString()).replace(u',', u'.')); }

}  // namespace velorand::records
