#pragma once
// The form-state model of choixbenvit (common/formulaire/modele_formulaire.h)
// with the controls of the design and their design captions, each control's
// caption in its text. A click through it is a user's click. The window
// mirrors it both ways, tests drive it without a window.

#include "common/formulaire/modele_formulaire.h"

namespace velorand::beneficiaries {

using Genre = GenreControle;
using Evenement = velorand::Evenement;
using Controle = EtatControle;

// Back colours the display sets.
constexpr qint32 kFondBouton = -1;          // the system button face
constexpr qint32 kFondOrangeClair = 8438015;  // red 255, green 192, blue 128

class ModeleChoixBenvit : public ModeleFormulaire {
 public:
  ModeleChoixBenvit();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace choixbenvit {
// The card's beneficiaries and the buttons beside them.
inline constexpr const char* kBeneficiaires = "List1";
inline constexpr const char* kBoutonINSC = "insc";
inline constexpr const char* kModifierSiecle = "Command9";
inline constexpr const char* kBoutonOK = "Command1";
inline constexpr const char* kBoutonAnnuler = "Command3";
inline constexpr const char* kForcerDroitsALD = "Command5";
inline constexpr const char* kForcerDroitsMaternite = "Command6";
inline constexpr const char* kForcerServicesAMO = "Command7";
inline constexpr const char* kProlongerDroitsComplementaire = "Command8";
// The card's dates and state.
inline constexpr const char* kDateDuJour = "Label8";
inline constexpr const char* kDateLecture = "Label13";
inline constexpr const char* kDateReference = "Label14";
inline constexpr const char* kNumeroSerie = "Label3";
inline constexpr const char* kEtatDroits = "labdroits";
inline constexpr const char* kLibelleCMU = "LabCMU";
// The patient record, the referring doctor, accident and ALD.
inline constexpr const char* kCadrePatient = "Frame1";
inline constexpr const char* kCreationPatient = "optpat0";
inline constexpr const char* kMiseAJourPatient = "optpat1";
inline constexpr const char* kConventionReferent = "Check1";
inline constexpr const char* kCadreAccident = "Frame3";
inline constexpr const char* kAccidentOui = "Option1";
inline constexpr const char* kAccidentNon = "Option2";
inline constexpr const char* kCadreALD = "Frame4";
inline constexpr const char* kALDOui = "Option3";
inline constexpr const char* kALDNon = "Option4";
inline constexpr const char* kCadreAttestation = "Frame5";
inline constexpr const char* kAideAcquisitionComplementaire = "Check5";
// The complementary frame: the contract typed for the chosen beneficiary.
inline constexpr const char* kCadreComplementaire = "Frame2";
inline constexpr const char* kContrat = "Text2";
inline constexpr const char* kNumeroAdherent = "Text1";
inline constexpr const char* kRoutage = "Text3";
inline constexpr const char* kDomaine = "Text4";
inline constexpr const char* kTraitement = "Text5";
inline constexpr const char* kHote = "Text6";
inline constexpr const char* kIndicateurSTS = "Text10";
inline constexpr const char* kNumeroAssureAMC = "Text7";
inline constexpr const char* kNumeroAMC = "Text11";
inline constexpr const char* kTypeConvention = "Text12";
inline constexpr const char* kCritereSecondaire = "Text13";
inline constexpr const char* kDebutValidite = "Text8";
inline constexpr const char* kFinValidite = "Text9";
inline constexpr const char* kLegendeNumeroAMC = "Label15";
inline constexpr const char* kLegendeTypeConvention = "Label16";
inline constexpr const char* kLegendeCritereSecondaire = "Label17";
inline constexpr const char* kInfosConventions = "Command10";
inline constexpr const char* kForcerCMU = "Command2";
inline constexpr const char* kDonneesFiche = "Command4";
inline constexpr const char* kAttestationPresentee = "Check2";
inline constexpr const char* kPriseEnCharge = "Check3";
inline constexpr const char* kEntenteRefusAMO = "Check4";
inline constexpr const char* kPasTiersPayantComplementaire = "Check6";
}  // namespace choixbenvit

}  // namespace velorand::beneficiaries
