#pragma once
// BufferVB text <-> group.

#include "codec/datablocarray.h"

namespace orvosv {

// The group read from `longueur` bytes of a BufferVB text. The type is the
// decimal number the text starts with (low 16 bits; 0 when none); fields are
// read only when the text has "<#F>" at offsets 6 to 9, each marker closing the
// field before it. Never reads past `longueur` bytes for the fields; the type
// is read from the text up to its first non-digit. `texte` must not be null.
std::unique_ptr<DataBloc> LireBufferVB(const char* texte, int32_t longueur);

// The type of a BufferVB text, as LireBufferVB reads it.
uint16_t LireTypeVB(const char* texte);

// Appends to `dest` the BufferSSV bytes of the group of a BufferVB text, the
// same bytes as LireBufferVB then AjouterBuffer, writing each value once with
// no allocation per field; `m` receives what the group holds (offsets from
// the group's first byte).
void AjouterTexteVBEnSSV(const char* texte, int32_t longueur, Octets& dest, MesureGroupe& m);

// The BufferVB text of a group.
Octets BufferVB(const DataBloc& bloc);

// Writes the BufferVB text into a caller's buffer of `taille` characters (plus
// one byte for the NUL written after the text). Returns the text's length, or
// -2 when `taille` is below 6 or the text does not fit (the buffer then holds
// nothing usable). The caller tests `taille` <= 0 itself (-1).
int32_t EcrireBufferVB(const DataBloc& bloc, char* buffer, int32_t taille);

}  // namespace orvosv
