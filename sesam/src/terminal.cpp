/*
 * Simulates a portable terminal whose whole state lives in a folder, so nothing is kept in memory
 * between calls. brancher writes the identity file, and ecrireEntete must then supply the
 * numbering header before visite accepts to work. A visit stores the card's record, secures the
 * practitioner's loaded invoices and makes a new one, drawing each invoice number from the counter
 * in the identity file. The practitioner's number at the start of each file name links the files
 * together, and praticiens and lister rebuild their view from those names.
 */
#include "terminal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "carte.h"
#include "facture.h"
#include "lecteur.h"
#include "velorand/ini.h"
#include "zone.h"

namespace sesam::terminal {

namespace fs = std::filesystem;
namespace ini = velorand::ini;

namespace {
std::string fichierIdentite() { return dossier() + "/terminal.ini"; }
// The number becomes part of file names, so only letters and digits pass: no path separator, and
// no '-', which praticiens uses to find where the number ends. Refusing the empty text also lets
// visite split off the last character.
bool psValide(const std::string& ps) {
  return !ps.empty() && ps.size() <= 16 &&
         std::all_of(ps.begin(), ps.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}
}  // namespace

std::string dossier() { return lecteur::dossier() + "/tla"; }

// The terminal counts as connected when its identity file exists. With the error_code form, a file
// system error gives false instead of an exception.
bool present() {
  std::error_code ec;
  return fs::exists(fichierIdentite(), ec);
}

// Connecting again resets the header and the counter, so a header must be loaded before the next
// visit. Files already in the subfolders are kept. The chain of writes stops at the first failure.
bool brancher(const std::string& serie) {
  std::error_code ec;
  fs::create_directories(dossier(), ec);
  const std::string f = fichierIdentite();
  return ini::writeString(f, "terminal", "identification", "SV140200") &&
         ini::writeString(f, "terminal", "logiciel", "0310") && ini::writeString(f, "terminal", "serie", serie) &&
         ini::writeString(f, "terminal", "type", "3") && ini::writeString(f, "terminal", "entete", "") &&
         ini::writeString(f, "terminal", "prochain", "1");
}

// Removes the whole folder: stored card records and invoices go with the identity.
void debrancher() {
  std::error_code ec;
  fs::remove_all(dossier(), ec);
}

// When no terminal is connected, id is left untouched. A missing counter reads as 1.
bool lireIdentite(Identite& id) {
  if (!present()) return false;
  const std::string f = fichierIdentite();
  id.identification = ini::readString(f, "terminal", "identification");
  id.logiciel = ini::readString(f, "terminal", "logiciel");
  id.serie = ini::readString(f, "terminal", "serie");
  id.type = ini::readString(f, "terminal", "type");
  id.entete = ini::readString(f, "terminal", "entete");
  id.prochain = ini::readInt(f, "terminal", "prochain", 1);
  return true;
}

// Changes the header only: the counter goes on from its current value under the new header.
bool ecrireEntete(const std::string& entete) { return ini::writeString(fichierIdentite(), "terminal", "entete", entete); }

std::string prendreNumero() {
  Identite id;
  if (!lireIdentite(id)) return {};
  // The counter moves on before the number is handed out, so a number whose invoice then fails to
  // be written is skipped, not given again.
  ini::writeInt(fichierIdentite(), "terminal", "prochain", id.prochain + 1);
  char t[16];
  // Header "123" and counter 45 give "123000045". The modulo keeps the counter part to six digits.
  std::snprintf(t, sizeof t, "%03ld%06ld", std::strtol(id.entete.c_str(), nullptr, 10), id.prochain % 1000000);
  return t;
}

std::vector<std::string> fichiers(const std::string& sorte, const std::string& ps) {
  std::vector<std::string> liste;
  std::error_code ec;
  // A folder that does not exist yet sets ec and gives an empty list, not an exception.
  for (const auto& e : fs::directory_iterator(dossier() + "/" + sorte, ec)) {
    const std::string nom = e.path().filename().string();
    // The dash is part of the prefix, so practitioner "12" does not also pick up the files of
    // "123".
    if (ps.empty() || nom.rfind(ps + "-", 0) == 0) liste.push_back(e.path().string());
  }
  // Directory order is unspecified; since the numbers in the names are padded to five digits,
  // sorting by name also puts one practitioner's files in numeric order.
  std::sort(liste.begin(), liste.end());
  return liste;
}

// Returns the first free path from 00001 up without creating the file: two calls with no write in
// between give the same path, and the number of a deleted file is used again. The result is empty
// for an invalid number or when all 99999 names are taken.
std::string nouveauFichier(const std::string& sorte, const std::string& ps, const char* extension) {
  if (!psValide(ps)) return {};
  std::error_code ec;
  fs::create_directories(dossier() + "/" + sorte, ec);
  for (int n = 1; n < 100000; ++n) {
    char t[16];
    std::snprintf(t, sizeof t, "%05d", n);
    const std::string chemin = dossier() + "/" + sorte + "/" + ps + "-" + t + extension;
    if (!fs::exists(chemin, ec)) return chemin;
  }
  return {};
}

std::vector<std::string> praticiens() {
  std::vector<std::string> liste;
  for (const char* sorte : {"ben", "pdt", "tla"})
    for (const auto& f : fichiers(sorte, "")) {
      const std::string nom = fs::path(f).filename().string();
      // The practitioner's number is what comes before the first '-'. Someone with files in
      // several folders is listed once.
      const std::string ps = nom.substr(0, nom.find('-'));
      if (std::find(liste.begin(), liste.end(), ps) == liste.end()) liste.push_back(ps);
    }
  std::sort(liste.begin(), liste.end());
  return liste;
}

// The terminal, header, practitioner and card checks come before the first write to the terminal's
// folder. After that the steps are not undone: if the last one fails, the card record and the
// secured invoices remain.
bool visite(const std::string& ps, const std::string& cheminCarte, bool partielle, std::string& erreur) {
  Identite id;
  if (!lireIdentite(id)) {
    erreur = "aucun TLA branché";
    return false;
  }
  if (id.entete.empty()) {
    erreur = "l'entête FSE du TLA n'est pas initialisée";
    return false;
  }
  if (!psValide(ps)) {
    erreur = "numéro de facturation incorrect : « " + ps + " »";
    return false;
  }
  Carte carte;
  if (!chargerCarte(cheminCarte, carte, erreur)) return false;
  if (!carte.estVitale()) {
    erreur = "la carte n'est pas une carte Vitale";
    return false;
  }
  // The invoice made on the terminal is an FSE of the card's first beneficiary.
  const Groupe* assure = nullptr;
  const Groupe* benef = nullptr;
  // The first group of each kind wins, whichever of the three layouts it comes from. The pointers
  // stay valid because carte.groupes is not changed afterwards; the context group is added to a
  // copy.
  for (const auto& g : carte.groupes) {
    if (!assure && (g.type == 101 || g.type == 40 || g.type == 4)) assure = &g;
    if (!benef && (g.type == 104 || g.type == 41 || g.type == 5)) benef = &g;
  }
  if (!assure || !benef) {
    erreur = "la carte n'a pas d'assuré ou pas de bénéficiaire";
    return false;
  }
  // The record ends with the terminal's context of the reading: 110 (42 in
  // the older layout, without the complementary zone): reading date, context
  // type "ML", no accident, no dates nor work-accident number.
  std::vector<Groupe> enregistrement = carte.groupes;
  const std::string jour = maintenant("%Y%m%d");
  if (assure->type == 40)
    enregistrement.push_back({42, {jour, "ML", "N", "", "", "", ""}});
  else
    enregistrement.push_back({110, {jour, "ML", "N", "", "", "", "", "AMC"}});
  const std::string zone = encoderZone(enregistrement);
  if (!ini::writeFileAtomically(nouveauFichier("ben", ps, ".zone"), zone)) {
    erreur = "impossible d'écrire dans " + dossier();
    return false;
  }
  // Only invoices still in the "chargee" state are touched, so a second visit neither changes nor
  // renumbers those already handled. They take their numbers in file order, before the invoice
  // made below.
  for (const auto& f : fichiers("pdt", ps))
    if (ini::readString(f, "facture", "etat") == "chargee") {
      ini::writeString(f, "facture", "etat", partielle ? "partielle" : "securisee");
      ini::writeString(f, "facture", "numero", prendreNumero());
    }
  // Field positions of the assured person (immatriculation type to centre) and
  // of the beneficiary (birth date, rank, quality) in each card layout.
  const std::size_t a = assure->type == 101 ? 6 : assure->type == 40 ? 2 : 0;
  // From a, three fields identify the assured person and the next three are regime, caisse and
  // centre: for type 101, fields 6 to 8 and then 9 to 11. A field the card lacks is read as empty
  // text through champ.
  const std::size_t b = benef->type == 104 ? 11 : 4;
  const std::string numero = prendreNumero();
  const std::string quand = maintenant("%Y%m%d%H%M");
  Entete e;
  e.nature = "FSE";
  e.mode = '3';
  e.emetteur = ps;
  e.regime = assure->champ(a + 3);
  e.caisse = assure->champ(a + 4);
  e.centre = assure->champ(a + 5);
  // Must follow the three assignments above, since the flow is worked out from them.
  e.flux = fluxDe(e.regime, e.caisse, e.centre);
  // In 1120 the last character of ps is the key: "123456789" is sent as "12345678" and "9". In
  // 1110 the time is replaced by "0000", while emballerFacture receives the full date and time.
  const std::vector<Groupe> groupes = {
      {1110, {numero, "1", quand.substr(0, 8) + "0000", "", "", ""}},
      {1120, {ps.substr(0, ps.size() - 1), ps.substr(ps.size() - 1)}},
      {1130, {assure->champ(a), assure->champ(a + 1), assure->champ(a + 2), benef->champ(b), benef->champ(b + 1),
              benef->champ(b + 2), "", "", ""}},
      {1310, {e.regime, e.caisse, e.centre, "", ""}}};
  const std::string chemin = nouveauFichier("tla", ps, ".ini");
  // The && order matters: nothing is written when no path was found, and the first failed write
  // stops the rest.
  const bool ecrite = !chemin.empty() && ini::writeString(chemin, "facture", "numero", numero) &&
         ini::writeString(chemin, "facture", "nature", e.nature) &&
         ini::writeString(chemin, "facture", "facture", emballerFacture(150, e, groupes, quand)) &&
         ini::writeString(chemin, "facture", "regime", e.regime) &&
         ini::writeString(chemin, "facture", "caisse", e.caisse) &&
         ini::writeString(chemin, "facture", "centre", e.centre);
  if (!ecrite) erreur = "impossible d'écrire dans " + dossier();
  return ecrite;
}

std::vector<std::string> lister() {
  std::vector<std::string> lignes;
  Identite id;
  // Without a terminal the list is this single line.
  if (!lireIdentite(id)) return {"TLA : (aucun TLA branché)"};
  // With header "123" the range is shown as 123000001-123999999.
  lignes.push_back("TLA : " + id.identification + ", logiciel " + id.logiciel + ", série " + id.serie + ", type " +
                   id.type + ", entête FSE " + (id.entete.empty() ? "(non initialisée)" : id.entete + "000001-" + id.entete + "999999"));
  for (const auto& ps : praticiens()) {
    int charges = 0, securisees = 0, partielles = 0;
    for (const auto& f : fichiers("pdt", ps)) {
      const std::string etat = ini::readString(f, "facture", "etat");
      // Each comparison adds 0 or 1; an invoice in some other state is counted nowhere.
      charges += etat == "chargee", securisees += etat == "securisee", partielles += etat == "partielle";
    }
    lignes.push_back("  praticien " + ps + " : " + std::to_string(fichiers("ben", ps).size()) + " bénéficiaire(s), " +
                     std::to_string(fichiers("tla", ps).size()) + " facture(s) TLA, factures PdT : " +
                     std::to_string(charges) + " chargée(s), " + std::to_string(securisees) + " sécurisée(s), " +
                     std::to_string(partielles) + " partiellement sécurisée(s)");
  }
  return lignes;
}

}  // namespace sesam::terminal
