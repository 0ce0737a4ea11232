#pragma once
// What the care sheet asks of the areas above it. The program builds them
// once (shell/programme) and checks that none is missing; a test sets on its
// own context those it needs.

#include <QList>
#include <QString>

#include <functional>

namespace velorand {

struct ContexteApplication;

// With the accounting link ([general] lienlb2035 = 1) the banks are the
// accounting program's: its label shown, its code kept as the item's data.
struct BanqueLb2035 {
  QString libelle, code;
};
using LectureBanquesLb2035 = std::function<QList<BanqueLb2035>(ContexteApplication& ctx)>;

struct ServicesFeuille {
  // The accounting link's banks (payments). Unset: the program's own table.
  LectureBanquesLb2035 banquesLb2035;
};

}  // namespace velorand
