#include "traces/tracerbloc.h"

#include <cstdio>
#include <string>

#include "frame/contexte.h"
#include "frame/parametres.h"
#include "platform/messagebox.h"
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

bool TraceBlocsActive() { return LireOption("AffichageBlocsSSV", 0) != 0; }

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
