#pragma once
// TransfertFactureStockeeLb2035: the receipts of one stored invoice appended
// to lb2035.lb, rebuilt from its stored groups (not the signed copies) and
// its header row: grouped records (act records, then one receipt per payer
// part) or one single record. Changes no database row; the invoice's patient
// becomes the current one when no care sheet is in use.

#include "common/interface_ssv.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace velorand {
struct ContexteApplication;
}  // namespace velorand

namespace velorand::payments::lb2035 {

// One of the 16 CCAM regroupement codes, exactly (same case, no trimming).
bool EstRegroupementCCAM(const QString& code);

// What the act pass needs besides the groups.
struct ValeursActes {
  QString piece, libelle, compte;
  bool tarifseuros = true;
  bool fusion = false;  // [options] lbactsaisie = 1: one record per date
  int lboptccam = 0;
};

// The act records of the groups, in order, as lines of the receipts file.
// A group lacking a field read, or an amount that is no number, raises
// ErreurLb2035 naming `facture`.
QStringList EnregistrementsActes(const QList<SSVbloc>& groupes, const ValeursActes& v, qint64 facture);

// mode 1: piece "FSMT"; any other value (2): the invoice's own piece. True
// when the records are on disk. Its messages are its own.
bool TransfertFactureStockeeLb2035(ContexteApplication& ctx, qint64 code, int mode);

}  // namespace velorand::payments::lb2035
