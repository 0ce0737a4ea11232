#pragma once
// The rules of an act for the invoice check, from the reference tables
// prestations, prestadiv and prestaqual; prior agreements (entente); the
// holiday list.

#include "common/dialogues.h"
#include "data/bases.h"
#include "data/codes_praticien.h"

#include <QDate>
#include <QList>
#include <QString>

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

// Loads the rules of act `code` (the act code of the entry line's slot) into
// `regles`, unless they are loaded already. Each new load starts from empty
// rules, so nothing of the previous act remains; a code without a prestadiv
// or prestaqual row leaves no act loaded.
void ChargerReglesPresta(BasesDonnees& base, ReglesPresta& regles, const QString& code);
// True when the loaded act is not allowed for the beneficiary's quality (a text holding its number).
bool QualiteInterditePresta(const ReglesPresta& regles, const QString& qualite);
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
