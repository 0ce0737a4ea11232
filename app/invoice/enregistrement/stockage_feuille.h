#pragma once
// The store of a built sheet: every header under its number, every series
// and the sheet's act and payment rows in one unit of work, and the base
// read again when the connection went while that unit was committed.

#include "invoice/enregistrement/mise_en_forme.h"
#include "invoice/groups/feuille_a_facturer.h"
#include "invoice/stockage.h"

#include <QList>

#include <vector>

namespace velorand {
namespace data {
class BasesDonnees;
}  // namespace data

namespace invoice {

// The unit of the sheet: for each series (built and controlled, ended by its
// marker) a header row under the number reserved for it (reserves, in
// order; none or 0: the next number, taken under the write lock), that
// number written into its group 1110 and into etat's facfse.ident.nofse
// (emptied when the unit fails), then its groups; then the sheet's rows
// (reglement, may be null); one commit. etat is the sheet `feuille` shows.
// Raises when any write fails, with nothing of the sheet stored, except for
// a connection lost during the commit (ConnexionPerdue::issueIncertaine):
// then only the base, read again, knows. The numbers, in order. crees (may
// be null) receives each header's number as it is created, kept when the
// unit fails. chantier.constructeurs.indexfse is left on the last invoice.
QList<qint32> StockerFeuille(const FeuilleAFacturer& feuille, sheet::EtatFeuille& etat, ChantierFSE& chantier,
                             Stockage& stockage, std::vector<std::vector<SSVbloc>>& series, ServicesReglementEnregistrement* reglement,
                             const QList<qint32>& reserves = {}, QList<qint32>* crees = nullptr);

// Whether the invoices numbered so are stored, read in the base once it
// answers again (a few tries over some seconds): after a connection lost
// while their unit was committed, the base alone knows.
enum class IssueStockage { Stockee, NonStockee, Inconnue };
IssueStockage RelireStockage(data::BasesDonnees& bases, const QList<qint32>& numeros);

// The built sheet `m` stored (StockerFeuille) and, when that fails, said:
// false when nothing of it is stored (etat's echecenregistrement says why
// when the bases failed). A connection lost while its unit was committed:
// the base, read again, decides, and the user is told which way.
bool StockerSeries(const FeuilleAFacturer& feuille, sheet::EtatFeuille& etat, ChantierFSE& chantier,
                   Stockage& stockage, FeuilleFormatee& m, ServicesReglementEnregistrement* reglement);

}  // namespace invoice
}  // namespace velorand
