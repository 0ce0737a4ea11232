// Stand-in for the SESAM-Vitale STS library (complementary tarification): it
// prices the complementary share of each act of an invoice from a small table
// of demo contracts (data/sts/contrats.txt, format in data/sesam/README.md),
// found by the AMC number of the beneficiary's group 107 (else 109). Every call
// is journaled in <root>/log/stsw32-demo.log.

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "donnees.h"
#include "exports_communs.h"
#include "referentiel_srt.h"
#include "service.h"
#include "sesamvitale.h"
#include "ssvdemo.h"
#include "velorand/ini.h"
#include "velorand/text1252.h"
#include "velorand/workspace.h"
#include "zone.h"

using sesam::Groupe;
namespace ws = velorand::workspace;

namespace {

// The scheme's codes come from sesamvitale.h.
constexpr unsigned short OK = 0;

// The lock inside g_service guards the globals below: each exported function takes verrou() before
// it reads or changes them. The file's other helpers expect that lock to be held already.
sesam::Service g_service("stsw32-demo.log");
// The two lambdas give the shared exports access to this library's journal and zones. They take no
// lock because the exported functions already hold it, and locking a std::mutex twice in one
// thread is undefined.
const sesam::ExportsCommuns g_exports{
    "STS", SV_STS_NON_INITIALISEE, SV_STS_ZONE_NON_ALLOUEE, SV_STS_PARAMETRE_INCORRECT,
    [](const std::string& appel, unsigned short code) { return g_service.terminer(appel, code); },
    [](void* zone) { return g_service.liberer(zone); }};
// Becomes true only at the end of a successful STS_InitLIB2 and false again in STS_TermLIB.
// Pricing and version calls are refused while it is false.
bool g_initialisee = false;
// Scripted answers for tests: sesam.ini [STS] tarification, else
// <root>/sts/tarification.txt; one block per call (the SRT full control's format).
std::string g_cheminScript;

// The meaning of taux depends on the formula: a percentage for 021 and 041, an amount in cents for
// 011. A plafond of 0 means no ceiling. The formulas in proposees are listed only by the
// assistance call.
struct Contrat {
  std::string numero, libelle, formule;
  long taux = 0, plafond = 0;
  std::vector<std::string> proposees;
};
std::vector<Contrat> g_contrats;

// Removes spaces at both ends, no other blank characters; a text made only of spaces comes back
// empty, which tarifer treats as not filled in.
std::string rogne(const std::string& s) {
  std::size_t d = 0, f = s.size();
  while (d < f && s[d] == ' ') ++d;
  while (f > d && s[f - 1] == ' ') --f;
  return s.substr(d, f - d);
}

// Text that does not start with a number counts as 0, and leading zeros do not matter: "007" and
// "7" are equal once converted.
long nombre(const std::string& s) { return std::strtol(s.c_str(), nullptr, 10); }

// Empties the table before reading, so a file refused halfway leaves only its first lines loaded.
// That partial table is not used, since STS_InitLIB2 then returns without setting g_initialisee.
bool chargerContrats(const std::string& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  if (!f) return false;
  g_contrats.clear();
  std::string ligne;
  while (std::getline(f, ligne)) {
    // The file is opened in binary, so a Windows line ending leaves its '\r' here. Left in place,
    // it would become part of the last field, or make a blank line look filled.
    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    if (ligne.empty() || ligne[0] == '#') continue;
    const auto c = sesam::srt::decouper(velorand::text1252::fromUtf8(ligne), '|');
    // One malformed line fails the whole load rather than being skipped: a line must split into
    // exactly seven pieces, the first being the word "contrat".
    if (c.size() != 7 || c[0] != "contrat") return false;
    Contrat k{c[1], c[2], c[3], nombre(c[4]), nombre(c[5]), {}};
    if (!c[6].empty()) k.proposees = sesam::srt::decouper(c[6], ',');
    g_contrats.push_back(k);
  }
  return true;
}

std::string libelleFormule(const std::string& code) {
  if (code == "021") return "Ticket modérateur";
  if (code == "041") return "Pourcentage de la dépense";
  if (code == "011") return "Montant fixe par acte";
  return "Formule " + code;
}

std::string ansi(const std::string& utf8) { return velorand::text1252::fromUtf8(utf8); }

Groupe message(const std::string& code, const std::string& texte, const std::string& acte = {}) {
  return {3750, {code, ansi(texte), acte}};
}

// The complementary amount of one act, in cents (demo formulas).
long montantAmc(const std::string& formule, long taux, long plafond, long montant) {
  // Integer division drops fractions of a cent at each step. For 021 with an act of 2333 and a
  // rate of 50: 2333 * 30 / 100 gives 699, then 699 * 50 / 100 gives 349. An unknown formula
  // leaves 0.
  long amc = 0;
  if (formule == "021") amc = montant * 30 / 100 * taux / 100;
  else if (formule == "041") amc = montant * taux / 100;
  else if (formule == "011") amc = taux;
  // The result stays between 0 and the act's own amount when that amount is positive: a fixed 1000
  // on an act of 800 gives 800.
  if (plafond > 0 && amc > plafond) amc = plafond;
  if (amc > montant) amc = montant;
  return amc < 0 ? 0 : amc;
}

// Business refusals (unknown or suspended contract, no act) are returned as a 3750 message inside
// the zone, not as an error code: appeler still ends with OK. The 1450 identification group comes
// first in each answer.
std::vector<Groupe> tarifer(const std::vector<Groupe>& entree, bool assistance, unsigned short numeroActe) {
  std::vector<Groupe> sortie = {{1450, {"DEMOSTS", "1.00"}}};
  std::string amc;
  // Two separate passes make a filled 107 win over a 109 even when the 109 comes earlier in the
  // zone. A blank field leaves amc empty, so the search goes on to the next candidate.
  for (const auto& g : entree)
    if (g.type == 107 && amc.empty()) amc = rogne(g.champ(0));
  for (const auto& g : entree)
    if (g.type == 109 && amc.empty()) amc = rogne(g.champ(0));
  const Contrat* contrat = nullptr;
  // The loop does not stop at the first match, so when a number appears twice in the table the
  // last line applies.
  for (const auto& c : g_contrats)
    if (c.numero == amc) contrat = &c;
  if (!contrat) {
    sortie.push_back(message("3001", "Aucun contrat complémentaire connu pour l'organisme " +
                                         (amc.empty() ? std::string("(non renseigné)") : amc) + "."));
    return sortie;
  }
  // Suspension is written in the formula column of the table, in place of a formula code.
  if (contrat->formule == "SUSPENDU") {
    sortie.push_back(message("4002", "Le contrat complémentaire " + contrat->numero + " est suspendu."));
    return sortie;
  }
  // The act's own formula (an input 3710) wins over the contract's.
  auto formuleActe = [&](const std::string& numero) {
    // Act numbers are compared as numbers, so "01" matches "1". A 3710 with a blank formula is
    // passed over and the contract's formula applies.
    for (const auto& g : entree)
      if (g.type == 3710 && nombre(g.champ(0)) == nombre(numero) && !rogne(g.champ(1)).empty()) return rogne(g.champ(1));
    return contrat->formule;
  };
  int actes = 0;
  for (const auto& g : entree) {
    // Only these three group types are acts; the other input groups are read where needed but not
    // copied to the answer.
    if (g.type != 1610 && g.type != 1620 && g.type != 1630) continue;
    ++actes;
    Groupe acte = g;
    const std::string numero = g.champ(0);
    const std::string formule = formuleActe(numero);
    const long montant = nombre(g.champ(5));
    // Index, counted from 0, of the field that receives the complementary amount; it depends on
    // the act's group type.
    const std::size_t champAmc = g.type == 1610 ? 14 : 9;
    // An act sent with fewer fields is padded with empty ones, since writing past the end of
    // champs would be undefined.
    if (acte.champs.size() <= champAmc) acte.champs.resize(champAmc + 1);
    acte.champs[champAmc] = std::to_string(montantAmc(formule, contrat->taux, contrat->plafond, montant));
    sortie.push_back(acte);
    sortie.push_back({3710, {numero, formule, "0"}});
    // An act number of 0 asks for the proposals of all acts; another value limits them to the act
    // bearing that number.
    if (assistance && (numeroActe == 0 || nombre(numero) == numeroActe))
      for (const auto& f : contrat->proposees) sortie.push_back({3760, {numero, f, ansi(libelleFormule(f))}});
  }
  if (actes == 0) {
    sortie.push_back(message("3002", "La facture ne comporte aucun acte."));
    return sortie;
  }
  sortie.push_back({3720, {contrat->formule}});
  if (assistance) {
    // The same proposals are given once more with an empty act number, for the invoice as a whole.
    for (const auto& f : contrat->proposees) sortie.push_back({3760, {"", f, ansi(libelleFormule(f))}});
    sortie.push_back(message("1001", "Contrat " + contrat->libelle + " : formule " + contrat->formule + "."));
  }
  return sortie;
}

// Common body of STS_Assistance and STS_Tarification. The output pointers are checked first and
// then cleared, so a later refusal leaves the caller with a null zone of size 0. The input is
// decoded before the initialisation test, so a malformed zone gives the parameter error even when
// the library is not initialised.
unsigned short appeler(const char* nom, bool assistance, char motif, unsigned short numeroActe, const void* zoneEntree,
                       size_t tailleEntree, void** zoneSortie, size_t* tailleSortie) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  // The reason for the call is only journaled. Control and non-ASCII bytes are shown as "?" to
  // keep the line readable.
  std::string appel = std::string(nom) + " motif=" +
                      (motif == '\0' ? "NUL" : motif >= 0x20 && motif < 0x7F ? std::string(1, motif) : "?");
  if (assistance) appel += " acte=" + std::to_string(numeroActe);
  if (!zoneSortie || !tailleSortie) return g_service.terminer(appel, SV_STS_PARAMETRE_INCORRECT);
  *zoneSortie = nullptr;
  *tailleSortie = 0;
  std::vector<Groupe> entree;
  if (!sesam::decoderZone(zoneEntree, tailleEntree, entree)) return g_service.terminer(appel, SV_STS_PARAMETRE_INCORRECT);
  // A null zone gets this far only with a size of 0, which decoderZone accepts as an empty zone;
  // the journal then shows NULL/0.
  appel += " entree=" + (zoneEntree ? sesam::typesGroupes(entree) : std::string("NULL/") + std::to_string(tailleEntree));
  if (!g_initialisee) return g_service.terminer(appel, SV_STS_NON_INITIALISEE);
  unsigned short code = OK;
  std::vector<Groupe> sortie;
  // A scripted answer replaces the pricing entirely and can change the return code as well; the
  // zone is handed over whatever that code is.
  if (sesam::reponseScriptee(g_cheminScript, code, sortie)) appel += " scriptee";
  else sortie = tarifer(entree, assistance, numeroActe);
  g_service.rendre(zoneSortie, tailleSortie, sesam::encoderZone(sortie));
  return g_service.terminer(appel, code, " sortie=" + sesam::typesGroupes(sortie));
}

}  // namespace

