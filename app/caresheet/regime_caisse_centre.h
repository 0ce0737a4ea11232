#pragma once
// The compulsory insurer of the chosen beneficiary's assured person: from the
// régime, caisse and centre read on the card, the recipient body of the care
// sheets (orgadest) and its computer centre (centreinfo), or a refusal.

#include <QString>

namespace velorand {
struct ContexteApplication;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::caresheet {

struct DestinataireRegime {
  bool accepte = false;
  QString orgadest;    // 3 characters when accepted
  QString centreinfo;  // 3 characters when accepted
  QString refus;       // the message of a refusal
};

// The rules by special case, then by régime number, then table orgadest for
// the other régimes. A caisse or centre that is not a number is refused with
// a message before any query: it never reaches the SQL.
DestinataireRegime DeterminerDestinataire(data::BasesDonnees& bases, const QString& regime, const QString& caisse,
                                          const QString& centre);

// For the chosen beneficiary (nothing without one): writes orgadest and
// centreinfo of ctx.cartes.vitale, or shows the refusal and abandons the
// patient (benec = 0).
void ControlerRegimeCaisseCentre(ContexteApplication& ctx);
// The same for another regime, caisse and centre than the card's (a
// work-accident insurer typed on the sheet).
void ControlerRegimeCaisseCentre(ContexteApplication& ctx, const QString& regime, const QString& caisse,
                                 const QString& centre);

}  // namespace velorand::caresheet
