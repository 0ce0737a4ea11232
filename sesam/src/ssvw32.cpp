// Stand-in for the SESAM-Vitale SSV library: the reader is simulated (see
// lecteur.h) and documents are formatted into the demo forms described in
// data/sesam/README.md. Every call is journaled in <root>/log/ssvw32-demo.log
// with the shape of its arguments, never a PIN.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "carte.h"
#include "exports_communs.h"
#include "facture.h"
#include "journal_commun.h"
#include "lecteur.h"
#include "terminal.h"
#include "sesamvitale.h"
#include "ssvdemo.h"
#include "velorand/ini.h"
#include "velorand/text1252.h"
#include "velorand/workspace.h"
#include "zone.h"

using sesam::Carte;
using sesam::Entete;
using sesam::deballerFacture;
using sesam::maintenant;
using sesam::Groupe;
namespace lecteur = sesam::lecteur;
namespace terminal = sesam::terminal;
namespace ws = velorand::workspace;

namespace {

// The scheme's codes come from sesamvitale.h.
constexpr unsigned short OK = 0;

// Groups this stand-in produces (documented in data/sesam/README.md).
enum : std::uint16_t {
  // GROUPE_LOT_TLA is the group 6 that SSV_FormaterLot looks for in an FSE lot, here built by
  // traduireFactureTla. Type 73 travels the other way: it arrives in SSV_TraduireFSE and is
  // replaced there by a group 6 and the invoice's own groups.
  GROUPE_LOT_TLA = 6,
  GROUPE_LOT = 10,
  GROUPE_ARL = 31,
  GROUPE_FICHIER = 95,
  GROUPE_TLA = 70,
  GROUPE_TLA_PRATICIEN = 71,
  GROUPE_FACTURE_TLA = 73,
};

// Guards the globals below. Each exported function holds it for its whole call, the two thin
// unload wrappers through dechargerTla. It is not recursive, so an export must not call another
// export, and the helpers in the anonymous namespace expect it to be held already, dechargerTla
// excepted.
std::mutex g_verrou;
// Set by SSV_InitLIB2 and cleared by SSV_TermLIB. The working functions answer
// SV_SSV_NON_INITIALISEE while it is false, after their output pointers have been checked and
// emptied.
bool g_initialisee = false;
// The path as the caller gave it. It is translated to a local one by sesamIniLocal at the moment
// of use, not when stored.
std::string g_sesamIni;
// Empty means no trace. SSV_InitTrace fills it and SSV_TermLIB clears it.
std::string g_fichierTrace;
// Addresses handed to the caller and not yet released. An address must be in this set to be freed,
// so a foreign pointer, or one released before and not handed out again since, is refused instead
// of reaching std::free.
std::set<void*> g_zones;

// One line goes to this library's own journal, to the common one and, when the caller has opened a
// trace, to the trace file. The caller of this function must already have reduced the PIN to its
// form, since nothing is filtered here.
void journal(const std::string& ligne) {
  sesam::journalPropre("ssvw32-demo.log", ligne);
  sesam::journalCommun(ligne);
  if (!g_fichierTrace.empty()) sesam::ajouterLigne(g_fichierTrace, ligne, std::string());
}

// The buffer fits exactly what is needed with one byte to spare: "0x", four digits and the NUL
// make 7. Codes are padded, so 0 is written 0x0000 and 0xB009 keeps its four digits.
std::string hexa(unsigned short code) {
  char t[8];
  std::snprintf(t, sizeof t, "0x%04X", code);
  return t;
}

// A reader name or a date as given, bounded; "NULL" when absent.
std::string texte(const char* s) { return sesam::texteJournal(s); }

// Keeps a null PIN apart from an empty one in the journal, because controlerCps is often diagnosed
// from that difference. Neither the value nor the length is written.
std::string formeCodePorteur(const char* pin) {
  if (!pin) return "code_porteur=absent";
  return *pin ? "code_porteur=fourni" : "code_porteur=vide";
}

// Lists only the group types, in order and with repeats, such as [150,160] for an invoice with
// both documents. Field contents stay out of the journal.
std::string decrire(const std::vector<Groupe>& groupes) {
  std::string s = "[";
  for (std::size_t i = 0; i < groupes.size(); ++i) {
    if (i) s += ",";
    s += std::to_string(groupes[i].type);
  }
  return s + "]";
}

// Common way out of the exports: it journals the call with its result and hands the code back, so
// that a return statement does both. The text in `suite` comes after the code, while what was
// learnt about the input is added to `appel` beforehand.
unsigned short terminer(const std::string& appel, unsigned short code, const std::string& suite = {}) {
  journal(appel + " -> " + hexa(code) + suite);
  return code;
}

// Its trace is a file of its own: SSV_InitTrace stays here.
const sesam::ExportsCommuns g_exports{
    "SSV", SV_SSV_NON_INITIALISEE, SV_SSV_ZONE_NON_ALLOUEE, SV_SSV_PARAMETRE_INCORRECT,
    [](const std::string& appel, unsigned short code) { return terminer(appel, code); },
    [](void* zone) {
      // Release callback for the shared exports. It returns false without touching memory when the
      // address is not registered, and otherwise frees it and forgets it, so a second release of
      // the same address is recognised.
      const auto it = g_zones.find(zone);
      if (it == g_zones.end()) return false;
      std::free(zone);
      g_zones.erase(it);
      return true;
    }};

// Copies the bytes into memory from malloc, because the release callback uses std::free, and
// registers the address. An empty content still gets one byte: malloc(0) may return null, which
// would look like a failed allocation.
void* allouerZone(const std::string& octets) {
  void* zone = std::malloc(octets.empty() ? 1 : octets.size());
  if (!zone) return nullptr;
  if (!octets.empty()) std::memcpy(zone, octets.data(), octets.size());
  g_zones.insert(zone);
  return zone;
}

// Sets both outputs together, so a failed allocation gives null with size 0 and never a size
// without memory. Functions that return several zones stop at the first false.
bool rendre(void** zone, size_t* taille, const std::string& octets) {
  *zone = allouerZone(octets);
  *taille = *zone ? octets.size() : 0;
  return *zone != nullptr;
}


// The CPS in `ressource`, its PIN checked; 0 when usable. A wrong PIN counts a
// try; the third wrong try in a row blocks the card.
unsigned short controlerCps(const char* ressource, const char* codePorteur, Carte& cps) {
  if (!ressource) return SV_SSV_PARAMETRE_INCORRECT;
  if (!lecteur::ressourceConnue(ressource)) return SV_RESSOURCE_INCONNUE;
  // Fills `cps` when a card can be read. The caller goes on using it afterwards, for the groups of
  // the card or the emitter's number.
  switch (lecteur::lireCarte(ressource, cps)) {
    case lecteur::Etat::Vide: return SV_CPS_ABSENTE;
    case lecteur::Etat::Illisible: return SV_MESSAGE_INCOHERENT;
    case lecteur::Etat::Carte: break;
  }
  // A readable card of another kind in this reader ends here, before the PIN is looked at.
  if (!cps.estCps()) return SV_CPS_NON_VALIDE;
  // A card can carry a result code of its own. It is answered before the PIN check, so such a card
  // never uses up a try.
  if (cps.code) return cps.code;
  // Wrong tries are counted per card identifier, whereas the "PIN verified" mark is kept per
  // reader resource. Moving the card to another reader therefore does not give new tries.
  const std::string id = cps.identifiant();
  const int essais = lecteur::essaisErrones(id);
  // Tested before the comparison, so the right PIN does not reopen a card that has reached three
  // wrong tries.
  if (essais >= 3) return SV_CPS_BLOQUEE;
  // A null or empty PIN is not a wrong try and changes no counter. It is accepted if the card is
  // marked for keypad entry or if the PIN was already verified on this reader. The || binds
  // tighter than the ?:, so both conditions together choose between OK and SV_CODE_PORTEUR_FAUX.
  if (!codePorteur || !*codePorteur)
    return cps.saisieClavier || lecteur::codeVerifie(ressource) ? OK : static_cast<unsigned short>(SV_CODE_PORTEUR_FAUX);
  // Compared in place: no copy of the PIN is left behind.
  const size_t longueur = strnlen(codePorteur, LONG_CODEPORTEURPS + 1);
  // The length was measured with a bound one above the maximum, so an overlong PIN shows up as too
  // long instead of being cut to a matching one. Lengths are compared first, which keeps memcmp
  // within both buffers.
  if (longueur == cps.codePorteur.size() && std::memcmp(codePorteur, cps.codePorteur.data(), longueur) == 0) {
    // Only tries in a row count, so a right PIN resets them. The write is skipped when there is
    // nothing to reset.
    if (essais) lecteur::noterEssaisErrones(id, 0);
    lecteur::noterCodeVerifie(ressource, true);
    return OK;
  }
  // A wrong PIN also withdraws an earlier verification on this reader; without this, a later call
  // with an empty PIN would still be accepted.
  lecteur::noterCodeVerifie(ressource, false);
  lecteur::noterEssaisErrones(id, essais + 1);
  // `essais` is the count before this try. With 2 noted, the line above stores 3 and the card is
  // announced as blocked at once; with 0 or 1 the answer is a wrong PIN.
  return essais + 1 >= 3 ? SV_CPS_BLOQUEE : SV_CODE_PORTEUR_FAUX;
}

// Returns the first group of that type, or null. The pointer refers into the vector passed in and
// is valid only as long as that vector is neither changed nor destroyed.
const Groupe* trouver(const std::vector<Groupe>& groupes, std::uint16_t type) {
  for (const auto& g : groupes)
    if (g.type == type) return &g;
  return nullptr;
}

// Strips spaces at both ends and nothing else: tabs and NULs stay. For "  12 " the bounds end at
// d=2 and f=4, giving "12". A string of spaces makes d meet f and gives an empty one.
std::string rogne(const std::string& s) {
  std::size_t d = 0, f = s.size();
  while (d < f && s[d] == ' ') ++d;
  while (f > d && s[f - 1] == ' ') --f;
  return s.substr(d, f - d);
}

// Collects what the lot key and the packed invoice need from the workstation's groups. The emitter
// comes from group 1120 and the recipient from group 1310; absent groups leave the fields of
// Entete at their defaults. `cps` may be null.
Entete enteteDepuis(const std::vector<Groupe>& entree, const Carte* cps) {
  Entete e;
  if (const Groupe* g = trouver(entree, 1120)) e.emetteur = rogne(g->champ(0)) + rogne(g->champ(1));
  // The card's first group 2 supplies the emitter when 1120 is missing, and also when it is there
  // with both fields blank. Without a card the emitter stays empty.
  if (e.emetteur.empty() && cps)
    if (const Groupe* s = trouver(cps->groupes, 2)) e.emetteur = rogne(s->champ(8)) + rogne(s->champ(9));
  if (const Groupe* g = trouver(entree, 1310)) {
    e.regime = rogne(g->champ(0));
    e.caisse = rogne(g->champ(1));
    e.centre = rogne(g->champ(2));
  }
  // Computed from the three recipient fields, so it must come after the group 1310 has been read.
  e.flux = sesam::fluxDe(e.regime, e.caisse, e.centre);
  e.amc = sesam::amcDe(entree);
  return e;
}

// The invoice as the lot carries it, formatted now.
std::string emballerFacture(std::uint16_t type, const Entete& e, const std::vector<Groupe>& groupes) {
  return sesam::emballerFacture(type, e, groupes, maintenant("%Y%m%d%H%M"));
}

// Start of the journal line for the functions that take both readers and a PIN. The PIN goes
// through formeCodePorteur and no other way, which is what keeps it out of the journal.
std::string texteArgs(const char* ps, const char* vitale, const char* pin) {
  return "lecteurs=" + texte(ps) + "/" + texte(vitale) + " " + formeCodePorteur(pin);
}

// Bnnn, "group nnn missing or present several times": nnn are the decimal
// digits of the group number.
unsigned short codeGroupeManquant(unsigned numero) {
  // Puts each decimal digit in its own hexadecimal digit: 89 gives 8 << 4 plus 9, so 0xB089, and 9
  // gives 0xB009. Only the last three digits fit, so a four-digit group number would lose its
  // thousands.
  return static_cast<unsigned short>(0xB000 + ((numero / 100 % 10) << 8) + ((numero / 10 % 10) << 4) + numero % 10);
}

std::string sesamIniLocal() { return ws::localPath(g_sesamIni); }

}  // namespace

