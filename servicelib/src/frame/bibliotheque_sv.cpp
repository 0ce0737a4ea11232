#include "frame/bibliotheque_sv.h"

#include <dlfcn.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>

#include "frame/parametres.h"
#include "orvosv32.h"
#include "velorand/ini.h"
#include "velorand/workspace.h"

namespace orvosv {

namespace {

// "SSVW32.DLL" -> "libssvw32.so".
std::string NomFichierSV(std::string_view nomFichier) {
  std::string_view base = nomFichier;
  if (base.size() >= 4) {
    std::string fin(base.substr(base.size() - 4));
    for (char& c : fin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (fin == ".dll") base.remove_suffix(4);
  }
  std::string nom = "lib";
  for (char c : base) nom += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  nom += ".so";
  return nom;
}

std::string CheminDans(const std::string& dossier, std::string_view nomFichier) {
  const std::string nom = NomFichierSV(nomFichier);
  if (dossier.empty()) return nom;
  return dossier + "/" + nom;
}

// The folder of repdll, followed at every binding, a dozen times an invoice:
// the setting is still read at each call (one look at the settings' watch
// queue), the folder made again only when the file's reading or the
// workspace changed. `version` moves whenever the folder does.
// Never destroyed, as the bindings' list: the library's end may bind again.
struct Suivi {
  std::mutex verrou;
  velorand::ini::Follower fichier;
  std::string racine, parametres, dossier;
  std::uint64_t version = 0;
};

Suivi& suivi() {
  static Suivi* s = new Suivi;
  return *s;
}

// Under the lock of `s`.
void Suivre(Suivi& s) {
  std::string racine = velorand::workspace::root();
  const bool autreRacine = racine != s.racine || s.version == 0;
  // The settings file's path follows the workspace only.
  if (autreRacine) s.parametres = FichierParametres();
  if (s.fichier.changed(s.parametres) || autreRacine) {
    const std::string repdll = s.fichier.readString(SectionOptions, "repdll");
    std::string dossier = repdll.empty() ? std::string() : velorand::workspace::localPath(racine, repdll);
    if (dossier != s.dossier || s.version == 0) {
      s.dossier = std::move(dossier);
      ++s.version;
    }
    s.racine = std::move(racine);
  }
}

}  // namespace

std::string CheminBibliothequeSV(const std::string& nomFichier) { return CheminDans(DossierBibliothequesSV(), nomFichier); }

std::string DossierBibliothequesSV() {
  Suivi& s = suivi();
  std::lock_guard<std::mutex> verrou(s.verrou);
  Suivre(s);
  return s.dossier;
}

namespace {
void* Charger(const char* nomDll) { return dlopen(CheminBibliothequeSV(nomDll).c_str(), RTLD_NOW | RTLD_LOCAL); }

// A (library, function) pair by content, looked up without a copy.
struct CleLiaison {
  std::string dll, fonction;
};
struct AvantLiaison {
  using is_transparent = void;
  using Vues = std::pair<std::string_view, std::string_view>;
  static Vues vues(const CleLiaison& c) { return {c.dll, c.fonction}; }
  static Vues vues(const Vues& v) { return v; }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return vues(a) < vues(b);
  }
};

// The libraries bound so far, by path. A load is never released once a
// function was found in it, so the handle of a path stays good: asking the
// loader again for each call (its lock, its search of the loaded objects)
// gave the same one. So does a function found in a kept load: it is kept with
// the repdll folder's version it was bound under, and bound again only when
// the folder moved.
// Made at the first binding (the library's own start binds before its
// globals are made) and never destroyed (its end may bind again).
struct Liees {
  std::mutex verrou;
  std::map<std::string, void*> chemins;
  struct Fonction {
    std::uint64_t version;
    void* adresse;
  };
  std::map<CleLiaison, Fonction, AvantLiaison> fonctions;
};
Liees& liees() {
  static Liees* l = new Liees;
  return *l;
}
}  // namespace

void* LierFonctionSV(const char* nomDll, const char* nomFonction, int32_t& erreur) {
  std::uint64_t version = 0;
  std::string dossier;
  {
    Suivi& s = suivi();
    std::lock_guard<std::mutex> verrou(s.verrou);
    Suivre(s);
    version = s.version;
    {
      std::lock_guard<std::mutex> verrouLiees(liees().verrou);
      const auto& fonctions = liees().fonctions;
      if (auto it = fonctions.find(AvantLiaison::Vues{nomDll, nomFonction});
          it != fonctions.end() && it->second.version == version) {
        erreur = 0;
        return it->second.adresse;
      }
    }
    dossier = s.dossier;
  }
  const std::string chemin = CheminDans(dossier, nomDll);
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
  {
    std::lock_guard<std::mutex> verrou(liees().verrou);
    // Kept: a second load of the same path by another thread meanwhile is
    // one more count of the same library.
    if (chargee) liees().chemins.emplace(chemin, bibliotheque);
    liees().fonctions.insert_or_assign(CleLiaison{nomDll, nomFonction}, Liees::Fonction{version, f});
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
