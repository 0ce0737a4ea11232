#pragma once
// The INS-C: the health identifier computed from a person's first name, birth
// date and NIR (a SHA-256 digest of the three, its first 64 bits as a
// 20-digit number, and a key modulo 97).

#include <QString>

namespace velorand::records {

// The first name as the digest takes it: blanks removed, capitals, accented
// capitals folded to their plain letter, then only A-Z and 0-9 kept.
QString NormaliserPrenomINSC(const QString& prenom);

// The lower-case hexadecimal SHA-256 of the text, one Latin-1 byte per character.
QString CalculerSHA256(const QString& texte);

// True with the 20-digit number and its 2-digit key. False when the NIR is
// not 13 characters, the key not 2, the birth date (yymmdd) not 6, or the
// date or key not numeric: both outputs untouched. False with `numero`
// emptied when the NIR cannot be read or the key does not match it.
bool CalculerINSC(const QString& prenom, const QString& nir, const QString& clenir, const QString& naissance,
                  QString& numero, QString& cle);

}  // namespace velorand::records