extern "C" {

// Counts the zones handed out and not yet released, so a caller can check that it gave them all
// back. It works without initialisation and writes no journal line.
int SSVDEMO_ZonesVivantes(void) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  return static_cast<int>(g_zones.size());
}

// Only remembers the path; the file is not opened here, so a wrong path is not noticed at this
// point. Calling it again replaces the path and leaves the library initialised.
unsigned short SSV_InitLIB2(const char* cheminSesamIni) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  const std::string appel = "SSV_InitLIB2 sesam.ini=" + texte(cheminSesamIni);
  if (!cheminSesamIni) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  // The copy is bounded at 1024 characters, so a longer path is cut.
  g_sesamIni.assign(cheminSesamIni, strnlen(cheminSesamIni, 1024));
  g_initialisee = true;
  return terminer(appel, OK);
}

unsigned short SSV_TermLIB(void) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  const bool etait = g_initialisee;
  g_initialisee = false;
  // Cleared before the shared termLib runs, so whatever it journals through terminer no longer
  // goes to the trace file. The set of live zones is not emptied here.
  g_fichierTrace.clear();
  return g_exports.termLib(etait);
}

unsigned short SSV_LibererZoneMem(void* zone) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  return g_exports.libererZoneMem(zone);
}

// Does not need SSV_InitLIB2 first, so a trace can also cover the initialisation. A refused call
// leaves the previous trace in place. `module` is journaled and has no other effect.
unsigned short SSV_InitTrace(const char* cheminFichier, const char* modeOuverture, unsigned short module,
                             unsigned char niveau) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  const std::string appel = "SSV_InitTrace fichier=" + texte(cheminFichier) + " mode=" + texte(modeOuverture) +
                            " module=" + std::to_string(module) + " niveau=" + std::to_string(niveau);
  if (!cheminFichier || !modeOuverture) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  const std::string mode(modeOuverture, strnlen(modeOuverture, 4));
  // Only the writing modes are let through, since a trace opened for reading could not be written.
  // The copy above stops at four characters, enough for a longer string to differ from all four
  // accepted modes.
  if (mode != "a" && mode != "ab" && mode != "w" && mode != "wb") return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  const std::string chemin = ws::localPath(std::string(cheminFichier, strnlen(cheminFichier, 1024)));
  // Opened and closed at once: this proves that the path can be written and lets a "w" mode empty
  // an old file. The lines themselves are added one at a time by journal.
  std::FILE* f = std::fopen(chemin.c_str(), mode.c_str());
  if (!f) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  std::fclose(f);
  // Level 0 switches tracing off, though the file has by then been created or emptied. The
  // variable is set before terminer is called, so this call is the first line of a new trace.
  g_fichierTrace = niveau ? chemin : std::string();
  return terminer(appel, OK);
}

// Reads the practitioner's card and returns its groups as one encoded zone. The Vitale reader's
// name is only journaled.
unsigned short SSV_LireCartePS(const char* lecteurPS, const char* lecteurVitale, const char* codePorteur,
                               void** zoneSortie, size_t* tailleSortie) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  const std::string appel = "SSV_LireCartePS " + texteArgs(lecteurPS, lecteurVitale, codePorteur);
  // The output pointers are checked before anything else because the next step writes through
  // them. Once they are emptied, each later error leaves the caller with null and 0.
  if (!zoneSortie || !tailleSortie) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  *zoneSortie = nullptr;
  *tailleSortie = 0;
  if (!g_initialisee) return terminer(appel, SV_SSV_NON_INITIALISEE);
  unsigned short force = 0;
  // A forced answer ends the call before the card is touched, so no PIN try is counted. Even a
  // forced OK comes without a zone.
  if (lecteur::reponseForcee("SSV_LireCartePS", force)) return terminer(appel, force, " (forcé)");
  Carte cps;
  if (const unsigned short code = controlerCps(lecteurPS, codePorteur, cps)) return terminer(appel, code);
  // The zone now belongs to the caller, who gives it back with SSV_LibererZoneMem.
  rendre(zoneSortie, tailleSortie, sesam::encoderZone(cps.groupes));
  return terminer(appel, OK, " groupes=" + decrire(cps.groupes));
}

