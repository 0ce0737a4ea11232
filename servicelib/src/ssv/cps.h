#pragma once
// The CPS card library (libcpsw32.so in the folder of [Options] repdll), as
// the CPS presence test uses it. The Windows library is reached by ordinal;
// each ordinal has a name here. Every call returns a 16-bit status, 0 meaning
// success; nothing else of the results is read.

#include <cstdint>

namespace orvosv {

inline constexpr const char* DllCPS = "CPSW32.DLL";

// Ordinal 1: reader, application name, out context, out session, out state byte.
using CPS_OuvrirSession_Fn = unsigned short (*)(const char*, const char*, uint32_t*, unsigned short*,
                                                unsigned char*);
// Ordinal 2: session, context.
using CPS_FermerSession_Fn = unsigned short (*)(unsigned short, uint32_t);
// Ordinals 4 (value 0, asks the reader) and 6 (value 79, asks the card):
// session, value, context, out value, in/out length, buffer.
using CPS_Echange_Fn = unsigned short (*)(unsigned short, unsigned short, uint32_t, uint32_t*, unsigned short*,
                                          unsigned char*);

}  // namespace orvosv
