#pragma once
// What the build of a sheet's invoices takes and where it builds. The sheet
// comes in as one value: its lines and acts, the patient and practitioner it
// is billed with, the complementary and free-care results computed before
// the build, its options on the form, the settings read once and the
// reference rows it reads. The build works on its bench (the group array,
// its counters, the builders' state, what it marks of the sheet) and gives
// each invoice's groups back; it writes neither the sheet nor the cards
// (only the recipient-body service of the header updates the card's, see
// ServicesEntete::ControlerRegimeCaisseCentre).

#include "cards/cartes.h"
#include "invoice/groupes_fse.h"
#include "invoice/groups/sources_entete.h"
#include "rules/etat_complementaires.h"
#include "rules/etat_parcours.h"
#include "sheet/etat_feuille.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <map>
#include <optional>
#include <utility>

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
  // The sheet, its invoices' keys already put on it by the count (CompterFSE,
  // with the prescription date of a split sheet).
  const sheet::EtatFeuille& feuille;
  // The patient and the practitioner.
  const cards::EtatCartes& cartes;
  const rules::EtatComplementaires& complementaires;
  // The free-care lines CalculerSMG left (the caller runs it before the build).
  const rules::EtatParcours& parcours;
  qint32 patient = 0;      // the patient row (0: none)
  bool importxml = false;  // the sheet comes from a care-sheet XML file (its formulas)
  FormulaireFacture form;
  ReglagesFacture reglages;
  ReferencesFacture references;
};

// What a build marks of the sheet and the cards for the save to keep. Its
// later steps (the next groups, the next invoices) read a mark before the
// sheet's own value; its caller applies them once it is over
// (AppliquerMarques), before the store and the signing read the sheet.
struct MarquesFeuille {
  // Each invoice's number (1 to 10), taken before its series is built; 0: none.
  std::array<qint32, 11> nofse{};
  // The practitioner's own number for a prescriber left empty.
  std::optional<QString> idprescripteur;
  // "89" for a CMU sheet without a contract type.
  std::optional<QString> typecontrat;
  // The STS module's identifier and version, read once for the sheet.
  std::optional<std::pair<QString, QString>> moduleSTS;
  // The Alsace-Moselle indicator's default.
  std::optional<QString> regimealsacemoselle;
  // Why the bases refused the build.
  std::optional<QString> echecenregistrement;
  // The acts the build changed, by slot, as changed: an act's count of
  // units (denombrement), an HN act's qualifier, the AMO and AMC forcings
  // the SRT full control empties. Nothing else of an act changes.
  std::map<int, sheet::prestation_facturee> actes;

  // Each value as the build left it: its mark, else the sheet's (or the cards').
  qint32 NumeroFSE(const sheet::facture& f, int index) const;
  // The act of slot `emplacement` (out of range: the sheet's error).
  const sheet::prestation_facturee& Acte(const sheet::facture& f, int emplacement) const;
  const QString& IdPrescripteur(const sheet::facture& f) const;
  const QString& TypeContrat(const sheet::facture& f) const;
  const QString& IdentModuleSTS(const sheet::facture& f) const;
  const QString& VersionModuleSTS(const sheet::facture& f) const;
  const QString& RegimeAlsaceMoselle(const cards::EtatCartes& c) const;
};

// The marks put where the save reads them: the sheet and the cards.
void AppliquerMarques(const MarquesFeuille& marques, sheet::EtatFeuille& feuille, cards::EtatCartes& cartes);

// The build's bench: the group array of the invoice being built, its size
// counters and the builders' state, left on the last invoice built; the
// boxes it speaks through and the service library that controls a series;
// the marks of the build.
struct ChantierFSE {
  TableauGroupesFSE& fsessv;
  ContexteConstructeurs& constructeurs;
  CompteursTaille& compteurs;
  Dialogues& dialogues;
  BibliothequeSV& sv;
  MarquesFeuille marques;
};

// The chosen beneficiary of the card (an empty one when none is chosen).
const BeneficiaireVitale& BeneficiaireChoisi(const cards::EtatCartes& cartes);

}  // namespace invoice
}  // namespace velorand
