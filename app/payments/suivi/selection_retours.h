#pragma once
// The returns follow-up list (fretours): the payment-return lines of a
// period or of one received RSP file, filtered by insurance part,
// practitioner, issuing body and patient, every typed value bound. One row
// per line with its twenty cells ready to show, and what the commands need.

#include "common/montant.h"
#include "data/bases.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace velorand::payments::suivi {

inline constexpr int LimiteLignesRetours = 25000;
inline constexpr int ColonnesRetours = 20;

struct FiltresRetours {
  bool modeRSP = false;       // moderetoursrsp: the lines of one RSP file
  qint32 identrsp = 0;        // identrspcourant
  QString datdeb, datfin;     // dd/mm/yyyy as typed
  bool obligatoire = true;    // Check1(0)
  bool complementaire = true; // Check1(1)
  bool nonFSE = false;        // Check1(2)
  bool traites = false;       // Check2
  bool tousPS = false;        // Check3
  bool triFSE = false;        // Check4
  QString regime, caisse, centre, patient;  // Text1 to Text4
  QString numeroPS;           // billing number and key of the current practitioner
};

struct LigneRetour {
  qint32 ident = 0, identrsp = 0, fsecreation = 0;
  QString destinataire, retourtraite, devise;
  Montant amo, comp;          // "Réglé AMO" (act + supplement), "Réglé Comp"
  QStringList cellules;       // the 20 cells; cell 0 empty (the mark)
};

struct ListeRetours {
  bool valide = false;        // false: a date was invalid, the list is empty
  bool limiteAtteinte = false;
  std::vector<LigneRetour> lignes;
};

// The headings of the twenty columns, blanks kept.
const QStringList& EntetesRetours();

// selection: runs the query and builds the rows (at most `limite`).
ListeRetours SelectionRetours(data::BasesDonnees& bd, const FiltresRetours& filtres, int limite = LimiteLignesRetours);

// The amount a row adds to the selection total: AMO and Comp, each turned
// into euros when the row is in francs.
Montant MontantSelection(const LigneRetour& ligne);

// The billing number and key of the current practitioner: the card
// situation's fields 8 and 9, or without one the praticien row of idps.
QString NumeroPraticienCourant(data::BasesDonnees& bd, const QString& champ8, const QString& champ9, qint32 idps);

// The key of "Sélectionner les retours proches": the first 7 characters of
// an archive reference of 8 or more, else the whole reference.
QString CleArchivage(const QString& archivage);

// The regime, fund and centre asked for by "Information émetteur" from the
// "Organisme " cell (regime/fund/centre).
struct CodesEmetteur {
  QString regime, caisse, centre;
};
CodesEmetteur CodesOrganisme(const QString& organisme);

// The totals a click shows for its row: the FSE's returned and expected
// amounts (totfse and the tooltip), or for a line without FSE the lines of
// the same patient on the same day.
struct TotauxClic {
  bool numero = false;        // the "N° FSE" cell held a number
  QString totfse;             // the caption of totfse
  QString infobulle;          // the tooltip text; nothing when garderInfobulle
  bool garderInfobulle = false;
};
TotauxClic TotauxLigne(data::BasesDonnees& bd, const LigneRetour& ligne);

}  // namespace velorand::payments::suivi
