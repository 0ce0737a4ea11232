#pragma once
// The rules of an act for the invoice check, from the reference tables
// prestations, prestadiv and prestaqual; prior agreements (entente); the
// holiday list.

#include "common/dialogues.h"
#include "data/bases.h"
#include "data/codes_praticien.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>

#include <optional>

namespace velorand::data {

// The rules of the act loaded last (reglespresta).
struct ReglesPresta {
  QString codeprestation;  // empty: no act loaded
  bool actnatass = false, actnatasm = false;
  float coefmin = 0, coefmax = 0;
  bool assure = false, collateral = false, Conjoint = false, conjointdivorce = false, concubin = false,
       conjointsepare = false, enfant = false, conjointveuf = false, autreayantdroit = false;
  bool actegratuit = false, deplanp = false, exigence = false, entente = false, nonremb = false;
  bool actnatasat = false;
  float ageminm = 0, agemina = 0, agemaxm = 0, agemaxa = 0;
  bool da = false, dm = false, daed = false, dmde = false;
  bool actnatassmg = false;
  QString groupefonctgeneral;
};

// A prior agreement already reported during the current invoice check.
struct EntenteSignalee {
  QString codeprestation;
  float coefficient = 0;
};

// The insurance nature of the care sheet (facfse smgfse, matfse, acctfse: "O" when set).
struct NatureFeuille {
  QString smgfse, matfse, acctfse;
};

// The act's whole row of prestations (by code) or of prestadiv (by
// codeprestation), read under one text whatever column the caller wants, so
// that the reads kept during a save serve every caller with one read.
QSqlQuery LignePrestation(BasesDonnees& base, const QString& code);
QSqlQuery LignePrestadiv(BasesDonnees& base, const QString& code);

// A column of such a row: its name and its place in the table as the schema
// creates it. The place is tried first and checked by name (a search by
// name compares every column before it, at each value read).
struct ColonneLigne {
  QLatin1String nom;
  int position;
};
namespace colonnes {
inline constexpr ColonneLigne kType{QLatin1String("Type"), 2};
inline constexpr ColonneLigne kGroupeFonctGeneral{QLatin1String("groupefonctgeneral"), 7};
inline constexpr ColonneLigne kActNatAss{QLatin1String("actnatass"), 1};
inline constexpr ColonneLigne kActNatAsAt{QLatin1String("actnatasat"), 2};
inline constexpr ColonneLigne kActNatAsM{QLatin1String("actnatasm"), 3};
inline constexpr ColonneLigne kPrescription{QLatin1String("prescription"), 4};
inline constexpr ColonneLigne kCoefMin{QLatin1String("coefmin"), 6};
inline constexpr ColonneLigne kCoefMax{QLatin1String("coefmax"), 7};
inline constexpr ColonneLigne kIndDepl{QLatin1String("inddepl"), 8};
inline constexpr ColonneLigne kMajNuit{QLatin1String("majnuit"), 9};
inline constexpr ColonneLigne kActNatAsSMG{QLatin1String("actnatassmg"), 15};
}  // namespace colonnes
// The column's value on the row the query stands on. `noms` are the query's
// columns, its record taken before its first row (names only, no values).
// Invalid when the row has no such column.
QVariant ValeurColonne(const QSqlQuery& q, const QSqlRecord& noms, ColonneLigne colonne);

// Loads the rules of act `code` (the act code of the entry line's slot) into
// `regles`, unless they are loaded already. Each new load starts from empty
// rules, so nothing of the previous act remains; a code without a prestadiv
// or prestaqual row leaves no act loaded.
void ChargerReglesPresta(BasesDonnees& base, ReglesPresta& regles, const QString& code);

// The prestations and prestadiv rows the rules of an act are read from,
// handed to a caller that takes more of their columns from the same read:
// the query stands on the code's row, or is not valid when there is none;
// `noms` are its columns.
class LecteurLignesActe {
 public:
  virtual void prestation(const QSqlQuery& q, const QSqlRecord& noms) = 0;
  virtual void prestadiv(const QSqlQuery& q, const QSqlRecord& noms) = 0;

 protected:
  ~LecteurLignesActe() = default;
};
// The rules of `code` read afresh (as a new load of ChargerReglesPresta),
// each row read handed to `lecteur` when given.
ReglesPresta LireReglesPresta(BasesDonnees& base, const QString& code, LecteurLignesActe* lecteur = nullptr);
// True when the loaded act is not allowed for the beneficiary's quality (a text holding its number).
bool QualiteInterditePresta(const ReglesPresta& regles, const QString& qualite);
// The quality's text as a whole number; none when it is not one.
std::optional<double> NombreQualite(const QString& qualite);
// The same test from the quality's number.
bool QualiteInterditePresta(const ReglesPresta& regles, std::optional<double> qualite);
// True when the loaded act is not allowed for the care sheet's insurance nature.
bool NatureInterditePresta(const ReglesPresta& regles, const NatureFeuille& nature);
// True when the age on dateActe, for birth date `naissance`, lies within the
// loaded act's limits; for another code than the loaded one, true (with a box
// when some act is loaded).
bool oklimiteagepresta(const ReglesPresta& regles, Dialogues& dialogues, const QString& code, const QDate& dateActe,
                       const QDate& naissance);
// 0: no prior agreement needed (or already reported); -1: one for this
// coefficient; -2: one for every coefficient. A negative answer is appended
// to ententessignalees.
qint16 LireCoefficientEntente(BasesDonnees& base, QList<EntenteSignalee>& ententessignalees, const QString& code,
                              qint32 specialite, float coefficient);
// The code's (trimmed) agreement coefficients for the speciality, in the
// rows' order.
QList<float> CoefficientsEntente(BasesDonnees& base, const QString& code, qint32 specialite);
// The same answer from the code's agreement coefficients as read (in the
// rows' order), nothing appended.
qint16 ReponseCoefficientEntente(const QList<float>& coefficients, float coefficient);
// The holidays by date: "dd/mm/yyyy" and ident.
QList<ElementListe> ChargerJoursFeries(BasesDonnees& base);

}  // namespace velorand::data
