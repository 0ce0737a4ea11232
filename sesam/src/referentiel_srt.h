#pragma once
// The demo CCAM reference of the SRT stand-in, read from a text file (format in
// data/sesam/README.md), and the overlay of changes made through
// SRT_ModifierDonnee, saved in a file of its own.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sesam::srt {

struct Activite {
  std::string code, libelle;
  int phases = 1;
  bool phasesConnues = true;  // false: CCAM-4a answers success without a group
  std::string regroupement, modificateurs;
  bool radio = false, dentaire = false;
  int dentsMin = 0;
  std::vector<std::string> specialites;  // "*" = every speciality
  int ageMin = 0, ageMax = 0;            // 0 = no limit
};

struct Prix {
  std::string activite;
  int phase = 0;
  std::string convention, date;
  long centimes = 0, supplement = 0;
};

struct Acte {
  std::string code;
  int chapitre = 0;
  std::string debut, fin, type22, type9, entente, deplacement, sexe, prevention, ccam10, court, long_, notes;
  std::vector<Activite> activites;
  std::vector<Prix> prix;

  bool valideLe(const std::string& date) const;
  const Activite* activite(const std::string& code) const;
  // The price of a phase for a convention at a date (latest date not after it).
  const Prix* prixA(const std::string& activite, int phase, const std::string& convention, const std::string& date) const;
};

struct Modificateur {
  std::string code, libelle;
  long forfait = 0, coefficient = 1000;
  bool repetable = false;
  std::string typeAmc;
  int ageMin = 0, ageMax = 0;
};

struct Chapitre {
  int parent = 0;
  std::string titre, notes;
};

struct Referentiel {
  std::string version[6];
  std::map<int, Chapitre> chapitres;
  std::map<std::string, Acte> actes;
  std::map<std::string, Modificateur> modificateurs;
  std::set<std::pair<std::string, std::string>> modificateursIncompatibles;
  std::vector<std::pair<std::string, std::string>> regroupements;
  struct Association {
    std::string code, libelle;
    long regle = 1000;
  };
  std::vector<Association> associations;
  std::vector<std::pair<std::string, std::string>> feries;  // date, fund or "*"
  std::vector<std::string> motsCles;
  std::set<std::pair<std::string, std::string>> actesAssocies, actesIncompatibles;
  std::set<std::pair<std::string, std::string>> ccamObligatoire;  // speciality or "*", NGAP code
  std::map<std::string, std::pair<std::string, std::string>> parametres;  // table -> (key, value)

  const Acte* acte(const std::string& code) const;
};

// Reads the reference (UTF-8 texts turned into Windows-1252). False with a message on error.
bool chargerReferentiel(const std::string& chemin, Referentiel& ref, std::string& erreur);

// One change of a datum: table, key (the input groups' fields joined by '|'),
// date of effect and the value.
struct Modification {
  std::string table, cle, date, valeur;
};

struct Surcharge {
  std::string description;
  std::string dateSauvegarde;  // yyyymmddhhmm of the last save
  std::vector<Modification> modifications;

  // The value in force at `date`: the change of latest date of effect not after it.
  const Modification* valeur(const std::string& table, const std::string& cle, const std::string& date) const;
  void modifier(const Modification& m);
  bool annuler(const std::string& table, const std::string& cle);
};

bool chargerSurcharge(const std::string& chemin, Surcharge& s);
bool sauvegarderSurcharge(const std::string& chemin, const Surcharge& s);

std::vector<std::string> decouper(const std::string& ligne, char separateur);

}  // namespace sesam::srt
