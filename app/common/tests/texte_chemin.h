#pragma once
// A path of a test workspace as the QString the program takes.

#include <QString>

#include <string>

inline QString q(const std::string& s) { return QString::fromStdString(s); }
