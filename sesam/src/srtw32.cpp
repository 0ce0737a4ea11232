// Stand-in for the SESAM-Vitale SRT library (CCAM reference and rules) over
// the demo reference of data/srt (format and answers in data/sesam/README.md).
// Changes made through SRT_ModifierDonnee live in an overlay until
// SRT_SauvegarderReferentiel writes it. Every call is journaled in
// <root>/log/srtw32-demo.log.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <cstdlib>
#include <string>
#include <vector>

#include "donnees.h"
#include "exports_communs.h"
#include "facture.h"
#include "referentiel_srt.h"
#include "service.h"
#include "sesamvitale.h"
#include "ssvdemo.h"
#include "velorand/ini.h"
#include "velorand/text1252.h"
#include "velorand/workspace.h"
#include "zone.h"

using sesam::Groupe;
namespace srt = sesam::srt;
namespace ws = velorand::workspace;

namespace {

// The scheme's codes come from sesamvitale.h.
constexpr unsigned short OK = 0;

// Each exported function locks this object's mutex before it touches any of the state below, and
// the helpers run with that lock already held. The mutex is not recursive, so a helper that called
// an export would block itself.
sesam::Service g_service("srtw32-demo.log");
// The codes and the two callbacks are what the shared exports need to answer in this library's
// name. The lambdas capture nothing because they reach g_service directly; it is declared first
// and so is constructed first.
const sesam::ExportsCommuns g_exports{
    "SRT", SV_SRT_NON_INITIALISEE, SV_SRT_ZONE_NON_ALLOUEE, SV_SRT_PARAMETRE_INCORRECT,
    [](const std::string& appel, unsigned short code) { return g_service.terminer(appel, code); },
    [](void* zone) { return g_service.liberer(zone); }};
// Two flags, because an initialisation whose reference cannot be read still counts as done:
// g_initialisee is then true and g_charge false. pretOuCode turns the pair into distinct codes.
bool g_initialisee = false;
bool g_charge = false;
// After SRT_InitLIB2 this is "1" or "2" and nothing else. It is the price list for table questions
// and the fallback when a rule's input has no 3400 group.
std::string g_convention = "1";
std::string g_cheminSurcharge;
// The pointers to acts, activities, prices and modifiers used below point into this object. They
// hold only while the lock is held and the reference is not reloaded or cleared, so do not keep
// one between calls.
srt::Referentiel g_ref;
srt::Surcharge g_surcharge;

using Groupes = std::vector<Groupe>;

// Returns the group of this type at position `rang`, or null. The result points into `g`, which
// must outlive it and not grow meanwhile.
const Groupe* premier(const Groupes& g, std::uint16_t type, int rang = 0) {
  // The type test comes first in the condition below, so `rang` goes down on matching groups
  // alone. With types 3121, 3120, 3121 and rang 1, the first match lowers it to 0, the 3120 leaves
  // it there and the third group is returned.
  for (const auto& x : g)
    if (x.type == type && rang-- == 0) return &x;
  return nullptr;
}

// Strips spaces at both ends, but no tabs or line breaks. For "  AB " d stops at 2 and f at 4,
// giving "AB"; a text of spaces ends with d equal to f and gives an empty string.
std::string rogne(const std::string& s) {
  std::size_t d = 0, f = s.size();
  while (d < f && s[d] == ' ') ++d;
  while (f > d && s[f - 1] == ' ') --f;
  return s.substr(d, f - d);
}

// Reads the leading decimal number and gives 0 when there is none, so a blank field counts as 0.
// Line numbers compared through it match whatever their padding: "01" equals "1".
long nombre(const std::string& s) { return std::strtol(s.c_str(), nullptr, 10); }

// Four capitals then three digits, as in "ABCD123". The casts to unsigned char are needed because
// isupper and isdigit are undefined for negative values, which accented bytes can give where char
// is signed.
bool estCodeActe(const std::string& s) {
  if (s.size() != 7) return false;
  for (int i = 0; i < 4; ++i)
    if (!std::isupper(static_cast<unsigned char>(s[static_cast<size_t>(i)]))) return false;
  for (int i = 4; i < 7; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[static_cast<size_t>(i)]))) return false;
  return true;
}

// Where the reference and the overlay are: sesam.ini [SRT] referentiel and
// modifications, else <root>/srt/referentiel.srt when present, else the
// reference delivered with the sources; the overlay defaults to <root>/srt/modifref.srt.
std::string cheminReferentiel(const std::string& sesamIni) {
  std::string chemin = velorand::ini::readString(sesamIni, "SRT", "referentiel");
  if (!chemin.empty()) return ws::localPath(chemin);
  const std::string local = ws::root() + "/srt/referentiel.srt";
  // Opening the file is the existence test: a local reference that cannot be opened for reading is
  // passed over for the delivered one.
  std::FILE* f = std::fopen(local.c_str(), "rb");
  if (f) {
    std::fclose(f);
    return local;
  }
  return sesam::dossierDonnees() + "/srt/referentiel.srt";
}

// ---------------------------------------------------------------------------
// Table questions (SRT_ConsulterDonnee).

struct Reponse {
  // The code and the groups are independent. An answer may carry groups along with an error code,
  // as regleExoPrevention and controleComplet do, and may be OK with no group at all.
  unsigned short code = OK;
  Groupes groupes;
};

Reponse erreur(unsigned short code) { return {code, {}}; }

// The act named by the first 31xx input group, valid or not; 0x9001 when unknown.
struct ActeDemande {
  // Both pointers lead into g_ref. `activite` stays null for a 3100 question, so code that needs
  // it must have asked for 3101 or 3102 and found `code` equal to OK.
  const srt::Acte* acte = nullptr;
  const srt::Activite* activite = nullptr;
  std::string codeActivite, phase;
  unsigned short code = OK;
};

// `typeAttendu` decides how much of the group is read: 3100 gives the act, 3101 adds the activity,
// 3102 adds the activity and the phase. The checks go in that order, so an unknown act is reported
// before an unknown activity.
ActeDemande acteDemande(const Groupes& entree, std::uint16_t typeAttendu) {
  ActeDemande d;
  const Groupe* g = premier(entree, typeAttendu);
  if (!g) {
    d.code = SV_SRT_GROUPE_ENTREE_INCORRECT;
    return d;
  }
  d.acte = g_ref.acte(rogne(g->champ(0)));
  if (!d.acte) {
    d.code = SV_SRT_ACTE_INCONNU;
    return d;
  }
  if (typeAttendu != 3100) {
    d.codeActivite = rogne(g->champ(1));
    d.activite = d.acte->activite(d.codeActivite);
    if (!d.activite) d.code = SV_SRT_DONNEE_ABSENTE;
  }
  if (typeAttendu == 3102) d.phase = rogne(g->champ(2));
  return d;
}

// A modifiable value: the overlay's change in force at the date, else `base`.
// `date3130` receives the change's date of effect.
std::string valeurModifiable(const std::string& table, const std::string& cle, const std::string& date,
                             const std::string& base, std::string& date3130) {
  // `date3130` is left untouched when no change applies. Callers therefore pass an empty string
  // and test it afterwards to know whether the value came from the overlay. An empty result means
  // that neither side has a value.
  if (const srt::Modification* m = g_surcharge.valeur(table, cle, date)) {
    date3130 = m->date;
    return m->valeur;
  }
  return base;
}

Reponse prixPhase(const Groupes& entree, const std::string& table, const std::string& date) {
  ActeDemande d = acteDemande(entree, 3102);
  // This test must stay ahead of the next lines, which dereference d.activite and d.acte.
  if (d.code) return erreur(d.code);
  // Phases count from 0, so an activity with 2 phases accepts 0 and 1 and refuses 2.
  const int phase = static_cast<int>(nombre(d.phase));
  if (phase < 0 || phase >= d.activite->phases) return erreur(SV_SRT_DONNEE_ABSENTE);
  // Same form as the key cleDe builds for CCAM-37 and CCAM-39, for example "ABCD123|1|0". If the
  // two drift apart, stored changes are no longer found.
  const std::string cle = d.acte->code + "|" + d.codeActivite + "|" + d.phase;
  const srt::Prix* p = d.acte->prixA(d.codeActivite, phase, g_convention, date);
  std::string date3130;
  // A missing reference price leaves the base empty instead of failing at once, because a change
  // in the overlay can still supply the value. The error comes only when both are missing.
  const std::string base = p ? std::to_string(table == "CCAM-37" ? p->centimes : p->supplement) : std::string();
  const std::string v = valeurModifiable(table, cle, date, base, date3130);
  if (v.empty()) return erreur(SV_SRT_PAS_DE_VALEUR_A_LA_DATE);
  Reponse r{OK, {{3117, {v}}}};
  // Group 3130 is added only for a value taken from the overlay; its absence tells the caller that
  // the reference answered.
  if (!date3130.empty()) r.groupes.push_back({3130, {date3130}});
  return r;
}

