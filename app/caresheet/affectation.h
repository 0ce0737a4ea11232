#pragma once
// Binding the acts parsed from one entry line to act slots of facfse
// (AffecterLignePrestations), and filling a slot from a parsed act as an
// NGAP or a CCAM act (RemplirPrestation).

#include "caresheet/noms_feuille.h"
#include "common/montant.h"

#include <QList>
#include <QString>

#include <functional>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::caresheet {

class ReferentielCCAM;

// One act as the act-string parser cut it from a line.
struct ActeAnalyse {
  int genre = 0;                  // not read by the binding
  qint32 quantite = 1;            // typed before "*"
  QString codesaisi;              // the act code as typed
  QString coefficient = QStringLiteral("1");  // as typed; may hold a divisor after "/"
  QString codeequivalent;         // saisie_actes.ACTE_EQUIV; empty for none and for CCAM
  double prixunitaire = 0;        // the price the parser found
  QString complement = Blancs(1);     // COMPLEMENT_PREST
  QString qualifdepense = Blancs(1);  // QUALIF_DEPENSE ("N": CCAM not taken in charge)
};

// The first `nombre` acts the parser cut from a line, as the binding takes them.
QList<ActeAnalyse> ActesDesJetons(const QList<tSaisieActe>& jetons, int nombre);

// What the binding reads of the form and of its callers.
struct EntreesAffectation {
  QString datefds;                // text of the sheet date box
  bool ame = false;               // box CASAME
  bool concerneALD = false;       // box Check2 "Concerne l'ALD"
  QString dateprescription;       // saiprescripteur(0)
  // ValeurActeSaisi of the act-string parser: a price typed for a CCAM code
  // (served once), 0 when none. None: 0.
  std::function<double(const QString&)> valeurActeSaisi;
};

// The leading number of a coefficient text: "12/" gives 12, "1.5" 1.5, an
// unreadable text 0.
Decimal LireNombreTete(const QString& texte);
// Coefficient and divisor of a coefficient text ("12/2": 12 and 2; "3": 3 and 1).
void LireCoefficientDiviseur(const QString& texte, Decimal& coefficient, Decimal& diviseur);
// ArrondiMontant(coefficient x quantite / diviseur, in single precision) x prixunitaire.
Montant MontantActe(const Decimal& coefficient, const Decimal& quantite, const Decimal& diviseur,
                    const Decimal& prixunitaire);

// Binds the k-th parsed act to the slot already in position k of the line's
// prestfac, or to the first free slot, fills it, and frees the slots of
// positions past the parsed acts. While the sheet date is not a date no new
// slot is taken (positions already bound keep theirs, unchanged), so no two
// positions share a free slot. Out of slots: "Nombre maximum de prestations
// atteint..." and false; the acts bound so far stay, nothing is released.
// The care-pathway check and the recomputation are the caller's.
bool AffecterLignePrestations(ContexteApplication& ctx, int ligne, const QList<ActeAnalyse>& actes,
                              const EntreesAffectation& entrees, ReferentielCCAM& ccam);

// Fills slot `emplacement` from act k of `actes` for line `ligne`.
void RemplirPrestation(ContexteApplication& ctx, int emplacement, int k, int ligne, const QList<ActeAnalyse>& actes,
                       const EntreesAffectation& entrees, ReferentielCCAM& ccam);

// Field 13 of the current practitioner situation read as a number ("01" gives
// "1"); "0" with no current situation.
QString SpecialiteCourante(const ContexteApplication& ctx);

}  // namespace velorand::caresheet
