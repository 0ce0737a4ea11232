/*
 * Takes a list of chosen CCAM acts through two writes apiece, the local act row and then the
 * practitioner's personal row, with both inside one transaction callback. The exception that
 * leaves the callback is what undoes the acts already handled.
 */
#include "acts/creation/import_ccam.h"

#include "acts/creation/creation_ccam.h"
#include "acts/personnels/tables_praticien.h"
#include "common/contexte.h"
#include "common/erreur.h"
#include "data/bases.h"

namespace velorand::acts {

void AjouterActesDistribution(ContexteApplication& ctx, const QList<ActeDistribution>& actes) {
  if (actes.isEmpty()) return;
  data::BasesDonnees& b = *ctx.bases;
  const qint32 idps = ctx.cartes.praticien.idpscourant;
  b.enTransaction([&] {
    for (const ActeDistribution& a : actes) {
      try {
        const Montant prix = LirePrixUnitaire(a.prix).value_or(Montant{});
        EnregistrerActeCCAMLocal(b, {a.code, a.libelle, a.regroupement, prix});
        // The price is part of the lookup key, so an act already held at 20 and imported at 25 is
        // not matched: it gets a second personal row.
        const IdentiteActePraticien identite{idps, a.code, prix, QStringLiteral("1"), QStringLiteral("0")};
        if (std::optional<ActePraticien> p = TrouverActePraticien(b, identite)) {
          p->acteperso = true;
          ModifierActePraticien(b, *p);
        } else {
          ActePraticien n;
          n.idps = idps;
          n.code = a.code;
          n.activite = identite.activite;
          n.phase = identite.phase;
          n.libelle = n.libelleLong = a.libelle;
          n.montant = prix;
          n.acteperso = true;
          AjouterActePraticien(b, n);
        }
      } catch (const Erreur& e) {
        // Rethrowing matters: an error swallowed here would let the loop go on and the other acts
        // be kept. The number is carried over, so callers can still tell the kind of failure.
        throw Erreur(e.numero(), QStringLiteral("L'acte CCAM %1 n'a pu être ajouté, aucun acte n'a été ajouté : %2")
                                     .arg(a.code, e.description()));
      }
    }
  });
}

}  // namespace velorand::acts
