#pragma once
// Commencer and Completer of every family with an input zone.

#include <cstdint>

#include "frame/contexte.h"

namespace orvosv {

// Discards the family's groups and starts an empty zone. Returns 0.
int32_t CommencerZone(Zone zone);

// Adds one group given as a BufferVB text: -5 without a zone, -7 for a NULL
// text or one shorter than 10 characters up to its first NUL, -6 for a group
// of type 0 or one that `typeAccepte` refuses; otherwise the group is traced
// under `titre` (UTF-8, made Windows-1252 only when traced; without force)
// and appended, and the result
// is 0. Negative results pass through ErreurInterneSV; a refused group leaves
// the zone as it was.
int32_t CompleterZone(Zone zone, const char* texte, int32_t longueur, const char* titre,
                      bool (*typeAccepte)(uint16_t type) = nullptr);

}  // namespace orvosv