// Reads the Vitale card first and the CPS second, so a problem with the Vitale card is the one
// reported when both are wrong, and no PIN try is spent on it. A warning code still comes with the
// zone; an error code does not.
unsigned short SSV_LireDroitsVitale(const char* lecteurPS, const char* lecteurVitale, const char* codePorteur,
                                    const char* dateDuJour, void** zoneSortie, size_t* tailleSortie) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  const std::string appel = "SSV_LireDroitsVitale " + texteArgs(lecteurPS, lecteurVitale, codePorteur) +
                            " date=" + texte(dateDuJour);
  if (!zoneSortie || !tailleSortie) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  *zoneSortie = nullptr;
  *tailleSortie = 0;
  if (!g_initialisee) return terminer(appel, SV_SSV_NON_INITIALISEE);
  // The bound of 9 is what tells a date of eight characters from a longer one. Only the form is
  // checked, eight digits, and not whether the day exists.
  if (!lecteurVitale || !dateDuJour || strnlen(dateDuJour, 9) != 8) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  for (int i = 0; i < 8; ++i)
    if (!std::isdigit(static_cast<unsigned char>(dateDuJour[i]))) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  unsigned short force = 0;
  const bool forcee = lecteur::reponseForcee("SSV_LireDroitsVitale", force);
  // A forced error stops here, but a forced warning has to come with data, so the call goes on and
  // the code is used at the end.
  if (forcee && !SV_EstAvertissementVitale(force)) return terminer(appel, force, " (forcé)");
  if (!lecteur::ressourceConnue(lecteurVitale)) return terminer(appel, SV_RESSOURCE_INCONNUE);
  Carte vitale;
  switch (lecteur::lireCarte(lecteurVitale, vitale)) {
    case lecteur::Etat::Vide: return terminer(appel, SV_VITALE_ABSENTE);
    case lecteur::Etat::Illisible: return terminer(appel, SV_MESSAGE_INCOHERENT);
    case lecteur::Etat::Carte: break;
  }
  // A card that can be read but is not a Vitale card, such as a CPS put in the wrong reader.
  if (!vitale.estVitale()) return terminer(appel, SV_VITALE_DEFAUT);
  if (vitale.code) return terminer(appel, vitale.code);

  // Test-card mode: sesam.ini [testssv] names the data file that stands for the card.
  std::string suite;
  const std::string ini = sesamIniLocal();
  // Reached only after the card in the reader has passed its checks, so test mode still needs a
  // readable Vitale card there.
  if (velorand::ini::readInt(ini, "testssv", "numerofichiervitale", 0) == 1) {
    const std::string fichier = velorand::ini::readString(ini, "testssv", "nomfichiervitale1");
    Carte test;
    std::string erreur;
    if (fichier.empty() || !sesam::chargerCarte(ws::localPath(fichier), test, erreur) || !test.estVitale())
      return terminer(appel, SV_MESSAGE_INCOHERENT, " fichier de test illisible");
    // Replaces the whole card, including its warning, so both the groups and the warning returned
    // below are those of the data file.
    vitale = test;
    suite = " fichier_test=" + texte(fichier.c_str());
  }

  Carte cps;
  // No PS reader name counts as an absent CPS. The next line decides whether that is fatal:
  // SV_EstAvertissementVitale sorts the codes that still allow the rights to be returned from
  // those that end the call.
  unsigned short code = lecteurPS ? controlerCps(lecteurPS, codePorteur, cps) : static_cast<unsigned short>(SV_CPS_ABSENTE);
  if (code && !SV_EstAvertissementVitale(code)) return terminer(appel, code);
  // Order of precedence for the final code: a warning about the CPS, then a forced warning, then
  // the one the Vitale card carries.
  if (!code) code = forcee ? force : vitale.avertissement;
  rendre(zoneSortie, tailleSortie, sesam::encoderZone(vitale.groupes));
  return terminer(appel, code, suite + " groupes=" + decrire(vitale.groupes));
}

// Describes the installation without touching a card or asking for a PIN. The groups are constants
// apart from the reader's software version.
unsigned short SSV_LireConfig(void** zoneSortie, size_t* tailleSortie) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  const std::string appel = "SSV_LireConfig";
  if (!zoneSortie || !tailleSortie) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  *zoneSortie = nullptr;
  *tailleSortie = 0;
  if (!g_initialisee) return terminer(appel, SV_SSV_NON_INITIALISEE);
  unsigned short force = 0;
  if (lecteur::reponseForcee("SSV_LireConfig", force)) return terminer(appel, force, " (forcé)");
  const std::string galss = ws::windowsFile("galss.ini");
  // Taken from galss.ini so that a test can present another version; "0300" is the default.
  const std::string version = velorand::ini::readString(galss, "LECTEUR_DEMO", "VersionLogiciel", "0300", 4);
  // The reader's operating-system code is a number on two digits; the demo
  // reader answers 00 ("Autre"), a demo value.
  std::vector<Groupe> groupes = {
      {60, {"0550", "0340", "0330"}},
      {61, {"VELORAND", "LECTEUR DEMO", "DEMO0000001", "00", "1", "DEMO140", version, "202601010000", "0000"}},
      {62, {"0550", "TABLES SSV DEMO", "0001", "1", "01", "0001"}},
      {63, {"0340", "0340", "0340", "0340"}},
      {64, {"SSV", "Bibliothèque SSV de démonstration", "5.50"}},
      {64, {"SRT", "Bibliothèque SRT de démonstration", "5.50"}},
      {64, {"STS", "Bibliothèque STS de démonstration", "5.50"}},
  };
  // The literals above are UTF-8 and the zone carries Windows-1252, so accented text must be
  // converted before encoding: the "è" of "Bibliothèque" goes from two bytes to one. The loops use
  // references because they change the fields in place.
  for (auto& g : groupes)
    for (auto& c : g.champs) c = velorand::text1252::fromUtf8(c);
  rendre(zoneSortie, tailleSortie, sesam::encoderZone(groupes));
  return terminer(appel, OK, " groupes=" + decrire(groupes));
}

// Gives the simulated reader's clock as local time. The buffer is written only on success.
unsigned short SSV_LireDateLecteur(const char* lecteurNom, char* buffer) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  const std::string appel = "SSV_LireDateLecteur lecteur=" + texte(lecteurNom);
  if (!buffer || !lecteurNom) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  if (!g_initialisee) return terminer(appel, SV_SSV_NON_INITIALISEE);
  if (!lecteur::ressourceConnue(lecteurNom)) return terminer(appel, SV_RESSOURCE_INCONNUE);
  // The reader has no clock of its own, only an offset in seconds from the system's, which
  // SSV_MajDateLecteur sets. It may be negative.
  const std::time_t t = std::time(nullptr) + lecteur::decalageHorloge();
  std::tm tm{};
  localtime_r(&t, &tm);
  char texteDate[16];
  std::strftime(texteDate, sizeof texteDate, "%Y%m%d%H%M", &tm);
  std::memcpy(buffer, texteDate, 13);  // 12 digits and the NUL; the caller gives 15 bytes
  return terminer(appel, OK, " date=" + std::string(texteDate));
}

// Sets the simulated clock by storing its distance from the system clock, which is left alone. The
// date must be exactly twelve digits, year to minute, and must exist in the calendar.
unsigned short SSV_MajDateLecteur(const char* lecteurNom, const char* dateHeure) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  const std::string appel = "SSV_MajDateLecteur lecteur=" + texte(lecteurNom) + " date=" + texte(dateHeure);
  if (!lecteurNom || !dateHeure) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  if (!g_initialisee) return terminer(appel, SV_SSV_NON_INITIALISEE);
  if (!lecteur::ressourceConnue(lecteurNom)) return terminer(appel, SV_RESSOURCE_INCONNUE);
  if (strnlen(dateHeure, 13) != 12) return terminer(appel, SV_DATE_OU_GROUPE_51);
  int v[5];
  const int largeurs[5] = {4, 2, 2, 2, 2};
  // Cuts the text into year, month, day, hour and minute, starting at 0, 4, 6, 8 and 10. In the
  // loop step `pos` must move before `i`, since it advances by the width of the part just read.
  for (int i = 0, pos = 0; i < 5; pos += largeurs[i], ++i) {
    v[i] = 0;
    for (int k = 0; k < largeurs[i]; ++k) {
      const char c = dateHeure[pos + k];
      if (!std::isdigit(static_cast<unsigned char>(c))) return terminer(appel, SV_DATE_OU_GROUPE_51);
      v[i] = v[i] * 10 + (c - '0');
    }
  }
  std::tm tm{};
  tm.tm_year = v[0] - 1900;
  tm.tm_mon = v[1] - 1;
  tm.tm_mday = v[2];
  tm.tm_hour = v[3];
  tm.tm_min = v[4];
  // Lets mktime work out whether summer time applies on that date; a fixed 0 would shift summer
  // times by an hour.
  tm.tm_isdst = -1;
  // mktime normalises what it is given, so it works on a copy that can then be compared with the
  // digits read.
  std::tm controle = tm;
  const std::time_t cible = std::mktime(&controle);
  // An impossible date is moved by mktime: 31 April becomes 1 May, so day and month no longer
  // match. Hours and minutes need their own test, because 10:75 would become 11:15 on the same day
  // and go unnoticed.
  if (cible == static_cast<std::time_t>(-1) || controle.tm_mday != v[2] || controle.tm_mon != v[1] - 1 ||
      v[3] > 23 || v[4] > 59)
    return terminer(appel, SV_DATE_OU_GROUPE_51);
  // The seconds of the target are zero. At 10:00:30, asking for 10:05 stores 270, which
  // SSV_LireDateLecteur adds to the system time.
  lecteur::fixerDecalageHorloge(static_cast<long long>(cible) - static_cast<long long>(std::time(nullptr)));
  return terminer(appel, OK);
}

// Checks the form of an application load and journals it; nothing is kept or installed. The input
// must be one zone holding one group 51.
unsigned short SSV_ChargerAppli(const char* lecteurNom, unsigned short nbZonesEntree, const void* const* tZoneEntree,
                                const size_t* tTailleZoneEntree) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  std::string appel = "SSV_ChargerAppli lecteur=" + texte(lecteurNom) + " zones=" + std::to_string(nbZonesEntree);
  if (!lecteurNom || nbZonesEntree != 1 || !tZoneEntree || !tTailleZoneEntree)
    return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  if (!g_initialisee) return terminer(appel, SV_SSV_NON_INITIALISEE);
  if (!lecteur::ressourceConnue(lecteurNom)) return terminer(appel, SV_RESSOURCE_INCONNUE);
  std::vector<Groupe> groupes;
  if (!sesam::decoderZone(tZoneEntree[0], tTailleZoneEntree[0], groupes)) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  // The tests run from left to right, and each one makes the next index valid: one group, then
  // three fields, then their contents. Field 1 must have 1 to 4 characters and field 2 must not be
  // empty.
  if (groupes.size() != 1 || groupes[0].type != 51 || groupes[0].champs.size() != 3 ||
      groupes[0].champs[1].empty() || groupes[0].champs[1].size() > 4 || groupes[0].champs[2].empty())
    return terminer(appel, SV_DATE_OU_GROUPE_51, " groupes=" + decrire(groupes));
  // The application's content appears only as a size in the journal.
  appel += " application=" + texte(groupes[0].champs[1].c_str()) + " " +
           std::to_string(groupes[0].champs[2].size()) + " octets";
  return terminer(appel, OK);
}

