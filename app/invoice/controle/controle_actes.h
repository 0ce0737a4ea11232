#pragma once
// The act walk of the invoice check: every entry line and every act of it,
// the line tests, the act tests in three sections (the last two for NGAP
// acts only), then the tests after the last line, the SRT full control
// among them. One run state per check run (the values the act tests
// gather and the tests after the walk read), the rules of the act being
// tested loaded from the reference tables.

#include "common/montant.h"
#include "invoice/controle/regles_presta.h"
#include "sheet/etat_feuille.h"

#include <QDate>
#include <QString>

#include <optional>

namespace velorand {

struct ContexteApplication;
class Dialogues;

namespace invoice {

class ExecutionControle;

// The third section of the check; false when the check ended.
bool SectionActes(ExecutionControle& x);

// The coefficient as the act messages write it: a point, no zero before
// it, a blank in place of a plus sign (2 " 2", 1.5 " 1.5", 0.5 " .5").
QString TexteCoefficient(const Decimal& coefficient);

// The coefficient is within the loaded act's limits (and below 10000).
// False for a code without rules; a code other than the loaded one is
// reported in a plain box and refused.
bool controlecoefficient(const ReglesPresta& regles, Dialogues& dialogues, const QString& code, float coefficient);
// The act may carry the night majoration (prestadiv.majnuit "O").
bool MajorationNuitAutorisee(ContexteApplication& ctx, const QString& code);
bool MajorationNuitAutorisee(ContexteApplication& ctx, const QString& code, LecturesControle& lectures);
// Travel allowances may go with the act.
bool DeplacementAutorise(ContexteApplication& ctx, const QString& code, float coefficient, const QString& specialite);
bool DeplacementAutorise(ContexteApplication& ctx, const QString& code, float coefficient, const QString& specialite,
                         LecturesControle& lectures);
// The act's expense qualifier is not allowed by the loaded act's rules.
bool QualificatifInterditPresta(const ReglesPresta& regles, const sheet::facture& f,
                                const sheet::prestation_facturee& acte);
// The act needs a prescription; for SF the user's answer for the sheet
// (reponse: 0 not asked, 1 Yes, 2 No) decides, asked once.
bool PrescriptionObligatoirePresta(ContexteApplication& ctx, int& reponse, const QString& code);
bool PrescriptionObligatoirePresta(ContexteApplication& ctx, int& reponse, const QString& code,
                                   LecturesControle& lectures);

// ---- the walk's state, shared by its sections

struct PositionControle {
  int ligne = 0;
  int rang = 0;
};

// A date of the sheet as its text reads, read again only for another text
// than the last one (the walk reads the same texts at each line and act).
class DateSaisieLue {
 public:
  const QDate& lire(const QString& texte);

 private:
  bool lue_ = false;
  QString texte_;
  QDate date_;
};

struct EtatParcoursControle {
  bool situationExoneration = false;
  qint16 coefMaxKC = 0;
  PositionControle positionKCMax;
  qint16 nbKFAKFB = 0;
  PositionControle positionKFAKFB;
  double totalCoefK = 0;
  double totalCoefZ = 0;
  QDate datePremiereLigne;
  // Per line.
  int nbActesCoefLigne = 0;
  bool complementNuitFerieLigne = false;
  // The rules of the act being tested.
  ReglesPresta regles;
  // The chosen beneficiary's birth date and the card text it was read from.
  bool naissanceLue = false;
  QString texteNaissance;
  QDate naissance;
  // The chosen beneficiary's quality as a number and the card text it was read from.
  bool qualiteLue = false;
  QString texteQualite;
  std::optional<double> nombreQualite;
  // The line's date, the prescription's and the delivery's or accident's.
  DateSaisieLue dateLigne, datePrescription, dateAccouchement;
  // The reference rows read by this walk.
  LecturesControle lectures;
};

// The act being tested and its line, with the card's situation fields the
// sections read.
struct ActeControle {
  int ligne = 0;
  int rang = 0;
  sheet::lignesaisie& l;
  sheet::prestation_facturee& p;
  QDate date;          // the line's date; invalid when it is not a date
  QString specialite;  // field 13 of the practitioner situation
};

// The second and third sections for one NGAP act; false when the check ended.
bool SectionActesDeux(ExecutionControle& x, EtatParcoursControle& e, const ActeControle& a);
bool SectionActesTrois(ExecutionControle& x, EtatParcoursControle& e, const ActeControle& a);

}  // namespace invoice
}  // namespace velorand
