// TLA exports (portable reader terminal) over SSVW32.DLL: identification, data
// and invoice exchanges with the terminal, the TLA input zone, translation and
// securing of a terminal's invoice.

#include <cstdint>
#include <string>

#include "frame/bibliotheque_sv.h"
#include "frame/contexte.h"
#include "frame/erreurs.h"
#include "frame/parametres.h"
#include "frame/structures.h"
#include "frame/zones.h"
#include "orvosv32.h"
#include "platform/messagebox.h"
#include "ssv/textes_fixes.h"

using namespace orvosv;

namespace {

// The TLA zone as one BufferSSV zone, traced under `titre` when [Options]
// AffichageBlocsTLA is not 0. Null when no zone was started.
const DataBlocArray* ZoneTLA(Octets& octets, const char* titre) {
  // The result serves callers as a yes or no; the bytes to send are in octets, which belongs to
  // the caller and must outlive the library call, since the zone pointers given to the library
  // point into it.
  const DataBlocArray* zone = ContexteBibliotheque::Instance().GetZone(Zone::TLA);
  if (!zone) return nullptr;
  octets = zone->GetBuffer();
  TracerZoneEntree(Ansi(titre).c_str(), "AffichageBlocsTLA", octets.empty() ? nullptr : octets.data(), octets.size());
  return zone;
}

// The output of the operations that answer several zones: on success their
// groups in zone order (a null zone skipped), else an empty list; every zone
// handed back. A count beyond the 30 slots handed over is never trusted.
int32_t ChargerZonesSortie(uint16_t code, unsigned short nbZones, void** zones, const size_t* tailles) {
  // Called for its handling of the status; its return value is dropped, and the result starts from
  // the raw code below.
  ErreurBibliothequeSV(code);
  const unsigned short n =
      nbZones > SV_NB_ZONES_SORTIE_MAX ? static_cast<unsigned short>(SV_NB_ZONES_SORTIE_MAX) : nbZones;
  ViderStructuresSortie();
  int32_t resultat = code;
  // A zone that cannot be added does not stop the loop. If the second of three fails, the third is
  // still tried, the groups already added stay in the list and the result is the ErreurInterneSV
  // value.
  if (code == 0)
    for (unsigned short i = 0; i < n; ++i)
      if (zones[i] && !AjouterZoneSortie(zones[i], tailles[i])) resultat = ErreurInterneSV(ORVOSV_ERR_TEXTE_STRUCTURE);
  // Runs after a failed code too, and for null slots; it must follow the loop above, which still
  // reads the zones.
  for (unsigned short i = 0; i < n; ++i) LibererZoneSV(DllSSV, zones[i]);
  return resultat;
}

// PRIVE_TLA_Dechargement: kind 1 SSV_DechargerFSETLA, kind 2 SSV_DechargerBeneficiaires.
int32_t Dechargement(int genre, const char* lecteurCPS, const char* lecteurVitale, const char* codePorteur,
                     const char* numeroFacturation) {
  // These copies live until the function returns, so f can use their pointers; the holder code is
  // wiped on each return, failed bindings included.
  const NomLecteur ps(lecteurCPS, "pLecteurCPS != NULL", "strlen(pLecteurCPS) <= LONG_RESSOURCE");
  const NomLecteur vitale(lecteurVitale, "pLecteurVitale != NULL", "strlen(pLecteurVitale) <= LONG_RESSOURCE");
  const CodePorteur code(codePorteur);
  // Capacity on entry, number of zones on return; ChargerZonesSortie limits it before using it as
  // a loop bound.
  unsigned short nb = SV_NB_ZONES_SORTIE_MAX;
  void* zones[SV_NB_ZONES_SORTIE_MAX] = {};
  size_t tailles[SV_NB_ZONES_SORTIE_MAX] = {};
  int32_t erreur = 0;
  uint16_t r = 0;
  // A kind other than 1 takes the second branch. Both functions get the same arguments, and
  // numeroFacturation goes through as received, null included.
  if (genre == 1) {
    auto f = LierSV<SSV_DechargerFSETLA_Fn>(DllSSV, "SSV_DechargerFSETLA", erreur);
    if (!f) return ErreurInterneSV(erreur);
    r = f(ps.c_str(), vitale.c_str(), code.ptr(), numeroFacturation, &nb, zones, tailles);
  } else {
    auto f = LierSV<SSV_DechargerBeneficiaires_Fn>(DllSSV, "SSV_DechargerBeneficiaires", erreur);
    if (!f) return ErreurInterneSV(erreur);
    r = f(ps.c_str(), vitale.c_str(), code.ptr(), numeroFacturation, &nb, zones, tailles);
  }
  return ChargerZonesSortie(r, nb, zones, tailles);
}

// PRIVE_TLA_ChargementDechargementPdT: kind 3 SSV_ChargerFacturesPdT, kind 4 SSV_DechargerFacturesPdT.
int32_t ChargementDechargementPdT(int genre, const char* lecteur, const char* emetteur, const char* lecteurCPS,
                                  const char* lecteurVitale, const char* codePorteur, const char* numeroFacturation) {
  Octets octets;
  // Tested first: without a zone the call ends before a name is checked or a binding tried.
  if (!ZoneTLA(octets, "Bloc en entrée de TLA_ChargementDechargementPdT"))
    return ErreurInterneSV(ORVOSV_ERR_ORDRE_APPEL);
  // One input zone, sent as arrays of one entry. An empty zone gives a null pointer with size 0.
  const void* zonesEntree[1] = {octets.empty() ? nullptr : octets.data()};
  const size_t taillesEntree[1] = {octets.size()};
  unsigned short nb = SV_NB_ZONES_SORTIE_MAX;
  void* zones[SV_NB_ZONES_SORTIE_MAX] = {};
  size_t tailles[SV_NB_ZONES_SORTIE_MAX] = {};
  int32_t erreur = 0;
  uint16_t r = 0;
  // Each branch builds only the names it uses. The exports pass null for the other kind's
  // arguments, and a NomLecteur made from one of those would raise a diagnostic report for
  // nothing.
  if (genre == 3) {
    const NomLecteur l(lecteur, "pLecteur != NULL", "strlen(pLecteur) <= LONG_RESSOURCE");
    auto f = LierSV<SSV_ChargerFacturesPdT_Fn>(DllSSV, "SSV_ChargerFacturesPdT", erreur);
    if (!f) return ErreurInterneSV(erreur);
    // Only lecteur goes through a fixed-size copy; emetteur is the caller's own pointer, null
    // included.
    r = f(l.c_str(), emetteur, 1, zonesEntree, taillesEntree, &nb, zones, tailles);
  } else {
    const NomLecteur ps(lecteurCPS, "pLecteurCPS != NULL", "strlen(pLecteurCPS) <= LONG_RESSOURCE");
    const NomLecteur vitale(lecteurVitale, "pLecteurVitale != NULL", "strlen(pLecteurVitale) <= LONG_RESSOURCE");
    // Scoped to this branch, so the copy of the holder code is wiped before ChargerZonesSortie
    // runs. f must therefore be called inside the same block.
    const CodePorteur code(codePorteur);
    auto f = LierSV<SSV_DechargerFacturesPdT_Fn>(DllSSV, "SSV_DechargerFacturesPdT", erreur);
    if (!f) return ErreurInterneSV(erreur);
    r = f(ps.c_str(), vitale.c_str(), code.ptr(), numeroFacturation, 1, zonesEntree, taillesEntree, &nb, zones,
          tailles);
  }
  return ChargerZonesSortie(r, nb, zones, tailles);
}

// Single-zone counterpart of ChargerZonesSortie. The load comes before the release: after
// LibererZoneSV the zone's memory must not be read.
int32_t ChargerSortieSSV(uint16_t code, void* zone, size_t taille) {
  const int32_t resultat = ChargerStructuresSortie(code, zone, taille, true);
  LibererZoneSV(DllSSV, zone);
  return resultat;
}

}  // namespace

