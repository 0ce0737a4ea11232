#pragma once
// SupprimerFSELb2035: the lines of one invoice taken out of the receipts file
// lb2035.lb. The new file is written beside it (templb.lb), synced, then
// renamed over it: a crash leaves the old file or the new one, never half.

#include <QByteArray>
#include <QtGlobal>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::payments::lb2035 {

// Whether a line (its bytes, without line end) carries invoice `numero`'s
// reference: its piece is one the writers give that number, or its label
// ends with " / FSE" and the number (lines written with a manual reference).
bool LigneDeFacture(const QByteArray& ligne, qint64 numero);

// The removal; every step in the event log. No link, no file or an empty
// file: nothing changes. When stored invoices share a piece or a label's
// reference (numbers alike in their last seven digits, or codes in their
// last five, as stored invoices are written), a line goes only when its patient and
// date are this invoice's; a line that could be another's stops the removal
// ("Attention" names the lines to delete by hand) and nothing changes. Raises ErreurLb2035 (3051 when the accounting
// program holds the file); the receipts file is then unchanged.
void SupprimerFSELb2035(ContexteApplication& ctx, qint64 numero);

}  // namespace velorand::payments::lb2035
