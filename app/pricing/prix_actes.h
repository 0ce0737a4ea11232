#pragma once
// Act prices and reimbursement bases: the regulated tariff lookups of
// prixprest, the night, Sunday-holiday and emergency majorations, the
// technical fees of imaging devices, and the price entry of an act slot.
// Prices and majorations stay exact (Decimal); every base is a Montant made
// by ArrondiMontant. Read-only; every value is bound.

#include "common/montant.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace velorand::data {
class BasesDonnees;
}

namespace velorand::pricing {

// A key of the tariff tables read from a text: digits with blanks around;
// anything else is no key, so the lookup finds no row instead of running on
// a guess.
std::optional<int> CleNumerique(const QString& texte);
// An amount column of a matching row; Null counts as 0.
Decimal MontantColonne(const QVariant& valeur);

// The regulated price table: prixprest + the euro suffix ("" or "e"). Any
// other suffix raises Erreur (13): it may only name one of the tariff tables.
QString TablePrixPrestations(const QString& suffixeeuro);

// The key of a tariff read. Speciality, convention and zone are numeric
// texts; one that is not a number matches no row.
struct CleTarif {
  QDate date;
  QString specialite;
  QString convention;
  QString acte;
  QString zone;
};

// The unit price: 1 found, -14 no row (price 0), -17 convention not 0 to 3
// (price unchanged). Conventions 1 to 3 read prixconv of the convention,
// then of any convention; convention 0 reads prixauto (Null: 0, status 1).
int LirePrixActe(data::BasesDonnees& bases, const QString& suffixeeuro, const CleTarif& cle, Decimal& prix);
// The flat night (majornuit) and Sunday-holiday (majordjf) values: 1 found,
// -15 no row (value 0), 0 convention not 0 to 3 (value unchanged).
int LireMajorationNuit(data::BasesDonnees& bases, const QString& suffixeeuro, const CleTarif& cle, Decimal& valeur);
int LireMajorationDimanche(data::BasesDonnees& bases, const QString& suffixeeuro, const CleTarif& cle,
                           Decimal& valeur);
// The table price of the flat acts "A" and "AM"; 0 when nothing is found.
Decimal PrixTableActeA(data::BasesDonnees& bases, const QString& suffixeeuro, const CleTarif& cle);

// Majorations. Nature "P" proportional, "F" flat.
QString NatureMajoration(const QString& acte, const Decimal& coefficient);
Decimal MajorationNuitCalculee(const Decimal& coefficient, const Decimal& prixUnitaire);
Decimal MajorationDimancheCalculee(const Decimal& coefficient, const Decimal& prixUnitaire);
// 1, or 0 when the nature is neither "P" nor "F" (retained unchanged); the
// Sunday-holiday rule also gives 0 when its cap (8 x price) is retained.
int RetenirMajorationNuit(const Decimal& prixUnitaire, const QString& nature, const Decimal& calculee,
                          const Decimal& table, Decimal& retenue);
int RetenirMajorationDimanche(const Decimal& prixUnitaire, const QString& nature, const Decimal& calculee,
                              const Decimal& table, Decimal& retenue);

// The work values of one price entry's majorations.
struct ValeursMajoration {
  Decimal nuitCalculee, nuitTable, nuitRetenue;
  Decimal dimancheCalculee, dimancheTable, dimancheRetenue;
};

// Technical fee of an imaging device (APPAREILS): the normal fee FTN, or the
// reduced FTR when the activity is above the threshold, kept to the cent;
// the base is the fee bounded by the amount paid. "035" reads the device by
// class and zone, "753" by class and then by class and zone. An empty
// activity is 0.
struct Appareil {
  QString classe;
  QString zone;
  Decimal activite;
};
Montant ForfaitTechniqueClasseZone(data::BasesDonnees& bases, const Appareil& appareil, Montant montantPaye);
Montant ForfaitTechniqueClasse(data::BasesDonnees& bases, const Appareil& appareil, Montant montantPaye);

// What the price entry reads of the workstation: the main INI file (the
// overseas tariff switches, read at every call), the euro suffix, the
// practitioner's emergency price and whether the sheet holds a dental act.
struct ParametresTarif {
  QString fichierinilocal;
  QString suffixeeuro;
  Decimal prixurgence;
  bool feuilledentaire = false;
};

// One act slot as the price entry sees it. An empty amount paid, quantity or
// coefficient is nullopt. Fields marked out or in/out are written back.
struct ActeATarifer {
  QDate dateActe;
  QDate dateSeconde;  // price date of some dental acts
  QDate dateTarif;    // out: the date the tariffs were read at
  QString categorie;  // "R", "A", "B" or "H"
  QString specialite;
  QString convention;
  QString acte;
  std::optional<Decimal> coefficient;  // coefficient / divisor, rounded to cents
  QString complement;                  // "N", "F", "U" or empty
  Appareil appareil;
  QString zone;                        // in/out: the overseas zone when one applies
  Decimal prixUnitaire;                // in/out
  bool prixLu = false;                 // out: the unit price was read, whatever came in
  std::optional<Decimal> quantite;
  std::optional<Montant> montantPaye;
  QString natureMajoration;            // out
  Decimal majoration;                  // out
  Montant base;                        // in/out
  int denombrement = 0;                // in/out
};

// 1 or 0 done; -2 category, -6 speciality, -13 zone, -14 no tariff row,
// -15 complement or (categories A and B) no majoration row, -16 amount
// paid, -17 convention, -19 quantity, -20 coefficient. A failure keeps what
// was already written (count 1, majoration and base 0, overseas zone).
int TarifierActe(data::BasesDonnees& bases, const ParametresTarif& parametres, ActeATarifer& acte);

// The zone an overseas switch of the main INI sets, or the zone given.
QString ZoneTarifaire(const QString& fichierinilocal, const QString& zone);

// The theoretical AMO base: the base itself under the convention; outside it
// (convention "0") the conventional unit price of the act at the speciality
// and zone of the card situation, 0 for travel codes (ID, IK, IF) and
// without a tariff row.
Montant CalculerBaseTheorique(data::BasesDonnees& bases, const QString& suffixeeuro, const QString& convention,
                              Montant base, const QString& acte, const QDate& dateActe, const QString& specialite,
                              const QString& zone);

}  // namespace velorand::pricing
