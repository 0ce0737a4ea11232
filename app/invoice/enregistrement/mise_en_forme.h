#pragma once
// The formatting of the sheet in entry into stored invoices, as one unit of
// work: every question first (the check, the forcing notices, the count of
// invoices, the payment frame), then each invoice's series built with its
// number and controlled by the service library with no unit open, then one
// unit that creates every header under its number, stores every series and
// writes the sheet's act and payment rows, and commits once. On a server the
// numbers come from the sequence before the build (a refused sheet leaves
// gaps); on a file base each header takes its number inside that unit (a
// refused sheet spends none). All the invoices of a sheet are stored, or none.

#include "common/montant.h"
#include "invoice/groups/decoupage_fse.h"
#include "invoice/groups/feuille_a_facturer.h"
#include "invoice/groups/sources_entete.h"
#include "invoice/stockage.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace velorand {

struct ContexteApplication;

namespace invoice {

struct ContexteConstructeurs;

// What the formatting asks of the care-sheet form.
class EtapesFeuille {
 public:
  virtual ~EtapesFeuille() = default;
  // The invoice check: true when the sheet is in error or the user stopped it.
  virtual bool ControlerFacture() = 0;
  virtual void CalculerRemboursements() = 0;
  // The form's controls as they stand now.
  virtual FormulaireFacture Formulaire() = 0;
  // The settings the save read at its start: every step goes by them.
  virtual ReglagesFacture Reglages() = 0;
};

// The sheet's payment as the save records it, split around the unit of
// work: the frame checked and its line added before (questions may be
// asked), the rows written inside, the line taken back when the unit fails.
class ServicesReglementEnregistrement {
 public:
  virtual ~ServicesReglementEnregistrement() = default;
  // Checks the payment frame of the form as the payment entry does and adds
  // its line to the sheet's payments (nothing for an amount of 0). False:
  // refused, the reason shown, nothing added.
  virtual bool PreparerReglement() = 0;
  // The payment-mode form asked after a Vitale payment, when it applies.
  virtual void ChoisirModeApresVitale(const ReglagesFacture& reglages) = 0;
  // Puts the payment lines and the amount box back as before PreparerReglement.
  virtual void AnnulerReglement() = 0;
  // Each invoice once its series is built and controlled (index from 1):
  // its own insurer totals and acts are in the builders' context.
  virtual void FSEFormatee(int /*index*/, const ContexteConstructeurs& /*c*/) {}
  // The bases EcrireLignes writes besides the billing base.
  virtual QStringList BasesEcrites() const { return {}; }
  // Inside the sheet's unit: the act and payment rows of the invoices just
  // stored there under new numbers. Raises on failure (the unit then rolls back).
  virtual void EcrireLignes(const QList<qint32>& numeros) = 0;
};

struct ServicesMiseEnForme {
  EtapesFeuille& feuille;
  ServicesEntete& entete;
  Stockage& stockage;
  // Null: the main window's re-formatting, which records no payment.
  ServicesReglementEnregistrement* reglement = nullptr;
};

// What the build of the sheet's invoices gives back.
struct FeuilleFormatee {
  // 1 when every invoice was built and controlled; -1 (or a builder's
  // negative result) when there is nothing to store, after the reason was
  // shown.
  int resultat = -1;
  // Each invoice's groups, ended by their marker, group 1110 carrying the
  // number taken for it.
  std::vector<std::vector<SSVbloc>> series;
  // The unit price each act's group 1610 carries, by slot.
  std::map<int, Decimal> prixunitaires;
  // What the build marked of the sheet and the cards (the invoices' numbers,
  // why the bases refused it, the header's marks), whatever its outcome: the
  // caller applies them (AppliquerMarques).
  MarquesFeuille marques;
};

// The build of the invoices of the sheet split by `decoupage`: each
// invoice's number known first, so that its group 1110 and the SRT control
// carry it, then its series built and controlled with no unit open, the
// payment told of each (reglement). The sheet and the cards are only read:
// the numbers and every other mark go on chantier.marques, and out in the
// result's marques.
FeuilleFormatee MettreEnFormeFSE(const FeuilleAFacturer& feuille, const DecoupageFSE& decoupage, ChantierFSE& chantier,
                                 ServicesMiseEnForme& services);

// The save's formatting of the sheet in entry: the check once more, the
// forcing parameters, the amounts computed again, the split and its count,
// the payment frame, the free-care lines (CalculerSMG), then the build
// (MettreEnFormeFSE), its marks put on the sheet and the cards
// (AppliquerMarques), and the store (StockerFeuille). 1 when every invoice
// of the sheet was built, controlled and stored, its numbers in
// facfse.ident.nofse(1 to nbfse); -1 (or a builder's negative result) when
// nothing was stored, after the reason was shown.
int FormaterFeuille(ContexteApplication& ctx, ServicesMiseEnForme& services);

}  // namespace invoice
}  // namespace velorand
