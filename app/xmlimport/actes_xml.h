#pragma once
// The SRT base rule on the acts of an imported act line.

#include <QDate>
#include <QString>

namespace velorand {

struct ContexteApplication;

namespace xmlimport {

// Rule "C-Base" on every act of entry line d (act n sent as number n, its
// unit price in cents): each act the rule answers takes its bases (a base
// given by hand stays, its theoretical base following it). False without a
// billing situation or when the rule refused, nothing written; the codes of
// starting the zone, of the convention group and of each price group are
// shown, the rule's own only kept.
bool AppliquerRegleBaseXML(ContexteApplication& ctx, int d, const QString& convention, const QDate& date);

}  // namespace xmlimport
}  // namespace velorand
