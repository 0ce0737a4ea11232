#pragma once
// The complementary-insurance windows keep their designed sizes in twips.

namespace velorand::rules::complementaires {

constexpr int kTwipsParPixel = 15;
inline int Px(int twips) { return twips / kTwipsParPixel; }
inline int Twips(int px) { return px * kTwipsParPixel; }

}  // namespace velorand::rules::complementaires
