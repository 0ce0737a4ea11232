#pragma once
// The return lines' addressees: the fixture's practitioner and another one.

namespace velorand::payments::suivi::test {

inline constexpr const char* Moi = "000000123456789";
inline constexpr const char* Autre = "000000876543210";

}  // namespace velorand::payments::suivi::test
