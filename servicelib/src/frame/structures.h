#pragma once
// The output-group list and the walks of BufferSSV zones that fill it.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "codec/datablocarray.h"

namespace orvosv {

void ViderStructuresSortie();
// The list takes ownership.
void AjouterStructureSortie(std::unique_ptr<DataBloc> bloc);

// Appends every group of a BufferSSV zone to the list, each traced under
// "Bloc en sortie" (without force). False when the zone breaks the format:
// the whole groups before the fault are kept.
bool AjouterZoneSortie(const void* zone, size_t taille);

// For the operations that receive output zones (SRT, STS, TLA): passes `code`
// through ErreurBibliothequeSV, empties the list when `taille` is 0 or
// `remplacer` is set, then loads the zone's groups whatever the code. Returns
// the code widened to 32 bits; when the code is 0 but the zone breaks the
// format, ORVOSV_ERR_TEXTE_STRUCTURE (-7, through ErreurInterneSV).
int32_t ChargerStructuresSortie(uint16_t code, const void* zone, size_t taille, bool remplacer);

// The call pattern's end for an operation with one output zone: when
// `succes`, the zone's groups replace the list; otherwise the code goes
// through ErreurBibliothequeSV and the list is emptied. The zone is then
// handed back to `nomDll`'s release function in both cases. Returns the code
// (or -7 as above for a malformed zone on success).
int32_t TraiterSortieSV(const char* nomDll, uint16_t code, bool succes, void* zone, size_t taille);

// Traces every group of a zone with force under `message` when [Options]
// `cle` is not 0. The zone is left unchanged.
void TracerZoneEntree(const char* message, const char* cle, const void* zone, size_t taille);

}  // namespace orvosv
