#pragma once
// The "Paramètres" commands of the CCAM reference and of the express act
// creation, and the CCAM re-indexing of "Outils" > "Spécial": the checks,
// warnings and arguments before their windows (acts/fenetres_actes.h).

#include "acts/fenetres_actes.h"
#include "common/contexte.h"

#include <QDate>

#include <functional>

namespace velorand::shell::commandes {

// The search's arguments for the current practitioner: speciality, default
// activity and phase of its `praticien` row (without a row: none, "1", "0";
// a Null activity "1", a Null phase "0", other values trimmed), its fund
// number and the care sheet's date.
acts::RechercheCCAM RechercheDuPraticien(ContexteApplication& ctx, const QDate& dateFeuille);

// "Référentiel CCAM...": the search in browsing mode.
void ReferentielCCAM(ContexteApplication& ctx, acts::FenetresActes& fenetres, const QDate& dateFeuille);
// "Création/Mise à jour express d'actes NGAP": a current practitioner, the
// two warnings, the form, then a new sheet (nouvelleFeuille).
void CreationActesNGAP(ContexteApplication& ctx, acts::FenetresActes& fenetres, const std::function<void()>& nouvelleFeuille);
// "Création/Mise à jour express d'actes CCAM": the form, nothing before or after.
void CreationActesCCAM(acts::FenetresActes& fenetres);
// "Réindexation du référentiel CCAM": the CCAM base opened, then the index
// rebuilt at once with its progress window; false when the base did not open.
bool ReindexerCCAM(ContexteApplication& ctx, acts::FenetresActes& fenetres);

}  // namespace velorand::shell::commandes
