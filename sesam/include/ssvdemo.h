#pragma once
// What the stand-ins (libssvw32.so, libsrtw32.so, libstsw32.so) export beyond the SESAM-Vitale
// interface, for tests only: a real library has none of this.

#ifdef __cplusplus
extern "C" {
#endif

// Number of output zones handed out and not yet given back to SSV_LibererZoneMem.
__attribute__((visibility("default"))) int SSVDEMO_ZonesVivantes(void);
typedef int (*SSVDEMO_ZonesVivantes_Fn)(void);

// The same for the SRT stand-in (libsrtw32.so) and the STS stand-in (libstsw32.so).
__attribute__((visibility("default"))) int SRTDEMO_ZonesVivantes(void);
__attribute__((visibility("default"))) int STSDEMO_ZonesVivantes(void);

#ifdef __cplusplus
}
#endif
