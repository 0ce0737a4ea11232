// STS exports (complementary tarification) over STSW32.DLL: start and end of
// the library, version, the STS input zone, assistance and tarification.

#include <cstdint>

#include "frame/bibliotheque_sv.h"
#include "frame/contexte.h"
#include "frame/erreurs.h"
#include "frame/parametres.h"
#include "frame/structures.h"
#include "frame/zones.h"
#include "orvosv32.h"

using namespace orvosv;

namespace {

// Common end of the STS calls that return a zone. The groups are loaded first because the release
// gives the memory back to the library, and the release runs whatever the code says.
int32_t ChargerSortieSTS(uint16_t code, void* zone, size_t taille) {
  const int32_t resultat = ChargerStructuresSortie(code, zone, taille, true);
  LibererZoneSV(DllSTS, zone);
  return resultat;
}

// PRIVE_STS_AppelerFonctionSTS: assistance (with an act number) or tarification.
int32_t AppelerFonctionSTS(bool assistance, const char* motif, int32_t numeroActe) {
  // Nothing here drops the zone, unlike ORVOSV_TerminerFSE with its own, so assistance and
  // tarification can follow each other on the same groups.
  const DataBlocArray* zone = ContexteBibliotheque::Instance().GetZone(Zone::STS);
  if (!zone) return ErreurInterneSV(ORVOSV_ERR_ORDRE_APPEL);
  const Octets octets = zone->GetBuffer();
  // An empty zone is passed as a null pointer with size 0, not as a pointer to an empty buffer.
  // octets must live until f returns, as entree points into it.
  const void* entree = octets.empty() ? nullptr : octets.data();
  // Only the reason's first character is passed; an empty text gives NUL.
  const char raison = motif ? motif[0] : '\0';
  void* sortie = nullptr;
  size_t taille = 0;
  int32_t erreur = 0;
  if (assistance) {
    TracerZoneEntree(Ansi("Bloc en entrée de STS_Assistance").c_str(), "AffichageBlocsSTSAssistance", entree,
                     octets.size());
    auto f = LierSV<STS_Assistance_Fn>(DllSTS, "STS_Assistance", erreur);
    if (!f) return ErreurInterneSV(erreur);
    // The act number is cut to its low 16 bits: 65537 arrives as 1 and -1 as 65535.
    const uint16_t code =
        f(raison, static_cast<unsigned short>(numeroActe & 0xFFFF), entree, octets.size(), &sortie, &taille);
    return ChargerSortieSTS(code, sortie, taille);
  }
  TracerZoneEntree(Ansi("Bloc en entrée de STS_Tarification").c_str(), "AffichageBlocsSTSTarification", entree,
                   octets.size());
  auto f = LierSV<STS_Tarification_Fn>(DllSTS, "STS_Tarification", erreur);
  if (!f) return ErreurInterneSV(erreur);
  const uint16_t code = f(raison, entree, octets.size(), &sortie, &taille);
  return ChargerSortieSTS(code, sortie, taille);
}

}  // namespace

extern "C" {

// The code comes back unfiltered: the program accepts "already initialised".
int32_t ORVOSV_STS_InitLIB(void) try {
  int32_t erreur = 0;
  auto init = LierSV<STS_InitLIB2_Fn>(DllSTS, "STS_InitLIB2", erreur);
  // The binding error is returned raw as well, without the ErreurInterneSV that AppelerFonctionSTS
  // applies.
  if (!init) return erreur;
  // Taking c_str() inside the call keeps a temporary path alive until init returns; storing the
  // pointer first would not.
  return init(CheminSesamIni().c_str());
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_STS_InitLIB");
}

int32_t ORVOSV_STS_TermLIB(void) try {
  return TerminerBibliothequeSV(DllSTS, "STS_TermLIB");
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_STS_TermLIB");
}

int32_t ORVOSV_STS_LireVersion(void) try {
  // Needs no input zone. The macro gives STS_LireVersion_ or leaves the export when the binding
  // fails, before an output zone exists.
  ORVOSV_LIER_OU_RETOURNER(DllSTS, STS_LireVersion);
  void* sortie = nullptr;
  size_t taille = 0;
  const uint16_t code = STS_LireVersion_(&sortie, &taille);
  return ChargerSortieSTS(code, sortie, taille);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_STS_LireVersion");
}

int32_t ORVOSV_STS_CommencerZoneEntree(void) try {
  return CommencerZone(Zone::STS);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_STS_CommencerZoneEntree");
}

int32_t ORVOSV_STS_CompleterZoneEntree(const char* texte, int32_t longueur) try {
  return CompleterZone(Zone::STS, texte, longueur, "Bloc ajouté à la zone d'entrée STS");
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_STS_CompleterZoneEntree");
}

int32_t ORVOSV_STS_AfficherZoneEntree(void) try {
  const DataBlocArray* zone = ContexteBibliotheque::Instance().GetZone(Zone::STS);
  if (!zone) return ErreurInterneSV(ORVOSV_ERR_ORDRE_APPEL);
  const Octets octets = zone->GetBuffer();
  // Only traces the zone and leaves it as it is. The title is plain ASCII, so it needs no Ansi
  // conversion.
  TracerZoneEntree("ORVOSV_STS_AfficherZoneEntree", "AffichageBlocsDebug", octets.empty() ? nullptr : octets.data(),
                   octets.size());
  return 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_STS_AfficherZoneEntree");
}

int32_t ORVOSV_STS_Assistance(const char* motifAppel, int32_t numeroActe) try {
  return AppelerFonctionSTS(true, motifAppel, numeroActe);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_STS_Assistance");
}

int32_t ORVOSV_STS_Tarification(const char* motifAppel) try {
  // The act number is a filler: AppelerFonctionSTS reads it for assistance only.
  return AppelerFonctionSTS(false, motifAppel, 0);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_STS_Tarification");
}

}  // extern "C"
