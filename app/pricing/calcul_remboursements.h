#pragma once
// The reimbursement computation of the care sheet: every act of the sheet in
// entry brought up to date (price and base, AMO rate and justification,
// care-pathway deduction, AMO amount, cap, forced AMO or flat contribution,
// complementary amount) and the coverage of each entry line. The acts are
// walked with the sheet's one walk (ParcourirActes), so a gap never stops
// one step while another goes past it.

#include "cards/rights/couverture_carte.h"
#include "sheet/etat_feuille.h"
#include "common/montant.h"
#include "caresheet/parcours_actes.h"
#include "pricing/calcul_taux.h"
#include "pricing/pav.h"
#include "pricing/taux_ccam.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace velorand {
class Dialogues;
}

namespace velorand::pricing {

// The AMO amount of an act: R2(R2(base) x rate / 100) - R2(mtm), never below
// 0 (a deduction larger than the share leaves nothing to pay, not a debt).
Montant MontantAMO(Montant base, int taux, Montant mtm);

// What the computation asks of the areas it does not own. The least
// behaviour (this class) is what tests without those areas run on: no
// care-pathway deduction change (mtm kept), no complementary contract (share
// 0), no CCAM invoice rules, no complementary tarification call.
class ServicesRemboursement {
 public:
  virtual ~ServicesRemboursement() = default;
  // CalculerParcours: may set mtm of the act.
  virtual void CalculerParcours(sheet::EtatFeuille&, const caresheet::ActeParcouru&) {}
  // CalculPartComplementaire of the sheet's contract.
  virtual Montant PartComplementaire(const sheet::prestation_facturee&) { return {}; }
  // The CCAM invoice rules C-Pu, C-Base and C-exofacture.
  virtual void PrixUnitaireFacture(sheet::EtatFeuille&) {}
  virtual void BaseFacture(sheet::EtatFeuille&) {}
  virtual void ExoFacture(sheet::EtatFeuille&) {}
  // AppelerSTS: the complementary amounts of the whole sheet (no call here;
  // the sheet's services make it).
  virtual void AppelerSTS(sheet::EtatFeuille&) {}
  // The CCAM rate services; null: CCAM acts keep their rate.
  virtual ServicesCCAM* servicesCCAM() { return nullptr; }
  // A test input box titled "Tests QZ": the text typed, nullopt when the box
  // was cancelled. Without a box to show, the value stays as it is.
  virtual std::optional<QString> SaisieTest(const QString& /*invite*/, const QString& valeur) { return valeur; }
};

// The card coverage of the chosen beneficiary, given by the caller from the
// card data (one code for the whole sheet until the rights periods are read
// here), and which of its codes a question reads.
using cards::rights::CodesCouverture;
using cards::rights::CouvertureCarte;

// What the computation reads besides the sheet: the practitioner's current
// situation, the card, the form's boxes and the settings.
struct ParametresRemboursement {
  // Practitioner (situcps at situec): convention, speciality, tariff zone.
  int situec = 0;
  QString convention, specialite, zone;
  QString categorie;  // categoriepraticien
  // Card: the chosen beneficiary (benec), the assured person's regime and
  // management code, the coverage.
  int benec = 0;
  int regime = 0;
  QString codegestion;
  int dispositionvitale = 2;  // layout of the card data; 0 allows the test input boxes
  QString dateNaissance;
  CouvertureCarte couverture;
  // The card coverage at (reference date, act date), read as for an act of a
  // series or not (CodeALDBenef/CodeSituationBenef and their series forms);
  // unset: `couverture` at every date.
  // `quoi` asks one code alone (the other is left blank) where the order of
  // the card's re-reads matters.
  std::function<CouvertureCarte(const QDate& reference, const QDate& date, bool serie, CodesCouverture quoi)>
      couvertureDatee;
  CouvertureCarte couvertureA(const QDate& reference, const QDate& date, bool serie = false,
                              CodesCouverture quoi = CodesCouverture::LesDeux) const {
    return couvertureDatee ? couvertureDatee(reference, date, serie, quoi) : couverture;
  }
  bool degrade = false;      // degraded mode without a read card, or without card
  QString couverturesaisie;  // typed coverage of the degraded and without-card dialogs (in/out)
  // Form boxes.
  bool nouveauNe = false;    // Check4
  bool prevention = false;   // checkPrevention
  bool actserie = false;
  bool caseAME = false;      // CASAME
  SituationFeuille situation;
  QDate dateDernierActe;
  // Settings.
  QString fichierinilocal;
  QString suffixeeuro;
  ParametresPAV pav;
  bool utilisationSTS = false;
  QString numcontratcomplementaire;
  QString numcontratAME = QStringLiteral("75500017");
  // Out: the test input boxes changed the regime or the coverage (the
  // caller writes them back to the card data).
  bool saisiesTest = false;
};

// What a run leaves besides the sheet.
struct ResultatRemboursements {
  bool forcagebaseAMO = false;
  // The slots found with a forced AMO amount in this run; forcagebaseAMO
  // is set from them when the run ends.
  std::array<bool, sheet::DernierEmplacement + 1> amoForce{};
  // The status of each slot's last rate computation (sign-tested: negative,
  // no rate was given); nullopt: no rate was asked for the slot in this run.
  std::array<std::optional<int>, sheet::DernierEmplacement + 1> statutsTaux{};
};

// CalculerRemboursements over etat.facfse and etat.saisiefse.
ResultatRemboursements CalculerRemboursements(sheet::EtatFeuille& etat, data::BasesDonnees& bases,
                                              ParametresRemboursement& parametres, ServicesRemboursement& services,
                                              Dialogues& dialogues);

// One NGAP act (slot k of line ligne at position rang): base reset, price or
// travel base, indicators, rate, line coverage, amount block.
void CalculerActeNGAP(sheet::EtatFeuille& etat, data::BasesDonnees& bases, ParametresRemboursement& parametres,
                      ServicesRemboursement& services, const caresheet::ActeParcouru& position, Dialogues& dialogues,
                      ResultatRemboursements& resultat);

}  // namespace velorand::pricing
