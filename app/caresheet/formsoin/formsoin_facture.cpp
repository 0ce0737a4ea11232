/*
 * Turns the sheet's form into one plain LectureFormsoin value and writes the billing's changes
 * back to the controls. A reading goes from control names to control pointers to fields, driven by
 * two tables that pair a name with a member. FormsoinFactureModele wraps that reading, adds the
 * setters, and hands out adapters over the same model for the card and pathway code.
 */
#include "caresheet/formsoin/formsoin_facture.h"

#include "caresheet/formsoin/forme_parcours.h"
#include "caresheet/formsoin/formulaire_cartes_formsoin.h"
#include "caresheet/formsoin/modele_formsoin.h"

#include <array>
#include <iterator>
#include <tuple>

namespace velorand::caresheet {
namespace {

QString NomControle(const char* nom) { return QString::fromLatin1(nom); }

// The caption a label or box shows: its own caption, else its text.
QString Legende(const EtatControle& c) { return c.legende.isEmpty() ? c.texte : c.legende; }

// The switch has no default; the return after it gives a value outside the three cases the DRE
// box, so the result is never null.
const char* NomCase(CaseFacture c) {
  switch (c) {
    case CaseFacture::TiersPayantAMO: return formsoin::kTiersPayantAMO;
    case CaseFacture::TiersPayantAMC: return formsoin::kTiersPayantAMC;
    case CaseFacture::DRE: return formsoin::kDRE;
  }
  return formsoin::kDRE;
}

}  // namespace

namespace {

// What the sheet's reading takes from the form, by control name.
struct CaseLue {
  const char* nom;
  // A pointer to member, so one loop can fill every tick field whatever its name.
  bool LectureFormsoin::*champ;
};
struct TexteLu {
  const char* nom;
  QString LectureFormsoin::*champ;
};

// A row here is enough to have a box read: the name, the look-up and the field all follow from the
// row's index. These boxes count as ticked only at value 1.
constexpr CaseLue kCasesLues[] = {
    {formsoin::kModeFSE, &LectureFormsoin::modeFSE},
    {formsoin::kFseSansVitale, &LectureFormsoin::fseSansVitale},
    {formsoin::kTiersPayantAMO, &LectureFormsoin::tiersPayantAMO},
    {formsoin::kTiersPayantAMC, &LectureFormsoin::tiersPayantAMC},
    {formsoin::kForcerCMU, &LectureFormsoin::forcerCMU},
    {formsoin::kAideMedicaleEtat, &LectureFormsoin::aideMedicaleEtat},
    {formsoin::kTitreMedecin, &LectureFormsoin::titreMedecin},
    {formsoin::kDRE, &LectureFormsoin::dre},
    {formsoin::kDRESansFSE, &LectureFormsoin::dreSansFSE},
    {formsoin::kConventionReferent, &LectureFormsoin::conventionReferent},
    {formsoin::kTopMutualiste, &LectureFormsoin::topMutualiste},
    {formsoin::kMaternite, &LectureFormsoin::maternite},
    {formsoin::kAccidentTravail, &LectureFormsoin::accidentTravail},
    {formsoin::kPremiersSoins, &LectureFormsoin::premiersSoins},
    {formsoin::kSoinsMedicauxGratuits, &LectureFormsoin::soinsMedicauxGratuits},
    {formsoin::kAvanceFrais, &LectureFormsoin::avanceFrais},
    {formsoin::kPrevention, &LectureFormsoin::prevention},
    {formsoin::kActesEnSerie, &LectureFormsoin::actesEnSerie},
    {formsoin::kJeSuisMedecinTraitant, &LectureFormsoin::jeSuisMedecinTraitant},
    {formsoin::kAutreMedecinTraitant, &LectureFormsoin::autreMedecinTraitant},
    {formsoin::kPrescripteurSalarieBenevole, &LectureFormsoin::prescripteurSalarieBenevole},
    {formsoin::kPrescriptionMedecinSNCF, &LectureFormsoin::prescriptionMedecinSNCF},
    {formsoin::kCentPourCentMedecinSNCF, &LectureFormsoin::centPourCentMedecinSNCF},
    {formsoin::kComptabiliserLb2035, &LectureFormsoin::comptabiliserLb2035},
};

// Same scheme for texts, copied as they stand with no parsing of dates or amounts.
constexpr TexteLu kTextesLus[] = {
    {formsoin::kNumeroAdherent, &LectureFormsoin::numeroAdherent},
    {formsoin::kRegimeAccident, &LectureFormsoin::regimeAccident},
    {formsoin::kCaisseAccident, &LectureFormsoin::caisseAccident},
    {formsoin::kCentreAccident, &LectureFormsoin::centreAccident},
    {formsoin::kMontantPriseEnChargeSMG, &LectureFormsoin::montantPriseEnChargeSMG},
    {formsoin::kDatePiece, &LectureFormsoin::datePiece},
    {formsoin::kOriginePiece, &LectureFormsoin::originePiece},
    {formsoin::kNomOriente, &LectureFormsoin::nomOriente},
    {formsoin::kPrenomOriente, &LectureFormsoin::prenomOriente},
    {formsoin::kDateFeuille, &LectureFormsoin::dateFeuille},
    {"datact(0)", &LectureFormsoin::dateActePremiereLigne},
    {formsoin::kMontantRegle, &LectureFormsoin::montantRegle},
};

// Taken from the tables, so the arrays below grow with them.
constexpr std::size_t kNbCases = std::size(kCasesLues);
constexpr std::size_t kNbTextes = std::size(kTextesLus);

// The control names as the form's keys, made once: the sheet is read some
// twenty times a save, and making each name again cost more than the reading.
struct NomsLecture {
  // The sizes come from the LectureFormsoin arrays themselves, so slot i here, in ControlesLus and
  // in the result is the same control.
  std::array<QString, std::tuple_size_v<decltype(LectureFormsoin::modesFacturation)>> modesFacturation;
  std::array<QString, std::tuple_size_v<decltype(LectureFormsoin::modesSignature)>> modesSignature;
  std::array<QString, kNbCases> cases;
  std::array<QString, kNbTextes> textes;
  QString topMutualiste = NomControle(formsoin::kTopMutualiste);
  QString legendeCaisseAT = NomControle(formsoin::kLegendeCaisseAT);
  QString soldeAPayer = NomControle(formsoin::kSoldeAPayer);
  QString naturePiece = NomControle(formsoin::kNaturePiece);
  QString panneauParcours = NomControle(formsoin::kPanneauParcours);
  QString situationParcours = NomControle(formsoin::kSituationParcours);
  QString specialitePrescripteur = NomControle(formsoin::kSpecialitePrescripteur);
  QString modeReglement = NomControle(formsoin::kModeReglement);

