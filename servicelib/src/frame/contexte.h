#pragma once
// The library's one process-wide state: the output-group list
// (StructuresSortie, read by ORVOSV_RecupStruct and replaced by every
// operation that produces groups), the input zone of each family, the
// current group of the DATABLOC exports and the state of the three mail
// transports. All of it is emptied together at the library's end. No lock:
// every export runs on the caller's one thread, one at a time.

#include <memory>

#include "codec/datablocarray.h"

namespace orvosv {

namespace internet { struct EtatInternet; }
namespace rss { struct EtatRSS; }
namespace messagerie { struct EtatMessagerie; }

// Input-zone slots, one per family.
enum class Zone { FSE, Lot, SRT, STS, TLA };

class ContexteBibliotheque {
 public:
  static ContexteBibliotheque& Instance();

  // Application name: the caption of the library's plain boxes.
  static constexpr const char* NomApplication = "orvosv32.dll";

  // StructuresSortie.
  DataBlocArray& StructuresSortie() { return m_Struct; }
  int32_t m_StructCount() const { return m_Struct.GetCount(); }

  // Whether the block trace was on when the output list was last emptied:
  // one reading of the setting for all the groups an operation hands out.
  bool TraceSortie() const { return m_TraceSortie; }
  void SetTraceSortie(bool active) { m_TraceSortie = active; }
  // The same for an input zone, taken when the zone is begun.
  bool TraceZone(Zone z) const { return m_TraceZones[Index(z)]; }
  void SetTraceZone(Zone z, bool active) { m_TraceZones[Index(z)] = active; }

  // Input zones: get (null when empty), set (replaces and frees the old one),
  // discard (frees it; nothing happens when the slot is empty).
  DataBlocArray* GetZone(Zone z) const { return m_Zones[Index(z)].get(); }
  void SetZone(Zone z, std::unique_ptr<DataBlocArray> zone) { m_Zones[Index(z)] = std::move(zone); }
  void JeterZone(Zone z) { m_Zones[Index(z)].reset(); }

  // The current group of the DATABLOC exports.
  DataBloc* GetBlocCourant() const { return m_BlocCourant.get(); }
  void SetBlocCourant(std::unique_ptr<DataBloc> bloc) { m_BlocCourant = std::move(bloc); }
  void JeterBlocCourant() { m_BlocCourant.reset(); }

  // The transports' states, made at first use.
  internet::EtatInternet& Internet();
  rss::EtatRSS& RSS();
  messagerie::EtatMessagerie& Messagerie();

  // The library's end: the output list, the zones, the current group and the
  // transports (their sessions ended, their secrets wiped).
  void Vider();

 private:
  ContexteBibliotheque();
  ~ContexteBibliotheque();
  static size_t Index(Zone z) { return static_cast<size_t>(z); }

  DataBlocArray m_Struct;
  std::unique_ptr<DataBlocArray> m_Zones[5];
  bool m_TraceSortie = false;
  bool m_TraceZones[5] = {};
  std::unique_ptr<DataBloc> m_BlocCourant;
  std::unique_ptr<internet::EtatInternet> m_Internet;
  std::unique_ptr<rss::EtatRSS> m_RSS;
  std::unique_ptr<messagerie::EtatMessagerie> m_Messagerie;
};

}  // namespace orvosv