extern "C" {

int STSDEMO_ZonesVivantes(void) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  return g_service.vivantes();
}

// The contracts: sesam.ini [STS] contrats, else <root>/sts/contrats.txt when
// present, else the demo table delivered with the sources.
unsigned short STS_InitLIB2(const char* cheminSesamIni) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  const std::string appel = "STS_InitLIB2 sesam.ini=" + sesam::texteJournal(cheminSesamIni);
  if (!cheminSesamIni) return g_service.terminer(appel, SV_STS_PARAMETRE_INCORRECT);
  // A second initialisation without STS_TermLIB is refused before anything is read, so the
  // contracts in use stay as they are.
  if (g_initialisee) return g_service.terminer(appel, SV_STS_DEJA_INITIALISE);
  const std::string ini = ws::localPath(sesam::copie(cheminSesamIni, 1024));
  std::string chemin = velorand::ini::readString(ini, "STS", "contrats");
  // A path set in sesam.ini is final: if that file cannot be read, initialisation fails instead of
  // trying the other two places.
  if (!chemin.empty()) chemin = ws::localPath(chemin);
  else if (std::ifstream(ws::root() + "/sts/contrats.txt")) chemin = ws::root() + "/sts/contrats.txt";
  else chemin = sesam::dossierDonnees() + "/sts/contrats.txt";
  if (!chargerContrats(chemin)) return g_service.terminer(appel, SV_STS_CONTRATS_ILLISIBLES, " " + chemin);
  const std::string script = velorand::ini::readString(ini, "STS", "tarification");
  g_cheminScript = script.empty() ? ws::root() + "/sts/tarification.txt" : ws::localPath(script);
  g_initialisee = true;
  return g_service.terminer(appel, OK, " contrats=" + std::to_string(g_contrats.size()));
}

