#pragma once
// Public C interface of the service library liborvosv32.so.
//
// Every export is a plain C function exported by its undecorated name and
// returns a 32-bit signed integer: 0 or more is success or a value (a length,
// a group type, a version, a CRC); a SESAM-Vitale code comes back as its
// unsigned 16-bit value (0 to 65535, 0 = success); the library's own failures
// are the negative codes below; the mail families have codes of their own.
//
// Texts are NUL-terminated 8-bit byte strings (Windows-1252), never assumed
// UTF-8. Output buffers are allocated by the caller: `size` counts the
// characters that may be written, and a NUL may follow them, so the buffer
// holds size + 1 bytes. The library keeps no pointer to a caller's buffer and
// frees nothing the caller allocated.
//
// A group crosses as its BufferVB text: the type on six digits ("%06ld"),
// then "<#F>" + the field's bytes for each field, then a closing "<#F>". The
// text is always passed with its byte count, so fields may hold NUL bytes.
//
// The program loads the library by name and binds each export with dlsym;
// `decltype(&ORVOSV_RecupStruct)` gives the pointer type of an export.

#include <stdint.h>

#if defined(__GNUC__)
#define ORVOSV_API __attribute__((visibility("default")))
#else
#define ORVOSV_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// ---------------------------------------------------------------------------
// Result codes of the library itself.
enum {
  ORVOSV_OK = 0,
  ORVOSV_ERR_TAILLE = -1,              // a size or length argument is not acceptable; a file shorter than announced
  ORVOSV_ERR_BUFFER_TROP_PETIT = -2,   // output buffer too small; file CRC does not match
  ORVOSV_ERR_FICHIER = -3,             // file cannot be opened or read
  ORVOSV_ERR_STRUCTURE_ABSENTE = -4,   // no output group at that index
  ORVOSV_ERR_ORDRE_APPEL = -5,         // no input zone (or current group) was started
  ORVOSV_ERR_TYPE_STRUCTURE = -6,      // group type not accepted (0, or outside the lot family's list)
  ORVOSV_ERR_TEXTE_STRUCTURE = -7,     // group text NULL or shorter than 10 characters; malformed group bytes
  ORVOSV_ERR_ZONES_MULTIPLES = -8,     // several output zones where one was expected
  ORVOSV_ERR_ZLIB_CHARGEMENT = -9,     // compression library errors
  ORVOSV_ERR_ZLIB_COMPRESSION = -10,
  ORVOSV_ERR_ZLIB_DECOMPRESSION = -11,
  // A SESAM-Vitale library (libssvw32.so, libsrtw32.so, libstsw32.so) cannot be
  // loaded from the folder of [Options] repdll: nothing was called.
  ORVOSV_ERR_BIBLIOTHEQUE_SV_ABSENTE = -90,
  // The SESAM-Vitale library was loaded but does not export the function: nothing was called.
  ORVOSV_ERR_FONCTION_SV_ABSENTE = -91,
  // The export met an unexpected failure inside the library (memory exhausted,
  // a file-system or other run-time error): it stopped and changed nothing more.
  ORVOSV_ERR_INTERNE = -92,
  ORVOSV_SRT_DONNEES_NON_VALIDES = -99,  // SRT control ran without error and judged the data not valid
  ORVOSV_FONCTION_OBSOLETE = 99999       // obsolete export
};

enum { ORVOSV_VERSION = 33350 };

// ---------------------------------------------------------------------------
// Frame: version, start and end of the SSV library, output groups.
ORVOSV_API int32_t ORVOSV_VersionNumber(void);
ORVOSV_API int32_t ORVOSV_VersionString(char* buffer, int32_t size);
ORVOSV_API int32_t ORVOSV_InitLIB(void);
ORVOSV_API int32_t ORVOSV_TermLIB(void);
ORVOSV_API int32_t ORVOSV_RecupStruct(int32_t index, char* buffer, int32_t size);

