#include "traces/tracerbloc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "frame/contexte.h"
#include "frame/parametres.h"
#include "platform/messagebox.h"
#include "velorand/ini.h"
#include "velorand/workspace.h"

namespace orvosv {

Octets ValeurAffichable(const Octets& valeur) {
  Octets r = valeur;
  for (char& c : r)
    if (c == '\0') c = static_cast<char>(0xA4);
  return r;
}

std::string CheminJournalOrvosv() {
  const std::string cle = LireOptionTexte("orvosv32log");
  if (cle.empty()) return velorand::workspace::logDir() + "/ORVOsv32.log";
  return velorand::workspace::localPath(cle);
}

namespace {
// The variables that place the workspace, as they stood when the settings
// file's path was made. As the workspace's root is taken from the first of
// them that is set and not empty, the ones after it are not looked at.
struct Placement {
  static constexpr const char* Noms[3] = {"VELORAND_WORKSPACE", "XDG_DATA_HOME", "HOME"};
  std::string valeurs[3];
  int decisive = -1;  // the first set and not empty when the path was made; -1: never made

  // True when they stand as before; else takes them as they are now.
  bool Inchangee() {
    if (decisive >= 0) {
      bool meme = true;
      for (int i = 0; i < 3 && meme; ++i) {
        const char* v = std::getenv(Noms[i]);
        const bool pris = v && *v;
        if (i < decisive) {
          meme = !pris;  // one before it now set
          continue;
        }
        meme = pris && valeurs[i] == v;
        break;
      }
      if (meme) return true;
    }
    decisive = -1;
    for (int i = 0; i < 3; ++i) {
      const char* v = std::getenv(Noms[i]);
      if (v && *v) {
        decisive = i;
        valeurs[i] = v;
        return false;
      }
    }
    decisive = 3;  // none set: HOME's default
    return false;
  }
};
}  // namespace

bool TraceBlocsActive() {
  // Asked by every export that hands out groups. The settings are read at
  // each call, through a change count that a thread watching the file's
  // folder moves (one memory load while nothing changed); the value is parsed
  // again only when the file may have changed, and the file's path made again
  // only when the workspace's variables change.
  static std::mutex mutex;
  static Placement placement;
  static std::string fichier;
  static velorand::ini::WatchedFollower suivi;
  static bool active = false;
  std::lock_guard<std::mutex> verrou(mutex);
  if (!placement.Inchangee()) fichier = FichierParametres();
  // The value comes from the reading taken at this call.
  if (suivi.changed(fichier)) active = suivi.readInt(SectionOptions, "AffichageBlocsSSV", 0) != 0;
  return active;
}

void TracerBloc(const DataBloc& bloc, const char* titre, bool force) {
  if (!force && !TraceBlocsActive()) return;
  TracerBloc(bloc, titre, true, true);
}

void TracerBloc(const DataBloc& bloc, const char* titre, bool force, bool active) {
  if (!force && !active) return;

  std::string entete = titre ? titre : "";
  entete += " [Type " + std::to_string(bloc.GetType()) + "] : \n";
  std::string boite = entete;
  std::string fichier = entete;
  for (int32_t i = 0; i < bloc.GetFieldsCount(); ++i) {
    const Octets valeur = ValeurAffichable(Octets(bloc.GetField(i)));
    char numero[48];
    std::snprintf(numero, sizeof numero, "   Champ %03d = \"", i + 1);
    const std::string fin = "\" [" + std::to_string(valeur.size()) + "]\n";
    fichier += numero + valeur + fin;
    if (valeur.size() > 300)
      boite += numero + valeur.substr(0, 150) + ".../..." + valeur.substr(valeur.size() - 150) + fin;
    else
      boite += numero + valeur + fin;
  }

  // The file is written in the Windows text form: CR LF line ends, one empty line after each trace.
  const std::string chemin = CheminJournalOrvosv();
  if (FILE* f = std::fopen(chemin.c_str(), "ab")) {
    std::string texte;
    texte.reserve(fichier.size() + 64);
    for (char c : fichier + "\n") {
      if (c == '\n') texte += '\r';
      texte += c;
    }
    std::fwrite(texte.data(), 1, texte.size(), f);
    std::fclose(f);
  }

  if (LireOption("FichierSeul", 0) == 0) platform::AfficherBoite(ContexteBibliotheque::NomApplication, boite);
}

}  // namespace orvosv
