/*
 * Answers what the card readings ask and carries out their changes on the form's model while
 * formsoincharge is set, with the base class, built on ctx.feuille, as the usual fallback. Calls
 * about a fixed control go through ouverte, which tests both the flag and the control. Calls that
 * receive the control's name from outside test the flag alone, then deal with a missing control
 * themselves. Context and model are held by reference, so both must outlive this object.
 */
#include "caresheet/formsoin/formulaire_cartes_formsoin.h"
#include "rules/parcours/situations.h"

#include "caresheet/formsoin/modele_formsoin.h"
#include "common/contexte.h"

namespace velorand::caresheet {

FormulaireCartesFormsoin::FormulaireCartesFormsoin(ContexteApplication& ctx, ModeleFormsoin& modele)
    : cards::FormulaireCartesDonnees(ctx.feuille), ctx_(ctx), modele_(modele) {}

// The flag is tested first, so the model is not asked for a control before the form is loaded.
bool FormulaireCartesFormsoin::ouverte(const char* nom) const {
  return ctx_.feuille.formsoin.formsoincharge && modele_.existe(QString::fromLatin1(nom));
}

// Reads the control without testing for it: call ouverte with the same name first, as the callers
// here do.
int FormulaireCartesFormsoin::valeur(const char* nom) const { return modele_.c(QString::fromLatin1(nom)).valeur; }

QString FormulaireCartesFormsoin::datefds() const {
  return ouverte(formsoin::kDateFeuille) ? modele_.c(N(formsoin::kDateFeuille)).texte
                                         : cards::FormulaireCartesDonnees::datefds();
}

// No fallback on the sheet: a form not loaded, or one without the box, answers false.
bool FormulaireCartesFormsoin::ame() const { return ouverte(formsoin::kAideMedicaleEtat) && valeur(formsoin::kAideMedicaleEtat) == 1; }

// The base class runs first and in every case; the labels then follow one by one, so a form
// lacking some of them still fills the others.
void FormulaireCartesFormsoin::afficherIndicateurs(const cards::IndicateursComplementaire& i) {
  cards::FormulaireCartesDonnees::afficherIndicateurs(i);
  // Pointers into i, valid for this call only: do not keep the table.
  const std::pair<const char*, const QString*> etiquettes[] = {{"topcmu", &i.topcmu},         {"idmut", &i.idmut},
                                                              {"modegestion", &i.modegestion}, {"indictrt", &i.indictrt},
                                                              {"forcagesamo", &i.forcagesamo}, {"forcagescomp", &i.forcagescomp}};
  for (const auto& [nom, texte] : etiquettes)
    if (ouverte(nom)) modele_.definirTexte(QString::fromLatin1(nom), *texte);
}

// The kTiersPayantAMC box decides the source: without it the sheet's data answers and kDRE is not
// read. With it, either box is enough, e.g. kTiersPayantAMC at 0 and kDRE at 1 give true.
bool FormulaireCartesFormsoin::demandesComplementaires() const {
  if (!ouverte(formsoin::kTiersPayantAMC)) return cards::FormulaireCartesDonnees::demandesComplementaires();
  return valeur(formsoin::kTiersPayantAMC) == 1 || (ouverte(formsoin::kDRE) && valeur(formsoin::kDRE) == 1);
}

void FormulaireCartesFormsoin::annulerDemandesComplementaires() {
  if (ouverte(formsoin::kTiersPayantAMC)) modele_.definirValeur(N(formsoin::kTiersPayantAMC), 0);
  if (ouverte(formsoin::kDRE)) modele_.definirValeur(N(formsoin::kDRE), 0);
  // Runs whether or not boxes were cleared, so the sheet's data does not keep a request the form
  // has dropped.
  cards::FormulaireCartesDonnees::annulerDemandesComplementaires();
}

// Asked at each rights look-up (some twenty a save): the name made once, one look-up.
bool FormulaireCartesFormsoin::actserie() const {
  static const QString nom = N(formsoin::kActesEnSerie);
  // trouver gives null for a missing control, hence the test of c before its value is read.
  const EtatControle* c = ctx_.feuille.formsoin.formsoincharge ? modele_.trouver(nom) : nullptr;
  return c && c->valeur == 1;
}

bool FormulaireCartesFormsoin::modeTLA() const {
  static const QString nom = N(formsoin::kModeTLA);
  const EtatControle* c = ctx_.feuille.formsoin.formsoincharge ? modele_.trouver(nom) : nullptr;
  // Any value but 0 counts here, while actserie wants exactly 1: a value of 2 would be true here
  // and false there.
  return c && c->valeur != 0;
}

bool FormulaireCartesFormsoin::fsevalid() const {
  return ouverte(formsoin::kModeFSE) ? valeur(formsoin::kModeFSE) == 1 : cards::FormulaireCartesDonnees::fsevalid();
}

void FormulaireCartesFormsoin::cocherFsevalid(bool coche) {
  // The sheet's flag follows the box, so that a closed form reads the same.
  if (ouverte(formsoin::kModeFSE)) modele_.definirValeur(N(formsoin::kModeFSE), coche ? 1 : 0);
  cards::FormulaireCartesDonnees::cocherFsevalid(coche);
}

bool FormulaireCartesFormsoin::fsessvitale() const {
  return ouverte(formsoin::kFseSansVitale) ? valeur(formsoin::kFseSansVitale) == 1
                                           : cards::FormulaireCartesDonnees::fsessvitale();
}

bool FormulaireCartesFormsoin::desynchronise() const {
  return ouverte(formsoin::kSignatureDesynchronisee) && valeur(formsoin::kSignatureDesynchronisee) != 0;
}

// On a loaded form -1 means that the control does not exist, which keeps it apart from an unticked
// box at 0.
int FormulaireCartesFormsoin::caseFeuille(const QString& nom) const {
  if (!ctx_.feuille.formsoin.formsoincharge) return cards::FormulaireCartesDonnees::caseFeuille(nom);
  return modele_.existe(nom) ? modele_.c(nom).valeur : -1;
}

bool FormulaireCartesFormsoin::definirCaseFeuille(const QString& nom, int valeur) {
  if (!ctx_.feuille.formsoin.formsoincharge) return cards::FormulaireCartesDonnees::definirCaseFeuille(nom, valeur);
  // True is returned only for a real change. Setting 1 over 1 returns false and leaves the model
  // alone, so no reaction is run for it.
  if (!modele_.existe(nom) || modele_.c(nom).valeur == valeur) return false;
  modele_.definirValeur(nom, valeur);
  return true;
}

// On a loaded form a name without a control is ignored, and the sheet's data is not written in its
// place.
void FormulaireCartesFormsoin::definirTexteFeuille(const QString& nom, const QString& texte) {
  if (!ctx_.feuille.formsoin.formsoincharge) return cards::FormulaireCartesDonnees::definirTexteFeuille(nom, texte);
  if (modele_.existe(nom)) modele_.definirTexte(nom, texte);
}

void FormulaireCartesFormsoin::activerCaseFeuille(const QString& nom, bool actif) {
  if (!ctx_.feuille.formsoin.formsoincharge) return cards::FormulaireCartesDonnees::activerCaseFeuille(nom, actif);
  if (modele_.existe(nom)) modele_.activer(nom, actif);
}

void FormulaireCartesFormsoin::definirOngletFeuille(int index) {
  // Unlike the calls above, a loaded form without the tab control also falls back on the base
  // class.
  if (!ouverte(formsoin::kOnglets)) return cards::FormulaireCartesDonnees::definirOngletFeuille(index);
  modele_.definirIndex(N(formsoin::kOnglets), index);
}

bool FormulaireCartesFormsoin::horsParcours() const {
  // The choice is recognised by its text, so the list's entries must carry the exact wording of
  // Legende; an index below 0 means nothing is chosen, whatever the text says.
  return ouverte(formsoin::kSituationParcours) && modele_.c(N(formsoin::kSituationParcours)).index >= 0 &&
         modele_.c(N(formsoin::kSituationParcours)).texte ==
             rules::parcours::Legende(rules::parcours::Situation::HorsParcours);
}

void FormulaireCartesFormsoin::razParcours() {
  if (!ctx_.feuille.formsoin.formsoincharge) return cards::FormulaireCartesDonnees::razParcours();
  // The owner's reset replaces the one below entirely, it does not add to it.
  if (razParcoursFormsoin) return razParcoursFormsoin();
  for (const char* nom : {formsoin::kJeSuisMedecinTraitant, formsoin::kAutreMedecinTraitant})
    if (ouverte(nom)) modele_.definirValeur(QString::fromLatin1(nom), 0);
  for (const char* nom : {formsoin::kNomOriente, formsoin::kPrenomOriente})
    if (ouverte(nom)) modele_.definirTexte(QString::fromLatin1(nom), QString());
}

}  // namespace velorand::caresheet
