#include "mail/decodeur.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "frame/parametres.h"
#include "mail/comptes.h"
#include "mail/ftua.h"
#include "velorand/ini.h"
#include "velorand/workspace.h"
#include "zlib/compression.h"

namespace orvosv::messagerie {

namespace {

namespace fs = std::filesystem;

struct Genre {
  const char* prefixe;
  const char* genre;
  bool entree;  // In folder, else Err
};

constexpr Genre kGenres[] = {
    {"ARL", "ARL", true},
    {"RSP", "RSP", true},
    {"REM", "REM", false},
    {"SERVICE/REJET_SMTP", "MES", false},
    {"SERVICE/REJET_FICHIER", "FIC", false},
    {"SERVICE/REJET_VIRUS", "VIR", false},
    {"SERVICE/OPPV_LISTE", "OPP", false},
    {"SERVICE/AR_PROVISOIRE", "ARP", false},
    {"SERVICE/FICHIER_NORME", "CNV", true},
};

bool CommencePar(const std::string& s, const std::string& debut) { return s.compare(0, debut.size(), debut) == 0; }

std::string Majuscules(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string Minuscules(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string Dossier(const std::string& texte) {
  std::string d = velorand::workspace::localPath(texte);
  if (!d.empty() && d.back() != '/') d += '/';
  return d;
}

bool Lire(const std::string& chemin, std::string& octets) {
  std::ifstream f(chemin, std::ios::binary);
  if (!f) return false;
  octets.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !f.bad();
}

void Supprimer(const std::string& chemin) {
  std::error_code ec;
  fs::remove(chemin, ec);
}

// Up to `longueur` characters after the marker, never past the end of its line.
std::string ValeurApres(const std::string& texte, std::size_t position, std::size_t longueur) {
  std::string v = texte.substr(position, longueur);
  return v.substr(0, v.find_first_of("\r\n"));
}

// An INI value on one line.
std::string UneLigne(std::string v) {
  std::replace(v.begin(), v.end(), '\r', ' ');
  std::replace(v.begin(), v.end(), '\n', ' ');
  return v;
}

std::string SectionInReplyTo(const std::string& contenu, const std::string& majuscules) {
  const std::string marque = "IN-REPLY-TO: ";
  auto p = majuscules.find(marque);
  if (p == std::string::npos) return contenu;
  std::string r = contenu;
  if (!r.empty() && r.back() != '\n') r += "\r\n";
  return r + "[Velorand]\r\nInReplyTo=" + ValeurApres(majuscules, p + marque.size(), 49) + "\r\n";
}

// A received file ready to be written.
struct Fichier {
  std::string contenu;  // label
  std::string type;
  std::string octets;
  int partie = 0;
};

class Decodeur {
 public:
  Decodeur(std::string in, std::string err, const std::string& motifSujet, int effacer)
      : in_(std::move(in)), err_(std::move(err)), effacer_(effacer == 1) {
    cle_ = motifSujet.size() >= 3 ? motifSujet.substr(3) : std::string{};
    queue_ = motifSujet.size() >= 2 ? motifSujet.substr(2) : std::string{};
    cleConv_ = "CONV" + queue_;
  }

  // 0 or more: files written for this message; negative: stop with that code.
  int32_t Message(const std::string& chemin, const std::string& brouillon) {
    const std::string cheminId = chemin.substr(0, chemin.size() - std::min<std::size_t>(4, chemin.size())) + ".id";
    std::string texte;
    if (!Lire(chemin, texte)) return ftua::kOuvertureFichier;
    int32_t compte = 0;
    if (!texte.empty()) {
      const std::string maj = Majuscules(texte);
      compte = Rapport(texte, maj);
      if (compte == 0) compte = Decoder(chemin, texte, maj, brouillon);
      if (compte < 0) return compte;
      if (compte > 0 && effacer_) WANADOOEffacerMessageBAL(cheminId);
    }
    Supprimer(chemin);
    if (effacer_) Supprimer(cheminId);
    return compte;
  }

 private:
  // A non-delivery report of one of the practitioner's lots becomes a REM file.
  int32_t Rapport(const std::string&, const std::string& maj) {
    const std::string env = "ORIGINAL-ENVELOPE-ID: ", suj = "SUBJECT: ";
    const std::size_t envSV = maj.find(env + "SV140601/" + cle_), envDR = maj.find(env + "DR140601/" + cle_);
    const std::size_t sujSV = maj.find(suj + "SV140601/" + cle_), sujDR = maj.find(suj + "DR140601/" + cle_);
    const bool echec = maj.find("ACTION: FAILED") != std::string::npos;
    const bool mta = maj.find("REPORTING-MTA") != std::string::npos;
    const bool description = maj.find("CONTENT-DESCRIPTION: FSE") != std::string::npos ||
                             maj.find("CONTENT-DESCRIPTION: DRE") != std::string::npos;
    const bool enveloppe = envSV != std::string::npos || envDR != std::string::npos;
    const bool sujet = sujSV != std::string::npos || sujDR != std::string::npos;
    if (!((enveloppe && echec && mta) || (mta && description && sujet))) return 0;
    std::size_t p;
    std::size_t longueurMarque = enveloppe ? env.size() : suj.size();
    if (enveloppe) p = envSV != std::string::npos ? envSV : envDR;
    else p = sujSV != std::string::npos ? sujSV : sujDR;
    const std::string id = ValeurApres(maj, p + longueurMarque, 49);
    const std::string rem = "[Report]\r\nMsgEnvID=" + id + "\r\n[Notif1]\r\nAction=failed\r\n";
    return Ecrire("REM", rem) ? 1 : ftua::kEnregistrement;
  }

  bool Pris(const std::string& sujet) const {
    return (sujet.size() >= 2 && CommencePar(sujet.substr(2), queue_)) || CommencePar(sujet, "AR_") ||
           CommencePar(sujet, cleConv_) || CommencePar(sujet, "SV//");
  }

  int32_t Decoder(const std::string& chemin, const std::string& texte, const std::string& maj,
                  const std::string& brouillon) {
    ftua::MessagePtr message;
    std::string emetteur, sujet, date;
    int parties = 0;
    int32_t code = ftua::AnalyserMessage(chemin, message, emetteur, sujet, date, parties);
    if (code == ftua::kCorpsMessage) return MettreDeCote(texte, maj);
    if (code) return code;
    if (!Pris(sujet)) return 0;

    // Every kept part is extracted first; nothing is written before all of
    // them are known good.
    std::vector<Fichier> fichiers;
    for (int n = parties ? 1 : 0; n <= parties; ++n) {
      Fichier f;
      f.partie = n;
      Supprimer(brouillon);
      code = ftua::ExtrairePartie(message.get(), n, brouillon, f.type, f.contenu);
      if (code == ftua::kPasBase64) continue;
      if (code == ftua::kCorpsMessage) return MettreDeCote(texte, maj);
      if (code) return code;
      if (!CommencePar(f.contenu, "ARL") && !CommencePar(f.contenu, "RSP") && !CommencePar(f.contenu, "SERVICE"))
        continue;
      if (f.contenu.size() >= 2 && f.contenu.compare(f.contenu.size() - 2, 2, "/Z") == 0 &&
          !ZLIB_DecompresserGZ(brouillon))
        return MettreDeCote(texte, maj);
      if (!Lire(brouillon, f.octets)) return ftua::kOuvertureFichier;
      fichiers.push_back(std::move(f));
    }
    Supprimer(brouillon);
    ftua::LibererMessage(message);

    const bool etx = LireOption("GenererETx", 1) != 0;
    int32_t compte = 0;
    for (const Fichier& f : fichiers) {
      std::string nom = NommerFichierRecu(f.contenu, in_, err_);
      if (nom.empty()) return ftua::kEnregistrement;
      std::string octets = f.octets;
      const bool norme = CommencePar(f.contenu, "SERVICE/FICHIER_NORME");
      if (CommencePar(f.contenu, "SERVICE") && !norme) octets = SectionInReplyTo(octets, maj);
      if (!velorand::ini::writeFileAtomically(nom, octets)) return ftua::kEnregistrement;
      ++compte;
      const std::size_t lettres = nom.size() - 8;  // kind letters follow the folder
      if (etx && (CommencePar(f.contenu, "ARL") || CommencePar(f.contenu, "RSP"))) {
        velorand::ini::writeFileAtomically(nom.substr(0, lettres) + (f.contenu[0] == 'A' ? "ETA" : "ETR") +
                                               nom.substr(lettres + 3),
                                           texte);
      } else if (norme) {
        const std::string etc = "[Velorand]\r\nEmetteur=" + UneLigne(emetteur) + "\r\nSujet=" + UneLigne(sujet) +
                                "\r\nDate=" + UneLigne(date) + "\r\nType=" + UneLigne(f.type) +
                                "\r\nContenu=" + UneLigne(f.contenu) + "\r\nDisposition=" +
                                UneLigne(ExtraireValeurEntete("Content-Disposition:", texte, f.partie ? f.partie : 1)) +
                                "\r\n\r\n\r\n[Message]\r\n" + texte;
        velorand::ini::writeFileAtomically(nom.substr(0, lettres) + "ETC" + nom.substr(lettres + 3), etc);
      }
    }
    return compte;
  }

  // A message that cannot be decoded is kept whole as an XXX file of the
  // Err folder, so that it neither blocks the messages after it nor is lost.
  int32_t MettreDeCote(const std::string& texte, const std::string& maj) {
    return Ecrire("", SectionInReplyTo(texte, maj)) ? 1 : ftua::kEnregistrement;
  }

  bool Ecrire(const std::string& contenu, const std::string& octets) {
    const std::string nom = NommerFichierRecu(contenu, in_, err_);
    return !nom.empty() && velorand::ini::writeFileAtomically(nom, octets);
  }

  std::string in_, err_, cle_, queue_, cleConv_;
  bool effacer_;
};

}  // namespace

std::string NommerFichierRecu(const std::string& contenu, const std::string& dossierIn,
                              const std::string& dossierErr) {
  const char* genre = "XXX";
  bool entree = false;
  for (const Genre& g : kGenres)
    if (CommencePar(contenu, g.prefixe)) {
      genre = g.genre;
      entree = g.entree;
      break;
    }
  const std::string dossier = Dossier(entree ? dossierIn : dossierErr);
  for (long compteur = 1; compteur <= 99999; ++compteur) {
    char nom[16];
    std::snprintf(nom, sizeof nom, "%s%05ld", genre, compteur);
    std::error_code ec;
    if (!fs::exists(dossier + nom, ec) && !ec) return dossier + nom;
  }
  return {};
}

std::string ExtraireValeurEntete(const std::string& nom, const std::string& texte, int n) {
  if (nom.empty() || n < 1) return {};
  const std::string t = Minuscules(texte), cle = Minuscules(nom);
  std::size_t p = std::string::npos;
  for (int i = 0; i < n; ++i) {
    p = t.find(cle, p == std::string::npos ? 0 : p + 1);
    if (p == std::string::npos) return {};
  }
  std::string v = texte.substr(p + nom.size());
  v = v.substr(0, v.find_first_of("\r\n"));
  const char* blancs = " \t";
  v.erase(0, v.find_first_not_of(blancs));
  v.erase(v.find_last_not_of(blancs) + 1);
  return v;
}

int32_t DecoderMessagesRecus(const std::string& dossierSource, const std::string& motif, const std::string& dossierIn,
                             const std::string& dossierErr, const std::string& motifSujet, int effacer) {
  std::string source = dossierSource;
  if (source.empty() || source.back() != '/') source += '/';
  const std::string brouillon = source + "orvosv5.tmp";
  std::vector<std::string> messages;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(source, ec)) {
    const std::string nom = e.path().filename().string();
    if (e.is_regular_file(ec) && fnmatch(motif.c_str(), nom.c_str(), 0) == 0) messages.push_back(e.path().string());
  }
  if (ec) return ftua::kRepertoireInvalide;
  std::sort(messages.begin(), messages.end());
  fs::create_directories(Dossier(dossierIn), ec);
  fs::create_directories(Dossier(dossierErr), ec);
  Decodeur decodeur(dossierIn, dossierErr, motifSujet, effacer);
  int32_t total = 0;
  for (const std::string& m : messages) {
    int32_t r = decodeur.Message(m, brouillon);
    if (r < 0) {
      Supprimer(brouillon);
      return r;
    }
    total += r;
  }
  Supprimer(brouillon);
  return total;
}

}  // namespace orvosv::messagerie
