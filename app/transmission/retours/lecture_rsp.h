#pragma once
// Reading of an RSP return file, with no database: the cutting of the text
// into records, the zone decoding rules, the reading context and the
// analysis of one record into what it asks for (a payment-return row, a
// reject, a journal line, or nothing). The rows are written by tables_rsp.

#include "common/montant.h"
#include "common/erreur.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <array>
#include <functional>

namespace velorand::transmission::retours {

// The failure kinds that stop the reading of a file (the number shown in the
// failure message).
namespace echecs {
constexpr int IdentificationAbsente = 1;  // no national identification for the file's practitioner
constexpr int DateIncorrecte = 2;         // a numeric date zone that is no calendar date
constexpr int EnregistrementCourt = 3;    // a record closed by "@" too short for its type
constexpr int HorsLimites = 4;            // an invoice number outside the 32-bit range
}  // namespace echecs

class ErreurRSP : public Erreur {
 public:
  ErreurRSP(int numero, const QString& description) : Erreur(numero, description) {}
};

// "Erreur 2(description) en cours de traitement d'un fichier Rejets/Signalement/Paiements".
QString MessageEchecRSP(const Erreur& e);

// ---------------------------------------------------------------- zones

// Characters debut to fin (1-based, inclusive) of a record; what is there
// when the zone runs past its end.
QStringView Zone(QStringView r, int debut, int fin);
// Characters debut to the end.
QStringView ZoneFin(QStringView r, int debut);
// A piece of a record as an error's text shows it: a control character (a
// NUL, which no server text can hold) as "?".
QString Visible(QStringView zone);

// The numeric value of a zone: from its start, blanks anywhere skipped, an
// optional sign, digits and one decimal point, up to the first other
// character; 0 for an empty or non-numeric zone. `depasse` is set when the
// digits do not fit (the value is then meaningless).
struct Numerique {
  Decimal valeur;
  bool depasse = false;
};
Numerique ValeurNumerique(QStringView zone);
// The value rounded to a whole number (halves away from zero); `depasse` when it leaves 64 bits.
qint64 EntierDe(QStringView zone, bool* depasse = nullptr);

// An 8-character amount zone in cents, negative unless `signe` is "P".
Montant MontantZone(QStringView zone, QChar signe);
// A DDMMYY zone: a date when its six characters are digits forming a
// calendar date; 00-29 are 2000-2029, 30-99 1930-1999. Invalid otherwise.
QDate DateJJMMAA(QStringView zone);
// True when the zone is six digits (a date zone "numeric").
bool SixChiffres(QStringView zone);
// The received birth date YYMMDD as the table keeps it: "dd/mm/yyyy" when it
// forms a date, else the text DD/MM/YY as built ("//" for none).
QString DateNaissance(const QString& aammjj);
// ' and " replaced by blanks, then trimmed.
QString SansQuotes(const QString& texte);

// ---------------------------------------------------------------- cutting

// Where a record was cut from the text.
struct Decoupe {
  qint64 position = 0;  // offset of its first character in the text (0 for the first), line ends counted
  // A line end came after this many of its characters while no continuation
  // was asked: its line was shorter than a record, and the record runs on
  // into the next line. 0: none.
  int finDeLigne = 0;
};

// Cuts a text into records as it arrives: "@" closes a record of any length
// (also empty), carriage returns and line feeds are dropped, a record is
// complete at 128 characters unless the previous record's characters 4-5
// asked for a continuation (then it runs to the next "@").
class DecoupeurRSP {
 public:
  explicit DecoupeurRSP(std::function<void(const QByteArray&, const Decoupe&)> analyser)
      : analyser_(std::move(analyser)) {}
  void Ajouter(const char* octets, qsizetype n);
  // The characters gathered and never analysed (end of the text).
  const QByteArray& Reste() const { return tampon_; }

