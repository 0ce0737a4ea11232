#pragma once
// Formcreateacte "Création/Mise à jour express d'actes NGAP": the form's
// controls and its rules (the code box, the load when it is left, the change
// marks, the layouts, the checks and the save).

#include "acts/creation/creation_ngap.h"
#include "common/formulaire/modele_formulaire.h"

#include <functional>

namespace velorand {
struct ContexteApplication;
}

namespace velorand::acts {

class ModeleCreationNGAP : public ModeleFormulaire {
 public:
  ModeleCreationNGAP();
  // The six pages of the advanced layout, in order, and their captions.
  static const QStringList& Pages();
};

// The controls the code reads by name, named for what they hold; the value is
// the control's name on the form.
namespace creationngap {
// The act and its price.
inline constexpr const char* kPrestation = "Text1";
inline constexpr const char* kLibelle = "Text2";
inline constexpr const char* kPrixSS = "Text3";
inline constexpr const char* kDebutValidite = "Text6";
inline constexpr const char* kConfigurationAvancee = "Command3";
inline constexpr const char* kOK = "Command1";
inline constexpr const char* kAnnuler = "Command2";
// Page "Nature assurance / déplacements".
inline constexpr const char* kPageNatureAssurance = "Page0";
inline constexpr const char* kCadreCompatibilite = "Frame1";
inline constexpr const char* kMaladie = "Check2";
inline constexpr const char* kMaternite = "Check3";
inline constexpr const char* kAccidentTravail = "Check4";
inline constexpr const char* kDeplacement = "Check1";
inline constexpr const char* kNuit = "Check6";
inline constexpr const char* kNonRembourse = "Check13";
inline constexpr const char* kEntentePrealable = "Check14";
inline constexpr const char* kExigenceParticuliere = "Check15";
inline constexpr const char* kDeplacementNonPrescrit = "Check16";
inline constexpr const char* kMajorationDJF = "Text4";
inline constexpr const char* kMajorationNuit = "Text5";
// Page "Bénéficiaires": qualities and ages.
inline constexpr const char* kPageBeneficiaires = "Page1";
inline constexpr const char* kCadreQualites = "Frame2";
inline constexpr const char* kConjoint = "Check8";
inline constexpr const char* kConcubin = "Check9";
inline constexpr const char* kAssure = "Check11";
inline constexpr const char* kConjointVeuf = "Check17";
inline constexpr const char* kEnfant = "Check18";
inline constexpr const char* kAutreAyantDroit = "Check19";
inline constexpr const char* kConjointDivorce = "Check7";
inline constexpr const char* kConjointSepare = "Check12";
inline constexpr const char* kCollateralAscendant = "Check10";
inline constexpr const char* kCadreAges = "Frame3";
inline constexpr const char* kAgeMinimumMois = "Text11";
inline constexpr const char* kAgeMinimumAnnees = "Text12";
inline constexpr const char* kAgeMaximumMois = "Text13";
inline constexpr const char* kAgeMaximumAnnees = "Text14";
// Page "Taux".
inline constexpr const char* kPageTaux = "Page2";
inline constexpr const char* kTauxRegimeGeneral = "Text9";
inline constexpr const char* kTauxCRPCEN = "Text10";
inline constexpr const char* kTauxMajorationCRPCEN = "Text15";
inline constexpr const char* kRembourseACentPourCent = "Check20";
// Page "Complément acte".
inline constexpr const char* kPageComplement = "Page3";
inline constexpr const char* kCadreCategorie = "Frame4";
inline constexpr const char* kCodageAffine = "Check28";
inline constexpr const char* kCadreTypeActe = "Frame5";
inline constexpr const char* kActeSupport = "Option3";
inline constexpr const char* kActeSecondaire = "Option4";
inline constexpr const char* kIndemniteDeplacement = "Option5";
inline constexpr const char* kIndemniteKilometrique = "Option6";
inline constexpr const char* kCadrePrescription = "Frame6";
inline constexpr const char* kPrescriptionOui = "Option1";
inline constexpr const char* kPrescriptionNon = "Option2";
inline constexpr const char* kCoefficient = "Check5";
inline constexpr const char* kCoefficientMin = "Text7";
inline constexpr const char* kCoefficientMax = "Text8";
// Page "Parcours de soins".
inline constexpr const char* kPageParcours = "Page4";
inline constexpr const char* kCadreParcours = "Frame7";
inline constexpr const char* kPermanenceSoins = "Check21";
inline constexpr const char* kSansMajorationTicketModerateur = "Check22";
inline constexpr const char* kCadreDepassements = "Frame8";
inline constexpr const char* kDepassementAutorise = "Check23";
inline constexpr const char* kDepassementMaitrise = "Check24";
inline constexpr const char* kCumulDepassementAutoriseEntente = "Check25";
inline constexpr const char* kCumulDepassementMaitriseExigence = "Check26";
// Page "Soins Médicaux gratuits".
inline constexpr const char* kPageSMG = "Page5";
inline constexpr const char* kSupplementSMGObligatoire = "Check27";
}  // namespace creationngap

class ControleurCreationNGAP {
 public:
  // aujourdhui: the date the form takes as today (the clock's by default).
  explicit ControleurCreationNGAP(ContexteApplication& ctx, std::function<QDate()> aujourdhui = {});
  ModeleCreationNGAP& modele() { return m_; }
  // The window opens: every box empty, express layout, focus on the code.
  void Load();
  // A mouse button down on "&Annuler": leaving an empty code box is then not reported.
  void Command2MouseDown() { annulation_ = true; }
  bool avance() const { return avance_; }
  const MarquesCreation& marques() const { return marques_; }
  std::function<void()> fermer;

 private:
  void Text1Change();
  void charger();
  void afficher(const ActeNGAPCharge& r);
  FicheActeNGAP lire() const;
  void montrerNormalise(const FicheActeNGAP& f);
  void enregistrer();
  void basculer();
  void marquer(bool MarquesCreation::*marque);
  QDate aujourdhui() const { return aujourdhui_ ? aujourdhui_() : QDate::currentDate(); }

  ContexteApplication& ctx_;
  std::function<QDate()> aujourdhui_;
  ModeleCreationNGAP m_;
  SituationCreation situation_;
  ActeNGAPCharge charge_;
  MarquesCreation marques_;
  bool chargement_ = false, annulation_ = false, avance_ = false;
};

// The boxes of prestadiv's "O"/"N" columns and of prestaqual's Boolean columns: {control, column}.
const QList<std::pair<QString, QString>>& CasesDivers();
const QList<std::pair<QString, QString>>& CasesQualites();

}  // namespace velorand::acts
