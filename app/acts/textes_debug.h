#pragma once
// One line of text for a SESAM-Vitale group and for two kinds of array, as
// the memory dump of the invoice in progress writes them. None fails: any
// fault inside gives "null".

#include "common/interface_ssv.h"

#include <QList>
#include <QString>

namespace velorand::acts {

// The group number, "<#F>", the fields 0 to nbchamps - 1 joined by "<#F>",
// a closing "<#F>".
QString FormaterGroupeTexte(const SSVbloc& groupe);
// "[a,b,c]" of the elements premier to dernier; dernier 0 becomes the array's
// upper bound (written back). Booleans are "Vrai" and "Faux". An array of
// no element (never dimensioned) or an index outside it: "null".
QString TableauBooleensEnTexte(const QList<bool>& tableau, qint32 premier, qint32& dernier);
QString TableauEntiersEnTexte(const QList<qint32>& tableau, qint32 premier, qint32& dernier);

}  // namespace velorand::acts
