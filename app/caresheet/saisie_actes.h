#pragma once
// The quick act string of an entry line ("C+2K20", "3*1104"): cut into act
// tokens checked against the practitioner's personal act list (and, for
// 7-character codes, the CCAM reference), with the character ranges in error
// that the entry box draws in red. The parser keeps one state for the whole
// program (ctx.feuille.saisieactes); it serves one entry line at a time.
// Nothing here shows a message: the messages found (a cycle of personal acts)
// are handed back to the caller, which shows them.

#include "common/conversions.h"
#include "common/montant.h"
#include "caresheet/references_actes.h"
#include "sheet/etat_saisie_actes.h"
#include "caresheet/noms_feuille.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace velorand {
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::caresheet {

class ReferentielCCAM;

// What the parser reads outside its state.
struct EnvironnementSaisie {
  // The entry lines (their datesaisie prices the acts); null: no date.
  const lignesaisie* saisiefse = nullptr;
  int nblignes = 0;
  QString datefds;                   // the care-sheet date box, dd/mm/yyyy
  bool gestionCCAM = true;
  bool SpecialiteCodesNumeriques = false;
  ReferentielCCAM* ccam = nullptr;  // null: no CCAM reference reachable
};

// The message of a cycle (or too deep nesting) of personal acts.
QString MessageLimiteRecursion();

class AnalyseurSaisie {
 public:
  AnalyseurSaisie(EtatSaisieActes& etat, const EnvironnementSaisie& env) : e_(etat), env_(env) {}

  // Starts a line: lists emptied, every prefix analysed, caret at the end.
  void AfficherSaisiePresta(const QString& chaine, int ligne);
  // Closes a line: trailing separators removed (written back), full analysis,
  // the tokens copied into `tableau` (m tokens: m + 1 elements, the last
  // empty; untouched when none) and `nb`. True when the string holds errors.
  bool AnalyserSaisiePresta(QString& chaine, QList<tSaisieActe>& tableau, qint16& nb, int ligne);
  // The analysis after one edit: from the start of the edited group to the end.
  void AnalyserPositionSaisie(const QString& chaine, int position, int ligne);

  // The messages met since this analyser was made, one per time it was met.
  const QStringList& messages() const { return messages_; }

  bool ActeAvecCoefficient(const QString& code);

 private:
  struct Origine {
    qint16 debut = 0, fin = 0;  // the typed token an expansion came from
  };
  void VerifSaisiePresta(int es, int ee, int s, int e, const QString& texte, qint32 m, int& c, int ligne,
                         std::optional<Origine> origine);
  void AnalyserActeSaisi(int es, int ee, int ts, int te, const QString& jeton, qint32 m, int& c, int ligne,
                         std::optional<Origine> origine);
  int RechercherActeSaisi(int es, int ee, const QString& code, qint32 q, int& c, QString& equiv,
                          Decimal& prix, bool& sansprix, QChar& complement, QChar& qualif, int ligne,
                          std::optional<Origine> origine);
  void erreur(int debut, int fin, const std::optional<Origine>& origine);
  QDate dateFeuille() const;

  EtatSaisieActes& e_;
  const EnvironnementSaisie& env_;
  QStringList messages_;
};

// Loads the personal act list of `specialite` (and the "ALL" rows) unless it
// is already loaded for the same suffix; stores the two check levels.
void ChargerSaisieActes(EtatSaisieActes& etat, data::BasesDonnees& bases, const QString& suffixeeuro,
                        int specialite, int niveauSaisie, int niveauAnalyse, bool forcer = false);

// The price of the act on the entry line's date: the old price up to its last
// day included, else the current one. None: no price in the row.
std::optional<Decimal> PrixActeSaisi(const ActePersonnel& acte, const QString& datesaisie);

void VerifierSeparateurs(EtatSaisieActes& etat, const QString& chaine, int de, int a);
void AjouterErreur(EtatSaisieActes& etat, int debut, int fin);
void SupprimerErreursDepuis(EtatSaisieActes& etat, int position);
void SupprimerActesSaisisDepuis(EtatSaisieActes& etat, int position);

// A pick from the act list, consumed by the first ValeurActeSaisi of its code.
void AjouterPrixPresta(EtatSaisieActes& etat, const QString& code, const Decimal& prix);
Decimal ValeurActeSaisi(EtatSaisieActes& etat, const QString& code);
void ViderPrixPresta(EtatSaisieActes& etat);

}  // namespace velorand::caresheet