extern "C" {

int32_t ORVOSV_TLA_IdentifierTLA(const char* lecteur, const char* identification) try {
  // The option counts as 0, no box, when it is not set. The literal is split after \xE9 because a
  // hex escape takes in all hex digits that follow, and the next letter, e, is one. A std::string
  // cannot be built from a null, hence the empty text.
  if (LireOption("AffichageBlocsIdentifierTLA", 0) != 0)
    platform::AfficherBoite(ContexteBibliotheque::NomApplication, "Valeur en entr\xE9" "e de IdentifierTLA : " +
                                                std::string(identification ? identification : ""));
  const NomLecteur l(lecteur, "pLecteur != NULL", "strlen(pLecteur) <= LONG_RESSOURCE");
  ORVOSV_LIER_OU_RETOURNER(DllSSV, SSV_IdentifierTLA);
  void* sortie = nullptr;
  size_t taille = 0;
  // The library gets the caller's pointer itself, so a null identification stays null here though
  // the box shows it as empty.
  const uint16_t code = SSV_IdentifierTLA_(l.c_str(), identification, &sortie, &taille);
  return ChargerSortieSSV(code, sortie, taille);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TLA_IdentifierTLA");
}

int32_t ORVOSV_TLA_ChargerDonneesTLA(const char* lecteur) try {
  Octets octets;
  if (!ZoneTLA(octets, "Bloc en entrée de TLA_ChargerDonneesTLA")) return ErreurInterneSV(ORVOSV_ERR_ORDRE_APPEL);
  const NomLecteur l(lecteur, "pLecteur != NULL", "strlen(pLecteur) <= LONG_RESSOURCE");
  ORVOSV_LIER_OU_RETOURNER(DllSSV, SSV_ChargerDonneesTLA);
  const void* zones[1] = {octets.empty() ? nullptr : octets.data()};
  const size_t tailles[1] = {octets.size()};
  // This operation returns no zone: its status is the whole result and nothing has to be released.
  return ErreurBibliothequeSV(SSV_ChargerDonneesTLA_(l.c_str(), 1, zones, tailles));
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TLA_ChargerDonneesTLA");
}

int32_t ORVOSV_TLA_DechargerFseTLA(const char* lecteurCPS, const char* lecteurVitale, const char* codePorteur,
                                   const char* numeroFacturation) try {
  return Dechargement(1, lecteurCPS, lecteurVitale, codePorteur, numeroFacturation);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TLA_DechargerFseTLA");
}

int32_t ORVOSV_TLA_DechargerBeneficiaires(const char* lecteurCPS, const char* lecteurVitale,
                                          const char* codePorteur, const char* numeroFacturation) try {
  return Dechargement(2, lecteurCPS, lecteurVitale, codePorteur, numeroFacturation);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TLA_DechargerBeneficiaires");
}

int32_t ORVOSV_TLA_CommencerZoneEntree(void) try {
  return CommencerZone(Zone::TLA);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TLA_CommencerZoneEntree");
}

int32_t ORVOSV_TLA_CompleterZoneEntree(const char* texte, int32_t longueur) try {
  return CompleterZone(Zone::TLA, texte, longueur, "Bloc ajouté à la zone d'entrée TLA");
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TLA_CompleterZoneEntree");
}

int32_t ORVOSV_TLA_EffacerTLA(const char* lecteurCPS, const char* lecteurVitale, const char* codePorteur,
                              const char* numeroFacturation, const char* quoi) try {
  const NomLecteur ps(lecteurCPS, "pLecteurCPS != NULL", "strlen(pLecteurCPS) <= LONG_RESSOURCE");
  const NomLecteur vitale(lecteurVitale, "pLecteurVitale != NULL", "strlen(pLecteurVitale) <= LONG_RESSOURCE");
  const CodePorteur code(codePorteur);
  // Works without the input zone. numeroFacturation and quoi are passed as received; just the
  // reader names and the holder code are copied.
  ORVOSV_LIER_OU_RETOURNER(DllSSV, SSV_EffacerTLA);
  return ErreurBibliothequeSV(SSV_EffacerTLA_(ps.c_str(), vitale.c_str(), code.ptr(), numeroFacturation, quoi));
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TLA_EffacerTLA");
}

int32_t ORVOSV_TLA_ChargerFacturesPdT(const char* lecteur, const char* emetteur) try {
  // The four nulls belong to kind 4 and are not read for kind 3.
  return ChargementDechargementPdT(3, lecteur, emetteur, nullptr, nullptr, nullptr, nullptr);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TLA_ChargerFacturesPdT");
}

int32_t ORVOSV_TLA_DechargerFacturesPdT(const char* lecteurCPS, const char* lecteurVitale, const char* codePorteur,
                                        const char* numeroFacturation) try {
  // lecteur and emetteur are null here, as the kind 4 branch does not read them.
  return ChargementDechargementPdT(4, nullptr, nullptr, lecteurCPS, lecteurVitale, codePorteur, numeroFacturation);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TLA_DechargerFacturesPdT");
}

int32_t ORVOSV_TLA_TraduireFSE(void) try {
  Octets octets;
  if (!ZoneTLA(octets, "Bloc en entrée de ORVOSV_TLA_TraduireFSE")) return ErreurInterneSV(ORVOSV_ERR_ORDRE_APPEL);
  ORVOSV_LIER_OU_RETOURNER(DllSSV, SSV_TraduireFSE);
  void* sortie = nullptr;
  size_t taille = 0;
  // This function takes the zone as a pointer and a size, not as arrays with a count as
  // SSV_ChargerDonneesTLA does.
  const uint16_t code = SSV_TraduireFSE_(octets.empty() ? nullptr : octets.data(), octets.size(), &sortie, &taille);
  return ChargerSortieSSV(code, sortie, taille);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TLA_TraduireFSE");
}

int32_t ORVOSV_TLA_SecuriserFacture(const char* lecteurCPS, const char* lecteurVitale, const char* codePorteur,
                                    const char* situation, const char* numeroFacturation) try {
  Octets octets;
  // Nothing in this export or in ORVOSV_TLA_TraduireFSE drops the zone, so the same groups can be
  // translated and then secured without being entered again.
  if (!ZoneTLA(octets, "Bloc en entrée de ORVOSV_TLA_SecuriserFacture"))
    return ErreurInterneSV(ORVOSV_ERR_ORDRE_APPEL);
  const NomLecteur ps(lecteurCPS, "pLecteurCPS != NULL", "strlen(pLecteurCPS) <= LONG_RESSOURCE");
  const NomLecteur vitale(lecteurVitale, "pLecteurVitale != NULL", "strlen(pLecteurVitale) <= LONG_RESSOURCE");
  const CodePorteur code(codePorteur);
  // The situation number is the first character's code, taken as signed.
  const short numeroSituation = situation ? static_cast<short>(static_cast<signed char>(situation[0])) : 0;
  ORVOSV_LIER_OU_RETOURNER(DllSSV, SSV_SecuriserFacture);
  void* sortie = nullptr;
  size_t taille = 0;
  // For the situation text "1", numeroSituation is 49, the character's code and not the number 1;
  // a null text gives 0, as does an empty one.
  const uint16_t r = SSV_SecuriserFacture_(ps.c_str(), vitale.c_str(), code.ptr(), numeroSituation, numeroFacturation,
                                           octets.empty() ? nullptr : octets.data(), octets.size(), &sortie, &taille);
  return ChargerSortieSSV(r, sortie, taille);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_TLA_SecuriserFacture");
}

}  // extern "C"
