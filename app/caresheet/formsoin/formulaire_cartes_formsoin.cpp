#include "caresheet/formsoin/formulaire_cartes_formsoin.h"
#include "rules/parcours/situations.h"

#include "caresheet/formsoin/modele_formsoin.h"
#include "common/contexte.h"

namespace velorand {

bool FormulaireCartesFormsoin::ouverte(const char* nom) const {
  return ctx_.feuille.formsoin.formsoincharge && modele_.existe(QString::fromLatin1(nom));
}

int FormulaireCartesFormsoin::valeur(const char* nom) const { return modele_.c(QString::fromLatin1(nom)).valeur; }

QString FormulaireCartesFormsoin::datefds() const {
  return ouverte("datefds") ? modele_.c(QStringLiteral("datefds")).texte : FormulaireCartesDonnees::datefds();
}

bool FormulaireCartesFormsoin::ame() const { return ouverte("CASAME") && valeur("CASAME") == 1; }

bool FormulaireCartesFormsoin::demandesComplementaires() const {
  if (!ouverte("tpcomp")) return FormulaireCartesDonnees::demandesComplementaires();
  return valeur("tpcomp") == 1 || (ouverte("DRE") && valeur("DRE") == 1);
}

void FormulaireCartesFormsoin::annulerDemandesComplementaires() {
  if (ouverte("tpcomp")) modele_.definirValeur(QStringLiteral("tpcomp"), 0);
  if (ouverte("DRE")) modele_.definirValeur(QStringLiteral("DRE"), 0);
  FormulaireCartesDonnees::annulerDemandesComplementaires();
}

bool FormulaireCartesFormsoin::actserie() const { return ouverte("actserie") && valeur("actserie") == 1; }

bool FormulaireCartesFormsoin::modeTLA() const { return ouverte("mdfse(4)") && valeur("mdfse(4)") != 0; }

bool FormulaireCartesFormsoin::fsevalid() const {
  return ouverte("fsevalid") ? valeur("fsevalid") == 1 : FormulaireCartesDonnees::fsevalid();
}

void FormulaireCartesFormsoin::cocherFsevalid(bool coche) {
  // The sheet's flag follows the box, so that a closed form reads the same.
  if (ouverte("fsevalid")) modele_.definirValeur(QStringLiteral("fsevalid"), coche ? 1 : 0);
  FormulaireCartesDonnees::cocherFsevalid(coche);
}

bool FormulaireCartesFormsoin::fsessvitale() const {
  return ouverte("fsessvitale") ? valeur("fsessvitale") == 1 : FormulaireCartesDonnees::fsessvitale();
}

bool FormulaireCartesFormsoin::desynchronise() const {
  return ouverte("signature140(2)") && valeur("signature140(2)") != 0;
}

int FormulaireCartesFormsoin::caseFeuille(const QString& nom) const {
  if (!ctx_.feuille.formsoin.formsoincharge) return FormulaireCartesDonnees::caseFeuille(nom);
  return modele_.existe(nom) ? modele_.c(nom).valeur : -1;
}

bool FormulaireCartesFormsoin::definirCaseFeuille(const QString& nom, int valeur) {
  if (!ctx_.feuille.formsoin.formsoincharge) return FormulaireCartesDonnees::definirCaseFeuille(nom, valeur);
  if (!modele_.existe(nom) || modele_.c(nom).valeur == valeur) return false;
  modele_.definirValeur(nom, valeur);
  return true;
}

void FormulaireCartesFormsoin::definirTexteFeuille(const QString& nom, const QString& texte) {
  if (!ctx_.feuille.formsoin.formsoincharge) return FormulaireCartesDonnees::definirTexteFeuille(nom, texte);
  if (modele_.existe(nom)) modele_.definirTexte(nom, texte);
}

void FormulaireCartesFormsoin::activerCaseFeuille(const QString& nom, bool actif) {
  if (!ctx_.feuille.formsoin.formsoincharge) return FormulaireCartesDonnees::activerCaseFeuille(nom, actif);
  if (modele_.existe(nom)) modele_.activer(nom, actif);
}

void FormulaireCartesFormsoin::definirOngletFeuille(int index) {
  if (!ouverte("optfds")) return FormulaireCartesDonnees::definirOngletFeuille(index);
  modele_.definirIndex(QStringLiteral("optfds"), index);
}

bool FormulaireCartesFormsoin::horsParcours() const {
  return ouverte("listmt") && modele_.c(QStringLiteral("listmt")).index >= 0 &&
         modele_.c(QStringLiteral("listmt")).texte == parcours::Legende(parcours::Situation::HorsParcours);
}

void FormulaireCartesFormsoin::razParcours() {
  if (!ctx_.feuille.formsoin.formsoincharge) return FormulaireCartesDonnees::razParcours();
  if (razParcoursFormsoin) return razParcoursFormsoin();
  for (const char* nom : {"Checkjemt", "Checkdeclmt"})
    if (ouverte(nom)) modele_.definirValeur(QString::fromLatin1(nom), 0);
  for (const char* nom : {"nomoriente", "prenomoriente"})
    if (ouverte(nom)) modele_.definirTexte(QString::fromLatin1(nom), QString());
}

}  // namespace velorand
