#pragma once
// The plain-text description of a stored invoice: patient, groups as built
// (acts, travel, forcings, totals), processing errors and returned payments.
// Read only; a field a group lacks reads empty, a query that fails leaves
// its section out, nothing stops the description.

#include <QString>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::invoice {

struct DescriptionFacture {
  QString texte;
  QString titre;               // "   Actes de la facture  " + number
  bool boutonerreurs = false;  // "Visualiser les erreurs" is shown
  // Blank text: the message window is not shown.
  bool vide() const { return texte.trimmed().isEmpty(); }
};

// The description of invoice `numero` (its SDES_CODE, or from 1000000 on a
// portable-terminal number, which is replaced by the SDES_CODE it names).
// Sets ctx.factures.nofseaffichee and, for an invoice with processing
// errors, erreursnontraitees. Amounts in the user's locale.
DescriptionFacture TexteFactureStockee(ContexteApplication& ctx, qint32& numero, bool masquerboutonerreurs);

}  // namespace velorand::invoice
