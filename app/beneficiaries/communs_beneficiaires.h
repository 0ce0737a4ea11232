#pragma once
// Values and helpers shared by the beneficiary-choice files.

#include <QString>
#include <QStringList>

namespace velorand::beneficiaries {

// Title of the message boxes.
inline const QString kTitre = QStringLiteral("Velorand");
// Complementary contract number that stands for a CMU contract.
inline const QString kMarqueCMU = QStringLiteral("         M");

// Field i of a card record; empty when the record does not have it.
inline QString champ(const QStringList& l, int i) { return i >= 0 && i < l.size() ? l[i] : QString(); }

}  // namespace velorand::beneficiaries