// Turns the workstation's groups into an FSE, a DRE or both. Each document is one group with the
// lot key in field 0 and the packed invoice in field 1, where SSV_SecuriserFacture and
// SSV_TraduireFSE read it.
unsigned short SSV_FormaterFactures(const char* lecteurPS, const char* lecteurVitale, const char* codePorteur,
                                    char typeDocument, char modeSecurisation, const void* zoneEntree,
                                    size_t tailleEntree, void** zoneSortie, size_t* tailleSortie) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  // The cast matters: isprint is undefined for a negative char. An unprintable byte is shown as
  // "?" so that it does not spoil the journal line.
  std::string appel = "SSV_FormaterFactures " + texteArgs(lecteurPS, lecteurVitale, codePorteur) + " document=" +
                      std::string(1, std::isprint(static_cast<unsigned char>(typeDocument)) ? typeDocument : '?') +
                      " mode=" +
                      std::string(1, std::isprint(static_cast<unsigned char>(modeSecurisation)) ? modeSecurisation : '?') +
                      " entree=" + std::to_string(tailleEntree) + " octets";
  if (!zoneSortie || !tailleSortie) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  *zoneSortie = nullptr;
  *tailleSortie = 0;
  if (!g_initialisee) return terminer(appel, SV_SSV_NON_INITIALISEE);
  if (typeDocument < '1' || typeDocument > '3' || modeSecurisation < '0' || modeSecurisation > '5')
    return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  std::vector<Groupe> entree;
  if (!sesam::decoderZone(zoneEntree, tailleEntree, entree)) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  appel += " groupes=" + decrire(entree);
  if (entree.empty()) return terminer(appel, SV_BLOC_SANS_CHAMP);
  unsigned short force = 0;
  const bool forcee = lecteur::reponseForcee("SSV_FormaterFactures", force);
  // SV_FSE_NON_SECURISEE is the one forced code that does not end the call: the documents are
  // built as usual and the code is returned with them at the end.
  if (forcee && force != SV_FSE_NON_SECURISEE) return terminer(appel, force, " (forcé)");

  // Modes 0 (not secured) and 4 (desynchronised, secured later) need no CPS.
  Carte cps;
  const bool avecCps = modeSecurisation != '0' && modeSecurisation != '4';
  if (avecCps)
    if (const unsigned short code = controlerCps(lecteurPS, codePorteur, cps)) return terminer(appel, code);
  // Without a CPS the card has no groups to offer, so null is passed and the emitter can then come
  // only from group 1120.
  Entete e = enteteDepuis(entree, avecCps ? &cps : nullptr);
  e.mode = modeSecurisation;
  // Shifts the group type by the way the document is secured: mode 4 gives 151 or 161, mode 0
  // gives 152 or 162, and the other modes 150 or 160. SSV_FormaterLot relies on this to refuse a
  // document still waiting to be secured.
  const std::uint16_t decalage = modeSecurisation == '4' ? 1 : modeSecurisation == '0' ? 2 : 0;
  std::vector<Groupe> sortie;
  const std::string crlForce = lecteur::crlForce("SSV_FormaterFactures");
  // Document 1 is the FSE alone, 2 the DRE alone and 3 both, in that order in the zone.
  if (typeDocument != '2') {
    // The nature must be set before the key and the packed invoice are made, since both are made
    // from `e`. The same object is reused for the DRE with only this field changed.
    e.nature = "FSE";
    const auto type = static_cast<std::uint16_t>(150 + decalage);
    sortie.push_back({type, {crlForce.empty() ? e.crl() : crlForce, emballerFacture(type, e, entree)}});
  }
  if (typeDocument != '1') {
    e.nature = "DRE";
    const auto type = static_cast<std::uint16_t>(160 + decalage);
    sortie.push_back({type, {crlForce.empty() ? e.crl() : crlForce, emballerFacture(type, e, entree)}});
  }
  rendre(zoneSortie, tailleSortie, sesam::encoderZone(sortie));
  return terminer(appel, forcee ? force : static_cast<unsigned short>(OK), " sortie=" + decrire(sortie));
}

// Packs the invoices of one lot into a group 10 and gives it the key by which files are grouped.
// The checks run from the outer zones inwards, and the CPS comes last.
unsigned short SSV_FormaterLot(const char* lecteurPS, const char* lecteurVitale, const char* codePorteur,
                               unsigned short nbZonesEntree, const void* const* tZoneEntree,
                               const size_t* tTailleZoneEntree, unsigned short* nbZonesSortie, void** tZoneSortie,
                               size_t* tTailleZoneSortie) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  std::string appel = "SSV_FormaterLot " + texteArgs(lecteurPS, lecteurVitale, codePorteur) +
                      " zones=" + std::to_string(nbZonesEntree);
  // nbZonesSortie works both ways: on entry it holds the number of slots the caller has, on return
  // the number filled. It is therefore read and saved before being set to 0.
  if (!nbZonesSortie || !tZoneSortie || !tTailleZoneSortie || *nbZonesSortie < 1)
    return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  const unsigned short capacite = *nbZonesSortie;
  *nbZonesSortie = 0;
  // All slots are emptied, not just the first, so that after an error the caller finds no leftover
  // pointer to release.
  for (unsigned short i = 0; i < capacite; ++i) tZoneSortie[i] = nullptr, tTailleZoneSortie[i] = 0;
  if (!g_initialisee) return terminer(appel, SV_SSV_NON_INITIALISEE);
  if (nbZonesEntree < 1 || !tZoneEntree || !tTailleZoneEntree) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  std::vector<Groupe> entree;
  std::size_t total = 0;
  // The zones are decoded in order into one list, because the checks below look at the list as a
  // whole and at its last group.
  for (unsigned short i = 0; i < nbZonesEntree; ++i) {
    total += tTailleZoneEntree[i];
    if (!sesam::decoderZone(tZoneEntree[i], tTailleZoneEntree[i], entree)) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  }
  appel += " entree=" + std::to_string(total) + " octets groupes=" + decrire(entree);
  if (!entree.empty()) {
    const Groupe& fin = entree.back();
    appel += " groupe_final=" + std::to_string(fin.type) + "(" + std::to_string(fin.champs.size()) + " champ(s), " +
             std::to_string(fin.champ(0).size()) + " octets)";
  }
  unsigned short force = 0;
  int nbZones = 1;
  const bool forcee = lecteur::reponseForcee("SSV_FormaterLot", force, &nbZones);
  // Unlike in the other functions, a forced OK does not end the call: it goes on so that a test
  // can ask for several output zones.
  if (forcee && force) return terminer(appel, force, " (forcé)");

  // The last group holds the packed invoices and decides the nature of the lot: 9 for FSE, 89 for
  // DRE. With neither, or with no group at all, the answer is 0xB009.
  if (entree.empty() || (entree.back().type != 9 && entree.back().type != 89)) return terminer(appel, codeGroupeManquant(9));
  const bool lotDre = entree.back().type == 89;
  // The matching head group may be anywhere in the list. An FSE lot without its group 6 gives
  // 0xB006, a DRE lot without its group 86 gives 0xB086.
  if (!trouver(entree, lotDre ? 86 : 6)) return terminer(appel, codeGroupeManquant(lotDre ? 86 : 6));
  std::vector<std::string> factures;
  if (!sesam::deballer("FACTDEMO", entree.back().champ(0), factures)) return terminer(appel, SV_LOT_FACTURE_ILLISIBLE);
  if (factures.empty()) return terminer(appel, SV_LOT_SANS_FACTURE);
  Groupe premiere;
  for (const auto& f : factures) {
    Groupe tete;
    std::vector<Groupe> groupes;
    if (!deballerFacture(f, tete, groupes)) return terminer(appel, SV_LOT_FACTURE_ILLISIBLE);
    // A lot holds one nature only, and only finished invoices: secured (150, 160) or meant to stay
    // unsecured (152, 162). A 151 or 161 must first go through SSV_SecuriserFacture.
    if (tete.champ(0) != (lotDre ? "DRE" : "FSE") || (tete.type != 150 && tete.type != 160 && tete.type != 152 &&
                                                      tete.type != 162))
      return terminer(appel, SV_LOT_FACTURE_AUTRE_NATURE);
    // The first invoice's header stands for the whole lot: emitter, recipient and flow are taken
    // from it below. An empty field list means that none has been kept yet.
    if (premiere.champs.empty()) premiere = tete;
  }
  Carte cps;
  // Comes after the content checks, so a lot that would be refused anyway never costs a PIN try.
  if (const unsigned short code = controlerCps(lecteurPS, codePorteur, cps)) return terminer(appel, code);

  // The file grouping key, 24 characters: nature letter, emitter (2-10),
  // centre (11-14), regime (17-18), fund (21-23), flow letter (24); the
  // program's sender reads the recipient's regime and fund at these places.
  const std::string emetteur = premiere.champ(2), flux = premiere.champ(9);
  // Brings a text to exactly n characters, cutting a longer one and filling a shorter one with
  // dashes, so the fixed positions of the key hold even for an empty field.
  auto surLargeur = [](std::string t, std::size_t n) {
    t.resize(n, '-');
    return t;
  };
  // The widths add up to 1 + 9 + 4 + 2 + 2 + 2 + 3 + 1 = 24. A regime "1" becomes "1-" and an
  // empty fund "---", which leaves the parts after them in place.
  const std::string cle = std::string(lotDre ? "D" : "F") + surLargeur(emetteur.substr(0, 9), 9) +
                          surLargeur(premiere.champ(8).substr(0, 4), 4) + "--" +
                          surLargeur(premiere.champ(6).substr(0, 2), 2) + "--" +
                          surLargeur(premiere.champ(7).substr(0, 3), 3) + surLargeur(flux.substr(0, 1), 1);
  // Field 0 packs all the input groups, not just the invoices. The other fields repeat the nature,
  // the invoice count, the emitter, the flow and the key in clear, so they can be read without
  // unpacking the lot.
  const Groupe lot{GROUPE_LOT,
                   {sesam::emballer("LOTDEMO", sesam::encoderZone(entree)), lotDre ? "DRE" : "FSE",
                    std::to_string(factures.size()), emetteur, flux, premiere.champ(5), cle}};
  const std::string octets = sesam::encoderGroupe(lot);
  if (nbZones > capacite) nbZones = capacite;
  // One zone normally. When a test asks for more, each is a separate copy of the same bytes and
  // has to be released on its own.
  for (int i = 0; i < nbZones; ++i) {
    // The count is raised after each zone that succeeds, so if memory runs out it still matches
    // the slots really filled.
    if (!rendre(&tZoneSortie[i], &tTailleZoneSortie[i], octets)) break;
    *nbZonesSortie = static_cast<unsigned short>(i + 1);
  }
  return terminer(appel, OK, " factures=" + std::to_string(factures.size()) + " zones_sortie=" +
                                 std::to_string(*nbZonesSortie));
}

