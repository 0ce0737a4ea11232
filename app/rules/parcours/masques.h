#pragma once
// The "?" wildcard matching of codes that the rule tables name by masks
// (contract numbers, NIR, AMC numbers, act codes) and of the regime/caisse/
// centre criterion of a compulsory-insurance body.

#include <QString>
#include <QVariant>

namespace velorand::rules::parcours {

// Same length, and at every place the mask holds "?" or the text's own
// character (case-sensitive). A Null mask matches any text.
bool MasqueCorrespond(const QString& texte, const QVariant& masque);
bool MasqueCorrespond(const QString& texte, const QString& masque);
// The shorter of the two padded on the right with "?" first: a short mask
// matches every text it begins; a short text only a mask ending in "?".
bool MasqueCorrespondAligne(const QString& texte, const QString& masque);
// The beneficiary's regime (2), caisse (3) and centre (4) codes against a
// 9-character criterion: regime exact, "?" in the caisse and centre parts.
// Empty criterion: everybody; Null or shorter than 9: nobody.
bool CorrespondAMC(const QString& regime, const QString& caisse, const QString& centre, const QVariant& critere);

}  // namespace velorand::rules::parcours
