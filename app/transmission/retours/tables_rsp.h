#pragma once
// An RSP return file into the tables, inside the received-file unit of work
// that registered it: its payment-return rows (retourpaiements), its rejects
// (ERREURS_RSP and the refusal of the rejected invoice), and one processing
// error for each piece of the file that could not be kept. Then the hand-off
// of the file's payments to the accounting program.

#include "transmission/retours/lecture_rsp.h"
#include "transmission/services_transmission.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class QIODevice;

namespace velorand {
struct ContexteApplication;
}

namespace velorand::transmission::retours {

// The received file: its mailbox, name, path and registration key (the
// RECEPTION_ARL row already added in the unit, whose REC_CODE every row of
// the file carries in identrsp).
struct FichierRSP {
  QString boite, nom, chemin;
  qint32 reception = 0;
};

struct BilanRSP {
  int lignes = 0;   // payment-return rows stored
  int rejets = 0;   // rejects recorded
  int ecartes = 0;  // pieces dropped, each with its processing error
  int incorrects = 0;  // records read as given though not as they should be, with their processing errors
  // The invoice numbers paid or rejected that are not among the invoices
  // this base transmitted to the file's emitter (FactureTransmiseA), in the
  // order met, each once.
  QStringList facturesInconnues;
};

// TraiterFichierRSP: reads `source` as a stream (the last byte dropped when
// it is a NUL) and writes what its records ask for. The mandated party and
// the payment-line filter use the national identification of the
// practitioner whose mailbox the file came from. Raises ErreurRSP for a
// failure that stops the file (MessageEchecRSP gives its message) and the
// database's errors of a reject; the caller then rolls back. A row that
// the table refuses for its values, or a last record cut short, is dropped
// with a processing error naming the file and the record's first characters;
// any other failure of the base while the file is read raises it. A record
// cut short by a line end, shorter than its type's zones, or with a number
// or date zone holding other characters, is read as given, with a
// processing error naming the file, the record's offset and the zone.
BilanRSP TraiterFichierRSP(ContexteApplication& ctx, const FichierRSP& fichier, QIODevice& source);

// How a stored payment line that no invoice of this base can have begins
// its "Remarques" (a payment above its invoice's amount, more payment lines
// than the invoice has acts): shown in the returns' grid, and the automatic
// reconciliation leaves such an invoice's lines to the user.
inline QString MarqueAVerifier() { return QStringLiteral("À vérifier : "); }

// The national identification (noidentnat) of the practitioner of mailbox
// `boite` (his invoicing number); empty when there is none.
QString IdentificationBoite(ContexteApplication& ctx, const QString& boite);

// A condition on stockage_DES and its bound values.
struct ConditionSQL {
  QString sql;
  QVariantList valeurs;
};

// Invoice `facture` among this base's transmitted invoices of the emitter a
// return is addressed to (its "040" destination, else mailbox `boite`): by
// the invoice's own emitter, or by a sent lot of that emitter. Its lot may
// be gone (deleted once accepted, or purged).
ConditionSQL FactureTransmiseA(qint32 facture, const QString& destinataire, const QString& boite = {});

// EnregistrerRejetRSP: one processing error for the reject; its lot looked up
// among the lots sent from this base under the emitter the file is
// addressed to (its "040" destination, else the mailbox's); the rejected
// invoice refused when it is one of that emitter's transmitted invoices
// (FactureTransmiseA); otherwise the journal line "FSE n non trouvée en
// réception RSP".
void EnregistrerRejetRSP(ContexteApplication& ctx, const RejetRSP& rejet, const QString& boite);

// After the file's unit is committed: when the mailbox's practitioner has
// traiterretours set and a returns file (chenoemie) whose folder exists,
// hands the reception to the accounting link's transfer with mode 6 (which
// checks the path and appends to the file); without the link given, only
// opens the file (created). Raises Erreur when the file cannot be opened or
// the transfer fails.
void TransfererRetoursLb2035(ContexteApplication& ctx, const QString& boite, qint32 reception);

// The transfer is the accounting link's, ctx.services.transmission.transfertRSPLb2035
// (payments, above); unset (tools, tests): nothing is written.

}  // namespace velorand::transmission::retours
