#pragma once
// Block trace: one group appended to the trace file ([Options] orvosv32log,
// default <workspace>/log/ORVOsv32.log) and, unless [Options] FichierSeul is
// set, shown in a box. Made when [Options] AffichageBlocsSSV is not 0, or
// always with `force`. Never changes the group or the caller's result.

#include "codec/databloc.h"

namespace orvosv {

// `titre`: Windows-1252 text, or null.
void TracerBloc(const DataBloc& bloc, const char* titre, bool force);
// The same with [Options] AffichageBlocsSSV already read (TraceBlocsActive):
// a call that traces many groups reads the settings once.
void TracerBloc(const DataBloc& bloc, const char* titre, bool force, bool active);
bool TraceBlocsActive();

// The display form of a value: every NUL byte becomes 0xA4.
Octets ValeurAffichable(const Octets& valeur);

// Path of the trace and error log.
std::string CheminJournalOrvosv();

}  // namespace orvosv
