#pragma once
// An amount as the tests write it, in euros: euros("12.50").
#include "common/montant.h"

#include <QString>

namespace velorand::test {

inline Montant euros(const char* texte) { return Montant::DepuisTexte(QString::fromLatin1(texte)); }

}  // namespace velorand::test
