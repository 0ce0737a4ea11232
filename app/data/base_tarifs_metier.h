#pragma once
// The tariff base of the practitioner's speciality. The detail base (the
// national biology table tnb, specialities 37 to 40) is attached to the one
// connection from start-up and nothing reads the medic base (speciality 50),
// so the opening comes down to the flag the act-text parser and the sheet
// read, and a check that tnb answers for the specialities that need it.

#include <QString>

namespace velorand::data {

class BasesDonnees;

// True for the specialities 50 and 38 to 40 (numeric act codes), false for
// any other code, 37 and texts that are not numbers included. For 37 to 40,
// a tnb that does not answer is written to the event log; nothing is shown.
bool OuvrirBaseTarifsSpecialite(BasesDonnees& bases, const QString& specialite);

}  // namespace velorand::data
