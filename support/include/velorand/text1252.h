#pragma once
// Windows-1252 bytes, as they cross the service library, INI files and the
// files exchanged with insurers, to UTF-8 text and back.

#include <string>
#include <string_view>

namespace velorand::text1252 {

// Every byte has a character: the five bytes that Windows-1252 leaves
// undefined map to the control characters of the same value, as on Windows.
std::string toUtf8(std::string_view cp1252);

// Characters with no Windows-1252 byte become '?'. Invalid UTF-8 sequences
// are taken byte by byte as Windows-1252.
std::string fromUtf8(std::string_view utf8);

}  // namespace velorand::text1252
