#pragma once
// The program's own Base64 (RFC 4648 alphabet, "=" padding, no line breaks),
// over texts whose characters stand for Windows-1252 bytes. The decoder is
// the lenient one the stored settings need: CR LF pairs, tabs and blanks are
// skipped; anything else outside the alphabet is bad input.

#include <QByteArray>
#include <QString>

namespace velorand {
class Dialogues;
}

namespace velorand::transmission {

// Raised by Base64Decode for a character outside the alphabet.
constexpr int ErreurCaractereBase64 = 2;
// Raised by Base64Decode for a group of four "=" (no byte at all).
constexpr int ErreurGroupeBase64 = 5;

// CodeCaractere: 0 for an empty text, else the Windows-1252 byte of its first character.
quint16 CodeCaractere(const QString& texte);

// Base64Encode: the Base64 form of the bytes, or of the text's Windows-1252 bytes.
QString Base64Encode(const QByteArray& octets);
QString Base64Encode(const QString& texte);

// Base64Decode: the bytes the Base64 text encodes. A length that is not a
// multiple of 4 once cleaned shows "Erreur 1, Base64Decode" and gives an empty
// result; a character outside the alphabet, or a group of four "=", raises an
// Erreur (source "Base64Decode") and changes nothing.
QByteArray Base64Decode(Dialogues& dialogues, const QString& texte);
// The same, as the text of those Windows-1252 bytes.
QString Base64DecodeTexte(Dialogues& dialogues, const QString& texte);

}  // namespace velorand::transmission
