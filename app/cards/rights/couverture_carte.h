#pragma once
// The card coverage of the chosen beneficiary as the pricing reads it: the
// ALD code and the situation code, for the whole sheet or at each act's dates.

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace velorand::cards::rights {

// ALD code (1) + situation (4).
struct CouvertureCarte {
  QString ald = QStringLiteral("0");
  QString situation = QStringLiteral("0000");
  QString texte() const { return ald + situation; }
};

// Which codes of the coverage a question reads.
enum class CodesCouverture { LesDeux, Situation, ALD };

// The card coverage at (reference date, act date), read as for an act of a
// series or not; nullopt: the card could not answer, the codes the card
// reading left stand.
using CouvertureDatee = std::function<std::optional<CouvertureCarte>(const QDate&, const QDate&, bool, CodesCouverture)>;

}  // namespace velorand::cards::rights
