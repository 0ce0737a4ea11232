// lecteur-demo: puts a demo card into the simulated reader, takes it out, lists
// what is inserted. The workspace is $VELORAND_WORKSPACE (or the default one).

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "lecteur.h"
#include "velorand/workspace.h"

namespace lecteur = sesam::lecteur;
namespace fs = std::filesystem;

namespace {

void usage() {
  std::cerr << "Usage : lecteur-demo [--ini <vlsoin.ini>] <commande>\n"
               "  insert cps|cps2|vitale|<ressource> <carte>   insère une carte de démonstration\n"
               "  remove [cps|cps2|vitale|<ressource>]         retire la carte (toutes sans argument)\n"
               "  list                                         liste les ressources et leurs cartes\n"
               "  debloquer <carte>                            remet à zéro les essais de code porteur\n"
               "  forcer <fonction SSV> <code hexa> [zones]    force la réponse d'une fonction\n"
               "  oublier <fonction SSV>                       retire ce forçage\n"
               "<carte> : un chemin, ou un nom de " VELORAND_CARTES_DIR " (extension .carte facultative).\n";
}

std::string cheminCarte(const std::string& nom) {
  std::error_code ec;
  if (fs::is_regular_file(nom, ec)) return nom;
  if (nom.find('/') != std::string::npos) return nom;
  std::string dossier = VELORAND_CARTES_DIR;
  if (const char* d = std::getenv("VELORAND_CARTES"); d && *d) dossier = d;
  const std::string base = dossier + "/" + nom;
  if (fs::is_regular_file(base, ec)) return base;
  return base + ".carte";
}

std::string ressource(const std::string& role, const std::string& ini) {
  const std::string r = lecteur::ressourceDuRole(role, ini);
  return r.empty() ? role : r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string ini = velorand::workspace::windowsFile("vlsoin.ini");
  if (args.size() >= 2 && args[0] == "--ini") {
    ini = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) {
    usage();
    return 2;
  }
  const std::string commande = args[0];
  if ((commande == "insert" || commande == "inserer") && args.size() == 3) {
    const std::string r = ressource(args[1], ini);
    std::string erreur;
    if (!lecteur::inserer(r, cheminCarte(args[2]), erreur)) {
      std::cerr << "lecteur-demo : " << erreur << "\n";
      return 1;
    }
    std::cout << "Carte insérée dans « " << r << " ».\n";
    return 0;
  }
  if ((commande == "remove" || commande == "retirer") && args.size() <= 2) {
    std::vector<std::string> ressources;
    if (args.size() == 2) ressources.push_back(ressource(args[1], ini));
    else ressources = lecteur::ressourcesConnues();
    for (const auto& r : ressources)
      if (lecteur::retirer(r)) std::cout << "Carte retirée de « " << r << " ».\n";
    return 0;
  }
  if ((commande == "list" || commande == "lister") && args.size() == 1) {
    for (const auto& e : lecteur::lister()) {
      std::cout << e.ressource << " : " << (e.libelle.empty() ? "(vide)" : e.libelle);
      if (!e.source.empty()) std::cout << "  [" << e.source << "]";
      std::cout << "\n";
    }
    return 0;
  }
  if (commande == "debloquer" && args.size() == 2) {
    sesam::Carte carte;
    std::string erreur;
    if (!sesam::chargerCarte(cheminCarte(args[1]), carte, erreur)) {
      std::cerr << "lecteur-demo : " << erreur << "\n";
      return 1;
    }
    lecteur::noterEssaisErrones(carte.identifiant(), 0);
    std::cout << "Essais de code porteur remis à zéro.\n";
    return 0;
  }
  if (commande == "forcer" && (args.size() == 3 || args.size() == 4)) {
    const int zones = args.size() == 4 ? std::atoi(args[3].c_str()) : 1;
    if (!lecteur::forcerReponse(args[1], args[2], zones < 1 ? 1 : zones)) {
      std::cerr << "lecteur-demo : code hexadécimal attendu\n";
      return 1;
    }
    return 0;
  }
  if (commande == "oublier" && args.size() == 2) {
    lecteur::oublierReponse(args[1]);
    return 0;
  }
  usage();
  return 2;
}
