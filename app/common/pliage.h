#pragma once
// Folding of texts to unaccented capitals for matching names: every
// Windows-1252 character goes through one fixed 256-entry table to a capital
// letter, a digit or a blank, so the text keeps its length.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace velorand {

// Entry c: the Windows-1252 code that character c folds to.
const std::array<std::uint8_t, 256>& TableMajuscules();

// One folded character per character of the text; a character without a
// Windows-1252 code counts as "?" and so folds to a blank.
QString MajusculeSansAccent(const QString& valeur);
// The same on Windows-1252 bytes.
QByteArray MajusculeSansAccent(const QByteArray& octets);
QChar CaractereMajuscule(QChar caractere);

}  // namespace velorand
