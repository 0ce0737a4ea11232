#pragma once
// What the invoice check and the save read of the care-sheet form, as one
// plain value the form builds (LireFormsoin, caresheet/formsoin), and the few
// changes they make on the form (FormsoinFacture). The sheet itself, its
// invoice and its act lines, stays in the context.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>

namespace velorand::cards {
class FormulaireCartes;
}  // namespace velorand::cards

namespace velorand {
namespace rules::parcours {
class FormeParcours;
}
}  // namespace velorand

namespace velorand::caresheet {

struct LectureFormsoin {
  // The billing mode's options (Sécurisée, Sans Vitale, Dégradée, Non
  // sécurisée, TLA, Sans FSE) and the signature mode's (Non signée, Normal,
  // Désynchronisé): selected or not.
  std::array<bool, 6> modesFacturation{};
  std::array<bool, 3> modesSignature{};
  bool modeSecurise() const { return modesFacturation[0]; }
  bool modeSansVitale() const { return modesFacturation[1]; }
  bool modeDegrade() const { return modesFacturation[2]; }
  bool modeTLA() const { return modesFacturation[4]; }
  bool signatureNormale() const { return modesSignature[1]; }
  bool signatureDesynchronisee() const { return modesSignature[2]; }

  // Boxes ticked.
  bool modeFSE = false, fseSansVitale = false;
  bool tiersPayantAMO = false, tiersPayantAMC = false, forcerCMU = false, aideMedicaleEtat = false;
  bool titreMedecin = false, dre = false, dreSansFSE = false, conventionReferent = false, topMutualiste = false;
  bool maternite = false, accidentTravail = false, premiersSoins = false, soinsMedicauxGratuits = false;
  bool avanceFrais = false, prevention = false, actesEnSerie = false;
  bool jeSuisMedecinTraitant = false, autreMedecinTraitant = false;
  bool prescripteurSalarieBenevole = false, prescriptionMedecinSNCF = false, centPourCentMedecinSNCF = false;
  bool comptabiliserLb2035 = false;

  // Texts as typed.
  QString numeroAdherent, regimeAccident, caisseAccident, centreAccident, montantPriseEnChargeSMG;
  QString datePiece, originePiece, nomOriente, prenomOriente;
  QString dateFeuille, dateActePremiereLigne, montantRegle;
  // Captions as shown.
  QString legendeTopMutualiste = QStringLiteral("TMut"), legendeCaisseAT, soldeAPayer;

  // The supporting document chosen (-1: none) and its item data (0: none).
  int indexNaturePiece = -1;
  int donneeNaturePiece = 0;
  // The care pathway: its panel shown, the situations offered, the one
  // chosen (-1: none) and its text.
  bool panneauParcoursVisible = false;
  QStringList situationsParcours;
  int indexSituationParcours = -1;
  QString situationParcours;
  // The prescriber's speciality chosen (-1: none).
  int indexSpecialitePrescripteur = -1;
  // The payment modes offered and their item data.
  QStringList modesReglement;
  QList<QVariant> donneesModesReglement;
};

// The boxes the check and the save may tick or untick.
enum class CaseFacture { TiersPayantAMO, TiersPayantAMC, DRE };

// The form as the invoice check and the save change it. Each change is made
// at once, through the form, so that its own reaction runs as a click's
// would; lire() then gives the form as it now stands.
class FormsoinFacture {
 public:
  virtual ~FormsoinFacture() = default;
  virtual LectureFormsoin lire() const = 0;

  virtual void cocher(CaseFacture c, bool coche) = 0;
  // The AME box greyed once the sheet's acts took its qualifier.
  virtual void griserAME() = 0;
  virtual void choisirNaturePiece(int index) = 0;
  virtual void dateDePrescription(const QString& date) = 0;
  // The sheet's date box, and the first act line's date when it showed the same.
  virtual void dateDuJour(const QString& jour) = 0;
  virtual void activerEnregistrement(bool actif) = 0;
  virtual void afficherOnglet(int onglet) = 0;
  virtual void montantRegle(const QString& texte) = 0;

  // The form's own views for the rights and for the care-pathway rules.
  virtual std::unique_ptr<cards::FormulaireCartes> formulaireCartes() = 0;
  virtual std::unique_ptr<rules::parcours::FormeParcours> formeParcours() = 0;
};

}  // namespace velorand::caresheet
