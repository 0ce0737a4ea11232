#include "frame/bibliotheque_sv.h"

#include <dlfcn.h>

#include <cctype>
#include <map>
#include <mutex>

#include "frame/parametres.h"
#include "orvosv32.h"
#include "velorand/ini.h"
#include "velorand/workspace.h"

namespace orvosv {

std::string CheminBibliothequeSV(const std::string& nomFichier) {
  std::string base = nomFichier;
  if (base.size() >= 4) {
    std::string fin = base.substr(base.size() - 4);
    for (char& c : fin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (fin == ".dll") base.resize(base.size() - 4);
  }
  std::string nom = "lib";
  for (char c : base) nom += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  nom += ".so";
  const std::string dossier = DossierBibliothequesSV();
  if (dossier.empty()) return nom;
  return dossier + "/" + nom;
}

std::string DossierBibliothequesSV() {
  // Asked at every binding, a dozen times an invoice: the setting is still
  // read at each call (one look at the settings' watch queue), the folder made
  // again only when the file's reading or the workspace changed.
  // Never destroyed, as the bindings' list: the library's end may bind again.
  struct Suivi {
    std::mutex verrou;
    velorand::ini::Follower fichier;
    std::string racine, dossier;
  };
  static Suivi* suivi = new Suivi;
  std::lock_guard<std::mutex> verrou(suivi->verrou);
  std::string racine = velorand::workspace::root();
  const bool autreRacine = racine != suivi->racine;
  if (suivi->fichier.changed(FichierParametres()) || autreRacine) {
    const std::string repdll = suivi->fichier.readString(SectionOptions, "repdll");
    suivi->dossier = repdll.empty() ? std::string() : velorand::workspace::localPath(racine, repdll);
    suivi->racine = std::move(racine);
  }
  return suivi->dossier;
}

namespace {
void* Charger(const char* nomDll) { return dlopen(CheminBibliothequeSV(nomDll).c_str(), RTLD_NOW | RTLD_LOCAL); }

// The libraries bound so far, by path. A load is never released once a
// function was found in it, so the handle of a path stays good: asking the
// loader again for each call (its lock, its search of the loaded objects)
// gave the same one.
// Made at the first binding (the library's own start binds before its
// globals are made) and never destroyed (its end may bind again).
struct Liees {
  std::mutex verrou;
  std::map<std::string, void*> chemins;
};
Liees& liees() {
  static Liees* l = new Liees;
  return *l;
}
}  // namespace

void* LierFonctionSV(const char* nomDll, const char* nomFonction, int32_t& erreur) {
  const std::string chemin = CheminBibliothequeSV(nomDll);
  void* bibliotheque = nullptr;
  {
    std::lock_guard<std::mutex> verrou(liees().verrou);
    if (auto it = liees().chemins.find(chemin); it != liees().chemins.end()) bibliotheque = it->second;
  }
  const bool chargee = bibliotheque == nullptr;
  if (chargee) bibliotheque = dlopen(chemin.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!bibliotheque) {
    erreur = ORVOSV_ERR_BIBLIOTHEQUE_SV_ABSENTE;
    return nullptr;
  }
  void* f = dlsym(bibliotheque, nomFonction);
  if (!f) {
    if (chargee) dlclose(bibliotheque);  // this load found nothing to call
    erreur = ORVOSV_ERR_FONCTION_SV_ABSENTE;
    return nullptr;
  }
  if (chargee) {
    std::lock_guard<std::mutex> verrou(liees().verrou);
    // Kept: a second load of the same path by another thread meanwhile is
    // one more count of the same library.
    liees().chemins.emplace(chemin, bibliotheque);
  }
  erreur = 0;
  return f;
}

int32_t TerminerBibliothequeSV(const char* nomDll, const char* nomFonction) {
  void* bibliotheque = Charger(nomDll);
  if (!bibliotheque) return ORVOSV_ERR_BIBLIOTHEQUE_SV_ABSENTE;
  auto terminer = reinterpret_cast<SSV_TermLIB_Fn>(dlsym(bibliotheque, nomFonction));
  int32_t code = ORVOSV_ERR_FONCTION_SV_ABSENTE;
  if (terminer) code = terminer();
  dlclose(bibliotheque);
  return code;
}

void LibererZoneSV(const char* nomDll, void* zone) {
  if (!zone) return;
  std::string nom = std::string(nomDll).substr(0, 3) + "_LibererZoneMem";
  int32_t erreur = 0;
  if (auto liberer = LierSV<SSV_LibererZoneMem_Fn>(nomDll, nom.c_str(), erreur)) liberer(zone);
}

}  // namespace orvosv
