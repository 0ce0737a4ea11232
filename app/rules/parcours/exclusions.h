#pragma once
// Whether the care pathway applies: to the chosen beneficiary at given dates
// (free medical care, AME, the criteria of T152), to one act (T153), to any
// act of the sheet; whether an act is in an emergency context (T05BIS);
// whether a speciality takes part; and, at save, the per-act flag
// concerneparcours (codeT153). Every code reaches SQL as a bound value.

#include "sheet/etat_feuille.h"

#include <QDate>
#include <QString>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::rules {

struct FeuilleEtCartes;

namespace parcours {

// True when the pathway applies. An empty act date d1 becomes the first
// entry line's date, an empty reference date d2 the latest act date; the
// caller's texts receive them. ame: the care sheet's "AME" box is ticked.
bool ExclusionParcours(ContexteApplication& ctx, const FeuilleEtCartes& s, QString& d1, QString& d2, bool ame);
// The act at `position` of entry line `ligne` is concerned by the pathway.
bool RechercherT153(ContexteApplication& ctx, const sheet::EtatFeuille& feuille, int ligne, int position);
bool ActesConcernesParcours(ContexteApplication& ctx, const FeuilleEtCartes& s);
bool ContexteUrgenceActes(ContexteApplication& ctx, const FeuilleEtCartes& s);
bool SpecialiteConcerneeParcours(ContexteApplication& ctx, const QString& code);
// Marks every act of the sheet concerned or not (nonConcerne: the situation
// "...(non concerné)" is selected, nothing is marked).
void ReporterParcoursActes(ContexteApplication& ctx, const FeuilleEtCartes& s, bool nonConcerne, bool ame);

// The card's yyyymmdd as a date; invalid when it is none (month or day 00).
QDate DateCarte(const QString& naissance);

}  // namespace parcours
}  // namespace velorand::rules