// Wraps lots into one file group 95, with the packed input in field 0 and the number of lots in
// field 1. No card is needed.
unsigned short SSV_FormaterFichier(const void* zoneEntree, size_t tailleEntree, void** zoneSortie,
                                   size_t* tailleSortie) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  std::string appel = "SSV_FormaterFichier entree=" + std::to_string(tailleEntree) + " octets";
  if (!zoneSortie || !tailleSortie) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  *zoneSortie = nullptr;
  *tailleSortie = 0;
  if (!g_initialisee) return terminer(appel, SV_SSV_NON_INITIALISEE);
  std::vector<Groupe> entree;
  if (!sesam::decoderZone(zoneEntree, tailleEntree, entree)) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  appel += " groupes=" + decrire(entree);
  unsigned short force = 0;
  if (lecteur::reponseForcee("SSV_FormaterFichier", force)) return terminer(appel, force, " (forcé)");
  const std::uint16_t attendus[3] = {90, 92, 94};
  // Exactly 90, 92 and 94 are expected, in that order. The size is tested before the index, and
  // the code names the first group missing from its place: for 90 then 94 it is 0xB092. Extra
  // groups are caught after the loop.
  for (int i = 0; i < 3; ++i)
    if (entree.size() <= static_cast<std::size_t>(i) || entree[i].type != attendus[i])
      return terminer(appel, codeGroupeManquant(attendus[i]));
  if (entree.size() != 3) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  std::size_t lots = 0;
  // Lots are counted by their mark in all the fields of group 92, since one field may hold
  // several. Searching again from p + 1 moves past the mark just counted.
  for (const auto& champ : entree[1].champs)
    for (std::size_t p = champ.find("LOTDEMO:"); p != std::string::npos; p = champ.find("LOTDEMO:", p + 1)) ++lots;
  const Groupe fichier{GROUPE_FICHIER, {sesam::emballer("FICHIERDEMO", sesam::encoderZone(entree)), std::to_string(lots)}};
  rendre(zoneSortie, tailleSortie, sesam::encoderGroupe(fichier));
  return terminer(appel, OK, " lots=" + std::to_string(lots));
}

// Turns the text of one group 30 into a group 31 per acknowledgement block. One incomplete block
// refuses them all, and no zone is returned.
unsigned short SSV_TraduireARL(unsigned short nbZonesEntree, const void* const* tZoneEntree,
                               const size_t* tTailleZoneEntree, void** zoneSortie, size_t* tailleSortie) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  std::string appel = "SSV_TraduireARL zones=" + std::to_string(nbZonesEntree);
  if (!zoneSortie || !tailleSortie) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  *zoneSortie = nullptr;
  *tailleSortie = 0;
  if (!g_initialisee) return terminer(appel, SV_SSV_NON_INITIALISEE);
  if (nbZonesEntree != 1 || !tZoneEntree || !tTailleZoneEntree) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  std::vector<Groupe> entree;
  if (!sesam::decoderZone(tZoneEntree[0], tTailleZoneEntree[0], entree)) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  appel += " groupes=" + decrire(entree);
  unsigned short force = 0;
  if (lecteur::reponseForcee("SSV_TraduireARL", force)) return terminer(appel, force, " (forcé)");
  if (entree.size() != 1 || entree[0].type != 30) return terminer(appel, 0xA001);

  // Blocks "ARLDEMO" ... "FIN" of key=value lines; see data/sesam/README.md.
  static const char* const cles[6] = {"lot", "emetteur", "type", "code", "libelle", "date"};
  std::vector<Groupe> sortie;
  std::istringstream flux(entree[0].champ(0));
  std::string ligne;
  bool dansBloc = false;
  while (std::getline(flux, ligne)) {
    while (!ligne.empty() && (ligne.back() == '\r' || ligne.back() == ' ')) ligne.pop_back();
    if (ligne == "ARLDEMO") {
      // At most 254 blocks, because the errors below number them from 0xFD01: block 254 uses
      // 0xFDFE, which leaves 0xFDFF to mean too many.
      if (sortie.size() >= 254) return terminer(appel, 0xFDFF);
      // Six empty fields in the order of `cles`, so a key missing from the text leaves an empty
      // field instead of shifting the others.
      sortie.push_back({GROUPE_ARL, std::vector<std::string>(6)});
      dansBloc = true;
    } else if (ligne == "FIN") {
      dansBloc = false;
    } else if (dansBloc) {
      // A line without "=" is skipped, and so are unknown keys and lines outside a block. The
      // first "=" separates, so a value may contain others.
      const std::size_t egal = ligne.find('=');
      if (egal == std::string::npos) continue;
      const std::string cle = ligne.substr(0, egal);
      // The position in `cles` is the field number. A key given twice keeps its last value, and
      // values are cut at 512 characters.
      for (int i = 0; i < 6; ++i)
        if (cle == cles[i]) sortie.back().champs[i] = ligne.substr(egal + 1, 512);
    }
  }
  if (sortie.empty()) return terminer(appel, SV_PAS_D_ARL);
  // The lot is the one compulsory field. The low byte of the code tells which block lacks it,
  // counted from 1: the second gives 0xFD02.
  for (std::size_t i = 0; i < sortie.size(); ++i)
    if (rogne(sortie[i].champ(0)).empty())
      return terminer(appel, static_cast<unsigned short>(0xFD00 + i + 1));
  rendre(zoneSortie, tailleSortie, sesam::encoderZone(sortie));
  return terminer(appel, OK, " arl=" + std::to_string(sortie.size()));
}

