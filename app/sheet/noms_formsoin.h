#pragma once
// The care-sheet form's controls that the card and rules areas name through
// their form interfaces (cards/vitale/formulaire_cartes.h, the complementary
// mode's form): named for what they hold, valued with the control's name.
// The form's model (caresheet/formsoin/modele_formsoin.h) names them in its
// own namespace beside the rest, so each name has one home.

namespace velorand::sheet::formsoin {
// Billing mode, third-party payment and electronic claims for the complementary part.
inline constexpr const char* kModeTLA = "mdfse(4)";
inline constexpr const char* kTiersPayantAMO = "tpamo";
inline constexpr const char* kTiersPayantAMC = "tpcomp";
inline constexpr const char* kForcerCMU = "CMU";
inline constexpr const char* kAideMedicaleEtat = "CASAME";
inline constexpr const char* kDRE = "DRE";
inline constexpr const char* kDRESansFSE = "dressfse";
inline constexpr const char* kTopMutualiste = "TopM";
// Accident, ALD, the treating doctor and the assured side.
inline constexpr const char* kAccident = "Check1(0)";
inline constexpr const char* kEnRapportALD = "Check2";
inline constexpr const char* kJeSuisMedecinTraitant = "Checkjemt";
inline constexpr const char* kAutreMedecinTraitant = "Checkdeclmt";
inline constexpr const char* kNomOriente = "nomoriente";
inline constexpr const char* kPrenomOriente = "prenomoriente";
inline constexpr const char* kCodePostalAssure = "r(5)";
}  // namespace velorand::sheet::formsoin
