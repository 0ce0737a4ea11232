/*
 * Keeps the simulated reader's state in small files under dossier(), rereading them at each call,
 * so that processes meet only through the disk and nothing is held in memory here. A card enters
 * through inserer, which parses it and then copies it; lireCarte and lister afterwards load that
 * copy, not the original file. The files of a resource are named after it, so a name has to pass
 * nomValide before it becomes part of a path. Wrong PIN tries are filed by card identifier
 * instead, which is why retirer leaves them alone. Forced answers share forcer.ini, with one
 * section per function.
 */
#include "lecteur.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "velorand/ini.h"
#include "velorand/workspace.h"

namespace sesam::lecteur {

namespace fs = std::filesystem;
namespace ini = velorand::ini;
namespace ws = velorand::workspace;

namespace {

// The name goes into the path unchanged, so callers check it with nomValide first; lister takes
// its names from ressourcesConnues, which has already filtered them.
std::string fichierRessource(const std::string& ressource, const char* extension) {
  return dossier() + "/" + ressource + extension;
}

// Only the first 40 characters count, and anything but a letter or digit becomes '_': "12/34-A" is
// kept in essais/12_34_A.
std::string fichierEssais(const std::string& identifiant) {
  std::string nom;
  for (char c : identifiant.substr(0, 40))
    nom += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  // Without a name the path would be the essais folder itself.
  if (nom.empty()) nom = "sans-identifiant";
  return dossier() + "/essais/" + nom;
}

// std::stol stops at the newline the writers append. Text that doesn't start with a number, or a
// number too large for a long, throws and gives the default, as does a failed read.
long lireEntier(const std::string& chemin, long defaut) {
  std::string texte;
  if (!lireFichierBorne(chemin, texte, 64)) return defaut;
  try {
    return std::stol(texte);
  } catch (...) {
    return defaut;
  }
}

}  // namespace

std::string dossier() { return ws::root() + "/lecteur"; }

// Leaving out '/' and '.' keeps a resource's files inside the reader folder. The cast matters
// because std::isalnum is undefined for a negative char, such as an accented letter.
bool nomValide(const std::string& ressource) {
  if (ressource.empty() || ressource.size() > 9) return false;
  return std::all_of(ressource.begin(), ressource.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
}

// Reads galss.ini again at each call. Invalid names and repeats are dropped and the order of the
// sections is kept; the two defaults serve only when no usable name remains.
std::vector<std::string> ressourcesConnues() {
  const std::string galss = ws::windowsFile("galss.ini");
  std::vector<std::string> noms;
  for (const auto& section : ini::sections(galss)) {
    const std::string nom = ini::readString(galss, section, "NomLAD");
    if (nomValide(nom) && std::find(noms.begin(), noms.end(), nom) == noms.end()) noms.push_back(nom);
  }
  if (noms.empty()) noms = {"CPS", "Log_SV"};
  return noms;
}

bool ressourceConnue(const std::string& ressource) {
  if (!nomValide(ressource)) return false;
  const auto noms = ressourcesConnues();
  return std::find(noms.begin(), noms.end(), ressource) != noms.end();
}

// An unknown role gives an empty string, which callers can tell from a resource. A name read from
// the INI is returned as found; inserer and retirer do the checking.
std::string ressourceDuRole(const std::string& role, const std::string& iniPrincipal) {
  std::string cle, defaut;
  if (role == "cps") cle = "rescps", defaut = "CPS";
  else if (role == "vitale") cle = "resvitale", defaut = "Log_SV";
  else if (role == "cps2") cle = "rescps2", defaut = "CPS";
  else return {};
  const std::string valeur = ini::readString(iniPrincipal, "general", cle);
  return valeur.empty() ? defaut : valeur;
}

bool inserer(const std::string& ressource, const std::string& cheminCarte, std::string& erreur) {
  if (!ressourceConnue(ressource)) {
    erreur = "ressource inconnue du lecteur : « " + ressource + " »";
    return false;
  }
  Carte carte;
  // Parsed before anything is written, so a file that doesn't load leaves the card already in the
  // resource, and its PIN state, untouched.
  if (!chargerCarte(cheminCarte, carte, erreur)) return false;
  std::string contenu;
  lireFichierBorne(cheminCarte, contenu, 256 * 1024);
  ws::makeDirs(dossier());
  std::error_code ec;
  const std::string source = fs::absolute(cheminCarte, ec).string();
  // Done before the new card is written: otherwise another process could read the new card while
  // the PIN acceptance of the previous one still stood.
  noterCodeVerifie(ressource, false);
  if (!ini::writeFileAtomically(fichierRessource(ressource, ".carte"), contenu) ||
      !ini::writeFileAtomically(fichierRessource(ressource, ".source"), source + "\n")) {
    erreur = "impossible d'écrire dans " + dossier();
    return false;
  }
  return true;
}

// The card file goes last and its removal decides the result: false when there was none or it
// couldn't be removed. By then the source and the PIN acceptance are already gone.
bool retirer(const std::string& ressource) {
  if (!nomValide(ressource)) return false;
  std::error_code ec;
  fs::remove(fichierRessource(ressource, ".source"), ec);
  fs::remove(fichierRessource(ressource, ".code"), ec);
  return fs::remove(fichierRessource(ressource, ".carte"), ec);
}

// An empty libelle is how callers recognise an empty resource, so a card without a label gets one
// made from its nature, and an unreadable card gets a fixed text.
std::vector<Emplacement> lister() {
  std::vector<Emplacement> liste;
  for (const auto& ressource : ressourcesConnues()) {
    Emplacement e{ressource, {}, {}};
    Carte carte;
    switch (lireCarte(ressource, carte)) {
      case Etat::Vide: break;
      case Etat::Illisible: e.libelle = "(carte illisible)"; break;
      case Etat::Carte: e.libelle = carte.libelle.empty() ? "(carte " + carte.nature + ")" : carte.libelle; break;
    }
    if (!e.libelle.empty()) {
      std::string source;
      if (lireFichierBorne(fichierRessource(ressource, ".source"), source, 4096)) {
        while (!source.empty() && (source.back() == '\n' || source.back() == '\r')) source.pop_back();
        e.source = source;
      }
    }
    liste.push_back(std::move(e));
  }
  return liste;
}

// An invalid name counts as an empty resource. The absente flag separates a resource without a
// card from a card file that fails to load.
Etat lireCarte(const std::string& ressource, Carte& carte) {
  if (!nomValide(ressource)) return Etat::Vide;
  std::string erreur;
  bool absente = false;
  if (chargerCarte(fichierRessource(ressource, ".carte"), carte, erreur, &absente)) return Etat::Carte;
  return absente ? Etat::Vide : Etat::Illisible;
}

// No file means no wrong tries. The stored number is held within 0 to 99, so 250 reads as 99 and
// -1 as 0.
int essaisErrones(const std::string& identifiant) {
  return static_cast<int>(std::clamp(lireEntier(fichierEssais(identifiant), 0), 0L, 99L));
}

void noterEssaisErrones(const std::string& identifiant, int essais) {
  ws::makeDirs(dossier() + "/essais");
  ini::writeFileAtomically(fichierEssais(identifiant), std::to_string(essais) + "\n");
}

// Only the existence of the .code file counts; its content isn't read.
bool codeVerifie(const std::string& ressource) {
  std::error_code ec;
  return nomValide(ressource) && fs::exists(fichierRessource(ressource, ".code"), ec);
}

void noterCodeVerifie(const std::string& ressource, bool verifie) {
  if (!nomValide(ressource)) return;
  std::error_code ec;
  if (!verifie) {
    fs::remove(fichierRessource(ressource, ".code"), ec);
    return;
  }
  // Already noted since the card went in: writing it again at each signing
  // would only cost two disk syncs.
  if (fs::exists(fichierRessource(ressource, ".code"), ec)) return;
  ws::makeDirs(dossier());
  ini::writeFileAtomically(fichierRessource(ressource, ".code"), "1\n");
}

long long decalageHorloge() { return lireEntier(dossier() + "/horloge", 0); }

void fixerDecalageHorloge(long long secondes) {
  ws::makeDirs(dossier());
  ini::writeFileAtomically(dossier() + "/horloge", std::to_string(secondes) + "\n");
}

// The code decides: without a readable one the result is false and `zones` isn't written. The zone
// count is brought within 1 to 30, so 0 reads as 1 and 45 as 30.
bool reponseForcee(const std::string& fonction, std::uint16_t& code, int* zones) {
  const std::string fichier = dossier() + "/forcer.ini";
  const std::string texte = ini::readString(fichier, fonction, "code");
  if (texte.empty() || !lireCodeHexa(texte, code)) return false;
  if (zones) *zones = static_cast<int>(std::clamp(ini::readInt(fichier, fonction, "zones", 1), 1L, 30L));
  return true;
}

// The code is parsed only to refuse a bad one before the file is touched. It's stored as typed,
// and reponseForcee parses it again.
bool forcerReponse(const std::string& fonction, const std::string& code, int zones) {
  std::uint16_t valeur = 0;
  if (!lireCodeHexa(code, valeur)) return false;
  ws::makeDirs(dossier());
  const std::string fichier = dossier() + "/forcer.ini";
  return ini::writeString(fichier, fonction, "code", code) && ini::writeInt(fichier, fonction, "zones", zones);
}

std::string crlForce(const std::string& fonction) {
  return ini::readString(dossier() + "/forcer.ini", fonction, "crl");
}

// 0 stands for no NULL zone, and a negative number reads as 0.
int zoneNulleForcee(const std::string& fonction) {
  return static_cast<int>(std::clamp(ini::readInt(dossier() + "/forcer.ini", fonction, "nulle", 0), 0L, 30L));
}

// The position is stored unchecked; zoneNulleForcee limits it to 0 to 30 when reading.
bool forcerZoneNulle(const std::string& fonction, int position) {
  ws::makeDirs(dossier());
  return ini::writeInt(dossier() + "/forcer.ini", fonction, "nulle", position);
}

// Drops the whole section, so the code, the zone count, the NULL zone and the crl text forced for
// this function go together.
bool oublierReponse(const std::string& fonction) {
  return ini::removeSection(dossier() + "/forcer.ini", fonction);
}

}  // namespace sesam::lecteur
