#pragma once
// Care-sheet drafts in the draft base: one header row and one row per block
// (an entry line, 9999; an act of the line, 9998), at most one draft per
// practitioner and patient. Storing replaces the earlier draft in one unit of
// work of the draft base, so a failure leaves the earlier draft whole.

#include "common/montant.h"
#include "common/interface_ssv.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

namespace velorand {
struct ContexteApplication;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::payments {

constexpr int GroupeLigneBrouillon = 9999;
constexpr int GroupeActeBrouillon = 9998;

// The current patient row (rsPatient), as far as a draft reads it.
struct PatientBrouillon {
  bool courant = false;     // a row is current
  qint32 identifiant = 0;
  QString nom, prenom, secuassu;
};

// An act amount as a draft keeps it: a full stop whatever the workstation,
// a blank before a number that is not negative (23.5 gives " 23.5").
QString TexteMontantBrouillon(const Montant& montant);
// The number the text begins with, leading blanks skipped.
Montant LireMontantBrouillon(const QString& texte);

// The invoice that billed a draft's sheet (no number: not billed).
struct FactureBrouillon {
  qint32 numero = 0;
  QDate date;
  bool facture() const { return numero > 0; }
  // "FSE n° 12 du 03/02/2026".
  QString texte() const;
};

// One draft as the drafts list shows it.
struct ResumeBrouillon {
  qint32 code = 0;      // SDES_CODE
  qint32 patient = 0;   // SDES_NOPATIENT
  QString nom, prenom, nosecu;
  QDate date;           // SDES_DATFSE
  QString actes;        // the first line's act text
  FactureBrouillon facture;  // saved since as this invoice
};

class Brouillons {
 public:
  Brouillons(ContexteApplication& ctx, data::BasesDonnees& bases);

  // StockerBrouillon: -1 stored; 0 refused (its box) or failed (the
  // storage's box, the earlier draft kept). No limit on the blocks.
  int StockerBrouillon(const PatientBrouillon& patient);
  // RecupererBrouillon: the draft's blocks into blocsbrouillon, then an end
  // block; -1 read, 0 failed (blocsbrouillon then empty).
  int RecupererBrouillon(qint32 numero);
  // ChargerBrouillon: the header fields and the blocks of blocsbrouillon back
  // on the sheet, act slots renumbered from 1. A line shown on the form
  // (premiereligneaffichee to + nblignesfeuille - 1) is handed to
  // ligneAffichee(line, row) once copied, before its acts are read, to be
  // drawn, parsed and bound. A malformed block: its box, and the reload
  // stops there.
  void ChargerBrouillon(qint32 numero, const std::function<void(int ligne, int rangee)>& ligneAffichee);
  // RecupererBrouillon then, when the read succeeded, ChargerBrouillon.
  // False, nothing loaded, when the read failed.
  bool RechargerBrouillon(qint32 numero, const std::function<void(int ligne, int rangee)>& ligneAffichee);
  // The draft of the current practitioner and this patient (the first when several).
  std::optional<qint32> BrouillonDuPatient(qint32 patient);
  // The invoice that billed draft `numero` since it was stored.
  FactureBrouillon Facturation(qint32 numero);
  // The drafts of the current practitioner that a patient chosen again
  // brings back (patient 0 never comes back), by name.
  std::vector<ResumeBrouillon> BrouillonsDuPraticien();
  // SupprimerBrouillon: every draft of the current practitioner and this
  // patient, header and blocks, in one unit.
  void SupprimerBrouillon(qint32 patient);
  // The reload at the beneficiary choice's OK: with gestionbrouillon 1 and a
  // draft of the patient not billed since, read and loaded; a failed read
  // loads nothing.
  bool RechargerBrouillonPatient(qint32 patient, const std::function<void(int ligne, int rangee)>& ligneAffichee);
  // After a save, with gestionbrouillon not 0: when the patient has a draft,
  // it is marked billed by `facture` (a mark already there stays: the
  // draft's sheet was billed then), and "Suppression de la feuille en
  // préparation dans le brouillon ?"; Yes deletes it. Marked before the
  // question, so that no answer, nor a stop meanwhile, lets it come back
  // unmarked.
  void ProposerSuppressionBrouillon(qint32 patient, const FactureBrouillon& facture = {});

  // The blocks built or read last, and the number of the draft stored last.
  std::vector<SSVbloc> blocsbrouillon;
  qint32 codebrouillon = 0;

 private:
  ContexteApplication& ctx_;
  data::BasesDonnees& bases_;
};

}  // namespace velorand::payments
