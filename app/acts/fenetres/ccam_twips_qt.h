#pragma once
// The CCAM windows keep the sizes of their design, in twips.

namespace velorand::acts {

inline constexpr int kTwips = 15;  // twips per pixel

}  // namespace velorand::acts