// Secures a document made earlier in mode 4: the invoice is unpacked, checked against the card and
// packed again as a 150 or 160 with a new header. The invoice itself is read before the CPS, so a
// bad one costs no PIN try.
unsigned short SSV_SecuriserFacture(const char* lecteurPS, const char* lecteurVitale, const char* codePorteur,
                                    short situation, const char* numeroFacturation, const void* zoneEntree,
                                    size_t tailleEntree, void** zoneSortie, size_t* tailleSortie) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  std::string appel = "SSV_SecuriserFacture " + texteArgs(lecteurPS, lecteurVitale, codePorteur) + " situation=" +
                      std::to_string(situation) + " facturation=" + texte(numeroFacturation) +
                      " entree=" + std::to_string(tailleEntree) + " octets";
  if (!zoneSortie || !tailleSortie) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  *zoneSortie = nullptr;
  *tailleSortie = 0;
  if (!g_initialisee) return terminer(appel, SV_SSV_NON_INITIALISEE);
  if (!numeroFacturation) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  std::vector<Groupe> entree;
  if (!sesam::decoderZone(zoneEntree, tailleEntree, entree)) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  appel += " groupes=" + decrire(entree);
  if (entree.empty()) return terminer(appel, SV_BLOC_SANS_CHAMP);
  unsigned short force = 0;
  if (lecteur::reponseForcee("SSV_SecuriserFacture", force)) return terminer(appel, force, " (forcé)");
  const std::uint16_t type = entree[0].type;
  // 151 and 161 are what SSV_FormaterFactures makes in mode 4; 154 and 164 are the types
  // SSV_DechargerFacturesPdT gives to partly secured invoices.
  if (type != 151 && type != 154 && type != 161 && type != 164) return terminer(appel, SV_PREMIER_GROUPE_INVALIDE);
  std::vector<std::string> pieces;
  Groupe tete;
  std::vector<Groupe> groupes;
  if (!sesam::deballer("FACTDEMO", entree[0].champ(1), pieces) || pieces.size() != 1 ||
      !deballerFacture(pieces[0], tete, groupes))
    return terminer(appel, SV_PREMIER_GROUPE_INVALIDE);
  Carte cps;
  if (const unsigned short code = controlerCps(lecteurPS, codePorteur, cps)) return terminer(appel, code);
  const Groupe* choisie = nullptr;
  // The situation is compared with the first byte of field 0 as a signed number, not as a digit:
  // byte 1 matches situation 1, while the character "1" would match 49. If several groups match,
  // the last one is kept. The pointer refers into `cps`, which outlives its use.
  for (const auto& g : cps.groupes)
    if (g.type == 2 && !g.champ(0).empty() && static_cast<signed char>(g.champ(0)[0]) == situation) choisie = &g;
  if (!choisie) return terminer(appel, SV_SITUATION_ABSENTE);
  // The invoicing number is fields 8 and 9 of the situation put together without their padding. It
  // must match the caller's, so a practitioner cannot secure with a situation that bills under
  // another number.
  if (rogne(choisie->champ(8)) + rogne(choisie->champ(9)) != rogne(std::string(numeroFacturation, strnlen(numeroFacturation, 16))))
    return terminer(appel, SV_CPS_NE_CORRESPOND_PAS);
  Entete e = sesam::enteteDe(tete, groupes);
  // Set before the key and the packing below, which are both made from this header.
  e.mode = '3';
  // The FSE types 151 and 154 become 150; the two DRE types left by the check above become 160.
  const std::uint16_t secure = (type == 151 || type == 154) ? 150 : 160;
  const std::string crlForce = lecteur::crlForce("SSV_SecuriserFacture");
  const std::vector<Groupe> sortie = {
      {secure, {crlForce.empty() ? e.crl() : crlForce, emballerFacture(secure, e, groupes)}}};
  rendre(zoneSortie, tailleSortie, sesam::encoderZone(sortie));
  return terminer(appel, OK, " sortie=" + decrire(sortie));
}

namespace {

// An invoice made on the terminal (group 73: nature, destination body, the
// invoice as the terminal secured it) becomes the groups the workstation
// stores: a group 6 whose field 0 is the lot grouping key, then the invoice's
// groups, the destination body written into 1310 when the workstation found one.
// The key is the one a workstation FSE of that emitter and recipient gets.
bool traduireFactureTla(const Groupe& g, std::vector<Groupe>& sortie) {
  std::vector<std::string> pieces;
  Groupe tete;
  std::vector<Groupe> groupes;
  // Only a single secured FSE is accepted, and the nature announced in field 0 must agree with the
  // invoice inside. `sortie` is not touched before this test passes.
  if (!sesam::deballer("FACTDEMO", g.champ(2), pieces) || pieces.size() != 1 ||
      !deballerFacture(pieces[0], tete, groupes) || tete.type != 150 || tete.champ(0) != "FSE" ||
      rogne(g.champ(0)) != tete.champ(0))
    return false;
  // The key comes first, ahead of the invoice's groups, so that each invoice in the output starts
  // with its own group 6.
  sortie.push_back({GROUPE_LOT_TLA, {sesam::enteteDe(tete, groupes).crl()}});
  const std::string destination = rogne(g.champ(1));
  for (auto& groupe : groupes) {
    // An empty destination or "000" means that none was found, and the group 1310 is then left as
    // the terminal made it.
    if (groupe.type == 1310 && !destination.empty() && destination != "000") {
      // A short group is extended so that field 3 exists; the fields already there keep their
      // values.
      if (groupe.champs.size() < 4) groupe.champs.resize(4);
      groupe.champs[3] = destination;
    }
    sortie.push_back(groupe);
  }
  return true;
}

}  // namespace

// Opens packed invoices back into the groups they were made from and leaves the other groups as
// they are, in order. No card is needed.
unsigned short SSV_TraduireFSE(const void* zoneEntree, size_t tailleEntree, void** zoneSortie, size_t* tailleSortie) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  std::string appel = "SSV_TraduireFSE entree=" + std::to_string(tailleEntree) + " octets";
  if (!zoneSortie || !tailleSortie) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  *zoneSortie = nullptr;
  *tailleSortie = 0;
  if (!g_initialisee) return terminer(appel, SV_SSV_NON_INITIALISEE);
  std::vector<Groupe> entree;
  if (!sesam::decoderZone(zoneEntree, tailleEntree, entree)) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  appel += " groupes=" + decrire(entree);
  if (entree.empty()) return terminer(appel, SV_BLOC_SANS_CHAMP);
  unsigned short force = 0;
  if (lecteur::reponseForcee("SSV_TraduireFSE", force)) return terminer(appel, force, " (forcé)");
  std::vector<Groupe> sortie;
  // Three cases: a terminal invoice (73) is rebuilt with its key, a packed 150 to 169 is replaced
  // by its content, and the rest is copied. A group in that range whose field 1 is not a single
  // packed invoice counts as the rest.
  for (const auto& g : entree) {
    std::vector<std::string> pieces;
    if (g.type == GROUPE_FACTURE_TLA) {
      if (!traduireFactureTla(g, sortie)) return terminer(appel, SV_PREMIER_GROUPE_INVALIDE);
    } else if (g.type >= 150 && g.type <= 169 && sesam::deballer("FACTDEMO", g.champ(1), pieces) && pieces.size() == 1) {
      Groupe tete;
      std::vector<Groupe> groupes;
      // Here the outer packing was good but the invoice inside cannot be read, which refuses the
      // whole call.
      if (!deballerFacture(pieces[0], tete, groupes)) return terminer(appel, SV_PREMIER_GROUPE_INVALIDE);
      // The invoice's header in `tete` is dropped; only the groups it came with go to the output.
      sortie.insert(sortie.end(), groupes.begin(), groupes.end());
    } else {
      sortie.push_back(g);
    }
  }
  rendre(zoneSortie, tailleSortie, sesam::encoderZone(sortie));
  return terminer(appel, OK, " sortie=" + decrire(sortie));
}

// ---------------------------------------------------------------------------
// Portable terminal (see terminal.h). The terminal answers on any known resource
// once plugged in with the reader tool; F081 when none is, F052 while its
// numbering header is not loaded.

unsigned short SSV_IdentifierTLA(const char* lecteur, const char* identification, void** zoneSortie,
                                 size_t* tailleSortie) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  const std::string appel = "SSV_IdentifierTLA lecteur=" + texte(lecteur) + " identification=" + texte(identification);
  if (!zoneSortie || !tailleSortie || !lecteur) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  *zoneSortie = nullptr;
  *tailleSortie = 0;
  if (!g_initialisee) return terminer(appel, SV_SSV_NON_INITIALISEE);
  unsigned short force = 0;
  // The parameter `lecteur` does not get in the way of the namespace: a name before :: is looked
  // up among namespaces and types, not variables.
  if (lecteur::reponseForcee("SSV_IdentifierTLA", force)) return terminer(appel, force, " (forcé)");
  if (!lecteur::ressourceConnue(lecteur)) return terminer(appel, SV_RESSOURCE_INCONNUE);
  terminal::Identite id;
  // Identity and numbering header are two separate conditions: a terminal can be plugged in and
  // still have no header until SSV_ChargerDonneesTLA loads one.
  if (!terminal::lireIdentite(id)) return terminer(appel, SV_PAS_UN_TLA);
  if (id.entete.empty()) return terminer(appel, SV_ENTETE_TLA_ABSENTE);
  const auto ps = terminal::praticiens();
  std::vector<Groupe> sortie = {
      {GROUPE_TLA, {id.identification, id.logiciel, id.serie, id.type, id.entete, std::to_string(ps.size())}}};
  for (const auto& p : ps) {
    // In both arrays index 0 counts all the files, 1 the secured ones and 2 the partly secured
    // ones. A file merely loaded therefore counts in index 0 alone.
    int pdt[3] = {0, 0, 0}, dre[3] = {0, 0, 0}, fse = 0, dreTla = 0;
    for (const auto& f : terminal::fichiers("pdt", p)) {
      const std::string etat = velorand::ini::readString(f, "facture", "etat");
      // "166" is the type SSV_ChargerFacturesPdT writes for a DRE; a file with another type is
      // counted as an FSE.
      int* compte = velorand::ini::readString(f, "facture", "type") == "166" ? dre : pdt;
      ++compte[0];
      if (etat == "securisee") ++compte[1];
      if (etat == "partielle") ++compte[2];
    }
    for (const auto& f : terminal::fichiers("tla", p)) (velorand::ini::readString(f, "facture", "nature") == "DRE" ? dreTla : fse)++;
    // The practitioner's number is split into its last character and what comes before it:
    // "991234567" gives "99123456" and "7". It must not be empty.
    sortie.push_back({GROUPE_TLA_PRATICIEN,
                      {p.substr(0, p.size() - 1), p.substr(p.size() - 1), std::to_string(terminal::fichiers("ben", p).size()),
                       std::to_string(fse), std::to_string(pdt[0]), std::to_string(pdt[1]), std::to_string(pdt[2]),
                       std::to_string(dreTla), std::to_string(dre[0]), std::to_string(dre[1]), std::to_string(dre[2])}});
  }
  rendre(zoneSortie, tailleSortie, sesam::encoderZone(sortie));
  return terminer(appel, OK, " serie=" + id.serie + " praticiens=" + std::to_string(ps.size()));
}

