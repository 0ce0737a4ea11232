#pragma once
// The complementary mode of the care sheet (ChoixModeComplementaire): from
// the sheet's boxes "AMO", "Comp./Mut.", "Dre", "Dre ss Fse", "TMut",
// "Forcer cmu" and "AME", whether the complementary tiers payant stands, the
// contract when none is known (the XML file, the patient record, the manual
// contract window), the CMU contracts typed as ordinary ones refused, then
// the sheet recomputed. The care sheet gives its boxes and its steps.

#include <QString>

namespace velorand {
struct ContexteApplication;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::rules {
struct FeuilleEtCartes;
}  // namespace velorand::rules

namespace velorand::rules::complementaires {

class FeuilleModeComplementaire {
 public:
  virtual ~FeuilleModeComplementaire() = default;
  // A box's value (0 unticked, 1 ticked, 2 greyed): "tpamo", "tpcomp", "DRE",
  // "dressfse", "TopM", "CMU", "CASAME".
  virtual int valeur(const char* nom) = 0;
  // Unticks "Comp./Mut.", which raises its click handling.
  virtual void decocherTpcomp() = 0;
  // DroitsComplementairesOuverts of the beneficiary at the latest act date.
  virtual QString droitsComplementairesOuverts() = 0;
  // The beneficiary's name, first name and birth date as the card holds them.
  virtual QString nom() = 0;
  virtual QString prenom() = 0;
  virtual QString naissance() = 0;
  // frmcompmanuel shown modally over ctx.complementaires.contratmanuel.
  virtual void saisirContratManuel() = 0;
  // The XML case: the contract written into the beneficiary's card data.
  virtual void ecrireContratCarte(const QString& contrat) = 0;
  virtual void RazDonneesFSE() = 0;
  virtual void CalculerRemboursements() = 0;
  virtual void CalculerTotauxFeuille() = 0;
  virtual void AfficherMontantsRembourses() = 0;
  virtual void AfficherDroitsPatient() = 0;
  // The complementary tarification called again with its last reason, in
  // assistance on its last act, with the window; whether its last call left
  // errors (erreursSTS). The care sheet answers both.
  virtual void AppelerSTS() = 0;
  virtual bool alerteSTS() = 0;
};

// What the XML import gives (false and empty until it takes part).
struct ImportXmlComplementaire {
  bool importxmlencours = false;
  QString contratcompxml;
  bool attcmuxml = false;
};

// s: the sheet in entry and its cards (the chosen beneficiary, the
// practitioner's STS settings), handed by the care sheet.
void ChoixModeComplementaire(ContexteApplication& ctx, const FeuilleEtCartes& s, FeuilleModeComplementaire& feuille,
                             const ImportXmlComplementaire& xml = {});

// The patient record's complementary contract for a beneficiary: the first
// patient of that name and first name (accents and case aside) born on
// `naissance` (its first 8 characters); empty when none.
QString ContratDuDossierPatient(data::BasesDonnees& base, const QString& nom, const QString& prenom,
                                const QString& naissance);

}  // namespace velorand::rules::complementaires
