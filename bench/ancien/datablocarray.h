#pragma once
// An ordered list of owned groups: an input zone, or the output-group list.

#include <functional>

#include "ancien/databloc.h"

namespace ancien {
using namespace orvosv;

class DataBlocArray {
 public:
  DataBlocArray() = default;
  virtual ~DataBlocArray() = default;

  void Add(std::unique_ptr<DataBloc> bloc) { m_Blocs.push_back(std::move(bloc)); }
  DataBloc* GetAt(int32_t i) const {
    return i >= 0 && static_cast<size_t>(i) < m_Blocs.size() ? m_Blocs[static_cast<size_t>(i)].get() : nullptr;
  }
  int32_t GetCount() const { return static_cast<int32_t>(m_Blocs.size()); }
  void RemoveAll() { m_Blocs.clear(); }

  // One BufferSSV zone: every group's bytes in list order.
  Octets GetBuffer() const;
  int64_t GetTotalLen() const;

 private:
  std::vector<std::unique_ptr<DataBloc>> m_Blocs;
};

// Walks a BufferSSV zone of `taille` bytes group by group, handing each group
// to `traiter`. Returns false when the zone breaks the format: the walk then
// stops at the faulty group, after the whole groups before it were handed over.
bool ParcourirZone(const void* zone, size_t taille, const std::function<void(std::unique_ptr<DataBloc>)>& traiter);

}  // namespace ancien
