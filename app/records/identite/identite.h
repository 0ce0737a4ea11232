#pragma once
// The small identity routines of the patient records: the control key of the
// social-security number (NIR), the dd/mm/yyyy birth-date shape (a lunar date
// such as 00/00/1950 keeps the shape without being a calendar date), and the
// blanks of a NIR. Qt only: the beneficiary choice, the lists and the XML
// import link this library without reaching the rest of the records.

#include <QString>

namespace velorand::records {

// 0 when `cle` is the key of `nir`, -1 otherwise. When the NIR can be read and
// its key differs, the computed key is written into `cle` before -1 returns;
// when it cannot be read, `cle` is left alone.
int CleNIR(const QString& nir, int& cle);
// The key (1 to 97) of the NIR, or -1 when it cannot be read.
int CleNIRTexte(const QString& nir);

// True when the text has the dd/mm/yyyy shape (digits and the two slashes),
// whether or not it is a calendar date; characters after the tenth are not
// looked at.
bool EstDateJJMMAAAA(const QString& texte);
// Characters 7-10, 4-5 and 1-2 joined: dd/mm/yyyy gives yyyymmdd. No check.
QString DateVersAAAAMMJJ(const QString& texte);
// Every space removed.
QString SupprimerEspaces(const QString& texte);

}  // namespace velorand::records
