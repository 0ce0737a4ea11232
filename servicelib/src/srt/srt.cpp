// SRT exports (CCAM reference and rules) over SRTW32.DLL: start and end of the
// library, version, searches, the SRT input zone and the six operations that
// send it.

#include <cstdint>
#include <cstring>
#include <string>

#include "frame/bibliotheque_sv.h"
#include "frame/contexte.h"
#include "frame/erreurs.h"
#include "frame/parametres.h"
#include "frame/structures.h"
#include "frame/zones.h"
#include "orvosv32.h"

using namespace orvosv;

namespace {

// The zone operations; the order is the one of their trace keys below.
enum class OperationSRT { Consulter = 1, Modifier, Annuler, Controler, Appliquer, ControleComplet };

// The key serves twice in AppelerFonctionSRT: as the option that turns the trace on and as the key
// handed to TracerZoneEntree. Both pointers refer to string literals, so a copy of the struct
// stays valid for the whole run.
struct TraceOperation {
  const char* cle;
  const char* titre;  // UTF-8
};

// Each enumerator has its own case and there is no default, so a new operation needs a case here
// as well as one in AppelerFonctionSRT.
TraceOperation TraceDe(OperationSRT op) {
  switch (op) {
    case OperationSRT::Consulter:
      return {"AffichageBlocsSRTConsulterDonnee", "Bloc en entrée de SRT_ConsulterDonnee"};
    case OperationSRT::Modifier:
      return {"AffichageBlocsSRTModifierDonnee", "Bloc en entrée de SRT_ModifierDonnee"};
    case OperationSRT::Annuler:
      return {"AffichageBlocsSRTAnnulerModification", "Bloc en entrée de SRT_AnnulerModification"};
    case OperationSRT::Controler:
      return {"AffichageBlocsSRTControlerDonnees", "Bloc en entrée de SRT_ControlerDonnees"};
    case OperationSRT::Appliquer:
      return {"AffichageBlocsSRTAppliquerRegle", "Bloc en entrée de SRT_AppliquerRegle"};
    case OperationSRT::ControleComplet:
      return {"AffichageBlocsSRTControleComplet", "Bloc en entrée de SRT_ControleComplet"};
  }
  // Reached only by a value that is none of the enumerators. Empty texts rather than null pointers
  // keep both members usable as C strings.
  return {"", ""};
}

// Loads an SRT output zone into StructuresSortie (replacing it) and hands the
// zone back to SRT_LibererZoneMem.
int32_t ChargerSortieSRT(uint16_t code, void* zone, size_t taille) {
  // The zone is read before it is handed back, and the result waits in a local meanwhile. Swapping
  // the two calls would load from memory already released.
  const int32_t resultat = ChargerStructuresSortie(code, zone, taille, true);
  // Done whatever the code was, so a failing call hands its zone back too. The callers start the
  // pointer at null, and it is still null here if the library wrote nothing to it.
  LibererZoneSV(DllSRT, zone);
  return resultat;
}

// PRIVE_SRT_AppelerFonctionSRT: the body shared by the six zone operations.
int32_t AppelerFonctionSRT(OperationSRT op, const char* premier, const char* second) {
  // An operation needs an SRT zone in the context first. Without one the call ends with the
  // call-order error, before any trace and before the library is bound.
  const DataBlocArray* zone = ContexteBibliotheque::Instance().GetZone(Zone::SRT);
  if (!zone) return ErreurInterneSV(ORVOSV_ERR_ORDRE_APPEL);
  // This local owns the bytes that entree points to, so it has to live until the library call has
  // returned.
  const Octets octets = zone->GetBuffer();
  // An empty zone goes to the library as a null pointer with size 0, not as a pointer to an empty
  // buffer.
  const void* entree = octets.empty() ? nullptr : octets.data();
  const size_t tailleEntree = octets.size();
  const TraceOperation trace = TraceDe(op);
  // The title converted only for a trace that is on: most calls trace nothing.
  if (LireOption(trace.cle, 0) != 0) TracerZoneEntree(Ansi(trace.titre).c_str(), trace.cle, entree, tailleEntree);

  int32_t erreur = 0;
  void* sortie = nullptr;
  size_t tailleSortie = 0;
  // Consulter, Appliquer and ControleComplet receive an output zone and finish in
  // ChargerSortieSRT, which also releases it. Modifier and Annuler yield just a code, and
  // Controler a code plus a one-character verdict. An operation that returns a zone must take the
  // first route or the zone is never handed back.
  switch (op) {
    case OperationSRT::Consulter: {
      // The function is looked up by name, and the pointer type must match that name's real
      // signature because the compiler cannot check it. On failure the pointer is null and erreur
      // holds the reason.
      auto f = LierSV<SRT_ConsulterDonnee_Fn>(DllSRT, "SRT_ConsulterDonnee", erreur);
      if (!f) return ErreurInterneSV(erreur);
      const uint16_t code = f(premier, second, entree, tailleEntree, &sortie, &tailleSortie);
      return ChargerSortieSRT(code, sortie, tailleSortie);
    }
    case OperationSRT::Modifier: {
      auto f = LierSV<SRT_ModifierDonnee_Fn>(DllSRT, "SRT_ModifierDonnee", erreur);
      if (!f) return ErreurInterneSV(erreur);
      return ErreurBibliothequeSV(f(premier, second, entree, tailleEntree));
    }
    case OperationSRT::Annuler: {
      auto f = LierSV<SRT_AnnulerModification_Fn>(DllSRT, "SRT_AnnulerModification", erreur);
      if (!f) return ErreurInterneSV(erreur);
      // The second text has no place in this signature; the export passes null for it.
      return ErreurBibliothequeSV(f(premier, entree, tailleEntree));
    }
    case OperationSRT::Controler: {
      auto f = LierSV<SRT_ControlerDonnees_Fn>(DllSRT, "SRT_ControlerDonnees", erreur);
      if (!f) return ErreurInterneSV(erreur);
      // Starts as neither 'N' nor 'n', so a call that leaves it unwritten is not taken for a
      // negative answer.
      char verdict = '\0';
      // The library's code takes precedence over the verdict. Code 0 with 'N' gives
      // ORVOSV_SRT_DONNEES_NON_VALIDES, code 0 with another letter gives 0, and a nonzero code is
      // returned as it is even if the verdict says 'N'.
      const uint16_t code = ErreurBibliothequeSV(f(premier, second, entree, tailleEntree, &verdict));
      // A control that ran and judged the data not valid: a negative answer, not an error.
      if (code == 0 && (verdict == 'N' || verdict == 'n')) return ORVOSV_SRT_DONNEES_NON_VALIDES;
      return code;
    }
    case OperationSRT::Appliquer: {
      auto f = LierSV<SRT_AppliquerRegle_Fn>(DllSRT, "SRT_AppliquerRegle", erreur);
      if (!f) return ErreurInterneSV(erreur);
      const uint16_t code = f(premier, entree, tailleEntree, &sortie, &tailleSortie);
      return ChargerSortieSRT(code, sortie, tailleSortie);
    }
    case OperationSRT::ControleComplet: {
      auto f = LierSV<SRT_ControleComplet_Fn>(DllSRT, "SRT_ControleComplet", erreur);
      if (!f) return ErreurInterneSV(erreur);
      // Neither text is used here: the input zone is the operation's whole input.
      const uint16_t code = f(entree, tailleEntree, &sortie, &tailleSortie);
      return ChargerSortieSRT(code, sortie, tailleSortie);
    }
  }
  return 0;
}

}  // namespace