// "CCAM-47a" (3120 fund, 3102 act): the overseas increase of the act's price,
// in thousandths; demo: 1250 for the overseas funds (97x), none elsewhere.
Reponse majorationDom(const Groupes& entree, const std::string& date) {
  ActeDemande d = acteDemande(entree, 3102);
  if (d.code) return erreur(d.code);
  const Groupe* g = premier(entree, 3120);
  if (!g) return erreur(SV_SRT_GROUPE_ENTREE_INCORRECT);
  const std::string caisse = rogne(g->champ(0));
  // Fund first, then the three act fields, exactly as cleDe orders them for CCAM-47a.
  const std::string cle = caisse + "|" + d.acte->code + "|" + d.codeActivite + "|" + d.phase;
  // "972" starts with "97" and has three characters, so it gets 1250; "75" or "751" gets no base
  // value. A stored change can still give such a fund a value.
  const std::string base = caisse.size() == 3 && caisse.compare(0, 2, "97") == 0 ? "1250" : "";
  std::string date3130;
  const std::string v = valeurModifiable("CCAM-47a", cle, date, base, date3130);
  if (v.empty()) return erreur(SV_SRT_PAS_DE_VALEUR_POUR_LA_CAISSE);
  Reponse r{OK, {{3114, {v}}}};
  if (!date3130.empty()) r.groupes.push_back({3130, {date3130}});
  return r;
}

Reponse listeParametre(const std::string& table, const std::string& cle, const std::string& date,
                       std::uint16_t type) {
  // Each parameter is a pair of key and value. A pair with an empty key serves any requested key;
  // otherwise the keys must be equal, or the base stays empty and the overlay alone can answer.
  const auto it = g_ref.parametres.find(table);
  std::string base;
  if (it != g_ref.parametres.end() && (it->second.first.empty() || it->second.first == cle)) base = it->second.second;
  std::string date3130;
  const std::string v = valeurModifiable(table, cle, date, base, date3130);
  if (v.empty()) return erreur(table == "TB07-1" ? SV_SRT_PAS_DE_VALEUR_POUR_LA_CAISSE : SV_SRT_DONNEE_ABSENTE);
  Reponse r{OK, {{type, {v}}}};
  if (!date3130.empty()) r.groupes.push_back({3130, {date3130}});
  return r;
}

// Null covers both a missing 3121 group and a code the reference does not hold, so callers answer
// both cases with the same code. `rang` selects the nth 3121, which TB09-1 uses to read a pair.
const srt::Modificateur* modificateurDemande(const Groupes& entree, int rang = 0) {
  const Groupe* g = premier(entree, 3121, rang);
  if (!g) return nullptr;
  const auto it = g_ref.modificateurs.find(rogne(g->champ(0)));
  return it == g_ref.modificateurs.end() ? nullptr : &it->second;
}

std::string oui(bool v) { return v ? "O" : "N"; }