// ---------------------------------------------------------------------------
// Cards and reader. Reader names at most 9 characters, holder code at most 13 (or NULL).
ORVOSV_API int32_t ORVOSV_LireCartePS(const char* lecteurCPS, const char* lecteurVitale, const char* codePorteur);
ORVOSV_API int32_t ORVOSV_LireCarteVITALE(const char* lecteurVitale, const char* dateDuJour,
                                          const char* datePrescription);  // obsolete: 99999
ORVOSV_API int32_t ORVOSV_LireDroitsVitale(const char* lecteurCPS, const char* lecteurVitale,
                                           const char* codePorteur, const char* dateDuJour);
ORVOSV_API int32_t ORVOSV_LireConfiguration(void);
ORVOSV_API int32_t ORVOSV_LireDateLecteur(const char* lecteur, char* buffer, int32_t size);
ORVOSV_API int32_t ORVOSV_MajDateLecteur(const char* lecteur, const char* dateHeure, int32_t longueur);
ORVOSV_API int32_t ORVOSV_ChargerLecteur(const char* argument1, const char* argument2);  // obsolete: 99999
ORVOSV_API int32_t ORVOSV_ChargerApplication(const char* lecteur, const char* controle, const char* nomAppli,
                                             const char* cheminFichier);
ORVOSV_API int32_t ORVOSV_TestPresenceCPS(const char* lecteur);

// ---------------------------------------------------------------------------
// Invoices (FSE), lots, files and acknowledgements (ARL).
ORVOSV_API int32_t ORVOSV_CommencerFSE(void);
ORVOSV_API int32_t ORVOSV_CompleterFSE(const char* texte, int32_t longueur);
ORVOSV_API int32_t ORVOSV_TerminerFSE(const char* lecteurCPS, const char* lecteurVitale, const char* codePorteur,
                                      int32_t typeDocument, int32_t modeSecurisation);
ORVOSV_API int32_t ORVOSV_CommencerLot(void);
ORVOSV_API int32_t ORVOSV_CompleterLot(const char* texte, int32_t longueur);
ORVOSV_API int32_t ORVOSV_TerminerLot(const char* lecteurCPS, const char* lecteurVitale, const char* codePorteur);
ORVOSV_API int32_t ORVOSV_FormaterFichier(const char* texte1, int32_t longueur1, const char* texte2,
                                          int32_t longueur2, const char* texte3, int32_t longueur3);
ORVOSV_API int32_t ORVOSV_TraduireARL(const char* texte, int32_t longueur);

// ---------------------------------------------------------------------------
// File CRC (header, fixed records, 2-byte CRC-16/XMODEM trailer).
ORVOSV_API int32_t ORVOSV_VerifCRCFichier(const char* cheminFichier);
ORVOSV_API int32_t ORVOSV_CalculCRCFichier(const char* cheminFichier);

// ---------------------------------------------------------------------------
// API traces of the SESAM-Vitale libraries.
ORVOSV_API int32_t ORVOSV_ActiverTrace(void);

// ---------------------------------------------------------------------------
// The host program's boxes (not one of the SESAM-Vitale exports): once set,
// every box of the library goes to `boite` (question 0: a warning with OK;
// 1: Yes and No, No by default, 1 returned for Yes), titles and texts in
// Windows-1252. Boxes raised while the library loads under a windowed host
// wait for it and are given then. NULL gives the library's own boxes back.
typedef int32_t (*ORVOSV_Boite_Fn)(const char* titre, const char* texte, int32_t question, void* donnees);
ORVOSV_API void ORVOSV_DefinirBoites(ORVOSV_Boite_Fn boite, void* donnees);

// ---------------------------------------------------------------------------
// The Message-ID (with its angle brackets) of the last lot message a mail
// server accepted, whatever the transport (Internet, Wanadoo, RSS), copied
// with its NUL into `tampon`; its length, 0 when the last sending failed or
// none was made, -1 when `tampon` is missing or too small. Not one of the
// SESAM-Vitale exports: a delivery report is matched on it.
ORVOSV_API int32_t ORVOSV_IdentifiantMessageEnvoye(char* tampon, int32_t taille);

