#pragma once
// The invoice check's questions to the act rules of the reference tables
// (prestations, prestadiv, prestaqual, entente). The rules themselves live
// once, in data/regles_actes; this layer only adapts the check's own types.

#include "data/regles_actes.h"
#include "invoice/controle/lectures_controle.h"
#include "sheet/etat_feuille.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

namespace velorand {

struct ContexteApplication;

namespace invoice {

using data::ReglesPresta;

// Loads the rules of `code` unless they are the loaded ones.
void ChargerReglesPresta(ContexteApplication& ctx, ReglesPresta& regles, const QString& code);
// The same, the rules read once a walk for each code through its `lectures`.
void ChargerReglesPresta(ContexteApplication& ctx, ReglesPresta& regles, const QString& code,
                         LecturesControle& lectures);

// The age limits (true also for a code other than the loaded one, with a box
// when some act is loaded) and the beneficiary's quality (the card's code, 0
// to 9; false when no act is loaded or the code is not a number).
using data::oklimiteagepresta;
using data::QualiteInterditePresta;
// The loaded act is not allowed for the sheet's insurance nature.
bool NatureInterditePresta(const ReglesPresta& regles, const sheet::facture& f);

// The acts of the run that carry, or were asked about, a prior agreement.
using ActesEntente = QList<QPair<QString, float>>;

// 0: no agreement needed (or the act is already listed); -1: needed at this
// coefficient; -2: maybe needed, at any coefficient. The two last list the
// act.
int LireCoefficientEntente(ContexteApplication& ctx, ActesEntente& actes, const QString& code,
                           const QString& specialite, float coefficient);
// The same, the entente rows read through the walk's `lectures`.
int LireCoefficientEntente(ContexteApplication& ctx, ActesEntente& actes, const QString& code,
                           const QString& specialite, float coefficient, LecturesControle& lectures);

}  // namespace invoice
}  // namespace velorand
