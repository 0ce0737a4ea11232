#pragma once
// The exoneration labels a beneficiary may be given, for the drop-down lists
// of the dialogs that choose a coverage (table libellevitale).

#include <QList>
#include <QString>

namespace velorand {
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::cards {
namespace rights {

struct EntreeExoneration {
  QString libelle;
  qint32 ident = 0;  // the row's identifier, the entry's item data
  bool operator==(const EntreeExoneration&) const = default;
};

// The list's entries for regime `regime` (two digits): an empty entry, the
// general-regime default when its row exists, then the labels of the regime
// in label order ("07" and "10" have their own; every other regime those of
// no "07", "09" or "10"). A base error rises to the caller.
QList<EntreeExoneration> ListeExonerations(data::BasesDonnees& base, const QString& regime);

}  // namespace rights
}  // namespace velorand::cards
