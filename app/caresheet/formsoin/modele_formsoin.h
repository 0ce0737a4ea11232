/*
 * Declares the form's state model and the control names through which the controller reads and
 * changes it. A name is the key of each access: code passes it to the model, and a changed value
 * runs that control's reaction. Some constants name one control, such as mdfse(0); others hold
 * only an array's name, to which Indice() adds the element number. InitialiserFeuilleSoins skips a
 * box its helpers cannot find by name, so a misspelt string can go unnoticed there. Its name cache
 * is keyed by the constant's address, which suits these inline literals but not strings built at
 * run time.
 */
#pragma once
// The form-state model of Formsoin (common/formulaire/modele_formulaire.h)
// with the controls of the design (act line 0 only). Its captions stay apart
// from the text (legende) but for labels and text boxes; its controller
// clicks through it as the form's code raises a Click, whatever the control's
// state. The window mirrors it both ways; tests drive it without a window.

#include "caresheet/formsoin/controles_formsoin.h"
#include "common/formulaire/modele_formulaire.h"
#include "sheet/noms_formsoin.h"

namespace velorand::caresheet {

// Adds no state or operation to the base: what sets this form apart is fed in by the constructor,
// so the model has its controls as soon as it is built.
class ModeleFormsoin : public ModeleFormulaire {
 public:
  ModeleFormsoin();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form. Those the card and rules areas name through
// their form interfaces are defined in sheet/noms_formsoin.h, named here too.
namespace formsoin {
using sheet::formsoin::kAccident;
using sheet::formsoin::kAideMedicaleEtat;
using sheet::formsoin::kAutreMedecinTraitant;
using sheet::formsoin::kCodePostalAssure;
using sheet::formsoin::kDRE;
using sheet::formsoin::kDRESansFSE;
using sheet::formsoin::kEnRapportALD;
using sheet::formsoin::kForcerCMU;
using sheet::formsoin::kJeSuisMedecinTraitant;
using sheet::formsoin::kModeTLA;
using sheet::formsoin::kNomOriente;
using sheet::formsoin::kPrenomOriente;
using sheet::formsoin::kTiersPayantAMC;
using sheet::formsoin::kTiersPayantAMO;
using sheet::formsoin::kTopMutualiste;
// Billing mode (option array mdfse) and signature mode (signature140).
inline constexpr const char* kModeSecurise = "mdfse(0)";
// A new sheet shows this option according to autorisersansvitale, which defaults to 1 for
// speciality 37 and to 0 otherwise. If it ends up chosen, kModeSecurise replaces it, unless an XML
// import with modefacturexml 2 is running.
inline constexpr const char* kModeSansVitale = "mdfse(1)";
// The modefse140 setting does not follow the element numbers: 1 picks mdfse(0), 2 picks mdfse(2),
// 4 picks mdfse(1), and 3 picks mdfse(4) if kModeTLA is enabled, else mdfse(0).
inline constexpr const char* kModeDegrade = "mdfse(2)";
// The signerfse140 setting is numbered apart from the elements too: 1 picks signature140(1), 2
// picks signature140(0), and 3 picks signature140(2) if that option is enabled, else this one.
inline constexpr const char* kSignatureNormale = "signature140(1)";
// Also chosen, whatever signerfse140 says, when the CPS code is not valid, lecteurV140 is set and
// okdesynchro is 1.
inline constexpr const char* kSignatureDesynchronisee = "signature140(2)";
inline constexpr const char* kFseSansVitale = "fsessvitale";
inline constexpr const char* kModeFSE = "fsevalid";
// Third-party payment and electronic claims for the complementary part.
inline constexpr const char* kTitreMedecin = "Check7";
inline constexpr const char* kConventionReferent = "conventionreferentnew";
inline constexpr const char* kNumeroAdherent = "noadh";
// Insurance nature and accident.
inline constexpr const char* kMaternite = "mater";
// Element 1 of the kCasesAccident array, so both strings must change together.
inline constexpr const char* kAccidentTravail = "Check1(1)";
inline constexpr const char* kPremiersSoins = "prems";
inline constexpr const char* kLegendeCaisseAT = "Label27";
// This box and the next two take at most 2, 3 and 4 characters, limits set in the ModeleFormsoin
// constructor.
inline constexpr const char* kRegimeAccident = "regacc";
inline constexpr const char* kCaisseAccident = "caisseacc";
inline constexpr const char* kCentreAccident = "centacc";
// A new sheet unticks this box and empties its amount together, so that no amount stays behind
// without its tick.
inline constexpr const char* kSoinsMedicauxGratuits = "CheckSMG";
inline constexpr const char* kMontantPriseEnChargeSMG = "SMGMT";
inline constexpr const char* kAvanceFrais = "decavf";
inline constexpr const char* kPrevention = "checkPrevention";
// Unticked early in the reset, then given the che10 setting, brought into the range 0 to 2.
inline constexpr const char* kActesEnSerie = "actserie";
// Supporting document.
inline constexpr const char* kNaturePiece = "Combonpj";
inline constexpr const char* kDatePiece = "datepj";
// Emptied on a new sheet, but in approval tests filled from the [agrement] section, with 123 when
// the key is absent.
inline constexpr const char* kOriginePiece = "origpj";
// Care pathway.
inline constexpr const char* kPanneauParcours = "Panelparcours";
inline constexpr const char* kSituationParcours = "listmt";
// Prescriber.
inline constexpr const char* kDatePrescription = "saiprescripteur(0)";
inline constexpr const char* kPrescripteurSalarieBenevole = "Check6";
// A new sheet enables this box again before giving it the opagsncf setting. Its tick is kept in
// prescriptionSNCF for the regime-4 rates.
inline constexpr const char* kPrescriptionMedecinSNCF = "Check5";
// The reset shows this box for specialities 01, 22 and 23, once the CPS code is valid. Its tick is
// kept in medecinSNCF100.
inline constexpr const char* kCentPourCentMedecinSNCF = "Check3";
inline constexpr const char* kSpecialitePrescripteur = "speciaprescrip";
// The sheet itself, its payment and its save.
inline constexpr const char* kOnglets = "optfds";
inline constexpr const char* kDateFeuille = "datefds";
inline constexpr const char* kSoldeAPayer = "mtpaye";
// The defautreglement setting is an index into this list, accepted from -1 (no choice) to the last
// entry: with five entries 4 is taken, while 5 leaves the current choice alone.
inline constexpr const char* kModeReglement = "Comboreglement";
inline constexpr const char* kMontantRegle = "Montantregle";
inline constexpr const char* kComptabiliserLb2035 = "CheckLb2035";
inline constexpr const char* kBoutonEnregistrer = "enregreg";
// Control arrays, for Indice(): one element per act line, option or box.
inline constexpr const char* kModesFacture = "mdfse";
inline constexpr const char* kModesSignature = "signature140";
inline constexpr const char* kCasesAccident = "Check1";
inline constexpr const char* kSaisiesPrescripteur = "saiprescripteur";
inline constexpr const char* kLegendesPrescripteur = "Labprescripteur";
inline constexpr const char* kDatesActes = "datact";
// Must stay the bare array name: while typing the default act, the reset compares it with the
// focused control's array and stops once the focus has left these boxes.
inline constexpr const char* kCodesActes = "cp";
// Captions count from one on two digits: element 0 shows 01 and element 9 shows 10.
inline constexpr const char* kNumerosLignes = "bta";
inline constexpr const char* kPanneaux = "SSPanel1";
inline constexpr const char* kTextesRecto = "r";
inline constexpr const char* kCasesRecto = "s";
inline constexpr const char* kTextesVerso = "t";
inline constexpr const char* kMontantsFeuille = "c";
inline constexpr const char* kEntetePraticien = "picnomps";
inline constexpr const char* kNomsPraticien = "nomps";
inline constexpr const char* kEntetesActes = "Labpres";
inline constexpr const char* kEntetesMontants = "Label6";
inline constexpr const char* kBoutonsMonnaie = "SSCommand1";
// Billing mode and signature, the elements not named above.
inline constexpr const char* kModeNonSecurise = "mdfse(3)";
inline constexpr const char* kModeSansFSE = "mdfse(5)";
inline constexpr const char* kNonSignee = "signature140(0)";
inline constexpr const char* kCadreFacture = "Frame18";
inline constexpr const char* kCadreSignature = "Frame17";
inline constexpr const char* kCadreSignerFSE = "Frame15";
inline constexpr const char* kCadreFSE = "frame11";
inline constexpr const char* kCadreSerie = "Frame12";
inline constexpr const char* kCadreTiersPayant = "Frame4";
// Accident, maternity and the sheet's other options.
inline constexpr const char* kCadreAccident = "Frame1";
// Limited to 10 characters, enough for 20/01/2014; the number and key boxes below take 8 and 1.
inline constexpr const char* kDateAccident = "dateacc";
inline constexpr const char* kNumeroAccident = "noacc";
inline constexpr const char* kCleAccident = "cleacc";
inline constexpr const char* kLegendeDateAccident = "Labdacc";
inline constexpr const char* kLegendeNumeroAccident = "Labnoacc";
inline constexpr const char* kLegendeCleAccident = "Labcleacc";
inline constexpr const char* kCaisseATDeLaCarte = "Command3";
inline constexpr const char* kCadreMaternite = "Frame9";
inline constexpr const char* kDateMaternite = "datmat";
inline constexpr const char* kLegendeDateMaternite = "labdatmat";
inline constexpr const char* kActeNouveauNe = "Check4";
inline constexpr const char* kActeExonerant = "checkActeExonerant";
inline constexpr const char* kCarnetMedical = "carnetmed";
// Copied to regimealsacemoselle on a new sheet: a value of 1 gives "O", while 0 and the greyed 2
// both give "N".
inline constexpr const char* kAlsaceMoselle = "alsacemosnew";
// This string is also the key read in the [options] section, so renaming it changes which setting
// fills the box.
inline constexpr const char* kMedecinPartenaireMines = "opagmines";
// Chosen when lieuexec is 0, and kLieuDeplacement otherwise. The reset spells both names as
// literals, so a rename must be made there too.
inline constexpr const char* kLieuCabinet = "Option1";
inline constexpr const char* kLieuDeplacement = "Option2";
inline constexpr const char* kLegendeMontantSMG = "Label30";
inline constexpr const char* kCadrePieceJustificative = "Frame16";
inline constexpr const char* kNumeroLigneActive = "Label21";
// The patient's situation and rights; the practitioner's heading.
inline constexpr const char* kRegime = "regime";
inline constexpr const char* kCaisse = "caisse";
inline constexpr const char* kCentre = "centre";
inline constexpr const char* kCodeCouverture = "codecouverture";
inline constexpr const char* kNomPatient = "nompat";
inline constexpr const char* kPrenomPatient = "prenompat";
inline constexpr const char* kDateNaissancePatient = "Labdnaiss";
inline constexpr const char* kNomAssure = "nomass";
inline constexpr const char* kPrenomAssure = "prenomass";
inline constexpr const char* kIdentificationPraticien = "identps";
// An element of an array named t1, distinct from kTextesVerso, whose elements are written t(2),
// t(3) and so on.
inline constexpr const char* kImageEntete = "t1(0)";
inline constexpr const char* kTitreEntete = "picnomps(4)";
// Prescriber and care pathway.
inline constexpr const char* kPanneauPrescription = "Panelpresc";
inline constexpr const char* kPanneauPrescription2 = "Panelpresc2";
// Elements 1 and 2 of kSaisiesPrescripteur; element 0 is kDatePrescription.
inline constexpr const char* kNomPrescripteur = "saiprescripteur(1)";
inline constexpr const char* kIdentifiantPrescripteur = "saiprescripteur(2)";
inline constexpr const char* kListePrescripteurs = "combosaiprescripteur(1)";
inline constexpr const char* kTitrePrescription = "Labprescripteur(3)";
inline constexpr const char* kAucunMedecinTraitant = "Checkpasmt";
// Takes up to 25 characters, against 15 for kPrenomOriente.
inline constexpr const char* kNomOrienteBis = "nomorientebis";
inline constexpr const char* kTitreParcours = "titreparcours";
inline constexpr const char* kLegendeParcours = "labparsoin";
inline constexpr const char* kLegendeNomMedecin = "Labnommed";
inline constexpr const char* kAgrementRadiologie = "radionobs";
// The acts side: act list, beneficiary, work stoppage, headings.
inline constexpr const char* kActesPersonnels = "List1";
// This box and the next are emptied on a new sheet only if noupatient is 1, its default; the two
// work stoppage boxes are emptied in every case.
inline constexpr const char* kNomBeneficiaire = "t(2)";
inline constexpr const char* kPrenomBeneficiaire = "t(3)";
inline constexpr const char* kJoursArretTravail = "t(4)";
inline constexpr const char* kFinArretTravail = "t(5)";
inline constexpr const char* kTitreFeuille = "Label1";
inline constexpr const char* kLegendeBeneficiaire = "Label22";
inline constexpr const char* kLegendeNomPrenom = "labnomprenom";
inline constexpr const char* kTitreArretTravail = "Label23";
inline constexpr const char* kBasArretTravail = "Label24";
inline constexpr const char* kTitreActes = "Labpres(5)";
inline constexpr const char* kRemplissageActes = "Label26";
inline constexpr const char* kPanneauBlanc = "panelblanc";
inline constexpr const char* kMinuterieCurseur = "Timercurseur";
// The assured side (the paper form's front).
inline constexpr const char* kImmatriculation = "r(0)";
inline constexpr const char* kCleImmatriculation = "r(1)";
inline constexpr const char* kVilleAssure = "r(6)";
inline constexpr const char* kDateCessationActivite = "r(7)";
inline constexpr const char* kAutreCasTexte = "r(8)";
inline constexpr const char* kDateAccidentRecto = "r(9)";
inline constexpr const char* kNomMalade = "r(10)";
inline constexpr const char* kPrenomMalade = "r(11)";
inline constexpr const char* kDateNaissanceMalade = "r(12)";
inline constexpr const char* kAccidentOui = "s(5)";
// Ticked on each new sheet, just after the accident boxes are unticked.
inline constexpr const char* kAccidentNon = "s(6)";
// The captions below share their box's index: s(14) goes with Label9(14) and s(15) with
// Label9(15).
inline constexpr const char* kRemboursementVirement = "s(14)";
inline constexpr const char* kRemboursementAutre = "s(15)";
inline constexpr const char* kLegendeVirement = "Label9(14)";
inline constexpr const char* kLegendeAutreRemboursement = "Label9(15)";
// Totals and the payment panel.
inline constexpr const char* kTotalFeuille = "c(5)";
inline constexpr const char* kDepassement = "de(0)";
inline constexpr const char* kTotalTiersPayant = "tierspay";
inline constexpr const char* kPanneauSolde = "Label10";
inline constexpr const char* kPanneauTiersPayant = "Label18";
inline constexpr const char* kPartsFeuille = "Label25";
inline constexpr const char* kLegendeReglement = "Label6(8)";
inline constexpr const char* kTitreReglement = "Labreg(3)";
inline constexpr const char* kPayeur = "Combotiers";
inline constexpr const char* kPayePar = "Text1";
// Reset to no selection only when the list has entries.
inline constexpr const char* kBanqueEmettrice = "Combobanque";
inline constexpr const char* kDateEncaissement = "datenc";
inline constexpr const char* kHorsPlace = "SSCheck1";
// Of these two buttons a new sheet shows the one for the currency not in use: with deviserecettes
// at 1 the panel works in euros and only SSCommand1(1) is visible.
inline constexpr const char* kBasculerEuros = "SSCommand1(0)";
inline constexpr const char* kBasculerFrancs = "SSCommand1(1)";
inline constexpr const char* kLegendePayePar = "Label11";
inline constexpr const char* kLegendePayeur = "Label19";
inline constexpr const char* kLegendeModeReglement = "Label12";
inline constexpr const char* kLegendeBanque = "Label13";
inline constexpr const char* kLegendeMontant = "Label14";
inline constexpr const char* kLegendeHorsPlace = "Label20";
inline constexpr const char* kLegendeDateEncaissement = "Label28";
inline constexpr const char* kReglementPartiel = "regpar";
// The button bar and the two sides.
inline constexpr const char* kBoutonBrouillon = "Command5";
inline constexpr const char* kBoutonImprimerFeuille = "Command1";
inline constexpr const char* kBoutonImprimerActes = "Command2";
inline constexpr const char* kBoutonPartComplementaire = "BtnSTS";
inline constexpr const char* kAfficherActes = "btverso";
inline constexpr const char* kAfficherAssure = "btrecto";
inline constexpr const char* kCadreDateFeuille = "Frame10";
}  // namespace formsoin

}  // namespace velorand::caresheet