unsigned short STS_TermLIB(void) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  // The earlier state is kept because termLib needs it after the flag has been cleared. The
  // contracts stay in memory until the next initialisation reloads them.
  const bool etait = g_initialisee;
  g_initialisee = false;
  return g_exports.termLib(etait);
}

unsigned short STS_LibererZoneMem(void* zone) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  return g_exports.libererZoneMem(zone);
}

unsigned short STS_InitTrace(const char* cheminFichier, const char* modeOuverture, unsigned short module,
                             unsigned char niveau) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  return g_exports.initTrace(cheminFichier, modeOuverture, module, niveau);
}

unsigned short STS_LireVersion(void** zoneSortie, size_t* tailleSortie) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  if (!zoneSortie || !tailleSortie) return g_service.terminer("STS_LireVersion", SV_STS_PARAMETRE_INCORRECT);
  *zoneSortie = nullptr;
  *tailleSortie = 0;
  if (!g_initialisee) return g_service.terminer("STS_LireVersion", SV_STS_NON_INITIALISEE);
  // One group 3780 per module: identification, version, tables' version, variant, comment.
  g_service.rendre(zoneSortie, tailleSortie,
                   sesam::encoderZone({{3780, {"DEMOSTS", "1.00", "0001", "1", ansi("Module STS de démonstration")}}}));
  return g_service.terminer("STS_LireVersion", OK);
}

unsigned short STS_Assistance(char motifAppel, unsigned short numeroActe, const void* zoneEntree, size_t tailleEntree,
                              void** zoneSortie, size_t* tailleSortie) {
  return appeler("STS_Assistance", true, motifAppel, numeroActe, zoneEntree, tailleEntree, zoneSortie, tailleSortie);
}

unsigned short STS_Tarification(char motifAppel, const void* zoneEntree, size_t tailleEntree, void** zoneSortie,
                                size_t* tailleSortie) {
  // The act number 0 has no effect here, because tarifer looks at it only for assistance.
  return appeler("STS_Tarification", false, motifAppel, 0, zoneEntree, tailleEntree, zoneSortie, tailleSortie);
}

}  // extern "C"
