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

// Result codes of the SESAM-Vitale libraries, each defined here once: the
// service library, the stand-ins and the program use these names.
enum {
  // libssvw32.so: cards and reader.
  SV_CPS_ABSENTE = 0xF001,
  SV_CPS_BLOQUEE = 0xF002,
  SV_CODE_PORTEUR_FAUX = 0xF003,          // wrong PIN
  SV_CPS_NON_VALIDE = 0xF004,
  SV_CPS_RETIREE = 0xF005,
  SV_CPS_INACCESSIBLE = 0xF007,
  SV_VITALE_ABSENTE = 0xF011,
  SV_VITALE_DEFAUT = 0xF014,
  SV_DATE_EXONERATION_ASSURE = 0xF017,
  SV_DATE_EXONERATION_BENEFICIAIRE = 0xF018,
  SV_CPS_NE_CORRESPOND_PAS = 0xF024,
  SV_SITUATION_ABSENTE = 0xF025,
  SV_CARTES_INCOMPATIBLES = 0xF026,       // a test card with a real one
  SV_DELAI_CODE_PORTEUR = 0xF031,         // PIN entry timed out
  SV_ENTETE_TLA_ABSENTE = 0xF052,
  SV_DONNEES_TLA_INCORRECTES = 0xF053,
  SV_PAS_UN_TLA = 0xF081,
  SV_DATE_OU_GROUPE_51 = 0xF088,
  SV_MESSAGE_INCOHERENT = 0xF0FF,
  SV_RESSOURCE_INCONNUE = 0xF101,
  // libssvw32.so: library and zones.
  SV_SSV_NON_INITIALISEE = 0xF600,
  SV_SSV_ZONE_NON_ALLOUEE = 0xF800,
  SV_SSV_PARAMETRE_INCORRECT = 0xF802,
  SV_BLOC_SANS_CHAMP = 0xF810,
  SV_PREMIER_GROUPE_INVALIDE = 0xF901,
  // libssvw32.so: invoices, lots, acknowledgements.
  SV_LOT_SANS_FACTURE = 0xFB01,
  SV_LOT_FACTURE_AUTRE_NATURE = 0xFB02,
  SV_LOT_FACTURE_ILLISIBLE = 0xFB03,
  SV_PAS_D_ARL = 0xFD00,
  SV_FSE_NON_SECURISEE = 0xE310,          // document produced unsecured (old reader)
  // libsrtw32.so.
  SV_SRT_ACTE_INCONNU = 0x9001,
  SV_SRT_DONNEE_ABSENTE = 0xD002,
  SV_SRT_PAS_DE_VALEUR_A_LA_DATE = 0xD003,
  SV_SRT_PAS_DE_VALEUR_POUR_LA_CAISSE = 0xD006,
  SV_SRT_GROUPE_ENTREE_INCORRECT = 0xD010,
  SV_SRT_MODIFICATION_REFUSEE = 0xD020,
  SV_SRT_RIEN_A_ANNULER = 0xD021,
  SV_SRT_SAUVEGARDE_IMPOSSIBLE = 0xD030,
  SV_SRT_REGLE_NON_APPLICABLE = 0xD100,
  SV_SRT_ASSOCIATION_SANS_CODE = 0xD101,
  SV_SRT_GROUPE_3430_INCOHERENT = 0xD115,
  SV_SRT_CONTROLE_AVEC_ERREURS = 0xD121,
  SV_SRT_CONTROLE_ERREURS_FORCABLES = 0xD122,
  SV_SRT_DEJA_INITIALISE = 0xD600,        // second SRT initialisation
  SV_SRT_NON_INITIALISEE = 0xD601,
  SV_SRT_PARAMETRE_INCORRECT = 0xD602,
  SV_SRT_ZONE_NON_ALLOUEE = 0xD603,
  SV_SRT_MODIFICATIONS_INCOMPATIBLES = 0xD621,
  SV_SRT_REFERENTIEL_ILLISIBLE = 0xDF00,
  // libstsw32.so.
  SV_ERR_FICHIER_TRACE_STS = 0xD201,      // STS trace file cannot be opened
  SV_STS_DEJA_INITIALISE = 0xD670,        // second STS initialisation
  SV_STS_NON_INITIALISEE = 0xD671,
  SV_STS_PARAMETRE_INCORRECT = 0xD672,
  SV_STS_ZONE_NON_ALLOUEE = 0xD673,
  SV_STS_CONTRATS_ILLISIBLES = 0xD674
};

// The warnings of a Vitale rights reading: the card was read and its groups
// come with the code.
static const unsigned short SV_AVERTISSEMENTS_VITALE[] = {
    SV_CPS_ABSENTE,          SV_CPS_BLOQUEE,      SV_CODE_PORTEUR_FAUX,       SV_CPS_NON_VALIDE,
    SV_CPS_RETIREE,          SV_CPS_INACCESSIBLE, SV_DATE_EXONERATION_ASSURE, SV_DATE_EXONERATION_BENEFICIAIRE,
    SV_CARTES_INCOMPATIBLES, SV_DELAI_CODE_PORTEUR};

static inline int SV_EstAvertissementVitale(unsigned short code) {
  for (size_t i = 0; i < sizeof SV_AVERTISSEMENTS_VITALE / sizeof SV_AVERTISSEMENTS_VITALE[0]; ++i)
    if (SV_AVERTISSEMENTS_VITALE[i] == code) return 1;
  return 0;
}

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
