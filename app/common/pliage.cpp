/*
 * Folds text to capitals, digits and blanks through a table computed at compile time. The byte
 * version does the work; the QString version converts to Windows-1252 and back around it, and the
 * single-character version goes through the QString one.
 */
#include "common/pliage.h"

#include "common/texte_ansi.h"

namespace velorand {
namespace {

constexpr std::array<std::uint8_t, 256> construireTable() {
  std::array<std::uint8_t, 256> t{};
  // Blank is the default, so punctuation and control codes need no entry of their own.
  for (int c = 0; c < 256; ++c) t[c] = ' ';
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<std::uint8_t>(c);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<std::uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<std::uint8_t>(c - 32);
  // The two accented rows (192-223 capitals, 224-255 small letters) fold alike,
  // except 223 (sharp s) and 255 (y diaeresis).
  constexpr char ligne[] = "AAAAAAACEEEEIIIIDNOOOOO OUUUUY B";
  // One string serves both rows, 32 codes apart: 201 (É) and 233 (é) both take ligne[9], an E.
  for (int i = 0; i < 32; ++i) {
    t[192 + i] = static_cast<std::uint8_t>(ligne[i]);
    t[224 + i] = static_cast<std::uint8_t>(ligne[i]);
  }
  t[254] = ' ';
  // Has to follow the loop, which leaves the B of the sharp s at 255.
  t[255] = 'Y';
  return t;
}

constexpr std::array<std::uint8_t, 256> kTable = construireTable();

}  // namespace

const std::array<std::uint8_t, 256>& TableMajuscules() { return kTable; }

QByteArray MajusculeSansAccent(const QByteArray& octets) {
  QByteArray r(octets.size(), Qt::Uninitialized);
  // The cast to an unsigned byte matters: where char is signed, accented bytes would give negative
  // indexes.
  for (qsizetype i = 0; i < octets.size(); ++i) r[i] = static_cast<char>(kTable[static_cast<std::uint8_t>(octets[i])]);
  return r;
}

QString MajusculeSansAccent(const QString& valeur) {
  // versAnsi gives one byte per character ('?' when there is none).
  return depuisAnsi(MajusculeSansAccent(versAnsi(valeur)));
}

QChar CaractereMajuscule(QChar caractere) {
  const QString un = MajusculeSansAccent(QString(caractere));
  return un.isEmpty() ? QChar(u' ') : un[0];
}

}  // namespace velorand
