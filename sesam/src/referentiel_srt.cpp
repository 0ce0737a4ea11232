/*
 * Loads the reference text file into a Referentiel, and separately reads, edits and saves the
 * overlay of dated changes. Both formats are split by decouper on '|', but the reference is
 * refused at its first unknown line while the overlay skips such lines. Dated look-ups take the
 * latest date not after the one asked for, comparing dates as plain strings, so they need one
 * fixed-width, year-first form. Look-ups return pointers into the loaded containers, or null; they
 * must not be kept once those are reloaded or changed.
 */
#include "referentiel_srt.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "velorand/ini.h"
#include "velorand/text1252.h"

namespace sesam::srt {

// Empty fields are kept and there is at least one field: "a||b" gives "a", "" and "b", and an
// empty line gives one empty string. Callers rely on this to read field 0 without a check.
std::vector<std::string> decouper(const std::string& ligne, char separateur) {
  std::vector<std::string> champs;
  std::string courant;
  for (char c : ligne) {
    if (c == separateur) {
      champs.push_back(courant);
      courant.clear();
    } else {
      courant += c;
    }
  }
  champs.push_back(courant);
  return champs;
}

// Both ends are included, and an empty debut or fin leaves that side open.
bool Acte::valideLe(const std::string& date) const {
  if (!debut.empty() && date < debut) return false;
  return fin.empty() || date <= fin;
}

const Activite* Acte::activite(const std::string& c) const {
  for (const auto& a : activites)
    if (a.code == c) return &a;
  return nullptr;
}

// With prices dated 20200101 and 20230401, asking for 20220101 gives the first and 20230401 the
// second; a date before both gives null. On equal dates the first one loaded wins, since only a
// later date replaces it.
const Prix* Acte::prixA(const std::string& act, int phase, const std::string& convention,
                        const std::string& date) const {
  const Prix* trouve = nullptr;
  for (const auto& p : prix)
    if (p.activite == act && p.phase == phase && p.convention == convention && p.date <= date &&
        (!trouve || p.date > trouve->date))
      trouve = &p;
  return trouve;
}

const Acte* Referentiel::acte(const std::string& code) const {
  const auto it = actes.find(code);
  return it == actes.end() ? nullptr : &it->second;
}

namespace {

// Empty or non-numeric text gives 0, which the age fields use for "no limit".
long nombre(const std::string& s) { return std::strtol(s.c_str(), nullptr, 10); }

// The first field names the kind of line, and the field count, keyword included, must match
// exactly. False makes chargerReferentiel give up on the file.
bool ligneReferentiel(const std::vector<std::string>& c, Referentiel& ref) {
  const std::string& k = c[0];
  auto n = c.size();
  if (k == "version" && n == 7) {
    for (int i = 0; i < 6; ++i) ref.version[i] = c[static_cast<size_t>(i) + 1];
  } else if (k == "chapitre" && n == 5) {
    ref.chapitres[static_cast<int>(nombre(c[1]))] = {static_cast<int>(nombre(c[2])), c[3], c[4]};
  } else if (k == "acte" && n == 15) {
    Acte a;
    a.code = c[1];
    a.chapitre = static_cast<int>(nombre(c[2]));
    a.debut = c[3], a.fin = c[4], a.type22 = c[5], a.type9 = c[6], a.entente = c[7], a.deplacement = c[8];
    a.sexe = c[9], a.prevention = c[10], a.ccam10 = c[11], a.court = c[12], a.long_ = c[13], a.notes = c[14];
    // A second line for the same code replaces the act, along with the activities and prices
    // attached to it so far.
    ref.actes[a.code] = a;
  } else if (k == "activite" && n == 13) {
    auto it = ref.actes.find(c[1]);
    // An act's line has to come before its activities, and likewise before its prices, because
    // they're stored inside it.
    if (it == ref.actes.end()) return false;
    Activite a;
    a.code = c[2], a.libelle = c[3], a.phases = static_cast<int>(nombre(c[4]));
    // An empty phase field means unknown, not zero: phases becomes 0 and this flag tells the two
    // cases apart.
    a.phasesConnues = !c[4].empty();
    a.regroupement = c[5], a.modificateurs = c[6], a.radio = c[7] == "O", a.dentaire = c[8] == "O";
    a.dentsMin = static_cast<int>(nombre(c[9]));
    a.specialites = decouper(c[10], ',');
    a.ageMin = static_cast<int>(nombre(c[11])), a.ageMax = static_cast<int>(nombre(c[12]));
    it->second.activites.push_back(a);
  } else if (k == "prix" && n == 8) {
    auto it = ref.actes.find(c[1]);
    if (it == ref.actes.end()) return false;
    it->second.prix.push_back({c[2], static_cast<int>(nombre(c[3])), c[4], c[5], nombre(c[6]), nombre(c[7])});
  } else if (k == "modificateur" && n == 9) {
    ref.modificateurs[c[1]] = {c[1], c[2], nombre(c[3]), nombre(c[4]), c[5] == "O", c[6],
                               static_cast<int>(nombre(c[7])), static_cast<int>(nombre(c[8]))};
  } else if (k == "incompatible" && n == 3) {
    ref.modificateursIncompatibles.insert({c[1], c[2]});
    // Stored both ways round, so a look-up needn't know in which order the file gave the pair.
    ref.modificateursIncompatibles.insert({c[2], c[1]});
  } else if (k == "regroupement" && n == 3) {
    ref.regroupements.emplace_back(c[1], c[2]);
  } else if (k == "association" && n == 4) {
    ref.associations.push_back({c[1], c[2], nombre(c[3])});
  } else if (k == "ferie" && n == 3) {
    ref.feries.emplace_back(c[1], c[2]);
  } else if (k == "motcle" && n == 2) {
    ref.motsCles.push_back(c[1]);
  } else if ((k == "acteassocie" || k == "acteincompatible") && n == 3) {
    auto& ensemble = k == "acteassocie" ? ref.actesAssocies : ref.actesIncompatibles;
    ensemble.insert({c[1], c[2]});
    ensemble.insert({c[2], c[1]});
  } else if (k == "ccamobligatoire" && n == 3) {
    // Stored one way only: the two fields are of different kinds, a speciality and then a code, so
    // their order carries meaning.
    ref.ccamObligatoire.insert({c[1], c[2]});
  } else if (k == "parametre" && n == 4) {
    // There is one entry per table, so a later line for the same table replaces the earlier one.
    ref.parametres[c[1]] = {c[2], c[3]};
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool chargerReferentiel(const std::string& chemin, Referentiel& ref, std::string& erreur) {
  std::ifstream f(chemin, std::ios::binary);
  if (!f) {
    erreur = "référentiel introuvable : " + chemin;
    return false;
  }
  // Emptied only once the file is open: a missing file leaves the caller's data as it was, while a
  // bad line leaves it partly filled, so it shouldn't be used after a false result.
  ref = Referentiel{};
  std::string ligne;
  int numero = 0;
  while (std::getline(f, ligne)) {
    // Counts blank lines and '#' lines too, so the number in the message is the one an editor
    // shows.
    ++numero;
    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    if (ligne.empty() || ligne[0] == '#') continue;
    if (!ligneReferentiel(decouper(velorand::text1252::fromUtf8(ligne), '|'), ref)) {
      erreur = chemin + ", ligne " + std::to_string(numero) + " : ligne non reconnue";
      return false;
    }
  }
  if (ref.actes.empty()) {
    erreur = chemin + " : aucun acte";
    return false;
  }
  return true;
}

// Same rule as Acte::prixA: the latest date of effect up to `date` wins, and null means that no
// change applies yet.
const Modification* Surcharge::valeur(const std::string& table, const std::string& cle,
                                      const std::string& date) const {
  const Modification* trouve = nullptr;
  for (const auto& m : modifications)
    if (m.table == table && m.cle == cle && m.date <= date && (!trouve || m.date > trouve->date)) trouve = &m;
  return trouve;
}

// Table, key and date together identify a change. The same three get the new value; another date
// adds an entry, so the earlier value stays in force until then.
void Surcharge::modifier(const Modification& m) {
  for (auto& existant : modifications)
    if (existant.table == m.table && existant.cle == m.cle && existant.date == m.date) {
      existant.valeur = m.valeur;
      return;
    }
  modifications.push_back(m);
}

// Removes the changes of every date for that key, and tells whether there were any.
bool Surcharge::annuler(const std::string& table, const std::string& cle) {
  const auto avant = modifications.size();
  modifications.erase(std::remove_if(modifications.begin(), modifications.end(),
                                     [&](const Modification& m) { return m.table == table && m.cle == cle; }),
                      modifications.end());
  return modifications.size() != avant;
}

// The overlay file: Windows-1252 lines "description|<text>", "sauvegarde|<yyyymmddhhmm>",
// "modification|<table>|<date>|<value>|<key fields...>".
bool chargerSurcharge(const std::string& chemin, Surcharge& s) {
  // Emptied before opening, so a missing file gives false and an overlay without changes.
  s = Surcharge{};
  std::ifstream f(chemin, std::ios::binary);
  if (!f) return false;
  std::string ligne;
  while (std::getline(f, ligne)) {
    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    const auto c = decouper(ligne, '|');
    if (c[0] == "description" && c.size() >= 2) {
      // 12 is the length of "description|". Taking the rest of the line instead of c[1] keeps any
      // '|' inside the text.
      s.description = ligne.substr(12);
    } else if (c[0] == "sauvegarde" && c.size() == 2) {
      s.dateSauvegarde = c[1];
    } else if (c[0] == "modification" && c.size() >= 5) {
      // The line has date and value before the key, while the struct has the key second, hence the
      // empty slot filled below. "modification|T|20240101|350|A|1" gives the key "A|1".
      Modification m{c[1], {}, c[2], c[3]};
      for (size_t i = 4; i < c.size(); ++i) m.cle += (i > 4 ? "|" : "") + c[i];
      s.modifications.push_back(m);
    }
  }
  return true;
}

// The key is written last because it may itself contain '|', and chargerSurcharge joins all that
// follows the value. Texts go out unconverted, as they were read.
bool sauvegarderSurcharge(const std::string& chemin, const Surcharge& s) {
  std::ostringstream o;
  o << "description|" << s.description << "\n";
  o << "sauvegarde|" << s.dateSauvegarde << "\n";
  for (const auto& m : s.modifications) o << "modification|" << m.table << "|" << m.date << "|" << m.valeur << "|" << m.cle << "\n";
  return velorand::ini::writeFileAtomically(chemin, o.str());
}

}  // namespace sesam::srt
