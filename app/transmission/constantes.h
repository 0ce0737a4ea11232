#pragma once
// Values shared by several files of the transmission area.

#include <QString>

namespace velorand::transmission {

// The caption of the area's message boxes.
inline const QString kTitre = QStringLiteral("Velorand");

// ORVOSV_RecupStruct: no output group at that index.
inline constexpr int StructureAbsente = -4;

// Twips per pixel on a 96 dpi screen: window places are saved in twips.
inline constexpr int kTwipsParPixel = 15;

}  // namespace velorand::transmission