// Goes through the table names in turn, each branch returning its own answer. General tables come
// first; what remains must start with "CCAM-", and its act is then resolved once for the branches
// that follow. A name no branch knows ends in SV_SRT_DONNEE_ABSENTE.
Reponse consulterTable(const std::string& t, const std::string& date, const Groupes& entree) {
  // General tables.
  if (t == "TB02-1") {
    const Groupe* g = premier(entree, 3122);
    if (!g) return erreur(SV_SRT_GROUPE_ENTREE_INCORRECT);
    const std::string code = rogne(g->champ(0));
    for (const auto& a : g_ref.associations)
      if (a.code == code) {
        std::string d;
        Reponse r{OK, {{3114, {valeurModifiable(t, code, date, std::to_string(a.regle), d)}}}};
        if (!d.empty()) r.groupes.push_back({3130, {d}});
        return r;
      }
    return erreur(SV_SRT_DONNEE_ABSENTE);
  }
  // These three lists need no input group and cannot fail. An empty list is an OK answer without
  // groups, for which rendreReponse hands out no zone.
  if (t == "TB02-2" || t == "TB13-1" || t == "TB11-3") {
    Reponse r;
    if (t == "TB02-2")
      for (const auto& a : g_ref.associations) r.groupes.push_back({3118, {a.code, a.libelle}});
    if (t == "TB13-1") {
      for (const auto& a : g_ref.regroupements) r.groupes.push_back({3118, {a.first, a.second}});
      // The codes added by the user from their date of effect, each followed by that date.
      for (const auto& m : g_surcharge.modifications)
        if (m.table == "TB13-1" && m.date <= date) {
          // The dates are compared as text, which follows the calendar for yyyymmdd: "20240101"
          // comes before "20240315". The 3130 must directly follow its 3118, since nothing else
          // ties the date to the code.
          r.groupes.push_back({3118, {m.cle, m.valeur}});
          r.groupes.push_back({3130, {m.date}});
        }
    }
    if (t == "TB11-3")
      for (const auto& [code, m] : g_ref.modificateurs) r.groupes.push_back({3118, {code, m.libelle}});
    return r;
  }
  if (t == "TB07-1") {
    const Groupe* g = premier(entree, 3120);
    if (!g) return erreur(SV_SRT_GROUPE_ENTREE_INCORRECT);
    return listeParametre(t, rogne(g->champ(0)), date, 3117);
  }
  if (t == "TB08-1") {
    const Groupe* g = premier(entree, 3120);
    if (!g) return erreur(SV_SRT_GROUPE_ENTREE_INCORRECT);
    const std::string caisse = rogne(g->champ(0));
    // A holiday entry counts when its fund is "*", meaning all funds, or equals the requested one.
    bool ferie = false;
    for (const auto& [jour, c] : g_ref.feries)
      if (jour == date && (c == "*" || c == caisse)) ferie = true;
    return {OK, {{3116, {oui(ferie)}}}};
  }
  if (t == "TB09-1") {
    const srt::Modificateur* a = modificateurDemande(entree, 0);
    const srt::Modificateur* b = modificateurDemande(entree, 1);
    if (!a || !b) return erreur(SV_SRT_DONNEE_ABSENTE);
    // "O" means the two modifiers may be combined. The pair is looked up in the order in which the
    // two 3121 groups arrive.
    return {OK, {{3116, {oui(!g_ref.modificateursIncompatibles.count({a->code, b->code}))}}}};
  }
  if (t == "TB06-1" || t == "TB06-2" || t == "TB10-1" || t == "TB10-2" || t == "TB11-1" || t == "TB11-2" ||
      t == "TB15-1") {
    const srt::Modificateur* m = modificateurDemande(entree);
    if (!m) return erreur(SV_SRT_DONNEE_ABSENTE);
    // Demo answers: the modifier's ages, no coherence check.
    if (t == "TB06-1") return {OK, {{3115, {std::to_string(m->ageMin), "0"}}}};
    if (t == "TB06-2") return {OK, {{3115, {std::to_string(m->ageMax), "0"}}}};
    if (t == "TB10-1") return {OK, {{3116, {"N"}}}};
    if (t == "TB10-2") return {OK, {{3116, {oui(m->repetable)}}}};
    if (t == "TB15-1") return {OK, {{3118, {m->typeAmc}}}};
    std::string d;
    // TB11-1 gives the flat amount in a 3117 group and TB11-2 the coefficient in a 3114 group. The
    // coefficient is in thousandths, as regleBase divides it by 1000.
    const std::string base = std::to_string(t == "TB11-1" ? m->forfait : m->coefficient);
    Reponse r{OK, {{static_cast<std::uint16_t>(t == "TB11-1" ? 3117 : 3114), {valeurModifiable(t, m->code, date, base, d)}}}};
    if (!d.empty()) r.groupes.push_back({3130, {d}});
    return r;
  }
  // The empty key is the one cleDe gives to TB12-1 and TB12-2, so a change stored for them is
  // found here.
  if (t == "TB12-1") return listeParametre(t, "", date, 3117);
  if (t == "TB12-2") return listeParametre(t, "", date, 3114);
  if (t == "TB15-2") return listeParametre(t, "", date, 3111);
  // Demo answers of the other data window.
  if (t == "TB19-1") return {OK, {{3111, {"4"}}}};
  if (t == "TB20-1") return {OK, {{3119, {"0"}}}};
  if (t == "TB21-1") {
    // The first field is the number of words and the words follow, so two words make a group of
    // three fields.
    Groupe g{3119, {std::to_string(g_ref.motsCles.size())}};
    for (const auto& m : g_ref.motsCles) g.champs.push_back(m);
    return {OK, {g}};
  }

  // Act tables.
  if (t.rfind("CCAM-", 0) != 0) return erreur(SV_SRT_DONNEE_ABSENTE);
  // These sets decide which input group names the act; a table in neither is read from 3100. A new
  // table whose branch uses d.activite must be listed in one of them, because with 3100 that
  // pointer stays null.
  static const std::set<std::string> parActivite = {"CCAM-3",   "CCAM-4a", "CCAM-6",  "CCAM-12", "CCAM-13",
                                                    "CCAM-20",  "CCAM-32a", "CCAM-40a", "CCAM-42"};
  static const std::set<std::string> parPhase = {"CCAM-37", "CCAM-39", "CCAM-43a", "CCAM-44", "CCAM-45", "CCAM-46"};
  // The priced tables leave before the common checks: prixPhase and majorationDom resolve the act
  // themselves and consult the overlay.
  if (t == "CCAM-37" || t == "CCAM-39") return prixPhase(entree, t, date);
  if (t == "CCAM-47a") return majorationDom(entree, date);
  const ActeDemande d = acteDemande(entree, parActivite.count(t) ? 3101 : parPhase.count(t) ? 3102 : 3100);
  if (d.code == SV_SRT_ACTE_INCONNU && t == "CCAM-1") return erreur(SV_SRT_ACTE_INCONNU);
  if (d.code) return erreur(d.code);
  const srt::Acte& a = *d.acte;
  // An act past its end date has no value at the date; before its start it is not valid.
  if (t == "CCAM-1" && !a.fin.empty() && date > a.fin) return erreur(SV_SRT_PAS_DE_VALEUR_A_LA_DATE);
  if (t == "CCAM-1") return {OK, {{3116, {oui(a.valideLe(date))}}}};
  // Every other question is about an act in force at the date.
  if (!a.valideLe(date) && t != "CCAM-18" && t != "CCAM-19") return erreur(SV_SRT_PAS_DE_VALEUR_A_LA_DATE);
  if (t == "CCAM-2") {
    Reponse r;
    for (const auto& act : a.activites) r.groupes.push_back({3118, {act.code, act.libelle}});
    return r;
  }
  if (t == "CCAM-4a") {
    // An activity whose phases are not known gives OK without any group, which differs from a
    // known count of 0.
    if (!d.activite->phasesConnues) return {OK, {}};
    return {OK, {{3111, {std::to_string(d.activite->phases)}}}};
  }
  if (t == "CCAM-6") {
    Reponse r;
    // Each character of the string is one modifier code. A code missing from the reference is
    // still listed, with an empty label.
    for (char m : d.activite->modificateurs) {
      const auto it = g_ref.modificateurs.find(std::string(1, m));
      r.groupes.push_back({3118, {std::string(1, m), it == g_ref.modificateurs.end() ? "" : it->second.libelle}});
    }
    return r;
  }
  // Demo answers of the tables the detail window shows.
  if (t == "CCAM-3") return {OK, {{3118, {"0", "Sans extension documentaire"}}}};
  // Puts a dash after the fourth character: "ABCD123" becomes "ABCD-123".
  if (t == "CCAM-5") return {OK, {{3112, {a.code.substr(0, 4) + "-" + a.code.substr(4)}}}};
  if (t == "CCAM-9.1" || t == "CCAM-20" || t == "CCAM-25" || t == "CCAM-44") return {OK, {{3119, {"0"}}}};
  if (t == "CCAM-12") return {OK, {{3118, {"1", "Catégorie médicale de démonstration"}}}};
  if (t == "CCAM-13" || t == "CCAM-14") {
    Groupe g{3119, {}};
    // A pair is stored once but read from both sides: whichever member equals the act, the other
    // one is listed.
    for (const auto& [x, y] : t == "CCAM-13" ? g_ref.actesAssocies : g_ref.actesIncompatibles) {
      if (x == a.code) g.champs.push_back(y);
      else if (y == a.code) g.champs.push_back(x);
    }
    // The count goes in front once the list is complete. Two partners give "2" and the two codes;
    // none gives the single field "0".
    g.champs.insert(g.champs.begin(), std::to_string(g.champs.size()));
    return {OK, {g}};
  }
  if (t == "CCAM-30.1") return {OK, {{3119, {a.sexe == "2" ? "4" : "3", "10", "13", a.sexe == "2" ? "30" : "41", "41"}}}};
  if (t == "CCAM-7") return {OK, {{3112, {a.court}}}};
  if (t == "CCAM-8") return {OK, {{3112, {a.long_}}}};
  if (t == "CCAM-9") return {OK, {{3118, {a.type9}}}};
  if (t == "CCAM-10") return {OK, {{3112, {a.ccam10}}}};
  if (t == "CCAM-11") return {OK, {{3112, {a.notes}}}};
  if (t == "CCAM-15") return {OK, {{3118, {a.sexe}}}};
  if (t == "CCAM-16a") {
    Groupe g{3119, {}};
    // Climbs from the act's chapter to its ancestors, so the closest title comes first. It stops
    // at parent 0, at a chapter the reference does not hold, or after 32 steps, which keeps a
    // looping parent chain from running forever.
    for (int c = a.chapitre, garde = 0; c && garde < 32; ++garde) {
      const auto it = g_ref.chapitres.find(c);
      if (it == g_ref.chapitres.end()) break;
      g.champs.push_back(it->second.notes.empty() ? it->second.titre : it->second.titre + "\r\n" + it->second.notes);
      c = it->second.parent;
    }
    g.champs.insert(g.champs.begin(), std::to_string(g.champs.size()));
    return {OK, {g}};
  }
  if (t == "CCAM-18") return {OK, {{3113, {a.debut}}}};
  if (t == "CCAM-19") return {OK, {{3113, {a.fin}}}};
  if (t == "CCAM-22") return {OK, {{3118, {a.type22}}}};
  if (t == "CCAM-24") return {OK, {{3116, {a.entente}}}};
  if (t == "CCAM-32a") {
    Reponse r;
    for (const auto& s : d.activite->specialites) r.groupes.push_back({3110, {s}});
    return r;
  }
  if (t == "CCAM-40a") return {OK, {{3116, {oui(d.activite->radio)}}}};
  if (t == "CCAM-41") return {OK, {{3118, {a.deplacement}}}};
  if (t == "CCAM-42") {
    std::string date3130;
    const std::string v =
        valeurModifiable(t, a.code + "|" + d.codeActivite, date, d.activite->regroupement, date3130);
    // Unlike the other modifiable values, this one is given with a 3130 in both cases: the
    // change's date of effect or, without a change, the act's start date.
    return {OK, {{3118, {v}}, {3130, {date3130.empty() ? a.debut : date3130}}}};
  }
  if (t == "CCAM-43a") {
    // The 3111 group with dentsMin follows only for a dental activity; otherwise the answer is the
    // single "N".
    Reponse r{OK, {{3116, {oui(d.activite->dentaire)}}}};
    if (d.activite->dentaire) r.groupes.push_back({3111, {std::to_string(d.activite->dentsMin)}});
    return r;
  }
  if (t == "CCAM-45") return {OK, {{3115, {std::to_string(d.activite->ageMin), "0"}}}};
  if (t == "CCAM-46") return {OK, {{3115, {std::to_string(d.activite->ageMax), "0"}}}};
  return erreur(SV_SRT_DONNEE_ABSENTE);
}

// ---------------------------------------------------------------------------
// Changes (SRT_ModifierDonnee, SRT_AnnulerModification): the key is made of
// the input groups' fields, the value group closes the zone.

struct CleModifiable {
  // `typeValeur` is the type the last input group must have to carry the new value.
  // SRT_ModifierDonnee checks it, while a cancellation ignores it.
  unsigned short code = OK;
  std::string cle;
  std::uint16_t typeValeur = 0;
};

