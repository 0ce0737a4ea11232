#pragma once
// The rules of one act code, as the reference tables give them (prestations,
// prestadiv, prestaqual), loaded for the act the invoice check is on, and the
// questions the check asks of them: the beneficiary's age, quality and
// insurance nature allowed, and whether a prior agreement is needed (table
// entente). Codes reach SQL as bound values.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace velorand {

struct ContexteApplication;
struct facture;

namespace facturation {

struct ReglesPresta {
  // The code whose rules are loaded; empty when that code has no prestadiv
  // or no prestaqual row.
  QString codePrestaChargee;
  // prestations
  QString typenomenclature, groupefonctgeneral, groupefonctdetail, codageaffine;
  // prestadiv
  float coefmin = 0, coefmax = 0;  // 0: no limit
  bool actnatass = true, actnatasm = true, actnatasat = true, actnatassmg = true;
  bool prescription = true, coefficient = true, inddepl = true, majnuit = true;
  QString SDSMG;
  // prestaqual
  bool assure = false, collateral = false, Conjoint = false, conjointdivorce = false, concubin = false,
       conjointsepare = false, enfant = false, conjointveuf = false, autreayantdroit = false;
  bool deplanp = false, exigence = false, actegratuit = false, entente = false, nonremb = false;
  float ageminm = 0, agemaxm = 0, agemina = 0, agemaxa = 0;  // months, years; 0: no limit
  bool da = false, dm = false, daed = false, dmde = false;
};

// Loads the rules of `code` unless they are the loaded ones.
void ChargerReglesPresta(ContexteApplication& ctx, ReglesPresta& regles, const QString& code);

// The beneficiary born on `naissance` (dd/mm/yyyy) is within the loaded
// act's age limits at `dateActe`; true also for a code other than the loaded
// one.
bool oklimiteagepresta(const ReglesPresta& regles, const QString& code, const QDate& dateActe,
                       const QDate& naissance);
// The loaded act does not allow the beneficiary's quality (the card's code,
// 0 to 9); false when no act is loaded or the code is not a number.
bool QualiteInterditePresta(const ReglesPresta& regles, const QString& qualite);
// The loaded act is not allowed for the sheet's insurance nature.
bool NatureInterditePresta(const ReglesPresta& regles, const facture& f);

// The acts of the run that carry, or were asked about, a prior agreement.
using ActesEntente = QList<QPair<QString, float>>;

// 0: no agreement needed (or the act is already listed); -1: needed at this
// coefficient; -2: maybe needed, at any coefficient. The two last list the
// act.
int LireCoefficientEntente(ContexteApplication& ctx, ActesEntente& actes, const QString& code,
                           const QString& specialite, float coefficient);

}  // namespace facturation
}  // namespace velorand
