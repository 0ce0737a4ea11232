#include "frame/parametres.h"

#include "velorand/ini.h"
#include "velorand/text1252.h"
#include "velorand/workspace.h"

#include <mutex>

namespace orvosv {

std::string FichierParametres() {
  // Asked a few times by every export: the path is made again only when the
  // workspace's root moves. Never destroyed: the library's end still reads
  // its settings.
  struct Chemin {
    std::mutex verrou;
    std::string racine, fichier;
  };
  static Chemin* chemin = new Chemin;
  std::string racine = velorand::workspace::root();
  std::lock_guard<std::mutex> verrou(chemin->verrou);
  if (chemin->fichier.empty() || racine != chemin->racine) {
    chemin->fichier = velorand::workspace::windowsFile("orvosv32.ini");
    chemin->racine = std::move(racine);
  }
  return chemin->fichier;
}

long LireParametre(const std::string& section, const std::string& cle, long defaut) {
  return velorand::ini::readInt(FichierParametres(), section, cle, defaut);
}

std::string LireParametreTexte(const std::string& section, const std::string& cle, const std::string& defaut) {
  return velorand::ini::readString(FichierParametres(), section, cle, defaut);
}

long LireOption(const std::string& cle, long defaut) { return LireParametre(SectionOptions, cle, defaut); }

std::string LireOptionTexte(const std::string& cle, const std::string& defaut) {
  return LireParametreTexte(SectionOptions, cle, defaut);
}

std::string CheminSesamIni() {
  return velorand::workspace::localPath(LireOptionTexte("Sesamini", "c:\\windows\\sesam.ini"));
}

std::string CheminSesamIni2() {
  return velorand::workspace::localPath(LireOptionTexte("Sesamini2", "c:\\windows\\sesam.ini"));
}

std::string Ansi(std::string_view utf8) { return velorand::text1252::fromUtf8(utf8); }

}  // namespace orvosv