// Builds the overlay key for both storing and cancelling, so a cancellation finds what a change
// wrote. consulterTable and its helpers build their keys on their own and must keep the same
// layout.
CleModifiable cleDe(const std::string& table, const Groupes& entree) {
  // Joins the first n trimmed fields of the first group of this type with '|': a 3102 holding
  // ABCD123, 1, 0 gives "ABCD123|1|0" for n = 3. A missing group gives an empty string, which is
  // reported further down.
  auto champs = [&](std::uint16_t type, int n) -> std::string {
    const Groupe* g = premier(entree, type);
    if (!g) return {};
    std::string s;
    for (int i = 0; i < n; ++i) {
      if (i) s += '|';
      s += rogne(g->champ(static_cast<size_t>(i)));
    }
    return s;
  };
  CleModifiable c;
  // The comma operator makes both assignments one statement, which lets the chain of else-ifs do
  // without braces. A table absent from the chain cannot be modified.
  if (table == "CCAM-37" || table == "CCAM-39") c.cle = champs(3102, 3), c.typeValeur = 3117;
  else if (table == "CCAM-42") c.cle = champs(3101, 2), c.typeValeur = 3110;
  else if (table == "CCAM-47a") {
    const std::string caisse = champs(3120, 1), acte = champs(3102, 3);
    if (!caisse.empty() && !acte.empty()) c.cle = caisse + "|" + acte;
    c.typeValeur = 3114;
  }
  else if (table == "TB07-1") c.cle = champs(3120, 1), c.typeValeur = 3117;
  else if (table == "TB12-1") c.cle = "", c.typeValeur = 3117;
  else if (table == "TB12-2") c.cle = "", c.typeValeur = 3114;
  else if (table == "TB11-1") c.cle = champs(3121, 1), c.typeValeur = 3117;
  else if (table == "TB11-2") c.cle = champs(3121, 1), c.typeValeur = 3114;
  else if (table == "TB02-1") c.cle = champs(3122, 1), c.typeValeur = 3114;
  else c.code = SV_SRT_MODIFICATION_REFUSEE;
  // TB12-1 and TB12-2 hold one value for everyone, so an empty key is correct for them. For the
  // other tables it means that the input group was missing or blank.
  const bool sansCle = table == "TB12-1" || table == "TB12-2";
  if (!c.code && !sansCle && c.cle.empty()) c.code = SV_SRT_GROUPE_ENTREE_INCORRECT;
  if (!c.code && c.cle.find_first_of("\r\n") != std::string::npos) c.code = SV_SRT_GROUPE_ENTREE_INCORRECT;
  // Only keys that begin with act and activity are checked against the reference. They are joined
  // from at least two fields, which the read of parts[1] depends on.
  if (!c.code && (table == "CCAM-37" || table == "CCAM-39" || table == "CCAM-42")) {
    const auto parts = srt::decouper(c.cle, '|');
    const srt::Acte* a = g_ref.acte(parts[0]);
    if (!a) c.code = SV_SRT_ACTE_INCONNU;
    else if (!a->activite(parts[1])) c.code = SV_SRT_DONNEE_ABSENTE;
  }
  return c;
}

