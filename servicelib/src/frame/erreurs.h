#pragma once
// The two code filters: they return the code unchanged and, when [Options]
// AffichageMessages is not 0, show it in a box first.

#include <cstdint>
#include <string>

namespace orvosv {

// Caption of the diagnostic boxes (Windows-1252).
const std::string& TitreBoiteSV();

// Negative codes show "ERREUR INTERNE  (<code>)"; 0 or more pass silently.
int32_t ErreurInterneSV(int32_t code);

// A SESAM-Vitale code, returned as its unsigned 16-bit value; nonzero shows
// "ERREUR : 0x<HEX> (<unsigned>)".
int32_t ErreurBibliothequeSV(uint16_t code);

// A violated text precondition of a caller: reported on stderr with the
// failed condition; the result of the export does not change.
void RapportDiagnostic(const char* condition);

// Called from the catch of every export: reports the failure on stderr with
// the export's name and returns ORVOSV_ERR_INTERNE, so that nothing thrown
// inside the library reaches the host program.
int32_t ExceptionDansExport(const char* nomExport) noexcept;

}  // namespace orvosv