  NomsLecture() {
    for (std::size_t i = 0; i < modesFacturation.size(); ++i) modesFacturation[i] = Indice("mdfse", static_cast<int>(i));
    for (std::size_t i = 0; i < modesSignature.size(); ++i) modesSignature[i] = Indice("signature140", static_cast<int>(i));
    // Keeps the table's order: LireFormsoin pairs cases[i] with kCasesLues[i].champ, and another
    // order would put values in the wrong fields.
    for (std::size_t i = 0; i < kNbCases; ++i) cases[i] = NomControle(kCasesLues[i].nom);
    for (std::size_t i = 0; i < kNbTextes; ++i) textes[i] = NomControle(kTextesLus[i].nom);
  }
};

// The controls the reading takes, found by name once for a model as long as
// its controls stay where they are (its generation): the sheet is read some
// fifteen times a save, and the look-ups were most of a reading.
struct ControlesLus {
  // The pointers are borrowed from the model and null stands for a control the form lacks.
  // LireFormsoin fills a fresh object on each call and drops it on return, so none outlives the
  // reading.
  std::array<const EtatControle*, std::tuple_size_v<decltype(LectureFormsoin::modesFacturation)>> modesFacturation{};
  std::array<const EtatControle*, std::tuple_size_v<decltype(LectureFormsoin::modesSignature)>> modesSignature{};
  std::array<const EtatControle*, kNbCases> cases{};
  std::array<const EtatControle*, kNbTextes> textes{};
  const EtatControle* topMutualiste = nullptr;
  const EtatControle* legendeCaisseAT = nullptr;
  const EtatControle* soldeAPayer = nullptr;
  const EtatControle* naturePiece = nullptr;
  const EtatControle* panneauParcours = nullptr;
  const EtatControle* situationParcours = nullptr;
  const EtatControle* specialitePrescripteur = nullptr;
  const EtatControle* modeReglement = nullptr;