// Accepts 1 to 12 characters. For type 3110 the value must be a grouping code of the reference;
// for the other types it must be digits alone, so "1250" passes while "-5" and "12.5" are refused.
bool valeurAcceptee(std::uint16_t type, const std::string& v) {
  if (v.empty() || v.size() > 12) return false;
  if (type == 3110) {
    for (const auto& r : g_ref.regroupements)
      if (r.first == v) return true;
    return false;
  }
  return std::all_of(v.begin(), v.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// ---------------------------------------------------------------------------
// Rules (SRT_AppliquerRegle).

// Price of an act line (3410 or 3420 fields: number, date, ..., code, activity, phase).
const srt::Prix* prixLigne(const std::string& code, const std::string& activite, const std::string& phase,
                           const std::string& convention, const std::string& date, const srt::Acte** acte) {
  *acte = g_ref.acte(rogne(code));
  if (!*acte || !(*acte)->valideLe(date.substr(0, 8))) return nullptr;
  return (*acte)->prixA(rogne(activite), static_cast<int>(nombre(phase)), convention, date.substr(0, 8));
}

// Returns the 3400 code as sent, without reducing it to "1" or "2", because regleBase needs to
// recognise "0".
std::string conventionDe(const Groupes& entree) {
  const Groupe* g = premier(entree, 3400);
  const std::string c = g ? rogne(g->champ(0)) : std::string();
  return c.empty() ? g_convention : c;
}

Reponse reglePu(const Groupes& entree) {
  // Prices exist here for conventions "1" and "2", so any other code, "0" included, is priced as
  // "1". The reduction for "0" is applied later, in regleBase.
  const std::string convention = conventionDe(entree) == "2" ? "2" : "1";
  Reponse r;
  for (const auto& g : entree) {
    if (g.type != 3410) continue;
    const srt::Acte* a = nullptr;
    const srt::Prix* p = prixLigne(g.champ(2), g.champ(3), g.champ(4), convention, g.champ(1), &a);
    // One bad line stops the whole rule: the results already gathered are dropped and the error
    // code is returned alone.
    if (!a) return erreur(SV_SRT_ACTE_INCONNU);
    if (!p) return erreur(SV_SRT_PAS_DE_VALEUR_A_LA_DATE);
    std::string d;
    // This is the CCAM-37 key, so a price changed through SRT_ModifierDonnee is also used when
    // invoicing. The date of effect received in `d` is not passed on.
    const std::string cle = a->code + "|" + rogne(g.champ(3)) + "|" + rogne(g.champ(4));
    r.groupes.push_back({3411, {g.champ(0), valeurModifiable("CCAM-37", cle, g.champ(1).substr(0, 8),
                                                              std::to_string(p->centimes), d)}});
  }
  if (r.groupes.empty()) return erreur(SV_SRT_REGLE_NON_APPLICABLE);
  return r;
}

// Reimbursement base: the unit price with the modifiers' coefficients and flat
// amounts, the association rule, and for a practitioner outside the convention
// (code "0") the TB12-2 reduction. Demo rules.
Reponse regleBase(const Groupes& entree) {
  const bool horsConvention = conventionDe(entree) == "0";
  std::vector<const Groupe*> lignes;
  for (const auto& g : entree)
    if (g.type == 3420) lignes.push_back(&g);
  if (lignes.empty()) return erreur(SV_SRT_REGLE_NON_APPLICABLE);
  Reponse r;
  for (const Groupe* l : lignes) {
    const std::string numero = l->champ(0);
    if (!g_ref.acte(rogne(l->champ(4)))) return erreur(SV_SRT_ACTE_INCONNU);
    // -1 marks a line without a 3411 price, since 0 is a valid price. The loop does not stop at a
    // match, so the last 3411 with this number wins.
    long pu = -1;
    for (const auto& g : entree)
      if (g.type == 3411 && nombre(g.champ(0)) == nombre(numero)) pu = nombre(g.champ(1));
    if (pu < 0) return erreur(SV_SRT_GROUPE_ENTREE_INCORRECT);
    bool force = false;
    for (const auto& g : entree)
      if (g.type == 3530 && nombre(g.champ(0)) == nombre(numero)) force = true;
    const std::string association = rogne(l->champ(11));
    // An association code is required as soon as there are several act lines. A 3530 group bearing
    // the line's number lifts this requirement for that line.
    if (lignes.size() > 1 && association.empty() && !force) return erreur(SV_SRT_ASSOCIATION_SANS_CODE);
    // The order of the steps fixes the amount. With a price of 2000, one modifier of coefficient
    // 1100 and flat amount 500, and an association rule of 500: 2000 becomes 2200, then 1100, then
    // 1600. Flat amounts are thus not cut by the association, but the reduction outside the
    // convention applies to the whole sum.
    double base = static_cast<double>(pu);
    long forfaits = 0;
    // Fields 7 to 10 hold the modifier codes. Codes the reference does not know are skipped and
    // leave the amount as it is.
    for (int i = 7; i <= 10; ++i) {
      const auto it = g_ref.modificateurs.find(rogne(l->champ(static_cast<size_t>(i))));
      if (it == g_ref.modificateurs.end()) continue;
      base = base * static_cast<double>(it->second.coefficient) / 1000.0;
      forfaits += it->second.forfait;
    }
    for (const auto& a : g_ref.associations)
      if (a.code == association) base = base * static_cast<double>(a.regle) / 1000.0;
    base += static_cast<double>(forfaits);
    if (horsConvention) base = base * static_cast<double>(nombre(g_ref.parametres["TB12-2"].second)) / 1000.0;
    // Adding 0.5 before cutting the decimals rounds to the nearest cent: 1234.5 gives 1235 and
    // 1234.4 gives 1234. This works because the base is not negative.
    const std::string b = std::to_string(static_cast<long>(base + 0.5));
    r.groupes.push_back({3421, {numero, b, std::to_string(static_cast<long>(pu)), b}});
  }
  return r;
}

// Exoneration: a base of 120 euros or more exonerates (rate 100, justification 3);
// an act on a newborn too (justification 4); else rate 70, justification 0. Demo rules.
Groupe taux(const std::string& numero, long base, const std::string& indicateur) {
  // Tested before the amount, so a newborn's act keeps justification 4 even above the threshold.
  // Amounts are in cents: 12000 gives rate 100 with justification 3, 11999 gives rate 70 with 0.
  if (indicateur == "N" || indicateur == "E") return {3431, {numero, "100", "4"}};
  if (base >= 12000) return {3431, {numero, "100", "3"}};
  return {3431, {numero, "70", "0"}};
}

Reponse regleExoActe(const Groupes& entree) {
  const Groupe* g = premier(entree, 3440);
  const Groupe* b = premier(entree, 3421);
  // A missing 3440 or 3421 is not an error here: the answer is OK with a blank 3431. Only the
  // first group of each type is read, so one call handles one act.
  if (!g || !b) return {OK, {{3431, {"", "", ""}}}};
  const Groupe t = taux(g->champ(0), nombre(b->champ(1)), rogne(g->champ(3)));
  // The 3441 flag is "O" only for justification 3. regleExoFacture reads that flag to extend the
  // exoneration to the whole invoice, which a newborn's act does not trigger.
  return {OK, {t, {3441, {g->champ(0), t.champ(2) == "3" ? "O" : "N"}}}};
}

Reponse regleExoPrevention(const Groupes& entree) {
  const Groupe* g = premier(entree, 3430);
  if (!g) return erreur(SV_SRT_GROUPE_3430_INCOHERENT);
  const srt::Acte* a = g_ref.acte(rogne(g->champ(2)));
  // The error code goes out together with a 3431 whose rate and justification are blank, so the
  // caller also has a zone to give back on this failure.
  if (!a || a->prevention != "O") return {SV_SRT_GROUPE_3430_INCOHERENT, {{3431, {g->champ(0), "", ""}}}};
  return {OK, {{3431, {g->champ(0), "100", "6"}}}};
}

Reponse regleExoFacture(const Groupes& entree) {
  Reponse r;
  // Two passes are needed because the group that exonerates may come after some of the 3431 lines.
  // A single base of 12000 cents or more, or one 3441 at "O", sets all lines to rate 100 and
  // justification 3.
  bool exonerante = false;
  for (const auto& g : entree)
    if ((g.type == 3421 && nombre(g.champ(1)) >= 12000) || (g.type == 3441 && rogne(g.champ(1)) == "O"))
      exonerante = true;
  for (const auto& g : entree) {
    if (g.type != 3431) continue;
    if (exonerante) r.groupes.push_back({3431, {g.champ(0), "100", "3"}});
    else r.groupes.push_back({3431, {g.champ(0), g.champ(1), g.champ(2)}});
  }
  if (r.groupes.empty()) return erreur(SV_SRT_REGLE_NON_APPLICABLE);
  return r;
}

// Findings over the work lines (3310), each with the controls forced on it (3530).
Reponse regleLignes(const Groupes& entree, bool compatibilite) {
  struct Ligne {
    std::string numero, code;
    bool force = false;
  };
  std::vector<Ligne> lignes;
  for (const auto& g : entree) {
    if (g.type == 3310) lignes.push_back({g.champ(0), rogne(g.champ(2))});
    if (g.type == 3530 && !lignes.empty() && lignes.back().numero == g.champ(0)) lignes.back().force = true;
  }
  Reponse r;
  for (std::size_t i = 0; i < lignes.size(); ++i) {
    // Each pair of lines is visited in both orders, so each line can receive its own finding.
    // Forcing a line silences the findings reported on it, not those reported on the other line.
    for (std::size_t j = 0; j < lignes.size(); ++j) {
      if (i == j) continue;
      const auto paire = std::make_pair(lignes[i].code, lignes[j].code);
      if (compatibilite && g_ref.actesIncompatibles.count(paire) && !lignes[i].force)
        r.groupes.push_back({3320, {lignes[i].numero, "", "3",
                                    "L'acte " + lignes[i].code + " est incompatible avec l'acte " + lignes[j].code}});
    }
    // A single line has nothing to be associated with and gets no finding in this mode.
    if (!compatibilite && lignes.size() > 1) {
      bool prevue = false;
      for (std::size_t j = 0; j < lignes.size(); ++j)
        if (i != j && g_ref.actesAssocies.count({lignes[i].code, lignes[j].code})) prevue = true;
      // Whether the act is dental is judged from its first activity; an unknown act counts as not
      // dental. The letter is D or P when the association is listed, E or N when it is not, the
      // first of each pair being for dental acts.
      const srt::Acte* a = g_ref.acte(lignes[i].code);
      const bool dentaire = a && !a->activites.empty() && a->activites[0].dentaire;
      const char* genre = prevue ? (dentaire ? "D" : "P") : (dentaire ? "E" : "N");
      r.groupes.push_back({3320, {lignes[i].numero, "", genre}});
    }
  }
  // The closing 3531 is added even without findings, so the answer has at least one group and a
  // zone is handed out.
  r.groupes.push_back({3531, {}});
  return r;
}

// Two-digit tooth numbers: the tens give the quadrant, 1 to 4 for permanent and 5 to 8 for milk
// teeth, and the units the tooth. 18 and 55 are valid, 19 and 56 are not; a text without digits
// reads as 0 and is refused.
bool dentValide(long n) {
  const long q = n / 10, u = n % 10;
  if (q >= 1 && q <= 4) return u >= 1 && u <= 8;
  if (q >= 5 && q <= 8) return u >= 1 && u <= 5;
  return false;
}

Reponse regleDent(const Groupes& entree) {
  const Groupe* acte = premier(entree, 3300);
  const Groupe* dents = premier(entree, 2200);
  if (!acte || !dents) return erreur(SV_SRT_GROUPE_ENTREE_INCORRECT);
  const srt::Acte* a = g_ref.acte(rogne(acte->champ(2)));
  if (!a) return erreur(SV_SRT_ACTE_INCONNU);
  // Field 0 is copied back and each of the 16 tooth fields is answered at its own index. A blank
  // field stays blank, so the caller can match answers to teeth by position.
  Groupe sortie{2200, {dents->champ(0)}};
  for (size_t k = 1; k <= 16; ++k) {
    const std::string t = rogne(dents->champ(k));
    sortie.champs.push_back(t.empty() ? "" : oui(dentValide(nombre(t))));
  }
  return {OK, {sortie}};
}

// ---------------------------------------------------------------------------
// Controls (SRT_ControlerDonnees): 'O' passes, 'N' refuses.

unsigned short controler(const std::string& controle, const std::string& date, const Groupes& e, char& verdict) {
  // The verdict has a meaning only when the function returns OK. Codes such as an unknown act mean
  // that the control could not be made, not that it refused.
  verdict = 'O';
  auto refuse = [&](bool r) { verdict = r ? 'N' : 'O'; };
  if (controle == "C-Age-1") {
    const Groupe* g = premier(e, 3210);
    if (!g) return SV_SRT_GROUPE_ENTREE_INCORRECT;
    const auto it = g_ref.modificateurs.find(rogne(g->champ(1)));
    if (it == g_ref.modificateurs.end()) return SV_SRT_DONNEE_ABSENTE;
    const int age = sesam::ageEnAnnees(g->champ(0), date);
    if (age < 0) return SV_SRT_GROUPE_ENTREE_INCORRECT;
    // Both limits are inclusive and 0 means no limit. With 6 and 12, ages 6 and 12 pass while 5
    // and 13 are refused; with a maximum of 0 there is no upper age.
    refuse((it->second.ageMin && age < it->second.ageMin) || (it->second.ageMax && age > it->second.ageMax));
  } else if (controle == "C-Age-2") {
    const Groupe* g = premier(e, 3250);
    if (!g) return SV_SRT_GROUPE_ENTREE_INCORRECT;
    const srt::Acte* a = g_ref.acte(rogne(g->champ(1)));
    if (!a) return SV_SRT_ACTE_INCONNU;
    const srt::Activite* act = a->activite(rogne(g->champ(2)));
    if (!act) return SV_SRT_DONNEE_ABSENTE;
    const int age = sesam::ageEnAnnees(g->champ(0), date);
    if (age < 0) return SV_SRT_GROUPE_ENTREE_INCORRECT;
    refuse((act->ageMin && age < act->ageMin) || (act->ageMax && age > act->ageMax));
  } else if (controle == "C-Executant") {
    const Groupe* g = premier(e, 3220);
    if (!g) return SV_SRT_GROUPE_ENTREE_INCORRECT;
    const srt::Acte* a = g_ref.acte(rogne(g->champ(1)));
    if (!a) return SV_SRT_ACTE_INCONNU;
    const srt::Activite* act = a->activite(rogne(g->champ(2)));
    if (!act) return SV_SRT_DONNEE_ABSENTE;
    const std::string specialite = rogne(g->champ(0));
    // "*" in the activity's list admits any speciality. An empty list admits none.
    refuse(std::find(act->specialites.begin(), act->specialites.end(), "*") == act->specialites.end() &&
           std::find(act->specialites.begin(), act->specialites.end(), specialite) == act->specialites.end());
  } else if (controle == "C-Assurance") {
    const Groupe* g = premier(e, 3230);
    if (!g) return SV_SRT_GROUPE_ENTREE_INCORRECT;
    const srt::Acte* a = g_ref.acte(rogne(g->champ(1)));
    if (!a) return SV_SRT_ACTE_INCONNU;
    // Maternity insurance (30) only for the acts of a woman's care.
    refuse(rogne(g->champ(0)) == "30" && a->sexe != "2");
  } else if (controle == "C-Ccam") {
    const Groupe* g = premier(e, 3200);
    if (!g) return SV_SRT_GROUPE_ENTREE_INCORRECT;
    const std::string specialite = rogne(g->champ(0)), code = rogne(g->champ(1));
    // An act can be listed for one speciality or, under "*", for all of them; either entry
    // refuses.
    refuse(g_ref.ccamObligatoire.count({specialite, code}) || g_ref.ccamObligatoire.count({"*", code}));
  } else if (controle == "C-Radio") {
    const Groupe* g = premier(e, 3240);
    if (!g) return SV_SRT_GROUPE_ENTREE_INCORRECT;
    const std::string agrement = rogne(g->champ(0));
    refuse(agrement.empty() || agrement == "0" || agrement == "N");
  } else {
    return SV_SRT_DONNEE_ABSENTE;
  }
  return OK;
}

// ---------------------------------------------------------------------------
// Scripted answers of the full control, for tests: sesam.ini [SRT]
// controlecomplet, else <root>/srt/controle_complet.txt. Each call takes the
// file's first block (blocks separated by a line "---") and writes the file
// back without it: "code|<decimal>" gives the answer code, "groupe|<type>|
// <field>|..." one answer group (UTF-8 text). No file, or no block left:
// the rules below answer.
std::string g_cheminScript;

bool reponseScriptee(Reponse& r, const std::string& chemin) {
  return sesam::reponseScriptee(chemin, r.code, r.groupes);
}

// The CCAM code of an act: field 1 of the 2100 group of its number, else
// field 3 of its 1610.
std::string codeActe(const Groupes& e, const Groupe& acte) {
  for (const auto& g : e)
    if (g.type == 2100 && nombre(g.champ(0)) == nombre(acte.champ(0))) return rogne(g.champ(1));
  return rogne(acte.champ(3));
}

// Full control of an invoice: every CCAM act of a group 1610 must be in force
// at its date. The error can be forced (3530 of its code on that act).
Reponse controleComplet(const Groupes& e) {
  Reponse r;
  // A scripted block replaces the rules completely and is used up by this call, so the next call
  // takes the following block.
  if (reponseScriptee(r, g_cheminScript)) return r;
  bool nonForcable = false;
  for (const auto& g : e) {
    if (g.type != 1610) continue;
    const std::string code = codeActe(e, g);
    // Codes that do not have the shape of a CCAM act are left out of the control instead of being
    // reported as unknown.
    if (!estCodeActe(code)) continue;
    const srt::Acte* a = g_ref.acte(code);
    const std::string date = g.champ(1).substr(0, 8);
    std::string erreurCode, libelle;
    bool forcable = false;
    if (!a) erreurCode = "CCAM-1", libelle = "Acte absent du référentiel CCAM";
    else if (!a->valideLe(date)) erreurCode = "CC8", libelle = "Acte non valide à la date de l'acte", forcable = true;
    if (erreurCode.empty()) continue;
    bool force = false;
    for (const auto& f : e)
      if (f.type == 3530 && nombre(f.champ(0)) == nombre(g.champ(0)) && rogne(f.champ(1)) == erreurCode) force = true;
    // A forced error leaves no trace in the answer. The 3530 must carry both the act's number and
    // this very error code; forcing another error on the same act does not hide this one.
    if (force) continue;
    nonForcable = nonForcable || !forcable;
    r.groupes.push_back({3520, {erreurCode, oui(forcable), velorand::text1252::fromUtf8(libelle), code, "1", g.champ(0)}});
  }
  // One error that cannot be forced decides the code for the whole invoice. Without findings the
  // code stays OK and no zone is handed out.
  if (!r.groupes.empty()) r.code = nonForcable ? SV_SRT_CONTROLE_AVEC_ERREURS : SV_SRT_CONTROLE_ERREURS_FORCABLES;
  return r;
}

// ---------------------------------------------------------------------------

unsigned short pretOuCode() {
  // Exports call this after checking their arguments and decoding the input, so a wrong parameter
  // is reported ahead of a missing initialisation.
  if (!g_initialisee) return SV_SRT_NON_INITIALISEE;
  if (!g_charge) return SV_SRT_REFERENTIEL_ILLISIBLE;
  return OK;
}

// Common end of the calls that return a zone. preparerSortie must have run before: with no groups
// nothing is written here, and the caller sees the NULL and 0 set there. A zone handed out belongs
// to the library and goes back through SRT_LibererZoneMem. The journal gets the group types, not
// their contents.
unsigned short rendreReponse(const std::string& appel, const Reponse& r, void** zone, size_t* taille) {
  if (!r.groupes.empty()) g_service.rendre(zone, taille, sesam::encoderZone(r.groupes));
  return g_service.terminer(appel, r.code, " sortie=" + sesam::typesGroupes(r.groupes));
}

bool lireEntree(const void* zone, size_t taille, Groupes& entree) {
  return sesam::decoderZone(zone, taille, entree);
}

// Clears both outputs before the steps that can fail, so a return after this point leaves NULL and
// 0 and not the caller's old values.
bool preparerSortie(void** zone, size_t* taille) {
  if (!zone || !taille) return false;
  *zone = nullptr;
  *taille = 0;
  return true;
}

}  // namespace

extern "C" {

int SRTDEMO_ZonesVivantes(void) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  return g_service.vivantes();
}

unsigned short SRT_InitLIB2(const char* cheminSesamIni) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  // The journal text is built before the arguments are checked so that refused calls are journaled
  // too. The other exports follow the same order.
  const std::string appel = "SRT_InitLIB2 sesam.ini=" + sesam::texteJournal(cheminSesamIni);
  if (!cheminSesamIni) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  // A second initialisation is refused before anything is read, so the reference, the paths and
  // the unsaved changes in use stay as they are.
  if (g_initialisee) return g_service.terminer(appel, SV_SRT_DEJA_INITIALISE);
  const std::string ini = ws::localPath(sesam::copie(cheminSesamIni, 1024));
  g_convention = velorand::ini::readString(ini, "SRT", "convention", "1") == "2" ? "2" : "1";
  const std::string reference = cheminReferentiel(ini);
  std::string surcharge = velorand::ini::readString(ini, "SRT", "modifications");
  g_cheminSurcharge = surcharge.empty() ? ws::root() + "/srt/modifref.srt" : ws::localPath(surcharge);
  const std::string script = velorand::ini::readString(ini, "SRT", "controlecomplet");
  g_cheminScript = script.empty() ? ws::root() + "/srt/controle_complet.txt" : ws::localPath(script);
  std::string erreur;
  g_charge = srt::chargerReferentiel(reference, g_ref, erreur);
  srt::chargerSurcharge(g_cheminSurcharge, g_surcharge);
  // Set even when the reference failed to load. Another attempt then needs SRT_TermLIB first, or
  // it is answered with SV_SRT_DEJA_INITIALISE.
  g_initialisee = true;
  if (!g_charge) return g_service.terminer(appel, SV_SRT_REFERENTIEL_ILLISIBLE, " " + erreur);
  return g_service.terminer(appel, OK, " convention=" + g_convention + " actes=" + std::to_string(g_ref.actes.size()) +
                                           " modifications=" + std::to_string(g_surcharge.modifications.size()));
}

