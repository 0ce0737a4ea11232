/*
 * Answers the card and rights code from the sheet's data when there is no form. Reads and writes
 * go straight to the sheet handed in by the caller, which is held by reference and must outlive
 * this object. Controls addressed by name pass through drapeau(): four names lead to "O"/"N" flags
 * of the sheet, the others to maps that the caller can read back.
 */
#include "cards/vitale/formulaire_cartes.h"

#include "rules/date_dernier_acte.h"
#include "common/contexte.h"
#include "sheet/noms_formsoin.h"
#include "velorand/utf8_qt.h"

namespace velorand::cards {

QString FormulaireCartesDonnees::datefds() const {
  return feuille_.facfse.datfse.toString(QStringLiteral("dd/MM/yyyy"));
}

QDate FormulaireCartesDonnees::dateDernierActe() const { return rules::DateDernierActe(feuille_); }

bool FormulaireCartesDonnees::fsevalid() const { return feuille_.facfse.ident.fsevalid == QLatin1String("O"); }

void FormulaireCartesDonnees::cocherFsevalid(bool coche) {
  feuille_.facfse.ident.fsevalid = coche ? QStringLiteral("O") : QStringLiteral("N");
}

bool FormulaireCartesDonnees::fsessvitale() const { return feuille_.facfse.fsesansvitale; }

void FormulaireCartesDonnees::definirFsesansvitale(bool sansVitale) { feuille_.facfse.fsesansvitale = sansVitale; }

PremiereLigneFeuille FormulaireCartesDonnees::premiereLigne() const {
  const sheet::lignesaisie& premiere = feuille_.saisiefse[0];
  return {feuille_.facfse.datpres, premiere.datesaisie, premiere.prestasaisie};
}

bool FormulaireCartesDonnees::presenceactedentaire() const { return feuille_.presenceactedentaire; }

bool FormulaireCartesDonnees::patientmedecinreferent() const { return feuille_.facfse.patientmedecinreferent; }

bool FormulaireCartesDonnees::demandesComplementaires() const {
  return feuille_.facfse.tpcomp == QLatin1String("O");
}

void FormulaireCartesDonnees::annulerDemandesComplementaires() { feuille_.facfse.tpcomp = QStringLiteral("N"); }

bool FormulaireCartesDonnees::topcmu() const { return feuille_.facfse.topcmu; }

int FormulaireCartesDonnees::modegestionComplementaire() const { return feuille_.facfse.cc.modegestion; }

// The first line alone decides: a sheet whose first act is empty counts as holding none.
bool FormulaireCartesDonnees::lignesEnUsage() const { return !feuille_.saisiefse[0].prestasaisie.isEmpty(); }

void FormulaireCartesDonnees::definirALD(bool ald, bool surLesLignes) {
  sheet::facture& f = feuille_.facfse;
  f.aldfse = ald ? QStringLiteral("O") : QStringLiteral("N");
  if (!surLesLignes) return;
  // Stops at the end of the lines in use, so the empty ones keep their ald.
  for (int l = 0; l < sheet::FinLignesSaisies(feuille_.saisiefse); ++l)
    feuille_.saisiefse[static_cast<std::size_t>(l)].ald = f.aldfse;
}

void FormulaireCartesDonnees::definirAideAcquisComp(bool aide) { feuille_.facfse.aideacquiscomp = aide; }

namespace {

// The sheet's "O"/"N" flags that stand for boxes of the form.
QString* drapeau(sheet::facture& f, const QString& nom) {
  if (nom == QLatin1String(sheet::formsoin::kTiersPayantAMO)) return &f.tpamo;
  if (nom == QLatin1String(sheet::formsoin::kTiersPayantAMC)) return &f.tpcomp;
  if (nom == QLatin1String(sheet::formsoin::kAccident)) return &f.accfse;
  if (nom == QLatin1String(sheet::formsoin::kEnRapportALD)) return &f.aldfse;
  return nullptr;
}

}  // namespace

int FormulaireCartesDonnees::caseFeuille(const QString& nom) const {
  if (const QString* d = drapeau(feuille_.facfse, nom)) return *d == QLatin1String("O") ? 1 : 0;
  // A box that nobody has written reads as 0, unticked.
  return cases.value(nom, 0);
}

bool FormulaireCartesDonnees::definirCaseFeuille(const QString& nom, int valeur) {
  if (QString* d = drapeau(feuille_.facfse, nom))
    *d = valeur == 1 ? QStringLiteral("O") : QStringLiteral("N");
  else
    cases[nom] = valeur;
  // False tells the caller that no form reaction followed, so nothing else was updated.
  return false;
}

void FormulaireCartesDonnees::razParcours() {
  // Once removed, both boxes read as 0 again through caseFeuille().
  cases.remove(N(sheet::formsoin::kJeSuisMedecinTraitant));
  cases.remove(N(sheet::formsoin::kAutreMedecinTraitant));
  textes.remove(N(sheet::formsoin::kNomOriente));
  textes.remove(N(sheet::formsoin::kPrenomOriente));
}

}  // namespace velorand::cards
