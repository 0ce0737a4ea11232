#pragma once
// The INS-C: the health identifier computed from a person's first name, NIR
// and birth date by the public rule (a SHA-256 digest of the three, its first
// 64 bits as a 20-digit number, and a key modulo 97).

#include <QString>

namespace velorand::beneficiaires {

// The first name as the rule hashes it: upper case, accents dropped, any
// character other than A to Z or a space becomes a space, outer spaces
// removed, then cut or padded with spaces to 10 characters.
QString PrenomINSC(const QString& prenom);

// True when the 2-digit key agrees with the 13-character NIR (97 minus the
// NIR modulo 97; Corsica's 2A and 2B count as 19 and 18).
bool CleNIRValide(const QString& nir, const QString& cle);

// False, with `numero` and `cle` emptied, when the NIR is not 13 characters,
// the key not 2 digits, the birth date not 6 digits (yymmdd) or the NIR and
// key disagree; otherwise True with the 20-digit INS-C and its 2-digit key.
bool CalculerINSC(const QString& prenom, const QString& nir, const QString& clenir, const QString& naissance,
                  QString& numero, QString& cle);

}  // namespace velorand::beneficiaires