unsigned short SRT_TermLIB(void) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  // The former state is kept because the shared export receives it after the flags are reset.
  // Changes not written by SRT_SauvegarderReferentiel are lost here.
  const bool etait = g_initialisee;
  g_initialisee = false;
  g_charge = false;
  g_ref = srt::Referentiel{};
  g_surcharge = srt::Surcharge{};
  return g_exports.termLib(etait);
}

unsigned short SRT_LibererZoneMem(void* zone) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  return g_exports.libererZoneMem(zone);
}

unsigned short SRT_InitTrace(const char* cheminFichier, const char* modeOuverture, unsigned short module,
                             unsigned char niveau) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  return g_exports.initTrace(cheminFichier, modeOuverture, module, niveau);
}

unsigned short SRT_LireVersion(void** zoneSortie, size_t* tailleSortie) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  const std::string appel = "SRT_LireVersion";
  if (!preparerSortie(zoneSortie, tailleSortie)) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  if (const unsigned short c = pretOuCode()) return g_service.terminer(appel, c);
  // Group 3600: the reference's fields, then (field 6) the software part's version again.
  Groupe g{3600, {}};
  for (const auto& c : g_ref.version) g.champs.push_back(c);
  // Needs at least six fields in g_ref.version: they fill positions 0 to 5 and this one position
  // 6. The overlay's date and description then replace positions 2 and 4 in the answer only,
  // leaving g_ref as loaded.
  g.champs.push_back(g_ref.version[5]);
  // A saved overlay gives the date and the description of the changes.
  if (!g_surcharge.dateSauvegarde.empty()) g.champs[2] = g_surcharge.dateSauvegarde;
  if (!g_surcharge.description.empty()) g.champs[4] = g_surcharge.description;
  return rendreReponse(appel, {OK, {g}}, zoneSortie, tailleSortie);
}