 private:
  void Analyser(qint64 fin);
  std::function<void(const QByteArray&, const Decoupe&)> analyser_;
  QByteArray tampon_;
  Decoupe decoupe_;
  qint64 lus_ = 0;  // characters of the text before the piece being added
  int suite_ = 0;
};
// The continuation value an analysed record leaves: 0 for "CP", else the numeric value of characters 4-5.
int ValeurSuite(const QByteArray& enregistrement);
// True when what is left at the end of a file is only blanks, NULs and end-of-file marks.
bool ResteNeutre(const QByteArray& reste);

// ---------------------------------------------------------------- context

// The reading context of one file (the whole file's life: it starts empty at
// each file, so that no line is ever paid to the patient, invoice or lot
// that an earlier file left in it).
struct ContexteRSP {
  QString regimeemetteur, caisseemetteur, centreemetteur;
  QString devise;
  QString archivage;
  QString texte020;
  QString destinataire;
  QDateTime datecreation;  // record date
  QDate datecomptable;     // invalid: the zero date
  QString libellevir1, libellevir2, payeur;
  QString facture;  // lot reference, trimmed
  QString typeretour, lieuexecution;
  QString nofacture;  // invoice-number text
  QString complementfacture, lot;
  QDate datecreationlot, datefacturation;
  QString typefacturePS, traitementAMC, Natureass;
  QString immatass, cleimmatass, libelleassure;
  QString nomass, nomusageass, prenomass;
  QString NIRindiv, cleNIRindiv, bendnaiss, benrnaiss, bennom, benprenom;
  QString nompatient, prenompatient;
  QString benunitegest;
  QDate Dateprescription, datedessoins;
};

// The columns of a retourpaiements row that the builders fill.
enum ColonneRetour {
  devise, datecreation, dernieredate, fsecreation, nompatient, prenompatient, facture, remarques, identrsp,
  regimeemetteur, caisseemetteur, centreemetteur, archivage, destinataire, datecomptable, libellevir1, libellevir2,
  payeur, typeretour, lieuexecution, complementfacture, lot, datecreationlot, typefacturePS, datefacturation,
  traitementAMC, Natureass, immatass, cleimmatass, nomass, nomusageass, prenomass, NIRindiv, cleNIRindiv, bendnaiss,
  benrnaiss, bennom, benprenom, benunitegest, tpcomp, mtcomp, basecomp, montantact, montantsup, depense, tcalsace,
  mtalsace, Dateprescription, datedessoins, NombreColonnesRetour
};
extern const std::array<const char*, NombreColonnesRetour> NomsColonnesRetour;

// One row: a null value leaves the column empty. Dates are QDate, amounts
// Montant (MontantVariant), rates Decimal.
struct LigneRetour {
  std::array<QVariant, NombreColonnesRetour> v;
};
// Amounts travel as Montant inside the QVariant.
QVariant MontantVariant(Montant m);

// A reject ("290", "294").
struct RejetRSP {
  QString libelle;
  qint32 facture = 0;
  QString lot;           // the lot reference
  QString destinataire;  // the "040" destination in force
};

struct Analyse {
  enum class Genre { Rien, Ligne, Rejet, Journal } genre = Genre::Rien;
  LigneRetour ligne;
  RejetRSP rejet;
  QString journal;
  // What is not as it should be in the zones the record was read by: a
  // record shorter than its type's zones, a number or date zone holding
  // other characters ("zone 53-60 « 00001X55 » non numérique"), a date zone
  // that is no calendar date. Read as given all the same, unless illisible.
  QStringList anomalies;
  // An amount or a date of the row cannot be read: the row is not stored.
  bool illisible = false;
};

// The analysis of one file's records in order.
class AnalyseurRSP {
 public:
  // mandataire: the mandated party (empty: every line passes);
  // identification: the practitioner's national identification.
  AnalyseurRSP(qint32 reception, QString mandataire, QString identification, const QDateTime& debut);
  // Raises ErreurRSP on a failure that stops the file.
  Analyse Analyser(const QString& enregistrement);
  // A row could not be stored: the rows after it take `maintenant` as their date.
  void LigneEchouee(const QDateTime& maintenant) { c_.datecreation = maintenant; }
  const ContexteRSP& contexte() const { return c_; }

 private:
  bool Passe(bool paiement) const;
  qint32 NumeroFacture() const;
  LigneRetour Commun(bool paiement) const;
  ContexteRSP c_;
  qint32 reception_;
  QString mandataire_, identification_;
};

}  // namespace velorand::transmission::retours
