#pragma once
// The form-state model of Formsoin (common/formulaire/modele_formulaire.h)
// with the controls of the design (act line 0 only). Its captions stay apart
// from the text (legende) but for labels and text boxes; its controller
// clicks through it as the form's code raises a Click, whatever the control's
// state. The window mirrors it both ways; tests drive it without a window.

#include "caresheet/formsoin/controles_formsoin.h"
#include "common/formulaire/modele_formulaire.h"

namespace velorand {

class ModeleFormsoin : public ModeleFormulaire {
 public:
  ModeleFormsoin();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace formsoin {
// Billing mode (option array mdfse) and signature mode (signature140).
inline constexpr const char* kModeSecurise = "mdfse(0)";
inline constexpr const char* kModeSansVitale = "mdfse(1)";
inline constexpr const char* kModeDegrade = "mdfse(2)";
inline constexpr const char* kModeTLA = "mdfse(4)";
inline constexpr const char* kSignatureNormale = "signature140(1)";
inline constexpr const char* kSignatureDesynchronisee = "signature140(2)";
inline constexpr const char* kFseSansVitale = "fsessvitale";
inline constexpr const char* kModeFSE = "fsevalid";
// Third-party payment and electronic claims for the complementary part.
inline constexpr const char* kTiersPayantAMO = "tpamo";
inline constexpr const char* kTiersPayantAMC = "tpcomp";
inline constexpr const char* kForcerCMU = "CMU";
inline constexpr const char* kAideMedicaleEtat = "CASAME";
inline constexpr const char* kTitreMedecin = "Check7";
inline constexpr const char* kDRE = "DRE";
inline constexpr const char* kDRESansFSE = "dressfse";
inline constexpr const char* kConventionReferent = "conventionreferentnew";
inline constexpr const char* kTopMutualiste = "TopM";
inline constexpr const char* kNumeroAdherent = "noadh";
// Insurance nature and accident.
inline constexpr const char* kMaternite = "mater";
inline constexpr const char* kAccidentTravail = "Check1(1)";
inline constexpr const char* kPremiersSoins = "prems";
inline constexpr const char* kLegendeCaisseAT = "Label27";
inline constexpr const char* kRegimeAccident = "regacc";
inline constexpr const char* kCaisseAccident = "caisseacc";
inline constexpr const char* kCentreAccident = "centacc";
inline constexpr const char* kSoinsMedicauxGratuits = "CheckSMG";
inline constexpr const char* kMontantPriseEnChargeSMG = "SMGMT";
inline constexpr const char* kAvanceFrais = "decavf";
inline constexpr const char* kPrevention = "checkPrevention";
inline constexpr const char* kActesEnSerie = "actserie";
// Supporting document.
inline constexpr const char* kNaturePiece = "Combonpj";
inline constexpr const char* kDatePiece = "datepj";
inline constexpr const char* kOriginePiece = "origpj";
// Care pathway.
inline constexpr const char* kPanneauParcours = "Panelparcours";
inline constexpr const char* kJeSuisMedecinTraitant = "Checkjemt";
inline constexpr const char* kAutreMedecinTraitant = "Checkdeclmt";
inline constexpr const char* kSituationParcours = "listmt";
inline constexpr const char* kNomOriente = "nomoriente";
inline constexpr const char* kPrenomOriente = "prenomoriente";
// Prescriber.
inline constexpr const char* kDatePrescription = "saiprescripteur(0)";
inline constexpr const char* kPrescripteurSalarieBenevole = "Check6";
inline constexpr const char* kPrescriptionMedecinSNCF = "Check5";
inline constexpr const char* kCentPourCentMedecinSNCF = "Check3";
inline constexpr const char* kSpecialitePrescripteur = "speciaprescrip";
// The sheet itself, its payment and its save.
inline constexpr const char* kOnglets = "optfds";
inline constexpr const char* kDateFeuille = "datefds";
inline constexpr const char* kSoldeAPayer = "mtpaye";
inline constexpr const char* kModeReglement = "Comboreglement";
inline constexpr const char* kMontantRegle = "Montantregle";
inline constexpr const char* kComptabiliserLb2035 = "CheckLb2035";
inline constexpr const char* kBoutonEnregistrer = "enregreg";
}  // namespace formsoin

}  // namespace velorand
