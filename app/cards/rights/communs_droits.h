#pragma once
// Values and helpers shared by the rights files.

#include <QDate>
#include <QString>

namespace velorand::cards::rights {

// The bounds a missing period date stands for.
inline const QDate kDebutOuvert{1800, 1, 1};
inline const QDate kFinOuverte{3999, 12, 31};

inline const QString kTitre = QStringLiteral("Velorand");

// A card number field; 0 when it is not a number.
inline int valeur(const QString& t) { return t.trimmed().toInt(); }

}  // namespace velorand::cards::rights
