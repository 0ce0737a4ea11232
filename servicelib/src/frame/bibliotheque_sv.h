#pragma once
// Binding the SESAM-Vitale libraries by name at every call. "SSVW32.DLL"
// becomes libssvw32.so in the folder of [Options] repdll (read at every call;
// empty: the bare name and the loader's search order). A path is loaded at
// its first binding that finds its function and stays loaded: later bindings
// of the same path take the same load.

#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/erreurs.h"
#include "sesamvitale.h"

namespace orvosv {

inline constexpr const char* DllSSV = "SSVW32.DLL";
inline constexpr const char* DllSRT = "SRTW32.DLL";
inline constexpr const char* DllSTS = "STSW32.DLL";

// "SSVW32.DLL" -> "<repdll>/libssvw32.so" (or "libssvw32.so" when repdll is empty).
std::string CheminBibliothequeSV(const std::string& nomFichier);
// The folder of repdll as a local path; empty when the setting is.
std::string DossierBibliothequesSV();

// Loads the library (one more load) and looks the function up. Null when the
// library cannot be loaded (`erreur` = ORVOSV_ERR_BIBLIOTHEQUE_SV_ABSENTE) or
// does not export the name (`erreur` = ORVOSV_ERR_FONCTION_SV_ABSENTE).
void* LierFonctionSV(const char* nomDll, const char* nomFonction, int32_t& erreur);

template <class Fn>
Fn LierSV(const char* nomDll, const char* nomFonction, int32_t& erreur) {
  return reinterpret_cast<Fn>(LierFonctionSV(nomDll, nomFonction, erreur));
}

// Binds and calls a termination function, then releases the load made for it.
// Returns its code, or the binding error.
int32_t TerminerBibliothequeSV(const char* nomDll, const char* nomFonction);

// Hands an output zone back to the library that produced it
// (SSV_LibererZoneMem, SRT_LibererZoneMem or STS_LibererZoneMem). Nothing for null.
void LibererZoneSV(const char* nomDll, void* zone);

}  // namespace orvosv

// Binds `fonction` of `dll` into a local pointer of that name + "_", or returns
// the binding error (passed through ErreurInterneSV) from the calling export.
#define ORVOSV_LIER_OU_RETOURNER(dll, fonction)                                   \
  int32_t fonction##_erreur = 0;                                                  \
  auto fonction##_ = ::orvosv::LierSV<fonction##_Fn>(dll, #fonction, fonction##_erreur); \
  if (!fonction##_) return ::orvosv::ErreurInterneSV(fonction##_erreur)
