#include "caresheet/formsoin/formsoin_facture.h"

#include "caresheet/formsoin/forme_parcours.h"
#include "caresheet/formsoin/formulaire_cartes_formsoin.h"
#include "caresheet/formsoin/modele_formsoin.h"

namespace velorand {
namespace {

QString NomControle(const char* nom) { return QString::fromLatin1(nom); }

bool CaseCochee(const ModeleFormsoin& m, const char* nom) { return m.estCoche(NomControle(nom)); }
bool OptionChoisie(const ModeleFormsoin& m, const QString& nom) { return m.existe(nom) && m.c(nom).valeur != 0; }
QString TexteControle(const ModeleFormsoin& m, const char* nom) {
  return m.existe(NomControle(nom)) ? m.c(NomControle(nom)).texte : QString();
}
// The caption a label or box shows: its own caption, else its text.
QString Legende(const EtatControle& c) { return c.legende.isEmpty() ? c.texte : c.legende; }

const char* NomCase(CaseFacture c) {
  switch (c) {
    case CaseFacture::TiersPayantAMO: return formsoin::kTiersPayantAMO;
    case CaseFacture::TiersPayantAMC: return formsoin::kTiersPayantAMC;
    case CaseFacture::DRE: return formsoin::kDRE;
  }
  return formsoin::kDRE;
}

}  // namespace

LectureFormsoin LireFormsoin(const ModeleFormsoin& m) {
  using namespace formsoin;
  LectureFormsoin l;
  for (int i = 0; i < static_cast<int>(l.modesFacturation.size()); ++i)
    l.modesFacturation[static_cast<std::size_t>(i)] = OptionChoisie(m, Indice("mdfse", i));
  for (int i = 0; i < static_cast<int>(l.modesSignature.size()); ++i)
    l.modesSignature[static_cast<std::size_t>(i)] = OptionChoisie(m, Indice("signature140", i));

  l.modeFSE = CaseCochee(m, kModeFSE);
  l.fseSansVitale = CaseCochee(m, kFseSansVitale);
  l.tiersPayantAMO = CaseCochee(m, kTiersPayantAMO);
  l.tiersPayantAMC = CaseCochee(m, kTiersPayantAMC);
  l.forcerCMU = CaseCochee(m, kForcerCMU);
  l.aideMedicaleEtat = CaseCochee(m, kAideMedicaleEtat);
  l.titreMedecin = CaseCochee(m, kTitreMedecin);
  l.dre = CaseCochee(m, kDRE);
  l.dreSansFSE = CaseCochee(m, kDRESansFSE);
  l.conventionReferent = CaseCochee(m, kConventionReferent);
  l.topMutualiste = CaseCochee(m, kTopMutualiste);
  l.maternite = CaseCochee(m, kMaternite);
  l.accidentTravail = CaseCochee(m, kAccidentTravail);
  l.premiersSoins = CaseCochee(m, kPremiersSoins);
  l.soinsMedicauxGratuits = CaseCochee(m, kSoinsMedicauxGratuits);
  l.avanceFrais = CaseCochee(m, kAvanceFrais);
  l.prevention = CaseCochee(m, kPrevention);
  l.actesEnSerie = CaseCochee(m, kActesEnSerie);
  l.jeSuisMedecinTraitant = CaseCochee(m, kJeSuisMedecinTraitant);
  l.autreMedecinTraitant = CaseCochee(m, kAutreMedecinTraitant);
  l.prescripteurSalarieBenevole = CaseCochee(m, kPrescripteurSalarieBenevole);
  l.prescriptionMedecinSNCF = CaseCochee(m, kPrescriptionMedecinSNCF);
  l.centPourCentMedecinSNCF = CaseCochee(m, kCentPourCentMedecinSNCF);
  l.comptabiliserLb2035 = CaseCochee(m, kComptabiliserLb2035);

  l.numeroAdherent = TexteControle(m, kNumeroAdherent);
  l.regimeAccident = TexteControle(m, kRegimeAccident);
  l.caisseAccident = TexteControle(m, kCaisseAccident);
  l.centreAccident = TexteControle(m, kCentreAccident);
  l.montantPriseEnChargeSMG = TexteControle(m, kMontantPriseEnChargeSMG);
  l.datePiece = TexteControle(m, kDatePiece);
  l.originePiece = TexteControle(m, kOriginePiece);
  l.nomOriente = TexteControle(m, kNomOriente);
  l.prenomOriente = TexteControle(m, kPrenomOriente);
  l.dateFeuille = TexteControle(m, kDateFeuille);
  l.dateActePremiereLigne = TexteControle(m, "datact(0)");
  l.montantRegle = TexteControle(m, kMontantRegle);
  if (m.existe(NomControle(kTopMutualiste))) l.legendeTopMutualiste = Legende(m.c(NomControle(kTopMutualiste)));
  if (m.existe(NomControle(kLegendeCaisseAT))) l.legendeCaisseAT = Legende(m.c(NomControle(kLegendeCaisseAT)));
  if (m.existe(NomControle(kSoldeAPayer))) l.soldeAPayer = Legende(m.c(NomControle(kSoldeAPayer)));

  if (m.existe(NomControle(kNaturePiece))) {
    const EtatControle& c = m.c(NomControle(kNaturePiece));
    l.indexNaturePiece = c.index;
    if (c.index >= 0 && c.index < c.donnees.size()) l.donneeNaturePiece = c.donnees[c.index].toInt();
  }
  l.panneauParcoursVisible = m.existe(NomControle(kPanneauParcours)) && m.c(NomControle(kPanneauParcours)).visible;
  if (m.existe(NomControle(kSituationParcours))) {
    const EtatControle& c = m.c(NomControle(kSituationParcours));
    l.situationsParcours = c.elements;
    l.indexSituationParcours = c.index;
    l.situationParcours = c.texte;
  }
  if (m.existe(NomControle(kSpecialitePrescripteur)))
    l.indexSpecialitePrescripteur = m.c(NomControle(kSpecialitePrescripteur)).index;
  if (m.existe(NomControle(kModeReglement))) {
    const EtatControle& c = m.c(NomControle(kModeReglement));
    l.modesReglement = c.elements;
    l.donneesModesReglement = c.donnees;
  }
  return l;
}

LectureFormsoin FormsoinFactureModele::lire() const { return LireFormsoin(modele_); }

void FormsoinFactureModele::cocher(CaseFacture c, bool coche) {
  const QString nom = NomControle(NomCase(c));
  if (modele_.existe(nom)) modele_.definirValeur(nom, coche ? 1 : 0);
}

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

std::unique_ptr<FormulaireCartes> FormsoinFactureModele::formulaireCartes() {
  return std::make_unique<FormulaireCartesFormsoin>(ctx_, modele_);
}

std::unique_ptr<parcours::FormeParcours> FormsoinFactureModele::formeParcours() {
  return std::make_unique<FormeParcoursFormsoin>(modele_);
}

}  // namespace velorand
