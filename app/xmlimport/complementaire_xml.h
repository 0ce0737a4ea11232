#pragma once
// The complementary part of an imported care sheet: the file's contract
// written into the chosen beneficiary's card data (as a 1.40 card would carry
// it), then the sheet's complementary record facfse.cc from the file and the
// convention of the contract, and the CMU attestation turned into the CMU
// choices.

#include "cards/rights/droits_amo.h"

#include <QDate>
#include <QString>

namespace velorand {

struct ContexteApplication;

namespace xmlimport {

// The file's contract (IDFSECONTRATCOMP = `contrat`) into the complementary
// lists of beneficiary `n` of the card data: an AMC record (group 109) when
// the contract is longer than 8 characters or facfse.cc.modegestion is 2,
// else a mutuelle with its period (107, 108); on a card that has mutuelle
// periods, only the organism number of the period covering `date` (the
// sheet's date) changes. A beneficiary outside the card does nothing.
void ComplementaireCarteXML(cards::rights::SourceDroits& s, int n, const QString& contrat, const QDate& date);

// The rights date of the sheet as the DRE step takes it: the pricing's date
// choice, else the latest act date.
QDate DateDroitsXML(ContexteApplication& ctx);

// facfse.cc from the file, then from the convention of the contract (the
// complementary contracts' full lookup for the chosen beneficiary at
// `dateDroits`, which may show the convention choice); the sheet's contract
// and convention number; the CMU choices of an attestation. A found number
// whose row is missing reads as an empty row.
void RemplirComplementaireXML(cards::rights::SourceDroits& s, const QDate& dateDroits);

}  // namespace xmlimport
}  // namespace velorand
