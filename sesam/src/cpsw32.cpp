// Stand-in for the CPS card library, answering from the simulated reader.

#include "cpsw32.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "carte.h"
#include "lecteur.h"

namespace lecteur = sesam::lecteur;

namespace {

enum : unsigned short { OK = 0, ARGUMENT = 1, LECTEUR_INJOIGNABLE = 2, SESSION_INCONNUE = 3, PAS_DE_CPS = 4 };

// Taken by each export on entry and held until it returns, because the session table and the next
// number are shared by all threads.
std::mutex g_verrou;
std::map<unsigned short, std::string> g_sessions;  // session number -> reader resource
unsigned short g_prochaine = 1;

// A card whose forced code belongs to the reader access manager (below 0xF000,
// e.g. 0400 "le lecteur ne répond pas") makes the whole reader unreachable.
bool lecteurJoignable(const std::string& ressource) {
  if (!lecteur::ressourceConnue(ressource)) return false;
  sesam::Carte carte;
  // Code 0400 stops here, while F005 leaves the reader reachable and is refused later by
  // CPS_EchangeCarte. A known reader without a card counts as reachable.
  if (lecteur::lireCarte(ressource, carte) == lecteur::Etat::Carte && carte.code != 0 && carte.code < 0xF000)
    return false;
  return true;
}

// longueur is read as the room in buffer, then set to the bytes copied, without a terminator: a
// room of 5 turns "CPS DEMO" into "CPS D". When either pointer is null nothing is copied and the
// status is still OK.
unsigned short repondre(unsigned short* longueur, unsigned char* buffer, const char* texte) {
  if (longueur && buffer) {
    const std::size_t n = std::min<std::size_t>(*longueur, std::strlen(texte));
    std::memcpy(buffer, texte, n);
    *longueur = static_cast<unsigned short>(n);
  }
  return OK;
}

}  // namespace

extern "C" {

unsigned short CPS_OuvrirSession(const char* lecteurNom, const char* application, uint32_t* contexte,
                                 unsigned short* session, unsigned char* etat) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  if (!lecteurNom || !application || !contexte || !session) return ARGUMENT;
  // Reads 16 bytes at most, so a full 16-byte field needs no terminator; a longer name is cut
  // before the lookup.
  const std::string ressource(lecteurNom, strnlen(lecteurNom, 16));
  if (!lecteurJoignable(ressource)) return LECTEUR_INJOIGNABLE;
  // The cap also ensures that the search below finds a free number. It passes over 0, reached when
  // the 16-bit counter wraps after 65535, and numbers still open.
  if (g_sessions.size() >= 64) return ARGUMENT;
  while (g_prochaine == 0 || g_sessions.count(g_prochaine)) ++g_prochaine;
  *session = g_prochaine++;
  *contexte = 0xC0DE0000u + *session;
  if (etat) *etat = 0;
  g_sessions[*session] = ressource;
  return OK;
}

unsigned short CPS_FermerSession(unsigned short session, uint32_t) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  return g_sessions.erase(session) ? OK : SESSION_INCONNUE;
}

unsigned short CPS_EchangeLecteur(unsigned short session, unsigned short, uint32_t, uint32_t* valeurSortie,
                                  unsigned short* longueur, unsigned char* buffer) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  const auto it = g_sessions.find(session);
  if (it == g_sessions.end()) return SESSION_INCONNUE;
  // Asked again at each exchange, since the card in the reader may have changed after the session
  // was opened.
  if (!lecteurJoignable(it->second)) return LECTEUR_INJOIGNABLE;
  if (valeurSortie) *valeurSortie = 0;
  return repondre(longueur, buffer, "LECTEUR DEMO");
}

unsigned short CPS_EchangeCarte(unsigned short session, unsigned short, uint32_t, uint32_t* valeurSortie,
                                unsigned short* longueur, unsigned char* buffer) {
  std::lock_guard<std::mutex> verrou(g_verrou);
  const auto it = g_sessions.find(session);
  if (it == g_sessions.end()) return SESSION_INCONNUE;
  sesam::Carte carte;
  // Any forced code refuses the card here, whatever its range; an avertissement is not looked at
  // and lets it answer.
  if (lecteur::lireCarte(it->second, carte) != lecteur::Etat::Carte || !carte.estCps() || carte.code != 0)
    return PAS_DE_CPS;
  if (valeurSortie) *valeurSortie = 0;
  return repondre(longueur, buffer, "CPS DEMO");
}

}  // extern "C"