// Loads the numbering header into the terminal. Calling it without zones is allowed and then only
// checks that the terminal answers.
unsigned short SSV_ChargerDonneesTLA(const char* lecteur, unsigned short nbZonesEntree, const void* const* tZoneEntree,
                                     const size_t* tTailleZoneEntree) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  std::string appel = "SSV_ChargerDonneesTLA lecteur=" + texte(lecteur) + " zones=" + std::to_string(nbZonesEntree);
  if (!lecteur || (nbZonesEntree && (!tZoneEntree || !tTailleZoneEntree))) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  if (!g_initialisee) return terminer(appel, SV_SSV_NON_INITIALISEE);
  std::vector<Groupe> entree;
  for (unsigned short i = 0; i < nbZonesEntree; ++i)
    if (!sesam::decoderZone(tZoneEntree[i], tTailleZoneEntree[i], entree)) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  appel += " groupes=" + decrire(entree);
  unsigned short force = 0;
  if (lecteur::reponseForcee("SSV_ChargerDonneesTLA", force)) return terminer(appel, force, " (forcé)");
  if (!lecteur::ressourceConnue(lecteur)) return terminer(appel, SV_RESSOURCE_INCONNUE);
  if (!terminal::present()) return terminer(appel, SV_PAS_UN_TLA);
  // Group 200: the numbering header, 6 bytes A0 05 80 03 after two NULs, then 3 digits.
  static const std::string marque("\x00\x00\xA0\x05\x80\x03", 6);
  for (const auto& g : entree) {
    // Other groups are accepted and have no effect beyond the journal.
    if (g.type != 200) continue;
    const std::string& c = g.champ(0);
    // Nine bytes: the six of the mark and three digits. The size is tested first, which makes the
    // indexes 6 to 8 valid.
    if (c.size() != 9 || c.compare(0, 6, marque) != 0 || !std::isdigit(static_cast<unsigned char>(c[6])) ||
        !std::isdigit(static_cast<unsigned char>(c[7])) || !std::isdigit(static_cast<unsigned char>(c[8])))
      return terminer(appel, SV_DONNEES_TLA_INCORRECTES);
    // Only the three digits are kept. With several groups 200, each is written in turn and the
    // last one stays.
    terminal::ecrireEntete(c.substr(6));
    appel += " entete=" + c.substr(6);
  }
  return terminer(appel, OK);
}

namespace {

// The CPS check of the unloading and erasing functions, then the practitioner
// named by the invoicing number.
unsigned short controlerTla(const char* ps, const char* pin, const char* numero, std::string& praticien) {
  if (!numero) return SV_SSV_PARAMETRE_INCORRECT;
  // At most 16 characters, trimmed. `praticien` is what the callers use to pick the files on the
  // terminal.
  praticien = rogne(std::string(numero, strnlen(numero, 16)));
  // Tested before the CPS, so an unplugged terminal does not cost a PIN try.
  if (!terminal::present()) return SV_PAS_UN_TLA;
  Carte cps;
  if (const unsigned short code = controlerCps(ps, pin, cps)) return code;
  return OK;
}

// Hands out one output zone per item; at most the capacity given.
void rendreZones(const std::vector<std::string>& zones, unsigned short* nb, void** tZone, size_t* tTaille,
                 unsigned short capacite) {
  *nb = 0;
  for (const auto& z : zones) {
    // The capacity is tested before the slot is used, and the count goes up only after a success,
    // so it covers exactly the zones handed out.
    if (*nb >= capacite || !rendre(&tZone[*nb], &tTaille[*nb], z)) break;
    ++*nb;
  }
}

// A NULL zone slipped in at the position the tests ask for; its count is not 0.
void glisserZoneNulle(const char* fonction, unsigned short* nb, void** tZone, size_t* tTaille,
                      unsigned short capacite) {
  const int nulle = lecteur::zoneNulleForcee(fonction);
  // The position counts from 1 and may be one past the end, which appends. One free slot is
  // needed; without it the zones are left as they are.
  if (nulle < 1 || nulle > *nb + 1 || *nb >= capacite) return;
  // Moves from the end backwards so that nothing is overwritten before it is copied. With zones A,
  // B and position 1 the result is null, A, B and the count goes from 2 to 3.
  for (int i = *nb; i >= nulle; --i) {
    tZone[i] = tZone[i - 1];
    tTaille[i] = tTaille[i - 1];
  }
  tZone[nulle - 1] = nullptr;
  // A size without memory, to see whether the caller tests the pointer rather than the size. This
  // slot was never allocated, so it is not in g_zones.
  tTaille[nulle - 1] = 7;
  ++*nb;
}

// Saves the number of slots the caller has, then empties them all and sets the count to 0. It
// returns false and writes nothing when a pointer is null or there is no slot.
bool preparerZones(unsigned short* nb, void** tZone, size_t* tTaille, unsigned short& capacite) {
  if (!nb || !tZone || !tTaille || *nb < 1) return false;
  capacite = *nb;
  *nb = 0;
  for (unsigned short i = 0; i < capacite; ++i) tZone[i] = nullptr, tTaille[i] = 0;
  return true;
}

std::string groupe72(const std::string& fichier) {
  namespace ini = velorand::ini;
  // Seven fields built from the [facture] section of a terminal record: the invoice, its nature,
  // its number, an empty field, then regime, fund and centre.
  return sesam::encoderGroupe({72,
                               {ini::readString(fichier, "facture", "facture"), "FSE", ini::readString(fichier, "facture", "numero"),
                                "", ini::readString(fichier, "facture", "regime"), ini::readString(fichier, "facture", "caisse"),
                                ini::readString(fichier, "facture", "centre")}});
}

// Common body of the two unload exports: `sorte` chooses the terminal's folder and the shape of
// the zones, `nom` serves both the journal and the forced answers. It takes the mutex itself. The
// files stay on the terminal until SSV_EffacerTLA removes them.
unsigned short dechargerTla(const char* nom, const char* sorte, const char* lecteurPS, const char* lecteurVitale,
                            const char* codePorteur, const char* numero, unsigned short* nbZonesSortie,
                            void** tZoneSortie, size_t* tTailleZoneSortie) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  const std::string appel = std::string(nom) + " " + texteArgs(lecteurPS, lecteurVitale, codePorteur) +
                            " facturation=" + texte(numero);
  unsigned short capacite = 0;
  if (!preparerZones(nbZonesSortie, tZoneSortie, tTailleZoneSortie, capacite)) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  if (!g_initialisee) return terminer(appel, SV_SSV_NON_INITIALISEE);
  unsigned short force = 0;
  int zonesForcees = 1;
  if (lecteur::reponseForcee(nom, force, &zonesForcees)) {
    // With zones asked for, the forced code comes with that many zones (the
    // caller must hand them back all the same).
    if (zonesForcees > 1)
      rendreZones(std::vector<std::string>(static_cast<std::size_t>(zonesForcees), sesam::encoderGroupe({101, {"force"}})),
                  nbZonesSortie, tZoneSortie, tTailleZoneSortie, capacite);
    return terminer(appel, force, " (forcé) zones_sortie=" + std::to_string(*nbZonesSortie));
  }
  std::string ps;
  if (const unsigned short code = controlerTla(lecteurPS, codePorteur, numero, ps)) return terminer(appel, code);
  std::vector<std::string> zones;
  for (const auto& f : terminal::fichiers(sorte, ps)) {
    // Terminal invoices are rewritten as a group 72, while beneficiary files are returned byte for
    // byte.
    if (std::string(sorte) == "tla") {
      zones.push_back(groupe72(f));
    } else {
      // A record that cannot be read whole (too large, not a regular file) refuses the unload: the
      // caller would otherwise erase it with the others it received.
      std::string octets;
      // The bound is 256 KiB, or 262144 bytes per record. Nothing has been handed out yet at this
      // point, so the refusal leaves no zone to release.
      if (!sesam::lireFichierBorne(f, octets, 256 * 1024))
        return terminer(appel, SV_DONNEES_TLA_INCORRECTES, " zone illisible ou trop grande : " + f);
      zones.push_back(octets);
    }
  }
  rendreZones(zones, nbZonesSortie, tZoneSortie, tTailleZoneSortie, capacite);
  // Comes after the real zones, since it shifts them to make room.
  glisserZoneNulle(nom, nbZonesSortie, tZoneSortie, tTailleZoneSortie, capacite);
  return terminer(appel, OK, " zones_sortie=" + std::to_string(*nbZonesSortie));
}

}  // namespace

// Does not lock: dechargerTla takes the mutex, and taking it twice in one thread would block.
unsigned short SSV_DechargerFSETLA(const char* lecteurPS, const char* lecteurVitale, const char* codePorteur,
                                   const char* numeroFacturation, unsigned short* nbZonesSortie, void** tZoneSortie,
                                   size_t* tTailleZoneSortie) {
  return dechargerTla("SSV_DechargerFSETLA", "tla", lecteurPS, lecteurVitale, codePorteur, numeroFacturation,
                      nbZonesSortie, tZoneSortie, tTailleZoneSortie);
}