// ---------------------------------------------------------------------------
// Self tests.
ORVOSV_API int32_t ORVOSV_TestDataBloc(void);
ORVOSV_API int32_t ORVOSV_TestFse(void);
ORVOSV_API int32_t ORVOSV_TestLot(void);
ORVOSV_API int32_t ORVOSV_Test(int32_t ignore);

// ---------------------------------------------------------------------------
// Current group (DATABLOC): build or load one group, take it out as bytes or text.
ORVOSV_API int32_t ORVOSV_DATABLOC_Creer(int32_t type);
ORVOSV_API int32_t ORVOSV_DATABLOC_AjouterChamp(const char* texte);
ORVOSV_API int32_t ORVOSV_DATABLOC_AjouterChampBinaire(const char* octets, int32_t lLongChamp);
ORVOSV_API int32_t ORVOSV_DATABLOC_RecupererBufferSSV(char* buffer, int32_t size);
ORVOSV_API int32_t ORVOSV_DATABLOC_RecupererBufferVB(char* buffer, int32_t size);
ORVOSV_API int32_t ORVOSV_DATABLOC_ChargerBufferSSV(const char* octets);

// ---------------------------------------------------------------------------
// SRT: CCAM reference and rules.
ORVOSV_API int32_t ORVOSV_SRT_InitLIB(int32_t mode);  // 2 = second configuration (Sesamini2)
ORVOSV_API int32_t ORVOSV_SRT_TermLIB(void);
ORVOSV_API int32_t ORVOSV_SRT_LireVersion(void);
ORVOSV_API int32_t ORVOSV_SRT_SauvegarderReferentiel(const char* description);
ORVOSV_API int32_t ORVOSV_SRT_RechercherParMotCle(const char* motCle, int32_t option);
ORVOSV_API int32_t ORVOSV_SRT_RechercherParFiltre(const char* filtre);
ORVOSV_API int32_t ORVOSV_SRT_CommencerZoneEntree(void);
ORVOSV_API int32_t ORVOSV_SRT_AfficherZoneEntree(void);
ORVOSV_API int32_t ORVOSV_SRT_CompleterZoneEntree(const char* texte, int32_t longueur);
ORVOSV_API int32_t ORVOSV_SRT_ConsulterDonnee(const char* identifiant, const char* date);
ORVOSV_API int32_t ORVOSV_SRT_ModifierDonnee(const char* identifiant, const char* dateEffet);
ORVOSV_API int32_t ORVOSV_SRT_AnnulerModification(const char* identifiant);
ORVOSV_API int32_t ORVOSV_SRT_ControlerDonnees(const char* controle, const char* date);
ORVOSV_API int32_t ORVOSV_SRT_AppliquerRegle(const char* regle);
ORVOSV_API int32_t ORVOSV_SRT_ControleComplet(void);

// ---------------------------------------------------------------------------
// STS: complementary tarification.
ORVOSV_API int32_t ORVOSV_STS_InitLIB(void);
ORVOSV_API int32_t ORVOSV_STS_TermLIB(void);
ORVOSV_API int32_t ORVOSV_STS_LireVersion(void);
ORVOSV_API int32_t ORVOSV_STS_CommencerZoneEntree(void);
ORVOSV_API int32_t ORVOSV_STS_AfficherZoneEntree(void);
ORVOSV_API int32_t ORVOSV_STS_CompleterZoneEntree(const char* texte, int32_t longueur);
ORVOSV_API int32_t ORVOSV_STS_Assistance(const char* motifAppel, int32_t numeroActe);
ORVOSV_API int32_t ORVOSV_STS_Tarification(const char* motifAppel);

// ---------------------------------------------------------------------------
// TLA: portable reader terminal.
ORVOSV_API int32_t ORVOSV_TLA_IdentifierTLA(const char* lecteur, const char* identification);
ORVOSV_API int32_t ORVOSV_TLA_ChargerDonneesTLA(const char* lecteur);
ORVOSV_API int32_t ORVOSV_TLA_DechargerFseTLA(const char* lecteurCPS, const char* lecteurVitale,
                                              const char* codePorteur, const char* numeroFacturation);