extern "C" {

// Mode 2 selects the second SESAM-Vitale configuration ([Options] Sesamini2).
// The code comes back unfiltered: the program accepts "already initialised".
int32_t ORVOSV_SRT_InitLIB(int32_t mode) try {
  int32_t erreur = 0;
  auto init = LierSV<SRT_InitLIB2_Fn>(DllSRT, "SRT_InitLIB2", erreur);
  // The binding error is returned directly, without ErreurInterneSV, in line with the unfiltered
  // library code below.
  if (!init) return erreur;
  // Any mode other than 2, such as 0 or 1, takes the first configuration. The path stays alive
  // until the end of this full expression, so its c_str() is valid during the call.
  return init((mode == 2 ? CheminSesamIni2() : CheminSesamIni()).c_str());
} catch (...) {
  // The function-level try keeps C++ exceptions from crossing the C interface. They become a
  // return code, and the export's name is passed along to identify the place.
  return orvosv::ExceptionDansExport("ORVOSV_SRT_InitLIB");
}

int32_t ORVOSV_SRT_TermLIB(void) try {
  return TerminerBibliothequeSV(DllSRT, "SRT_TermLIB");
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_SRT_TermLIB");
}

int32_t ORVOSV_SRT_LireVersion(void) try {
  // The macro declares SRT_LireVersion_, the bound function used below, and leaves this export at
  // once if the binding fails.
  ORVOSV_LIER_OU_RETOURNER(DllSRT, SRT_LireVersion);
  void* sortie = nullptr;
  size_t taille = 0;
  const uint16_t code = SRT_LireVersion_(&sortie, &taille);
  // The version is not returned to the caller directly: it lands in StructuresSortie, and the
  // return value only reports how that went.
  return ChargerSortieSRT(code, sortie, taille);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_SRT_LireVersion");
}

int32_t ORVOSV_SRT_SauvegarderReferentiel(const char* description) try {
  int32_t erreur = 0;
  auto f = LierSV<SRT_SauvegarderReferentiel_Fn>(DllSRT, "SRT_SauvegarderReferentiel", erreur);
  if (!f) return erreur;
  // At most 200 characters reach the SRT; the caller's text is never read past them.
  const std::string texte = description ? std::string(description, ::strnlen(description, 200)) : std::string();
  // The copy supplies the terminator when the text was cut: 250 characters become 200 plus a final
  // zero. A null description is sent as an empty text, and the library's code comes back
  // unfiltered.
  return f(texte.c_str());
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_SRT_SauvegarderReferentiel");
}

int32_t ORVOSV_SRT_RechercherParMotCle(const char* motCle, int32_t option) try {
  ORVOSV_LIER_OU_RETOURNER(DllSRT, SRT_RechercherParMotCle);
  void* sortie = nullptr;
  size_t taille = 0;
  // The cast keeps the low 16 bits of option: 3 stays 3, but 65536 becomes 0 and -1 becomes 65535.
  // The keyword is passed on as received, null included.
  const uint16_t code = SRT_RechercherParMotCle_(motCle, static_cast<unsigned short>(option), &sortie, &taille);
  return ChargerSortieSRT(code, sortie, taille);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_SRT_RechercherParMotCle");
}

int32_t ORVOSV_SRT_RechercherParFiltre(const char* filtre) try {
  ORVOSV_LIER_OU_RETOURNER(DllSRT, SRT_RechercherParFiltre);
  void* sortie = nullptr;
  size_t taille = 0;
  // The filter reaches the library unchanged, with no null or length test here.
  const uint16_t code = SRT_RechercherParFiltre_(filtre, &sortie, &taille);
  return ChargerSortieSRT(code, sortie, taille);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_SRT_RechercherParFiltre");
}

int32_t ORVOSV_SRT_CommencerZoneEntree(void) try {
  // Works on Zone::SRT, the same zone that the six operations and ORVOSV_SRT_AfficherZoneEntree
  // look up, so this call comes before them.
  return CommencerZone(Zone::SRT);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_SRT_CommencerZoneEntree");
}

int32_t ORVOSV_SRT_CompleterZoneEntree(const char* texte, int32_t longueur) try {
  // The text and its length are forwarded as given; any check on them is left to CompleterZone.
  return CompleterZone(Zone::SRT, texte, longueur, "Bloc ajouté à la zone d'entrée SRT");
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_SRT_CompleterZoneEntree");
}

int32_t ORVOSV_SRT_AfficherZoneEntree(void) try {
  const DataBlocArray* zone = ContexteBibliotheque::Instance().GetZone(Zone::SRT);
  if (!zone) return ErreurInterneSV(ORVOSV_ERR_ORDRE_APPEL);
  const Octets octets = zone->GetBuffer();
  // Unlike the operations, this does not test the option itself before calling the trace. The zone
  // is only read, so it can be shown between two additions without changing what will be sent.
  TracerZoneEntree("ORVOSV_SRT_AfficherZoneEntree", "AffichageBlocsDebug", octets.empty() ? nullptr : octets.data(),
                   octets.size());
  return 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_SRT_AfficherZoneEntree");
}

int32_t ORVOSV_SRT_ConsulterDonnee(const char* identifiant, const char* date) try {
  return AppelerFonctionSRT(OperationSRT::Consulter, identifiant, date);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_SRT_ConsulterDonnee");
}

int32_t ORVOSV_SRT_ModifierDonnee(const char* identifiant, const char* dateEffet) try {
  return AppelerFonctionSRT(OperationSRT::Modifier, identifiant, dateEffet);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_SRT_ModifierDonnee");
}

int32_t ORVOSV_SRT_AnnulerModification(const char* identifiant) try {
  return AppelerFonctionSRT(OperationSRT::Annuler, identifiant, nullptr);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_SRT_AnnulerModification");
}

int32_t ORVOSV_SRT_ControlerDonnees(const char* controle, const char* date) try {
  // Besides 0 and the error codes, this can return ORVOSV_SRT_DONNEES_NON_VALIDES, which callers
  // should treat as an answer about the data.
  return AppelerFonctionSRT(OperationSRT::Controler, controle, date);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_SRT_ControlerDonnees");
}

int32_t ORVOSV_SRT_AppliquerRegle(const char* regle) try {
  return AppelerFonctionSRT(OperationSRT::Appliquer, regle, nullptr);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_SRT_AppliquerRegle");
}

int32_t ORVOSV_SRT_ControleComplet(void) try {
  // Both texts are null because the ControleComplet case never reads them.
  return AppelerFonctionSRT(OperationSRT::ControleComplet, nullptr, nullptr);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_SRT_ControleComplet");
}

}  // extern "C"