unsigned short SRT_SauvegarderReferentiel(const char* description) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  std::string texte = sesam::copie(description, 200);
  // The length of the description is journaled, not its text.
  const std::string appel = "SRT_SauvegarderReferentiel description=" + std::to_string(texte.size()) + " car.";
  if (!description) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  if (const unsigned short c = pretOuCode()) return g_service.terminer(appel, c);
  // Line breaks become spaces so that the description stays on one line.
  for (char& c : texte)
    if (c == '\r' || c == '\n') c = ' ';
  // The work is done on a copy that replaces g_surcharge only after the file is written. If
  // writing fails, the overlay in memory keeps its former date and description. An empty
  // description keeps the previous one.
  srt::Surcharge nouvelle = g_surcharge;
  if (!texte.empty()) nouvelle.description = texte;
  nouvelle.dateSauvegarde = sesam::maintenant("%Y%m%d%H%M");
  ws::makeDirs(g_cheminSurcharge.substr(0, g_cheminSurcharge.rfind('/')));
  if (!srt::sauvegarderSurcharge(g_cheminSurcharge, nouvelle)) return g_service.terminer(appel, SV_SRT_SAUVEGARDE_IMPOSSIBLE);
  g_surcharge = nouvelle;
  return g_service.terminer(appel, OK, " modifications=" + std::to_string(g_surcharge.modifications.size()));
}

unsigned short SRT_RechercherParMotCle(const char* motCle, unsigned short option, void** zoneSortie,
                                       size_t* tailleSortie) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  const std::string appel = "SRT_RechercherParMotCle mot=" + sesam::texteJournal(motCle) + " option=" + std::to_string(option);
  if (!motCle || !preparerSortie(zoneSortie, tailleSortie)) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  if (const unsigned short c = pretOuCode()) return g_service.terminer(appel, c);
  // Case-insensitive search in the short and long labels; option bit 0 adds the notes.
  auto majuscules = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  // The word is trimmed and put in capitals like the labels it is compared with. A blank word
  // matches no act and gives the single field "0", not the whole list.
  const std::string mot = majuscules(rogne(sesam::copie(motCle)));
  Groupe g{3000, {}};  // the search answer: the count, then the codes
  for (const auto& [code, a] : g_ref.actes) {
    std::string texte = a.court + " " + a.long_;
    if (option & 1) texte += " " + a.notes;
    if (!mot.empty() && majuscules(texte).find(mot) != std::string::npos) g.champs.push_back(code);
  }
  g.champs.insert(g.champs.begin(), std::to_string(g.champs.size()));
  return rendreReponse(appel, {OK, {g}}, zoneSortie, tailleSortie);
}

unsigned short SRT_RechercherParFiltre(const char* filtre, void** zoneSortie, size_t* tailleSortie) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  const std::string appel = "SRT_RechercherParFiltre filtre=" + sesam::texteJournal(filtre);
  if (!filtre || !preparerSortie(zoneSortie, tailleSortie)) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  if (const unsigned short c = pretOuCode()) return g_service.terminer(appel, c);
  // Taken as typed, neither trimmed nor put in capitals, unlike the keyword search. An empty
  // filter is a prefix of any code and so lists all the acts.
  const std::string prefixe = sesam::copie(filtre, 16);
  Groupe g{3000, {}};
  for (const auto& [code, a] : g_ref.actes)
    if (code.compare(0, prefixe.size(), prefixe) == 0) g.champs.push_back(code);
  g.champs.insert(g.champs.begin(), std::to_string(g.champs.size()));
  return rendreReponse(appel, {OK, {g}}, zoneSortie, tailleSortie);
}

unsigned short SRT_ConsulterDonnee(const char* identifiant, const char* date, const void* zoneEntree,
                                   size_t tailleEntree, void** zoneSortie, size_t* tailleSortie) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  std::string appel = "SRT_ConsulterDonnee donnee=" + sesam::texteJournal(identifiant) + " date=" + sesam::texteJournal(date);
  if (!identifiant || !date || !preparerSortie(zoneSortie, tailleSortie)) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  Groupes entree;
  if (!lireEntree(zoneEntree, tailleEntree, entree)) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  appel += " entree=" + sesam::typesGroupes(entree);
  if (const unsigned short c = pretOuCode()) return g_service.terminer(appel, c);
  // Keeps the first 8 characters, so a date followed by a time is accepted and read as its day.
  const std::string jour = sesam::copie(date, 8);
  if (!sesam::dateValide(jour)) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  const std::string id = sesam::copie(identifiant, 32);
  Reponse r;
  // The shape alone separates act codes from table names. "CCAM-37" also has seven characters
  // starting with four capitals, but its dash is not a digit, so it goes to consulterTable.
  if (estCodeActe(id)) {
    // An act code: its labels and activities.
    const srt::Acte* a = g_ref.acte(id);
    if (!a) r = erreur(SV_SRT_ACTE_INCONNU);
    else if (!a->valideLe(jour)) r = erreur(SV_SRT_PAS_DE_VALEUR_A_LA_DATE);
    else {
      // The short and the long label are both 3112 groups; their order is what tells them apart.
      r.groupes = {{3116, {"O"}}, {3112, {a->court}}, {3112, {a->long_}}};
      for (const auto& act : a->activites) r.groupes.push_back({3118, {act.code, act.libelle}});
    }
  } else {
    r = consulterTable(id, jour, entree);
  }
  return rendreReponse(appel, r, zoneSortie, tailleSortie);
}

