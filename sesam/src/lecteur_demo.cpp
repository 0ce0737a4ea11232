// lecteur-demo: puts a demo card into the simulated reader, takes it out, lists
// what is inserted. The workspace is the one whose etc/ holds the --ini file,
// else $VELORAND_WORKSPACE (or the default one).

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "donnees.h"
#include "lecteur.h"
#include "terminal.h"
#include "velorand/workspace.h"

namespace lecteur = sesam::lecteur;
namespace fs = std::filesystem;

namespace {

std::string dossierCartes() { return sesam::dossierDonnees() + "/sesam/cartes"; }

// Defaults to the error stream for a wrong command line; the help option passes std::cout instead.
void usage(std::ostream& sortie = std::cerr) {
  sortie << "Usage : lecteur-demo [--ini <vlsoin.ini>] <commande>\n"
               "  insert cps|cps2|vitale|<ressource> <carte>   insère une carte de démonstration\n"
               "  remove [cps|cps2|vitale|<ressource>]         retire la carte (toutes sans argument)\n"
               "  list                                         liste les ressources et leurs cartes\n"
               "  debloquer <carte>                            remet à zéro les essais de code porteur\n"
               "  forcer <fonction SSV> <code hexa> [zones]    force la réponse d'une fonction\n"
               "  zone-nulle <fonction SSV> <position>         glisse une zone de sortie NULL à cette position\n"
               "  oublier <fonction SSV>                       retire ce forçage\n"
               "  tla brancher [numéro de série]               branche un TLA de démonstration\n"
               "  tla debrancher                               débranche le TLA (son contenu est perdu)\n"
               "  tla visite <n° facturation+clé> <carte> [partielle]\n"
               "                                               visite à domicile : lit la carte Vitale, sécurise\n"
               "                                               les factures PdT chargées, fait une FSE sur le TLA\n"
               "  tla list                                     contenu du TLA\n"
               "<carte> : un chemin, ou un nom de "
         << dossierCartes() << " (extension .carte facultative).\n";
}

// Tries the name as a path first. A name with a '/' is then returned as typed, so that it's never
// looked up in the card folder. Otherwise "medecin" becomes <folder>/medecin if that file exists,
// else <folder>/medecin.carte, whose existence isn't checked here: loading the card reports it.
std::string cheminCarte(const std::string& nom) {
  std::error_code ec;
  if (fs::is_regular_file(nom, ec)) return nom;
  if (nom.find('/') != std::string::npos) return nom;
  std::string dossier = dossierCartes();
  // A variable that is set but empty is ignored, keeping the default folder.
  if (const char* d = std::getenv("VELORAND_CARTES"); d && *d) dossier = d;
  const std::string base = dossier + "/" + nom;
  if (fs::is_regular_file(base, ec)) return base;
  return base + ".carte";
}

// Lets the commands take a role or a resource name: ressourceDuRole returns an empty string for
// anything but its three roles, and the word is then used as the resource itself.
std::string ressource(const std::string& role, const std::string& ini) {
  const std::string r = lecteur::ressourceDuRole(role, ini);
  return r.empty() ? role : r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string ini = velorand::workspace::windowsFile("vlsoin.ini");
  // Recognised only as the first argument. It's then removed, so the command is at args[0] whether
  // or not the option was given.
  if (args.size() >= 2 && args[0] == "--ini") {
    ini = args[1];
    args.erase(args.begin(), args.begin() + 2);
    // The reader is the workspace's, as velorand finds it from its INI.
    std::error_code ec;
    // A relative path has to be completed first: "etc/vlsoin.ini" has no second parent, while
    // /w/etc/vlsoin.ini leads to /w. This comes before any call to the reader functions, because
    // their folder is derived from the workspace root.
    const fs::path chemin = fs::absolute(ini, ec);
    if (!ec && chemin.parent_path().filename() == "etc")
      setenv("VELORAND_WORKSPACE", chemin.parent_path().parent_path().c_str(), 1);
  }
  // Asked-for help exits with 0. A command line that isn't understood exits with 2, and a command
  // that fails with 1.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "aide")) {
    usage(std::cout);
    return 0;
  }
  if (args.empty()) {
    usage();
    return 2;
  }
  // Each test below checks the number of arguments along with the command, so a known command with
  // too many or too few falls through to the usage text at the end.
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
  // With no argument every known resource is emptied. Only those that held a card print a line,
  // and finding none still exits with 0.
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
    // The terminal's lines follow the resources only when one is plugged in.
    if (sesam::terminal::present())
      for (const auto& ligne : sesam::terminal::lister()) std::cout << ligne << "\n";
    return 0;
  }
  // A subcommand that matches nothing below leaves this block, fails the remaining tests and ends
  // at the usage text.
  if (commande == "tla" && args.size() >= 2) {
    namespace terminal = sesam::terminal;
    if (args[1] == "brancher" && args.size() <= 3) {
      if (!terminal::brancher(args.size() == 3 ? args[2] : "TLADEMO0001")) {
        std::cerr << "lecteur-demo : impossible d'écrire dans " << terminal::dossier() << "\n";
        return 1;
      }
      std::cout << "TLA branché.\n";
      return 0;
    }
    if (args[1] == "debrancher" && args.size() == 2) {
      terminal::debrancher();
      std::cout << "TLA débranché.\n";
      return 0;
    }
    // A fifth argument is accepted only if it's exactly "partielle", so the count alone can serve
    // as the partial flag in the call.
    if (args[1] == "visite" && (args.size() == 4 || (args.size() == 5 && args[4] == "partielle"))) {
      std::string erreur;
      if (!terminal::visite(args[2], cheminCarte(args[3]), args.size() == 5, erreur)) {
        std::cerr << "lecteur-demo : " << erreur << "\n";
        return 1;
      }
      std::cout << "Visite enregistrée sur le TLA.\n";
      return 0;
    }
    if ((args[1] == "list" || args[1] == "lister") && args.size() == 2) {
      for (const auto& ligne : terminal::lister()) std::cout << ligne << "\n";
      return 0;
    }
  }
  // Wrong tries are filed under the card's identifier, so the card file has to be loaded to learn
  // it. The card needn't be in the reader.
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
    // std::atoi gives 0 for text that isn't a number, and anything below 1 is raised to 1 before
    // storing. The upper limit applies on reading: 50 is stored as it is, and reponseForcee
    // returns 30.
    const int zones = args.size() == 4 ? std::atoi(args[3].c_str()) : 1;
    if (!lecteur::forcerReponse(args[1], args[2], zones < 1 ? 1 : zones)) {
      std::cerr << "lecteur-demo : code hexadécimal attendu\n";
      return 1;
    }
    return 0;
  }
  if (commande == "zone-nulle" && args.size() == 3) {
    const int position = std::atoi(args[2].c_str());
    // Text that isn't a number becomes 0 and is refused by the first test. The || stops there, so
    // forcer.ini is written only for a position within range.
    if (position < 1 || position > 30 || !lecteur::forcerZoneNulle(args[1], position)) {
      std::cerr << "lecteur-demo : position de 1 à 30 attendue\n";
      return 1;
    }
    return 0;
  }
  // The result is ignored: forgetting a function that had nothing forced also exits with 0.
  if (commande == "oublier" && args.size() == 2) {
    lecteur::oublierReponse(args[1]);
    return 0;
  }
  usage();
  return 2;
}
