#pragma once
// The payment-returns list (fretrsp): the return lines of the RSP files
// received in a period, one row per received file with what it paid, what
// was expected for the invoices it pays and the part tied to no invoice, and
// the detail of its lines for printing. Amounts are added in cents; the grid
// cells are texts ready to show.

#include "common/montant.h"
#include "data/bases.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace velorand::transmission::retours {

// The most rows either grid takes; one more (the file being read) follows
// the message.
inline constexpr int LimiteLignesRSP = 25000;

inline const QString MessageLimiteRSP =
    QStringLiteral("Toutes les lignes n'ont pu être chargées ... réduisez les critères de selection");

// One return line with its received file, as the lists read it.
struct LigneRSP {
  qint32 ident = 0, identrsp = 0, fsecreation = 0;
  QString destinataire, retourtraite, nompatient, prenompatient;
  QString regimeemetteur, caisseemetteur, libellevir1, libellevir2;
  QDate datedessoins, dernieredate;
  Montant montantact, montantsup, mtalsace, mtcomp, depense;
  double tcalsace = 0;
  QString recNomFichier;
  QDateTime recDateRecept;

  Montant paye() const { return montantact + montantsup + mtalsace + mtcomp; }
};

struct CriteresRSP {
  QString datdeb, datfin;    // dd/mm/yyyy as typed
  bool inclureTraites = false;  // Check1
  bool tousPS = false;          // Check3
  QString numeroPS;             // billing number and key, 15 digits
};

// The result of selectionrsp. valide: false when a date was invalid (the
// caller then keeps its previous record set and empties the grid).
struct ListeRSP {
  bool valide = false;
  bool limiteAtteinte = false;
  std::vector<LigneRSP> rsretour;
  QList<QStringList> lignes;     // gridreb data rows, 18 cells each
  QList<qint32> identrspligne;   // the file of each row
};

// "" when -0.01 < valeur < 0.01, else the amount with a decimal comma.
QString formatvidesizero(Montant valeur);
QString formatvidesizero(double valeur);

// selectionrsp: reads the lines and builds one row per file (limit: most
// data rows before the message).
ListeRSP SelectionRSP(data::BasesDonnees& bd, const CriteresRSP& criteres, int limite = LimiteLignesRSP);

struct DetailRSP {
  bool charge = false;          // false: nothing to load
  bool limiteAtteinte = false;
  QList<QStringList> lignes;    // Griddetail data rows, 18 cells each
};

// selectiondetailrsp over the record set of the last selection: every file,
// or (selectionSeule) only those whose row is marked in `marques` (index =
// data row from 0).
DetailRSP SelectionDetailRSP(data::BasesDonnees& bd, const std::vector<LigneRSP>& rsretour,
                             const std::vector<bool>& marques, bool selectionSeule, int limite = LimiteLignesRSP);

// The label of a paying body "regime/caisse" for a total row: the orgadest
// label with its regime's prefix, or the text itself.
QString LibelleOrganisme(data::BasesDonnees& bd, const QString& organisme);

// Marks treated every line of the given files, in one unit of work.
void MarquerFichiersTraites(data::BasesDonnees& bd, const QList<qint32>& identrsp);

// The received file of an RSP key (rec_chemin_fichier); empty when there is
// no such row.
QString CheminFichierRSP(data::BasesDonnees& bd, qint32 identrsp);

// The 15-digit form of a billing number and its key ("000000123456789").
QString NumeroQuinze(const QString& numeroEtCle);

}  // namespace velorand::transmission::retours
