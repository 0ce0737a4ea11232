// API traces of the three SESAM-Vitale libraries, switched on from sections
// [Trace], [TraceSRT] and [TraceSTS] of orvosv32.ini. The libraries write the
// files themselves; by default they go to the workspace's log folder.

#include <cstdio>
#include <string>

#include "frame/bibliotheque_sv.h"
#include "frame/erreurs.h"
#include "frame/parametres.h"
#include "orvosv32.h"
#include "platform/messagebox.h"
#include "velorand/workspace.h"

namespace orvosv {
namespace {

using InitTrace_Fn = SSV_InitTrace_Fn;  // the three libraries share the signature

struct ParametresTrace {
  std::string chemin;
  std::string mode;
  unsigned short module = 0;
  unsigned char niveau = 255;
};

ParametresTrace LireParametresTrace(const char* section, const char* fichierDefaut) {
  ParametresTrace p;
  const std::string nom = LireParametreTexte(section, "NomFichier");
  if (nom.empty()) {
    velorand::workspace::makeDirs(velorand::workspace::logDir());
    p.chemin = velorand::workspace::logDir() + "/" + fichierDefaut;
  } else {
    p.chemin = velorand::workspace::localPath(nom);
  }
  p.mode = LireParametreTexte(section, "ModeOuverture", "ab");
  const long module = LireParametre(section, "Module", 0);
  // The selector is a 16-bit value: its low bits first, then the bound.
  const auto bas = static_cast<unsigned short>(static_cast<unsigned long>(module) & 0xFFFFu);
  p.module = bas > 9 ? 0 : bas;
  const long niveau = LireParametre(section, "Niveau", 255);
  p.niveau = static_cast<unsigned char>(niveau > 255 ? 255 : niveau);
  return p;
}

// SSV and SRT: one call; true when the library started its trace.
bool ActiverTraceSimple(const char* section, const char* dll, const char* fonction, const char* fichierDefaut) {
  if (LireParametre(section, "Trace", 0) == 0) return false;
  const ParametresTrace p = LireParametresTrace(section, fichierDefaut);
  int32_t erreur = 0;
  auto init = LierSV<InitTrace_Fn>(dll, fonction, erreur);
  if (!init) {
    ErreurInterneSV(erreur);
    return false;
  }
  return ErreurBibliothequeSV(init(p.chemin.c_str(), p.mode.c_str(), p.module, p.niveau)) == 0;
}

// STS: the settings are shown first; the trace is reset (level 0) before it
// is set, and set back to level 0 when its file cannot be opened.
bool ActiverTraceSTS() {
  if (LireParametre("TraceSTS", "Trace", 0) == 0) return false;
  const ParametresTrace p = LireParametresTrace("TraceSTS", "api_sts.log");
  char nombres[64];
  std::snprintf(nombres, sizeof nombres, " (%ld) /  (%ld)", static_cast<long>(p.module), static_cast<long>(p.niveau));
  platform::AfficherBoite(TitreBoiteSV(), "Trace STS : " + p.chemin + " / " + p.mode + " / " + nombres);
  int32_t erreur = 0;
  auto init = LierSV<InitTrace_Fn>(DllSTS, "STS_InitTrace", erreur);
  if (!init) {
    ErreurInterneSV(erreur);
    return false;
  }
  init(p.chemin.c_str(), p.mode.c_str(), p.module, 0);
  uint16_t code = init(p.chemin.c_str(), p.mode.c_str(), p.module, p.niveau);
  if (code == SV_ERR_FICHIER_TRACE_STS) {
    code = init(p.chemin.c_str(), p.mode.c_str(), p.module, 0);
    platform::AfficherBoite(TitreBoiteSV(), Ansi("ATTENTION : Erreur 53761 à l'ouverture du fichier trace STS"));
  }
  return ErreurBibliothequeSV(code) == 0;
}

}  // namespace
}  // namespace orvosv

using namespace orvosv;

extern "C" int32_t ORVOSV_ActiverTrace(void) try {
  const bool ssv = ActiverTraceSimple("Trace", DllSSV, "SSV_InitTrace", "api_ssv.log");
  const bool srt = ActiverTraceSimple("TraceSRT", DllSRT, "SRT_InitTrace", "api_srt.log");
  const bool sts = ActiverTraceSTS();
  if (ssv || srt || sts)
    platform::AfficherBoite(
        TitreBoiteSV(),
        Ansi("ATTENTION : un mode trace des API SESAM-Vitale a été activé dans le fichier ORVOSV32.INI. Ce mode de "
             "fonctionnement pénalise les temps de réponse de l'application et est très consommateur d'espace "
             "disque. N'oubliez pas de désactiver cette option lorsque vous aurez terminé vos tests."));
  return ssv ? 0 : -1;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_ActiverTrace");
}
