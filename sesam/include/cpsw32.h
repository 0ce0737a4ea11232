#pragma once
// The CPS card library as the service library's CPS presence test uses it
// (libcpsw32.so in the folder of [Options] repdll). The Windows library is
// reached by ordinal; here each ordinal has a name. Every call returns a
// 16-bit status, 0 meaning success; nothing else of the results is meant to
// be read. A successful EchangeCarte means that a CPS answered in that reader.

#include <stdint.h>

#if defined(__GNUC__)
#define CPS_EXPORT __attribute__((visibility("default")))
#else
#define CPS_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Ordinal 1: opens a session on a reader resource for an application name.
CPS_EXPORT unsigned short CPS_OuvrirSession(const char* lecteur, const char* application, uint32_t* contexte,
                                            unsigned short* session, unsigned char* etat);
// Ordinal 2: closes it.
CPS_EXPORT unsigned short CPS_FermerSession(unsigned short session, uint32_t contexte);
// Ordinal 4 (the service library passes 0 as `valeur`): asks the reader.
CPS_EXPORT unsigned short CPS_EchangeLecteur(unsigned short session, unsigned short valeur, uint32_t contexte,
                                             uint32_t* valeurSortie, unsigned short* longueur, unsigned char* buffer);
// Ordinal 6 (the service library passes 79 as `valeur`): asks the card.
CPS_EXPORT unsigned short CPS_EchangeCarte(unsigned short session, unsigned short valeur, uint32_t contexte,
                                           uint32_t* valeurSortie, unsigned short* longueur, unsigned char* buffer);

typedef unsigned short (*CPS_OuvrirSession_Fn)(const char*, const char*, uint32_t*, unsigned short*, unsigned char*);
typedef unsigned short (*CPS_FermerSession_Fn)(unsigned short, uint32_t);
typedef unsigned short (*CPS_Echange_Fn)(unsigned short, unsigned short, uint32_t, uint32_t*, unsigned short*,
                                         unsigned char*);

#ifdef __cplusplus
}
#endif
