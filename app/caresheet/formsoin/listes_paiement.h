#pragma once
// What the payment panel's lists read: the banks (table banque) and the
// payment modes (table modereglement), in table order.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace velorand {

struct ContexteApplication;

namespace data {
class BasesDonnees;
}

struct ModeReglement {
  QString libelle;  // Null: empty
  int ident = 0;    // Null or not a number: 0
};

// Every bank name, a Null name as an empty line.
QStringList LireBanques(data::BasesDonnees& bases);
// The modes numbered below 10, or every mode with tous.
QList<ModeReglement> LireModesReglement(data::BasesDonnees& bases, bool tous);

// With the accounting link ([general] lienlb2035 = 1) the banks are the
// accounting program's: its label shown, its code kept as the item's data.
// The payments area gives the reader once; unset, the program's own table.
struct BanqueLb2035 {
  QString libelle, code;
};
using LectureBanquesLb2035 = std::function<QList<BanqueLb2035>(ContexteApplication& ctx)>;
void DefinirBanquesLb2035(LectureBanquesLb2035 lecture);
const LectureBanquesLb2035& BanquesLb2035();

}  // namespace velorand
