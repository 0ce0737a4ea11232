#include "frame/bibliotheque_sv.h"

#include <dlfcn.h>

#include <cctype>

#include "frame/parametres.h"
#include "orvosv32.h"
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
  const std::string repdll = LireOptionTexte("repdll");
  if (repdll.empty()) return nom;
  return velorand::workspace::localPath(repdll) + "/" + nom;
}

namespace {
void* Charger(const char* nomDll) { return dlopen(CheminBibliothequeSV(nomDll).c_str(), RTLD_NOW | RTLD_LOCAL); }
}  // namespace

void* LierFonctionSV(const char* nomDll, const char* nomFonction, int32_t& erreur) {
  void* bibliotheque = Charger(nomDll);
  if (!bibliotheque) {
    erreur = ORVOSV_ERR_BIBLIOTHEQUE_SV_ABSENTE;
    return nullptr;
  }
  void* f = dlsym(bibliotheque, nomFonction);
  if (!f) {
    dlclose(bibliotheque);  // this load found nothing to call
    erreur = ORVOSV_ERR_FONCTION_SV_ABSENTE;
    return nullptr;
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