unsigned short SRT_ModifierDonnee(const char* identifiant, const char* dateEffet, const void* zoneEntree,
                                  size_t tailleEntree) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  std::string appel = "SRT_ModifierDonnee donnee=" + sesam::texteJournal(identifiant) + " effet=" + sesam::texteJournal(dateEffet);
  if (!identifiant || !dateEffet) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  Groupes entree;
  if (!lireEntree(zoneEntree, tailleEntree, entree)) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  appel += " entree=" + sesam::typesGroupes(entree);
  if (const unsigned short c = pretOuCode()) return g_service.terminer(appel, c);
  const std::string table = sesam::copie(identifiant, 32), date = sesam::copie(dateEffet, 8);
  if (!sesam::dateValide(date)) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  // "TB13-1": a new regroupement code, its group 3118 (code, label) alone.
  if (table == "TB13-1") {
    if (entree.size() != 1 || entree[0].type != 3118) return g_service.terminer(appel, SV_SRT_GROUPE_ENTREE_INCORRECT);
    const std::string code = rogne(entree[0].champ(0)), libelle = rogne(entree[0].champ(1));
    bool connu = false;
    // A code is refused as known if the reference holds it or if it was already added, whatever
    // the date of effect of that addition.
    for (const auto& r : g_ref.regroupements) connu = connu || r.first == code;
    for (const auto& m : g_surcharge.modifications) connu = connu || (m.table == table && m.cle == code);
    if (code.empty() || code.size() > 3 || libelle.empty() || libelle.find_first_of("|\r\n") != std::string::npos || connu)
      return g_service.terminer(appel, SV_SRT_MODIFICATION_REFUSEE);
    g_surcharge.modifier({table, code, date, libelle});
    return g_service.terminer(appel, OK, " code=" + code);
  }
  const CleModifiable c = cleDe(table, entree);
  // The key is checked first, then the type of the closing group, then the value, so the first
  // problem in that order gives the code.
  if (c.code) return g_service.terminer(appel, c.code);
  // The value group closes the zone.
  if (entree.empty() || entree.back().type != c.typeValeur) return g_service.terminer(appel, SV_SRT_GROUPE_ENTREE_INCORRECT);
  const std::string valeur = rogne(entree.back().champ(0));
  if (!valeurAcceptee(c.typeValeur, valeur)) return g_service.terminer(appel, SV_SRT_MODIFICATION_REFUSEE);
  // The change lives in memory and counts for the following questions at once, from its date of
  // effect. It lasts beyond SRT_TermLIB only if saved.
  g_surcharge.modifier({table, c.cle, date, valeur});
  return g_service.terminer(appel, OK, " cle=" + c.cle + " valeur=" + valeur);
}

unsigned short SRT_AnnulerModification(const char* identifiant, const void* zoneEntree, size_t tailleEntree) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  std::string appel = "SRT_AnnulerModification donnee=" + sesam::texteJournal(identifiant);
  if (!identifiant) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  Groupes entree;
  if (!lireEntree(zoneEntree, tailleEntree, entree)) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  appel += " entree=" + sesam::typesGroupes(entree);
  if (const unsigned short c = pretOuCode()) return g_service.terminer(appel, c);
  const std::string table = sesam::copie(identifiant, 32);
  // "TB13-1" without group: every code the user added.
  if (table == "TB13-1" && entree.empty()) {
    const auto avant = g_surcharge.modifications.size();
    std::erase_if(g_surcharge.modifications, [](const srt::Modification& m) { return m.table == "TB13-1"; });
    // An unchanged size means that there was nothing to remove, which the caller is told with its
    // own code.
    if (g_surcharge.modifications.size() == avant) return g_service.terminer(appel, SV_SRT_RIEN_A_ANNULER);
    return g_service.terminer(appel, OK);
  }
  // "TB11" (3121 modifier): its flat amount and rate; "TB12": both data of the
  // practitioners outside the convention.
  if (table == "TB11" || table == "TB12") {
    // The key is worked out from the "-1" table and serves both: cleDe gives "-1" and "-2" the
    // same key, the 3121 code for TB11 and an empty one for TB12.
    const CleModifiable c = cleDe(table + "-1", entree);
    if (c.code) return g_service.terminer(appel, c.code);
    bool fait = false;
    // The call must stand to the left of ||. With `fait` first, a success on "-1" would skip the
    // call for "-2" and leave that change in place.
    for (const char* suffixe : {"-1", "-2"}) fait = g_surcharge.annuler(table + suffixe, c.cle) || fait;
    if (!fait) return g_service.terminer(appel, SV_SRT_RIEN_A_ANNULER);
    return g_service.terminer(appel, OK, " cle=" + c.cle);
  }
  const CleModifiable c = cleDe(table, entree);
  if (c.code) return g_service.terminer(appel, c.code);
  // No date is given: the cancellation is asked for a table and a key, not for one date of effect.
  if (!g_surcharge.annuler(table, c.cle)) return g_service.terminer(appel, SV_SRT_RIEN_A_ANNULER);
  return g_service.terminer(appel, OK, " cle=" + c.cle);
}

unsigned short SRT_ControlerDonnees(const char* controle, const char* date, const void* zoneEntree,
                                    size_t tailleEntree, char* verdict) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  std::string appel = "SRT_ControlerDonnees controle=" + sesam::texteJournal(controle) + " date=" + sesam::texteJournal(date);
  if (!controle || !date || !verdict) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  Groupes entree;
  if (!lireEntree(zoneEntree, tailleEntree, entree)) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  appel += " entree=" + sesam::typesGroupes(entree);
  if (const unsigned short c = pretOuCode()) return g_service.terminer(appel, c);
  const std::string jour = sesam::copie(date, 8);
  if (!sesam::dateValide(jour)) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  char resultat = 'O';
  const unsigned short code = controler(sesam::copie(controle, 32), jour, entree, resultat);
  // The caller's character is written only when the control was made; on an error it keeps its
  // former value and the journal shows '-'.
  if (code == OK) *verdict = resultat;
  return g_service.terminer(appel, code, std::string(" verdict=") + (code == OK ? resultat : '-'));
}

unsigned short SRT_AppliquerRegle(const char* regle, const void* zoneEntree, size_t tailleEntree, void** zoneSortie,
                                  size_t* tailleSortie) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  std::string appel = "SRT_AppliquerRegle regle=" + sesam::texteJournal(regle);
  if (!regle || !preparerSortie(zoneSortie, tailleSortie)) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  Groupes entree;
  if (!lireEntree(zoneEntree, tailleEntree, entree)) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  appel += " entree=" + sesam::typesGroupes(entree);
  // Scripted answers come after this test, so even a scripted rule needs an initialised library
  // with a readable reference.
  if (const unsigned short c = pretOuCode()) return g_service.terminer(appel, c);
  const std::string nom = sesam::copie(regle, 32);
  Reponse r;
  // Scripted answers of a rule, for tests: <root>/srt/regle_<rule>.txt, in
  // the full control's format, one block per call.
  if (reponseScriptee(r, ws::root() + "/srt/regle_" + nom + ".txt")) return rendreReponse(appel, r, zoneSortie, tailleSortie);
  // Rule names are compared exactly, capitals included, and an unknown name gives
  // SV_SRT_DONNEE_ABSENTE. C-Compatibilite and C-Association share regleLignes, the flag choosing
  // which findings are made.
  if (nom == "C-Pu") r = reglePu(entree);
  else if (nom == "C-Base") r = regleBase(entree);
  else if (nom == "C-ExoActe") r = regleExoActe(entree);
  else if (nom == "C-ExoPrevention") r = regleExoPrevention(entree);
  else if (nom == "C-exofacture") r = regleExoFacture(entree);
  else if (nom == "C-Compatibilite") r = regleLignes(entree, true);
  else if (nom == "C-Association") r = regleLignes(entree, false);
  else if (nom == "C-Dent") r = regleDent(entree);
  else r = erreur(SV_SRT_DONNEE_ABSENTE);
  return rendreReponse(appel, r, zoneSortie, tailleSortie);
}

unsigned short SRT_ControleComplet(const void* zoneEntree, size_t tailleEntree, void** zoneSortie,
                                   size_t* tailleSortie) {
  std::lock_guard<std::mutex> v(g_service.verrou());
  std::string appel = "SRT_ControleComplet";
  if (!preparerSortie(zoneSortie, tailleSortie)) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  Groupes entree;
  if (!lireEntree(zoneEntree, tailleEntree, entree)) return g_service.terminer(appel, SV_SRT_PARAMETRE_INCORRECT);
  appel += " entree=" + sesam::typesGroupes(entree);
  // The invoice controlled, as its identification group numbers it.
  if (const Groupe* g = premier(entree, 1110)) appel += " facture=" + rogne(g->champ(0));
  if (const unsigned short c = pretOuCode()) return g_service.terminer(appel, c);
  // The zone must end with a 3500 group. This is tested before controleComplet runs, so a refused
  // zone does not use up a scripted block.
  if (entree.empty() || entree.back().type != 3500) return g_service.terminer(appel, SV_SRT_GROUPE_ENTREE_INCORRECT);
  return rendreReponse(appel, controleComplet(entree), zoneSortie, tailleSortie);
}

}  // extern "C"
