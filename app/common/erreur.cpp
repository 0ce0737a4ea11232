/*
 * Builds the errors, keeping the description as a QString and also as the UTF-8 text that what()
 * returns.
 */
#include "common/erreur.h"

namespace velorand {

Erreur::Erreur(int numero, const QString& description)
    : std::runtime_error(description.toStdString()), numero_(numero), description_(description) {}

ErreurGroupeSV::ErreurGroupeSV(const QString& texte)
    : Erreur(numeros::ErreurGroupeSV, QStringLiteral("Erreur rencontrée dans la classe GroupeSV : \r\n") + texte) {}

}  // namespace velorand
