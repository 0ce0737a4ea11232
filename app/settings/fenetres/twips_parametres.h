#pragma once
// The settings windows keep their designed sizes in twips.

namespace velorand::settings {

inline constexpr int kTwipsParPixel = 15;

}  // namespace velorand::settings