// Same path as SSV_DechargerFSETLA, with the mutex again left to dechargerTla, but the zones are
// the raw files of the "ben" folder.
unsigned short SSV_DechargerBeneficiaires(const char* lecteurPS, const char* lecteurVitale, const char* codePorteur,
                                          const char* numeroFacturation, unsigned short* nbZonesSortie,
                                          void** tZoneSortie, size_t* tTailleZoneSortie) {
  return dechargerTla("SSV_DechargerBeneficiaires", "ben", lecteurPS, lecteurVitale, codePorteur, numeroFacturation,
                      nbZonesSortie, tZoneSortie, tTailleZoneSortie);
}

// Removes one kind of file for one practitioner, after the same CPS check as the unloading. It
// does not know what was unloaded, so the caller must have stored the zones received before
// calling it.
unsigned short SSV_EffacerTLA(const char* lecteurPS, const char* lecteurVitale, const char* codePorteur,
                              const char* numeroFacturation, const char* quoi) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  const std::string appel = "SSV_EffacerTLA " + texteArgs(lecteurPS, lecteurVitale, codePorteur) +
                            " facturation=" + texte(numeroFacturation) + " quoi=" + texte(quoi);
  if (!quoi) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  if (!g_initialisee) return terminer(appel, SV_SSV_NON_INITIALISEE);
  // Bounded at four characters, enough for a longer word to match none of the three. The
  // comparison is case-sensitive.
  const std::string q(quoi, strnlen(quoi, 4));
  const char* sorte = q == "BEN" ? "ben" : q == "PDT" ? "pdt" : q == "TLA" ? "tla" : nullptr;
  if (!sorte) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  unsigned short force = 0;
  if (lecteur::reponseForcee("SSV_EffacerTLA", force)) return terminer(appel, force, " (forcé)");
  std::string ps;
  if (const unsigned short code = controlerTla(lecteurPS, codePorteur, numeroFacturation, ps)) return terminer(appel, code);
  int effaces = 0;
  // Counts the files really removed; the number goes to the journal only.
  for (const auto& f : terminal::fichiers(sorte, ps)) effaces += std::remove(f.c_str()) == 0;
  return terminer(appel, OK, " effaces=" + std::to_string(effaces));
}

// Puts workstation invoices on the terminal, one file each, and returns for each a group carrying
// the reference by which SSV_DechargerFacturesPdT finds it again. No CPS is asked for here.
unsigned short SSV_ChargerFacturesPdT(const char* lecteur, const char* emetteur, unsigned short nbZonesEntree,
                                      const void* const* tZoneEntree, const size_t* tTailleZoneEntree,
                                      unsigned short* nbZonesSortie, void** tZoneSortie, size_t* tTailleZoneSortie) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  std::string appel = "SSV_ChargerFacturesPdT lecteur=" + texte(lecteur) + " emetteur=" + texte(emetteur);
  unsigned short capacite = 0;
  // preparerZones comes first in the test so that the output slots are emptied even when another
  // parameter is refused.
  if (!preparerZones(nbZonesSortie, tZoneSortie, tTailleZoneSortie, capacite) || !lecteur || !emetteur ||
      (nbZonesEntree && (!tZoneEntree || !tTailleZoneEntree)))
    return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  if (!g_initialisee) return terminer(appel, SV_SSV_NON_INITIALISEE);
  std::vector<Groupe> entree;
  for (unsigned short i = 0; i < nbZonesEntree; ++i)
    if (!sesam::decoderZone(tZoneEntree[i], tTailleZoneEntree[i], entree)) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  appel += " groupes=" + decrire(entree);
  unsigned short force = 0;
  if (lecteur::reponseForcee("SSV_ChargerFacturesPdT", force)) return terminer(appel, force, " (forcé)");
  if (!lecteur::ressourceConnue(lecteur)) return terminer(appel, SV_RESSOURCE_INCONNUE);
  if (!terminal::present()) return terminer(appel, SV_PAS_UN_TLA);
  const std::string ps = rogne(std::string(emetteur, strnlen(emetteur, 16)));
  std::vector<std::string> zones;
  for (const auto& g : entree) {
    if (g.type != 150 && g.type != 160) return terminer(appel, SV_PREMIER_GROUPE_INVALIDE);
    const std::string fichier = terminal::nouveauFichier("pdt", ps, ".ini");
    if (fichier.empty()) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
    const std::string type = g.type == 150 ? "156" : "166";
    // Keeps the file name without folder or extension; the 5 is the slash and the four characters
    // of ".ini". For "pdt/P-1.ini" it takes 11 - 3 - 5 = 3 characters from position 4, so "P-1".
    const std::string reference = fichier.substr(fichier.rfind('/') + 1, fichier.size() - fichier.rfind('/') - 5);
    velorand::ini::writeString(fichier, "facture", "type", type);
    velorand::ini::writeString(fichier, "facture", "crl", g.champ(0));
    velorand::ini::writeString(fichier, "facture", "facture", g.champ(1));
    // In this state the invoice is skipped by SSV_DechargerFacturesPdT, which waits for
    // "securisee" or "partielle".
    velorand::ini::writeString(fichier, "facture", "etat", "chargee");
    // 150 becomes 156 and 160 becomes 166, the same numbers as the type written in the file. The
    // reference goes in field 2, where the unloading reads it.
    zones.push_back(sesam::encoderGroupe({static_cast<std::uint16_t>(g.type + 6), {g.champ(0), g.champ(1), reference}}));
  }
  rendreZones(zones, nbZonesSortie, tZoneSortie, tTailleZoneSortie, capacite);
  return terminer(appel, OK, " factures=" + std::to_string(zones.size()));
}

// Brings back the invoices named by the references in the input groups, if the terminal has
// secured them at least in part. The output may hold fewer zones than there were groups, so the
// caller matches them by reference and not by position.
unsigned short SSV_DechargerFacturesPdT(const char* lecteurPS, const char* lecteurVitale, const char* codePorteur,
                                        const char* numeroFacturation, unsigned short nbZonesEntree,
                                        const void* const* tZoneEntree, const size_t* tTailleZoneEntree,
                                        unsigned short* nbZonesSortie, void** tZoneSortie, size_t* tTailleZoneSortie) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  std::string appel = "SSV_DechargerFacturesPdT " + texteArgs(lecteurPS, lecteurVitale, codePorteur) +
                      " facturation=" + texte(numeroFacturation);
  unsigned short capacite = 0;
  if (!preparerZones(nbZonesSortie, tZoneSortie, tTailleZoneSortie, capacite) ||
      (nbZonesEntree && (!tZoneEntree || !tTailleZoneEntree)))
    return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  if (!g_initialisee) return terminer(appel, SV_SSV_NON_INITIALISEE);
  std::vector<Groupe> entree;
  for (unsigned short i = 0; i < nbZonesEntree; ++i)
    if (!sesam::decoderZone(tZoneEntree[i], tTailleZoneEntree[i], entree)) return terminer(appel, SV_SSV_PARAMETRE_INCORRECT);
  appel += " groupes=" + decrire(entree);
  unsigned short force = 0;
  if (lecteur::reponseForcee("SSV_DechargerFacturesPdT", force)) return terminer(appel, force, " (forcé)");
  std::string ps;
  if (const unsigned short code = controlerTla(lecteurPS, codePorteur, numeroFacturation, ps)) return terminer(appel, code);
  std::vector<std::string> zones;
  for (const auto& g : entree) {
    // A wrong type refuses the whole call, whereas a reference that does not fit is merely skipped
    // below.
    if (g.type != 156 && g.type != 166) return terminer(appel, SV_PREMIER_GROUPE_INVALIDE);
    // The terminal's reference of the invoice names its file; a secured one comes back.
    const std::string reference = g.champ(2);
    // The reference becomes part of a path, so it must start with this practitioner's number and a
    // dash, and what follows must pass nomValide. rfind from position 0 is a "starts with" test.
    if (reference.rfind(ps + "-", 0) != 0 || !lecteur::nomValide(reference.substr(ps.size() + 1))) continue;
    const std::string fichier = terminal::dossier() + "/pdt/" + reference + ".ini";
    const std::string etat = velorand::ini::readString(fichier, "facture", "etat");
    if (etat != "securisee" && etat != "partielle") continue;
    // 156 leads to 153 and 166 to 163; a partly secured invoice adds one, giving 154 or 164.
    const std::uint16_t base = g.type == 156 ? 153 : 163;
    // The packed invoice comes first and the key second, the reverse of the groups
    // SSV_ChargerFacturesPdT returns. The reference stays in field 2.
    zones.push_back(sesam::encoderGroupe({static_cast<std::uint16_t>(base + (etat == "partielle" ? 1 : 0)),
                                          {velorand::ini::readString(fichier, "facture", "facture"),
                                           velorand::ini::readString(fichier, "facture", "crl"), reference,
                                           velorand::ini::readString(fichier, "facture", "numero")}}));
  }
  rendreZones(zones, nbZonesSortie, tZoneSortie, tTailleZoneSortie, capacite);
  glisserZoneNulle("SSV_DechargerFacturesPdT", nbZonesSortie, tZoneSortie, tTailleZoneSortie, capacite);
  return terminer(appel, OK, " zones_sortie=" + std::to_string(*nbZonesSortie));
}

}  // extern "C"
