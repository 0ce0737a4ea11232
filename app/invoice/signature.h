#pragma once
// Signing of a stored invoice through the service library, securing of a
// pre-signed one. The service sequence runs first, outside any unit of work;
// its answers are checked; only then one unit writes every row of the
// invoice (and of its DRE), so another workstation sees the invoice either
// unsigned or fully signed.

#include "invoice/stockage.h"

#include <QString>

#include <functional>
#include <optional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::invoice {

enum class ResultatSignature {
  Signee,
  Echec,       // the save may offer to try again
  Introuvable  // no header or no unsigned group: nothing to sign, nothing to try again
};

// An input box (prompt, empty title, no default); nullopt when cancelled.
using SaisieTexte = std::function<std::optional<QString>(const QString& invite)>;

// "TLA" for the type letter "T", "PDT" for any other.
QString EmplacementFacture(const QString& typefse);
// The securing mode given to ORVOSV_TerminerFSE by type letter (exact case).
int ModeSecurisation(const QString& typefse);

// The longest lot grouping criterion SDES_REGROUP_LOT holds.
constexpr int LongueurMaximumCRL = 71;

// Signs the unsigned groups of invoice `numero` of `base` with the current
// card resources and PIN (ctx.cartes). Kind "3" becomes an FSE ("1") and a
// linked DRE ("2") under a new number. saisie answers the [FORCAGE_DEBUG]
// boxes (none given: they are not shown). ecrit: what a committed unit just
// wrote of the invoice (Stockage::Ecrits), signed without reading it back;
// null: read from the base.
ResultatSignature SignerFSEStockee(ContexteApplication& ctx, BaseStockage base, qint32 numero,
                                   const SaisieTexte& saisie = {}, const Stockage::Ecrit* ecrit = nullptr);

// Secures the pre-signed invoice `numero` with the current practitioner's
// card: its first signed group (SFSE_CODE order) is replaced by the secured
// one, its type letter becomes "E". True when secured.
bool SecuriserFactureStockee(ContexteApplication& ctx, BaseStockage base, qint32 numero);

}  // namespace velorand::invoice
