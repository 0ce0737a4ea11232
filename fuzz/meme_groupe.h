#pragma once
// Two groups are the same: same type, same fields in the same order.

#include "codec/databloc.h"

namespace fuzz {

inline bool MemeGroupe(const orvosv::DataBloc& a, const orvosv::DataBloc& b) {
  if (a.GetType() != b.GetType() || a.GetFieldsCount() != b.GetFieldsCount()) return false;
  for (int32_t i = 0; i < a.GetFieldsCount(); ++i)
    if (a.GetField(i) != b.GetField(i)) return false;
  return true;
}

}  // namespace fuzz
