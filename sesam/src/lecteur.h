#pragma once
// The simulated card reader, shared by the SSV stand-in, the CPS presence
// library and the reader tool, which run in separate processes. Its state lives
// in the workspace folder <root>/lecteur/:
//   <ressource>.carte   a copy of the card file inserted into that resource
//   <ressource>.source  the path the card was inserted from (shown by `list`)
//   essais/<carte>      wrong PIN tries of a CPS, kept across removals
//   <ressource>.code    present while the CPS in that resource has accepted
//                       its PIN since it was inserted
//   horloge             the reader clock's offset from the system clock, seconds
//   forcer.ini          answers forced per SSV function (tests and demos)
// Resource names are the logical names (NomLAD) of galss.ini in the Windows
// folder; without any, the reader has the two resources "CPS" and "Log_SV".

#include <cstdint>
#include <string>
#include <vector>

#include "carte.h"

namespace sesam::lecteur {

std::string dossier();

// 1 to 9 characters among letters, digits, '_' and '-'.
bool nomValide(const std::string& ressource);
std::vector<std::string> ressourcesConnues();
bool ressourceConnue(const std::string& ressource);

// The resource the program uses for a role: "cps", "vitale" or "cps2", read from
// [general] rescps, resvitale, rescps2 of the main INI (defaults "CPS", "Log_SV", "CPS").
std::string ressourceDuRole(const std::string& role, const std::string& iniPrincipal);

bool inserer(const std::string& ressource, const std::string& cheminCarte, std::string& erreur);
bool retirer(const std::string& ressource);  // true when a card was there

struct Emplacement {
  std::string ressource;
  std::string libelle;
  std::string source;
};
std::vector<Emplacement> lister();

enum class Etat { Vide, Carte, Illisible };
Etat lireCarte(const std::string& ressource, Carte& carte);

int essaisErrones(const std::string& identifiant);
// A CPS that accepted its PIN stays open to readings without one until it
// leaves the reader or a wrong PIN is presented, as a real card does.
bool codeVerifie(const std::string& ressource);
void noterCodeVerifie(const std::string& ressource, bool verifie);
void noterEssaisErrones(const std::string& identifiant, int essais);

long long decalageHorloge();
void fixerDecalageHorloge(long long secondes);

// [fonction] code = <hex> of forcer.ini; `zones` receives [fonction] zones (default 1).
bool reponseForcee(const std::string& fonction, std::uint16_t& code, int* zones = nullptr);
bool forcerReponse(const std::string& fonction, const std::string& code, int zones);
// [fonction] nulle = n of forcer.ini: the function answers its zones with a
// NULL zone (and a nonzero count) slipped in at position n (from 1); 0 when none.
int zoneNulleForcee(const std::string& fonction);
bool forcerZoneNulle(const std::string& fonction, int position);
bool oublierReponse(const std::string& fonction);
// [fonction] crl = <text> of forcer.ini: the lot grouping criterion the
// function answers in place of its own (an overlong one, for the program's
// check); empty when none.
std::string crlForce(const std::string& fonction);

}  // namespace sesam::lecteur
