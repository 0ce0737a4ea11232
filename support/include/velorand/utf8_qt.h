#pragma once

#include <QString>

// N("…"): a QString from a UTF-8 literal, short enough to keep long tables of
// control names and messages readable. One definition for every file, so
// that files compiled together never define it twice.
inline QString N(const char* utf8) { return QString::fromUtf8(utf8); }