ORVOSV_API int32_t ORVOSV_TLA_DechargerBeneficiaires(const char* lecteurCPS, const char* lecteurVitale,
                                                     const char* codePorteur, const char* numeroFacturation);
ORVOSV_API int32_t ORVOSV_TLA_CommencerZoneEntree(void);
ORVOSV_API int32_t ORVOSV_TLA_CompleterZoneEntree(const char* texte, int32_t longueur);
ORVOSV_API int32_t ORVOSV_TLA_EffacerTLA(const char* lecteurCPS, const char* lecteurVitale, const char* codePorteur,
                                         const char* numeroFacturation, const char* quoi);
ORVOSV_API int32_t ORVOSV_TLA_ChargerFacturesPdT(const char* lecteur, const char* emetteur);
ORVOSV_API int32_t ORVOSV_TLA_DechargerFacturesPdT(const char* lecteurCPS, const char* lecteurVitale,
                                                   const char* codePorteur, const char* numeroFacturation);
ORVOSV_API int32_t ORVOSV_TLA_TraduireFSE(void);
ORVOSV_API int32_t ORVOSV_TLA_SecuriserFacture(const char* lecteurCPS, const char* lecteurVitale,
                                               const char* codePorteur, const char* situation,
                                               const char* numeroFacturation);

// ---------------------------------------------------------------------------
// Internet mail (SMTP and POP3).
ORVOSV_API int32_t ORVOSV_INTERNETinit(void);
ORVOSV_API int32_t ORVOSV_INTERNETloginSMTP(const char* compte);
ORVOSV_API int32_t ORVOSV_INTERNETloginPOP(const char* compte);
ORVOSV_API int32_t ORVOSV_INTERNETsend(const char* compte, const char* destinataire, const char* identifiant,
                                       const char* description, const char* fichierLot);
ORVOSV_API int32_t ORVOSV_INTERNETreceive(const char* dossierIn, const char* dossierErr, const char* sujet);
ORVOSV_API int32_t ORVOSV_INTERNETlogoutSMTP(void);
ORVOSV_API int32_t ORVOSV_INTERNETlogoutPOP(void);
ORVOSV_API int32_t ORVOSV_INTERNETclose(void);

// ---------------------------------------------------------------------------
// ISP health mail.
ORVOSV_API int32_t ORVOSV_WANADOOinit(void);
ORVOSV_API int32_t ORVOSV_WANADOOlogin(const char* identifiant);
ORVOSV_API int32_t ORVOSV_WANADOOsend(const char* compte, const char* destinataire, const char* sujet,
                                      const char* description, const char* fichierLot);
ORVOSV_API int32_t ORVOSV_WANADOOreceive(const char* dossierIn, const char* dossierErr, const char* sujet);
ORVOSV_API int32_t ORVOSV_WANADOOlogout(void);
ORVOSV_API int32_t ORVOSV_WANADOOclose(void);

// ---------------------------------------------------------------------------
// Health-network mail (RSS).
ORVOSV_API int32_t ORVOSV_RSSinit(void);
ORVOSV_API int32_t ORVOSV_RSSlogin(const char* compte);
ORVOSV_API int32_t ORVOSV_RSSsend(const char* emetteur, const char* destinataire, const char* sujet,
                                  const char* description, const char* fichierLot);
ORVOSV_API int32_t ORVOSV_RSSreceive(const char* dossierIn, const char* dossierErr, const char* sujet);
ORVOSV_API int32_t ORVOSV_RSSlogout(void);
ORVOSV_API int32_t ORVOSV_RSSclose(void);
ORVOSV_API int32_t ORVOSV_RSSVersionString(char* buffer, int32_t size);

// ---------------------------------------------------------------------------
// Lot-file compression (one-entry zip archives).
ORVOSV_API int32_t ORVOSV_ZLIB_Compresser_ZIP(const char* cheminSource, const char* cheminZip);
ORVOSV_API int32_t ORVOSV_ZLIB_Decompresser_ZIP(const char* cheminZip, const char* cheminDestination);

#ifdef __cplusplus
}  // extern "C"
#endif
