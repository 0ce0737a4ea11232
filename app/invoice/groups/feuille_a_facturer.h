#pragma once
// What the build of a sheet's invoices takes and where it builds. The sheet
// comes in as one value: its lines and acts, the patient and practitioner it
// is billed with, the complementary and free-care results computed before
// the build, its options on the form, the settings read once and the
// reference rows it reads. The build works on its bench (the group array,
// its counters, the builders' state) and gives each invoice's groups back.

#include "cards/cartes.h"
#include "invoice/groupes_fse.h"
#include "invoice/groups/sources_entete.h"
#include "rules/etat_complementaires.h"
#include "rules/etat_parcours.h"
#include "sheet/etat_feuille.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace velorand {

class BibliothequeSV;
class Dialogues;
namespace data {
class BasesDonnees;
}  // namespace data

namespace invoice {

// The reference rows the groups read, looked up as they are needed (a row a
// build does not need is not read). Without bases no row is found.
class ReferencesFacture {
 public:
  explicit ReferencesFacture(data::BasesDonnees* bases) : bases_(bases) {}
  bool disponibles() const { return bases_ != nullptr; }
  // The act is a CMU dental act (its row of the act reference).
  bool ActeDentaireCMU(const QString& code) const;
  // Its nomenclature ("LPP", ...); empty without a row.
  QString TypeNomenclature(const QString& code) const;
  // The device row `ident` (table appareils), none without one.
  std::optional<Appareil> LireAppareil(qint32 ident) const;

 private:
  data::BasesDonnees* bases_;
};

struct FeuilleAFacturer {
  // The sheet. The build marks what the save keeps of it: the invoices' keys
  // and numbers, the prescription date of a split sheet, the contract type
  // of a CMU sheet, the prescriber's default, the STS module's version.
  sheet::EtatFeuille& feuille;
  // The patient and the practitioner. The header's work-accident insurer
  // stands in for the card's codes while its group is built; the
  // Alsace-Moselle indicator takes its default.
  cards::EtatCartes& cartes;
  const rules::EtatComplementaires& complementaires;
  // The free-care lines CalculerSMG left (the caller runs it before the build).
  const rules::EtatParcours& parcours;
  qint32 patient = 0;      // the patient row (0: none)
  bool importxml = false;  // the sheet comes from a care-sheet XML file (its formulas)
  FormulaireFacture form;
  ReglagesFacture reglages;
  ReferencesFacture references;
};

// The build's bench: the group array of the invoice being built, its size
// counters and the builders' state, left on the last invoice built; the
// boxes it speaks through and the service library that controls a series.
struct ChantierFSE {
  TableauGroupesFSE& fsessv;
  ContexteConstructeurs& constructeurs;
  CompteursTaille& compteurs;
  Dialogues& dialogues;
  BibliothequeSV& sv;
};

// The chosen beneficiary of the card (an empty one when none is chosen).
const BeneficiaireVitale& BeneficiaireChoisi(const cards::EtatCartes& cartes);

}  // namespace invoice
}  // namespace velorand
