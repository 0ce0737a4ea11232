#pragma once
// The lists of the money windows, read from the payment and act rows of the
// saved sheets: the payments expected from the insurers (ftiers), the
// payments to put into a bank remittance (selreb), one day's receipts
// (FETATRECETTES) and one day's acts (fstatactes). Every typed value is
// bound; each row comes with its cells ready to show and the amount its mark
// adds to the total.

#include "common/montant.h"
#include "data/bases.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace velorand::payments::argent {

struct LigneListe {
  qint32 ident = 0;      // identpaiement (actes: ident)
  Montant montant;       // what a mark adds to the total
  QStringList cellules;  // cell 0 empty (the mark)
};

struct Liste {
  std::vector<LigneListe> lignes;
  bool limiteAtteinte = false;  // ftiers: the 5000 shown rows were reached
};

// ---------------------------------------------------------------- ftiers

inline constexpr int LimiteTiers = 5000;

struct FiltresTiers {
  bool tousPS = false;         // Check3
  bool triDecroissant = false; // Check4
  bool obligatoire = false;    // Check1(0): "CPAM"
  bool complementaire = false; // Check1(1): "COMP"
  QString fse;                 // Text1: a number, or ignored
  QString patient;             // Text4: the patient or the payer begins with it
  QString datdeb, datfin;      // dd/mm/yyyy, ignored when not a date
};

const QStringList& EntetesTiers();

// The expected insurer payments of the practitioner idps (every one's with
// tousPS), at most `limite` rows; the rest is read and skipped.
Liste SelectionTiers(data::BasesDonnees& bd, const FiltresTiers& filtres, qint32 idps, const QString& sigleeuro,
                     int limite = LimiteTiers);

// Records by hand that these expected payments came in: montantpaye takes
// montantdu (0 when Null) and the type is emptied, row by row; a row gone
// meanwhile is passed over. The number of rows changed.
int ValiderRetoursManuels(data::BasesDonnees& bd, const QList<qint32>& identpaiements);

// ---------------------------------------------------------------- selreb

inline constexpr int LimiteRemise = 1999;

struct FiltresRemise {
  QString datdeb, datfin;          // start: 01/01/1900 when not a date; end: today when not a date
  bool especes = false, cheque = true, carte = false, autres = false;
  bool sp = true, hp = true;
  bool francs = false;             // Option1(0); else euros
  bool dejaRemises = false;        // Check2
};

const QStringList& EntetesRemise();

// The received payments (every practitioner's) of the period, modes, kind
// and currency asked for; at most `limite` rows. "SP" alone: the payment
// lines whose HP box was not ticked; "HP" alone: those ticked; both or
// neither: both; the expected insurer rows never. A payment without a
// currency counts as euros.
Liste SelectionRemise(data::BasesDonnees& bd, const FiltresRemise& filtres, const QString& sigleeuro,
                      const QDate& aujourdhui, int limite = LimiteRemise);

// Marks these payments remitted ("R") in one transaction: all or none. The
// number of rows marked.
int MarquerRemises(data::BasesDonnees& bd, const QList<qint32>& identpaiements);

// "code banque/code guichet/numéro de compte" of every row of banquemedecin.
QStringList ComptesBancaires(data::BasesDonnees& bd);
bool BanqueParametree(data::BasesDonnees& bd);

// ---------------------------------------------------------------- FETATRECETTES

const QStringList& EntetesRecettes();

// The payments of practitioner idps on one day; each mark adds its amount
// in francs.
Liste SelectionRecettes(data::BasesDonnees& bd, qint32 idps, const QDate& jour, const QString& sigleeuro);

// ---------------------------------------------------------------- fstatactes

const QStringList& EntetesActes();

// The act lines of practitioner idps on one day, in the order they were saved.
Liste SelectionActes(data::BasesDonnees& bd, qint32 idps, const QDate& jour, const QString& sigleeuro);

// ---------------------------------------------------------------- day boxes

// The date of a day box when it opens a list: a date of a year after 1995
// and not after today's; invalid otherwise.
QDate JourAccepte(const QString& texte, const QDate& aujourdhui);

// What a day button puts in the box (0 "<", 1 ">", 2 "<<", 3 ">>"); empty
// when the box holds no date after 1990 and the button does nothing.
QString JourBouton(const QString& texte, int index, const QDate& aujourdhui);

}  // namespace velorand::payments::argent
