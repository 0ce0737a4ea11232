#pragma once
// What the payment panel's lists read: the banks (table banque) and the
// payment modes (table modereglement), in table order.

#include "caresheet/services_feuille.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace velorand {
struct ContexteApplication;
namespace data {
class BasesDonnees;
}
}  // namespace velorand

namespace velorand::caresheet {

struct ModeReglement {
  QString libelle;  // Null: empty
  int ident = 0;    // Null or not a number: 0
};

// Every bank name, a Null name as an empty line.
QStringList LireBanques(data::BasesDonnees& bases);
// The modes numbered below 10, or every mode with tous.
QList<ModeReglement> LireModesReglement(data::BasesDonnees& bases, bool tous);

// With the accounting link the banks are read by ctx.services.feuille.banquesLb2035
// (caresheet/services_feuille.h).

}  // namespace velorand::caresheet
