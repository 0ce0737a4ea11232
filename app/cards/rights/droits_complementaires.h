#pragma once
// The complementary coverage (mutuelle or AMC) of a beneficiary of the card
// data at a date: rights open, the organism number, the covering period, its
// services and guarantees, the CMU kind; and a contract typed by the user
// written into the card data.
//
// Period dates are card texts "yyyymmdd..."; an empty one is no date (no
// open bound). A period pairs with the mutuelle element of its own rank when
// the card gives one, else with the first mutuelle element. A date that is
// not a date ends a scan as if nothing covered, even when a later period
// would cover the date.

#include "data/carte_vitale.h"
#include "cards/rights/droits_amo.h"
#include "rules/complementaires/contrats.h"

#include <QDate>
#include <QString>

namespace velorand::cards::rights {

// The 1-based rank of the mutuelle element paired with period `k` of the
// beneficiary: k when the card has that element, else 1; 0 without a
// mutuelle element or a period.
int RangMutuellePeriode(const BeneficiaireVitale& ben, int k);

// True when the beneficiary's mutuelle counts as open without any dated
// period (regimes 91 to 96, some centres of regime 99; not for a child of
// quality "06" more than 5844 days old at the sheet's latest act date).
// A regime, fund or centre code that is not a number raises Erreur.
bool DroitsMutuelleSansPeriode(SourceDroits& s, int nbperdmut, int nbmutuelle, const QString& regime, int b);

// "O" or "N": the complementary rights of beneficiary `b` are open at `date`
// ("O" whenever "AME" is ticked). `champ` is the caller's beneficiary field;
// the answer does not depend on it.
QString DroitsComplementairesOuverts(SourceDroits& s, int b, const QString& champ, const QDate& date);
// The mutuelle number of the covering period's element, the AMC number (B2) of
// the covering AMC element, the AME contract when "AME" is ticked, or empty.
QString NumeroComplementaireBenef(SourceDroits& s, int b, const QString& champ, const QDate& date);
// The 1-based rank of the covering period (mutuelle periods, else AMC
// elements), 0 when none covers the date.
int IndicePeriodeComplementaire(SourceDroits& s, int b, const QString& champ, const QDate& date);
// The associated services of the mutuelle element paired with the covering period.
QString ServicesComplementairesALaDate(SourceDroits& s, int b, const QDate& date);

// The CMU kind of the complementary coverage (0 none; 1, 2, 3, 10, 11, 23, 30,
// 31), from `contrat` when it is not empty, else from the card data at
// `date`. `source` (1 contract/mutuelle/AMO service, 2 AMC data) and the
// period texts "dd/mm/yyyy" are written only where a coverage is found.
// True when a CMU coverage was recognised; a contract that is no CMU contract
// answers the sheet's CMU flag.
bool TypeComplementaireBenef(SourceDroits& s, int b, int& type, int& source, QString& debut, QString& fin,
                             const QDate& date, const QString& contrat);

// The guarantees of the complementary period covering `date` (layout 2):
// the paired mutuelle element's guarantees, "OOOOOOOOO" for an AMC element,
// empty when none covers; `defaut` in layouts 0 and 1.
QString DonneeComplementaireALaDate(SourceDroits& s, int b, const QString& defaut, const QDate& date);

// A typed contract number without its trailing blanks (leading ones stay).
QString SansBlancsFinaux(QString texte);

// The boxes of a typed complementary contract, as typed (frmcompmanuel and
// the beneficiary choice have the same).
struct ContratSaisi {
  QString contrat;     // Text2 "Contrat"
  QString adherent;    // Text1 "No adhérent"
  QString routage;     // Text3 "Routage"
  QString domaine;     // Text4 "Domaine"
  QString indicateur;  // Text5 "Trt"
  QString hote;        // Text6 "Hôte"
  QString debut;       // Text8 "Date début de validité"
  QString fin;         // Text9 "Date fin de validité"
  QString sts;         // Text10 "STS"
};

// Writes the typed contract into the complementary lists of beneficiary `b`:
// AMC data when the contract text is longer than 8 characters or the sheet's
// management mode is 2, else a mutuelle and its period. Everything is checked
// before anything is written: a typed date, indicator or mutuelle number that
// cannot be stored, a card period date that is not a date, or a typed date
// missing where it replaces the card's single period, raises Erreur and
// leaves the card data as they were.
void AppliqueContratComplementaire(SourceDroits& s, int b, const QDate& dateref, const ContratSaisi& saisie,
                                   const QString& numeroEDI);

// The convention of contract `contrat` for beneficiary `b` at `date`
// (ChargerContratMutuelle): the assured person's regime, caisse and centre,
// the CMU coverage and the card's AMC number at the date taken from the card
// data. `noamc` is the "No AMC" field, `criteres` the criteria text;
// `choisie` a convention already chosen for the contract (ChargerContrat).
rules::complementaires::ContratTrouve ChargerContratBeneficiaire(SourceDroits& s, int b, const QDate& date,
                                                          const QString& contrat, const QString& routage,
                                                          const QString& noamc = QString(),
                                                          const QString& criteres = QString(),
                                                          const QString& numeroAMC2 = QString(), qint32 choisie = 0);

}  // namespace velorand::cards::rights