  void trouver(const ModeleFormulaire& m) {
    // Static, so the names are made on the first call and shared by later readings of any model.
    static const NomsLecture noms;
    for (std::size_t i = 0; i < modesFacturation.size(); ++i) modesFacturation[i] = m.trouver(noms.modesFacturation[i]);
    for (std::size_t i = 0; i < modesSignature.size(); ++i) modesSignature[i] = m.trouver(noms.modesSignature[i]);
    for (std::size_t i = 0; i < kNbCases; ++i) cases[i] = m.trouver(noms.cases[i]);
    for (std::size_t i = 0; i < kNbTextes; ++i) textes[i] = m.trouver(noms.textes[i]);
    topMutualiste = m.trouver(noms.topMutualiste);
    legendeCaisseAT = m.trouver(noms.legendeCaisseAT);
    soldeAPayer = m.trouver(noms.soldeAPayer);
    naturePiece = m.trouver(noms.naturePiece);
    panneauParcours = m.trouver(noms.panneauParcours);
    situationParcours = m.trouver(noms.situationParcours);
    specialitePrescripteur = m.trouver(noms.specialitePrescripteur);
    modeReglement = m.trouver(noms.modeReglement);
  }
};

}  // namespace

// Works on forms that lack some controls: a missing box reads as false, and a missing text, list
// or index leaves the field as LectureFormsoin initialises it.
LectureFormsoin LireFormsoin(const ModeleFormsoin& m) {
  ControlesLus lus;
  lus.trouver(m);
  LectureFormsoin l;
  for (std::size_t i = 0; i < l.modesFacturation.size(); ++i) {
    const EtatControle* c = lus.modesFacturation[i];
    // Any non-zero value counts here, while the boxes of kCasesLues need exactly 1: a value of 2
    // is true in this loop and false in that one.
    l.modesFacturation[i] = c && c->valeur != 0;
  }
  for (std::size_t i = 0; i < l.modesSignature.size(); ++i) {
    const EtatControle* c = lus.modesSignature[i];
    l.modesSignature[i] = c && c->valeur != 0;
  }
  for (std::size_t i = 0; i < kNbCases; ++i) {
    const EtatControle* c = lus.cases[i];
    l.*(kCasesLues[i].champ) = c && c->valeur == 1;
  }
  for (std::size_t i = 0; i < kNbTextes; ++i)
    if (const EtatControle* c = lus.textes[i]) l.*(kTextesLus[i].champ) = c->texte;
  // This control is read twice: its tick through kCasesLues, its caption here.
  if (const EtatControle* c = lus.topMutualiste) l.legendeTopMutualiste = Legende(*c);
  if (const EtatControle* c = lus.legendeCaisseAT) l.legendeCaisseAT = Legende(*c);
  if (const EtatControle* c = lus.soldeAPayer) l.soldeAPayer = Legende(*c);

  if (const EtatControle* c = lus.naturePiece) {
    l.indexNaturePiece = c->index;
    // The index may be negative or run past the data. With index 3 and two data entries,
    // indexNaturePiece becomes 3 but donneeNaturePiece keeps its initial value.
    if (c->index >= 0 && c->index < c->donnees.size()) l.donneeNaturePiece = c->donnees[c->index].toInt();
  }
  const EtatControle* panneau = lus.panneauParcours;
  // A missing panel counts as hidden.
  l.panneauParcoursVisible = panneau && panneau->visible;
  if (const EtatControle* c = lus.situationParcours) {
    l.situationsParcours = c->elements;
    l.indexSituationParcours = c->index;
    l.situationParcours = c->texte;
  }
  if (const EtatControle* c = lus.specialitePrescripteur) l.indexSpecialitePrescripteur = c->index;
  if (const EtatControle* c = lus.modeReglement) {
    l.modesReglement = c->elements;
    l.donneesModesReglement = c->donnees;
  }
  return l;
}

LectureFormsoin FormsoinFactureModele::lire() const { return LireFormsoin(modele_); }

// Writes 1 or 0, the values LireFormsoin tells apart, so the next lire sees the change.
void FormsoinFactureModele::cocher(CaseFacture c, bool coche) {
  const QString nom = NomControle(NomCase(c));
  if (modele_.existe(nom)) modele_.definirValeur(nom, coche ? 1 : 0);
}

// Changes only the active state and writes no value: the tick is not cleared here.
void FormsoinFactureModele::griserAME() {
  const QString nom = NomControle(formsoin::kAideMedicaleEtat);
  if (modele_.existe(nom)) modele_.activer(nom, false);
}

void FormsoinFactureModele::choisirNaturePiece(int index) {
  const QString nom = NomControle(formsoin::kNaturePiece);
  if (modele_.existe(nom)) modele_.definirIndex(nom, index);
}

void FormsoinFactureModele::dateDePrescription(const QString& date) {
  const QString nom = NomControle(formsoin::kDatePrescription);
  if (modele_.existe(nom)) modele_.definirTexte(nom, date);
}

void FormsoinFactureModele::dateDuJour(const QString& jour) {
  const QString date = NomControle(formsoin::kDateFeuille), acte = QStringLiteral("datact(0)");
  // The first line's date follows the sheet's only while the two texts are equal. With both at
  // 01/03 and a new day of 02/03, both move; a line set to 28/02 stays. The comparison must come
  // before the sheet's date is written, or it would be made against the new day and the line would
  // stay behind.
  if (modele_.c(acte).texte == modele_.c(date).texte) modele_.definirTexte(acte, jour);
  modele_.definirTexte(date, jour);
}

void FormsoinFactureModele::activerEnregistrement(bool actif) {
  modele_.activer(NomControle(formsoin::kBoutonEnregistrer), actif);
}

void FormsoinFactureModele::afficherOnglet(int onglet) { modele_.definirIndex(NomControle(formsoin::kOnglets), onglet); }

void FormsoinFactureModele::montantRegle(const QString& texte) {
  modele_.definirTexte(NomControle(formsoin::kMontantRegle), texte);
}

std::unique_ptr<cards::FormulaireCartes> FormsoinFactureModele::formulaireCartes() {
  return std::make_unique<FormulaireCartesFormsoin>(ctx_, modele_);
}

// The caller owns the adapter, but it refers to modele_ and must not be used after the model is
// gone.
std::unique_ptr<rules::parcours::FormeParcours> FormsoinFactureModele::formeParcours() {
  return std::make_unique<FormeParcoursFormsoin>(modele_);
}

}  // namespace velorand::caresheet
