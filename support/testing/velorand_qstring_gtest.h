#pragma once

#include <QString>

#include <ostream>

// Program texts shown as text, not bytes, when an expectation fails. One
// definition for every test header, so that test files compiled together
// never define it twice.
inline void PrintTo(const QString& texte, std::ostream* os) { *os << '"' << texte.toStdString() << '"'; }
