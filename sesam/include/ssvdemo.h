#pragma once
// What the SSV stand-in (libssvw32.so) exports beyond the SESAM-Vitale
// interface, for tests only: a real library has none of this.

#ifdef __cplusplus
extern "C" {
#endif

// Number of output zones handed out and not yet given back to SSV_LibererZoneMem.
__attribute__((visibility("default"))) int SSVDEMO_ZonesVivantes(void);
typedef int (*SSVDEMO_ZonesVivantes_Fn)(void);

#ifdef __cplusplus
}
#endif
