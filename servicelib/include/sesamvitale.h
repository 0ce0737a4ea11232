#pragma once
// C interface of the SESAM-Vitale libraries as the service library calls them:
// libssvw32.so (cards, invoices, lots, files, acknowledgements, portable
// terminal), libsrtw32.so (CCAM reference and rules) and libstsw32.so
// (complementary tarification). The service library binds each function by
// name with dlsym; any library exporting these names may be dropped into the
// folder of [Options] repdll.
//
// Every function returns a 16-bit code, 0 on success. Input groups go in as one
// BufferSSV zone (pointer + byte count; NULL and 0 for an empty zone) or as
// arrays of zones. Output comes back as a zone pointer and its byte count
// through out-arguments (or arrays of them); the zone is allocated by the
// SESAM-Vitale library, stays readable until the caller hands it back to the
// same library's *_LibererZoneMem, and is never freed by the caller itself.
// Texts are NUL-terminated 8-bit byte strings.
//
// For each function `F` the header also gives the pointer type `F_Fn`.

#include <stddef.h>

#if defined(__GNUC__)
#define SV_EXPORT __attribute__((visibility("default")))
#else
#define SV_EXPORT
#endif

#define SV_FONCTION(nom, arguments)                   \
  SV_EXPORT unsigned short nom arguments;             \
  typedef unsigned short(*nom##_Fn) arguments

#ifdef __cplusplus
extern "C" {
#endif

// Capacity of the output-zone arrays of the functions that answer several zones.
enum { SV_NB_ZONES_SORTIE_MAX = 30 };

// Sizes of the fixed text fields that the service library copies reader names
// and the CPS holder code into (plus one byte for the NUL).
enum { LONG_RESSOURCE = 9, LONG_CODEPORTEURPS = 13 };

// Codes that the callers give a meaning to.
enum {
  SV_ERR_FICHIER_TRACE_STS = 0xD201,      // STS trace file cannot be opened
  SV_SRT_DEJA_INITIALISE = 0xD600,        // second SRT initialisation
  SV_STS_DEJA_INITIALISE = 0xD670,        // second STS initialisation
  SV_FSE_NON_SECURISEE = 0xE310           // document produced unsecured (old reader)
};

// ===========================================================================
// libssvw32.so
SV_FONCTION(SSV_InitLIB2, (const char* cheminSesamIni));
SV_FONCTION(SSV_TermLIB, (void));
SV_FONCTION(SSV_LibererZoneMem, (void* zone));
SV_FONCTION(SSV_InitTrace, (const char* cheminFichier, const char* modeOuverture, unsigned short module,
                            unsigned char niveau));

// Cards and reader.
SV_FONCTION(SSV_LireCartePS, (const char* lecteurPS, const char* lecteurVitale, const char* codePorteur,
                              void** zoneSortie, size_t* tailleSortie));
SV_FONCTION(SSV_LireDroitsVitale, (const char* lecteurPS, const char* lecteurVitale, const char* codePorteur,
                                   const char* dateDuJour, void** zoneSortie, size_t* tailleSortie));
SV_FONCTION(SSV_LireConfig, (void** zoneSortie, size_t* tailleSortie));
// `buffer` receives the reader's date and time; the caller gives at least 15 bytes.
SV_FONCTION(SSV_LireDateLecteur, (const char* lecteur, char* buffer));
SV_FONCTION(SSV_MajDateLecteur, (const char* lecteur, const char* dateHeure));
SV_FONCTION(SSV_ChargerAppli, (const char* lecteur, unsigned short nbZonesEntree, const void* const* tZoneEntree,
                               const size_t* tTailleZoneEntree));

// Invoices, lots, files, acknowledgements.
SV_FONCTION(SSV_FormaterFactures, (const char* lecteurPS, const char* lecteurVitale, const char* codePorteur,
                                   char typeDocument, char modeSecurisation, const void* zoneEntree,
                                   size_t tailleEntree, void** zoneSortie, size_t* tailleSortie));
// `nbZonesSortie` holds the capacity (30) on entry and the number of zones returned on exit.
SV_FONCTION(SSV_FormaterLot, (const char* lecteurPS, const char* lecteurVitale, const char* codePorteur,
                              unsigned short nbZonesEntree, const void* const* tZoneEntree,
                              const size_t* tTailleZoneEntree, unsigned short* nbZonesSortie, void** tZoneSortie,
                              size_t* tTailleZoneSortie));
SV_FONCTION(SSV_FormaterFichier, (const void* zoneEntree, size_t tailleEntree, void** zoneSortie,
                                  size_t* tailleSortie));
SV_FONCTION(SSV_TraduireARL, (unsigned short nbZonesEntree, const void* const* tZoneEntree,
                              const size_t* tTailleZoneEntree, void** zoneSortie, size_t* tailleSortie));

// Portable terminal (TLA).
SV_FONCTION(SSV_IdentifierTLA, (const char* lecteur, const char* identification, void** zoneSortie,
                                size_t* tailleSortie));
SV_FONCTION(SSV_ChargerDonneesTLA, (const char* lecteur, unsigned short nbZonesEntree,
                                    const void* const* tZoneEntree, const size_t* tTailleZoneEntree));
SV_FONCTION(SSV_DechargerFSETLA, (const char* lecteurPS, const char* lecteurVitale, const char* codePorteur,
                                  const char* numeroFacturation, unsigned short* nbZonesSortie, void** tZoneSortie,
                                  size_t* tTailleZoneSortie));
SV_FONCTION(SSV_DechargerBeneficiaires, (const char* lecteurPS, const char* lecteurVitale, const char* codePorteur,
                                         const char* numeroFacturation, unsigned short* nbZonesSortie,
                                         void** tZoneSortie, size_t* tTailleZoneSortie));
SV_FONCTION(SSV_EffacerTLA, (const char* lecteurPS, const char* lecteurVitale, const char* codePorteur,
                             const char* numeroFacturation, const char* quoi));
SV_FONCTION(SSV_ChargerFacturesPdT, (const char* lecteur, const char* emetteur, unsigned short nbZonesEntree,
                                     const void* const* tZoneEntree, const size_t* tTailleZoneEntree,
                                     unsigned short* nbZonesSortie, void** tZoneSortie, size_t* tTailleZoneSortie));
SV_FONCTION(SSV_DechargerFacturesPdT, (const char* lecteurPS, const char* lecteurVitale, const char* codePorteur,
                                       const char* numeroFacturation, unsigned short nbZonesEntree,
                                       const void* const* tZoneEntree, const size_t* tTailleZoneEntree,
                                       unsigned short* nbZonesSortie, void** tZoneSortie,
                                       size_t* tTailleZoneSortie));
SV_FONCTION(SSV_TraduireFSE, (const void* zoneEntree, size_t tailleEntree, void** zoneSortie,
                              size_t* tailleSortie));
SV_FONCTION(SSV_SecuriserFacture, (const char* lecteurPS, const char* lecteurVitale, const char* codePorteur,
                                   short situation, const char* numeroFacturation, const void* zoneEntree,
                                   size_t tailleEntree, void** zoneSortie, size_t* tailleSortie));

// ===========================================================================
// libsrtw32.so
SV_FONCTION(SRT_InitLIB2, (const char* cheminSesamIni));
SV_FONCTION(SRT_TermLIB, (void));
SV_FONCTION(SRT_LibererZoneMem, (void* zone));
SV_FONCTION(SRT_InitTrace, (const char* cheminFichier, const char* modeOuverture, unsigned short module,
                            unsigned char niveau));
SV_FONCTION(SRT_LireVersion, (void** zoneSortie, size_t* tailleSortie));
SV_FONCTION(SRT_SauvegarderReferentiel, (const char* description));
SV_FONCTION(SRT_RechercherParMotCle, (const char* motCle, unsigned short option, void** zoneSortie,
                                      size_t* tailleSortie));
SV_FONCTION(SRT_RechercherParFiltre, (const char* filtre, void** zoneSortie, size_t* tailleSortie));
SV_FONCTION(SRT_ConsulterDonnee, (const char* identifiant, const char* date, const void* zoneEntree,
                                  size_t tailleEntree, void** zoneSortie, size_t* tailleSortie));
SV_FONCTION(SRT_ModifierDonnee, (const char* identifiant, const char* dateEffet, const void* zoneEntree,
                                 size_t tailleEntree));
SV_FONCTION(SRT_AnnulerModification, (const char* identifiant, const void* zoneEntree, size_t tailleEntree));
// `verdict` receives one character; "N" or "n" means the data are not valid.
SV_FONCTION(SRT_ControlerDonnees, (const char* controle, const char* date, const void* zoneEntree,
                                   size_t tailleEntree, char* verdict));
SV_FONCTION(SRT_AppliquerRegle, (const char* regle, const void* zoneEntree, size_t tailleEntree,
                                 void** zoneSortie, size_t* tailleSortie));
SV_FONCTION(SRT_ControleComplet, (const void* zoneEntree, size_t tailleEntree, void** zoneSortie,
                                  size_t* tailleSortie));

// ===========================================================================
// libstsw32.so
SV_FONCTION(STS_InitLIB2, (const char* cheminSesamIni));
SV_FONCTION(STS_TermLIB, (void));
SV_FONCTION(STS_LibererZoneMem, (void* zone));
SV_FONCTION(STS_InitTrace, (const char* cheminFichier, const char* modeOuverture, unsigned short module,
                            unsigned char niveau));
SV_FONCTION(STS_LireVersion, (void** zoneSortie, size_t* tailleSortie));
SV_FONCTION(STS_Assistance, (char motifAppel, unsigned short numeroActe, const void* zoneEntree,
                             size_t tailleEntree, void** zoneSortie, size_t* tailleSortie));
SV_FONCTION(STS_Tarification, (char motifAppel, const void* zoneEntree, size_t tailleEntree, void** zoneSortie,
                               size_t* tailleSortie));

#ifdef __cplusplus
}  // extern "C"
#endif

#undef SV_FONCTION
