#include "mail/decodeur.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include "frame/parametres.h"
#include "mail/comptes.h"
#include "wanadoo/ftua.h"
#include "mail/journal_recus.h"
#include "velorand/ini.h"
#include "velorand/workspace.h"
#include "zlib/compression.h"
#include "frame/temporaire.h"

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

std::string SansBlancsAutour(std::string v) {
  const char* blancs = " \t\r\n";
  v.erase(0, v.find_first_not_of(blancs));
  const std::size_t fin = v.find_last_not_of(blancs);
  v.erase(fin == std::string::npos ? 0 : fin + 1);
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

// The files of one message, complete in the private temporary folder and
// named, waiting to be put in place together through the journal. Whatever
// is not handed over is removed.
class Lot {
 public:
  Lot(std::string in, std::string err) : in_(std::move(in)), err_(std::move(err)) {}
  Lot(const Lot&) = delete;
  Lot& operator=(const Lot&) = delete;
  ~Lot() { Jeter(); }

  static std::string Temporaire() { return FichierTemporaire("recu"); }

  // Names the received file of a label for a complete temporary file; the
  // final path, or empty when no name is free.
  std::string Ajouter(const std::string& contenu, const std::string& temporaire) {
    const std::string nom = NommerFichierRecuHors(contenu, in_, err_, reserves_);
    if (nom.empty()) return {};
    reserves_.insert(nom);
    deplacements_.emplace_back(temporaire, nom);
    ++recus_;
    return nom;
  }
  // A received file from bytes.
  bool AjouterOctets(const std::string& contenu, const std::string& octets) {
    const std::string t = EcrireFichierTemporaire("recu", octets);
    if (t.empty()) return false;
    if (!Ajouter(contenu, t).empty()) return true;
    Supprimer(t);
    return false;
  }
  // A companion under a fixed name (it replaces any file of that name).
  bool AjouterCompagnon(const std::string& nom, const std::string& octets) {
    const std::string t = EcrireFichierTemporaire("recu", octets);
    if (t.empty()) return false;
    deplacements_.emplace_back(t, nom);
    return true;
  }
  void Jeter() {
    for (const auto& d : deplacements_) Supprimer(d.first);
    deplacements_.clear();
    reserves_.clear();
    recus_ = 0;
  }
  // After the journal took the files over.
  void Remis() {
    deplacements_.clear();
    reserves_.clear();
  }
  const Deplacements& Fichiers() const { return deplacements_; }
  int32_t Recus() const { return recus_; }

 private:
  std::string in_, err_;
  Deplacements deplacements_;
  std::set<std::string> reserves_;
  int32_t recus_ = 0;
};

// Appends the InReplyTo section to a received file.
bool AjouterInReplyTo(const std::string& chemin, const std::string& majuscules) {
  const std::string marque = "IN-REPLY-TO: ";
  auto p = majuscules.find(marque);
  if (p == std::string::npos) return true;
  std::fstream f(chemin, std::ios::binary | std::ios::in | std::ios::out | std::ios::ate);
  if (!f) return false;
  std::string section;
  if (f.tellp() > 0) {
    f.seekg(-1, std::ios::end);
    char dernier = 0;
    f.get(dernier);
    if (dernier != '\n') section = "\r\n";
    f.seekp(0, std::ios::end);
  }
  section += "[Velorand]\r\nInReplyTo=" + ValeurApres(majuscules, p + marque.size(), 49) + "\r\n";
  f.write(section.data(), static_cast<std::streamsize>(section.size()));
  f.close();
  return static_cast<bool>(f);
}

class Decodeur {
 public:
  Decodeur(std::string in, std::string err, const std::string& motifSujet, int effacer, JournalRecus& journal)
      : in_(std::move(in)), err_(std::move(err)), effacer_(effacer == 1), journal_(journal) {
    cle_ = motifSujet.size() >= 3 ? motifSujet.substr(3) : std::string{};
    queue_ = motifSujet.size() >= 2 ? motifSujet.substr(2) : std::string{};
    cleConv_ = "CONV" + queue_;
  }

  // 0 or more: files stored for this message; negative: stop with that code.
  int32_t Message(const std::string& chemin, const std::string& brouillon) {
    const std::string cheminId = chemin.substr(0, chemin.size() - std::min<std::size_t>(4, chemin.size())) + ".id";
    std::string texte;
    if (!Lire(chemin, texte)) return ftua::kOuvertureFichier;
    int32_t compte = 0;
    if (!texte.empty()) {
      const std::string identite = JournalRecus::Identite(texte);
      int connus = 0;
      if (identite.empty()) return ftua::kEnregistrement;
      if (journal_.Connu(identite, connus)) {
        // Stored by an earlier receive that stopped before the deletion.
        compte = connus;
      } else {
        const std::string maj = Majuscules(texte);
        Lot lot(in_, err_);
        compte = Rapport(texte, maj, lot);
        if (compte == 0) compte = Decoder(chemin, texte, maj, brouillon, lot);
        if (compte < 0) return compte;
        if (!lot.Fichiers().empty()) {
          if (!journal_.Enregistrer(identite, lot.Fichiers())) {
            lot.Remis();  // the journal finishes the moves at the next receive
            return ftua::kEnregistrement;
          }
          lot.Remis();
        }
      }
      // Once per message, after all its files are stored: a crash between
      // two parts then loses none of them.
      if (compte > 0 && effacer_) WANADOOEffacerMessageBAL(cheminId);
    }
    Supprimer(chemin);
    if (effacer_) Supprimer(cheminId);
    return compte;
  }

 private:
  // A non-delivery report of one of the practitioner's lots becomes a REM file,
  // with the Message-ID of the message it returns (the first one after the
  // report's own header), which only the sender of that message knows.
  int32_t Rapport(const std::string& texte, const std::string& maj, Lot& lot) {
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
    std::string origine;
    std::size_t corps = maj.find("\r\n\r\n");
    if (corps == std::string::npos) corps = maj.find("\n\n");
    if (corps != std::string::npos) {
      const std::size_t m = maj.find("\nMESSAGE-ID:", corps);
      if (m != std::string::npos) origine = SansBlancsAutour(ValeurApres(texte, m + 12, 200));
    }
    const std::string rem = "[Report]\r\nMsgEnvID=" + id + "\r\nMessageID=" + UneLigne(origine) +
                            "\r\n[Notif1]\r\nAction=failed\r\n";
    return lot.AjouterOctets("REM", rem) ? 1 : ftua::kEnregistrement;
  }

  bool Pris(const std::string& sujet) const {
    return (sujet.size() >= 2 && CommencePar(sujet.substr(2), queue_)) || CommencePar(sujet, "AR_") ||
           CommencePar(sujet, cleConv_) || CommencePar(sujet, "SV//");
  }

  int32_t Decoder(const std::string& chemin, const std::string& texte, const std::string& maj,
                  const std::string& brouillon, Lot& lot) {
    ftua::MessagePtr message;
    std::string emetteur, sujet, date;
    int parties = 0;
    int32_t code = ftua::AnalyserMessage(chemin, message, emetteur, sujet, date, parties);
    if (code == ftua::kCorpsMessage) return MettreDeCote(texte, maj, lot, sujet, emetteur, 0, "corps");
    if (code) return code;
    if (!Pris(sujet)) return 0;

    // Each kept part streams into a temporary file of its own; nothing is put
    // in place before all of them are known good.
    const bool etx = LireOption("GenererETx", 1) != 0;
    const std::uint64_t limite = LimiteDecompression();
    const EnveloppeRecue enveloppe = LireEnveloppeRecue(texte);
    for (int n = parties ? 1 : 0; n <= parties; ++n) {
      std::string type, contenu;
      Supprimer(brouillon);
      code = ftua::ExtrairePartie(message.get(), n, brouillon, type, contenu);
      const bool gardee = CommencePar(contenu, "ARL") || CommencePar(contenu, "RSP") || CommencePar(contenu, "SERVICE");
      // A return or service part that is not base64 cannot be read: set aside
      // like a damaged one, so that it is not fetched again at every receive.
      if (code == ftua::kPasBase64 && gardee) return MettreDeCote(texte, maj, lot, sujet, emetteur, n, "base64");
      if (code == ftua::kPasBase64) continue;
      if (code == ftua::kCorpsMessage) return MettreDeCote(texte, maj, lot, sujet, emetteur, n, "partie");
      if (code) return code;
      if (!gardee) continue;
      const std::string partie = Lot::Temporaire();
      if (partie.empty() || !PlacerFichier(brouillon, partie)) {
        Supprimer(partie);
        return ftua::kEnregistrement;
      }
      if (DescriptionCompressee(contenu)) {
        const ResultatGZ r = ZLIB_DecompresserGZ(partie, partie, limite);
        if (r != ResultatGZ::Fait) {
          // Past the bound or damaged: this part alone goes to Err as it came.
          if (lot.Ajouter("", partie).empty()) {
            Supprimer(partie);
            return ftua::kEnregistrement;
          }
          continue;
        }
      }
      const bool norme = CommencePar(contenu, "SERVICE/FICHIER_NORME");
      if (CommencePar(contenu, "SERVICE") && !norme && !AjouterInReplyTo(partie, maj)) {
        Supprimer(partie);
        return ftua::kEnregistrement;
      }
      const std::string nom = lot.Ajouter(contenu, partie);
      if (nom.empty()) {
        Supprimer(partie);
        return ftua::kEnregistrement;
      }
      const std::size_t lettres = nom.size() - 8;  // kind letters follow the folder
      auto compagnon = [&](const char* genre) { return nom.substr(0, lettres) + genre + nom.substr(lettres + 3); };
      // Every companion opens with the particulars the mail layer parsed from
      // the header, one line each, and only then holds the message text: the
      // sender checks read that first section alone, which no text in the
      // message can pose as.
      const bool retour = CommencePar(contenu, "ARL") || CommencePar(contenu, "RSP");
      if ((etx && retour) || norme) {
        const std::string texteCompagnon =
            "[Velorand]\r\nEmetteur=" + UneLigne(emetteur) + "\r\nSujet=" + UneLigne(sujet) + "\r\nDate=" +
            UneLigne(date) + "\r\nType=" + UneLigne(type) + "\r\nContenu=" + UneLigne(contenu) + "\r\nDisposition=" +
            UneLigne(ExtraireValeurEntete("Content-Disposition:", texte, n ? n : 1)) + "\r\n" +
            LignesEnveloppe(enveloppe) + "\r\n\r\n[Message]\r\n" + texte;
        const char* genre = norme ? "ETC" : contenu[0] == 'A' ? "ETA" : "ETR";
        if (!lot.AjouterCompagnon(compagnon(genre), texteCompagnon)) return ftua::kEnregistrement;
      } else if (!lot.AjouterCompagnon(CheminFicheExpediteur(nom), TexteFicheExpediteur(emetteur, enveloppe))) {
        // Written after the file: the reception takes it only when not older.
        return ftua::kEnregistrement;
      }
    }
    Supprimer(brouillon);
    ftua::LibererMessage(message);
    return lot.Recus();
  }

  // A message that cannot be decoded is kept whole as an XXX file of the
  // Err folder, so that it neither blocks the messages after it nor is lost.
  // The message kept whole, followed by what names it for the processing
  // error: its subject, sender, the part that failed (0: the message itself)
  // and why (corps, base64 or partie). Written last, so that the reader's
  // last value wins over any such line in the message's own text.
  int32_t MettreDeCote(const std::string& texte, const std::string& maj, Lot& lot, const std::string& sujet,
                       const std::string& emetteur, int partie, const char* raison) {
    lot.Jeter();
    std::string r = SectionInReplyTo(texte, maj);
    if (r.size() == texte.size()) {
      if (!r.empty() && r.back() != '\n') r += "\r\n";
      r += "[Velorand]\r\n";
    }
    r += "Sujet=" + UneLigne(sujet) + "\r\nEmetteur=" + UneLigne(emetteur) + "\r\nPartie=" + std::to_string(partie) +
         "\r\nRaison=" + raison + "\r\n";
    return lot.AjouterOctets("", r) ? 1 : ftua::kEnregistrement;
  }

  std::string in_, err_, cle_, queue_, cleConv_;
  bool effacer_;
  JournalRecus& journal_;
};

}  // namespace

std::string NommerFichierRecuHors(const std::string& contenu, const std::string& dossierIn,
                                  const std::string& dossierErr, const std::set<std::string>& reserves) {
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
    if (!fs::exists(dossier + nom, ec) && !ec && !reserves.count(dossier + nom)) return dossier + nom;
  }
  return {};
}

std::string NommerFichierRecu(const std::string& contenu, const std::string& dossierIn,
                              const std::string& dossierErr) {
  return NommerFichierRecuHors(contenu, dossierIn, dossierErr, {});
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

EnveloppeRecue LireEnveloppeRecue(const std::string& texte) {
  EnveloppeRecue e;
  // The header's fields, unfolded, up to the first empty line.
  std::vector<std::string> champs;
  std::size_t p = 0;
  while (p < texte.size()) {
    std::size_t fin = texte.find('\n', p);
    if (fin == std::string::npos) fin = texte.size();
    std::string ligne = texte.substr(p, fin - p);
    p = fin + 1;
    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    if (ligne.empty()) break;
    if ((ligne[0] == ' ' || ligne[0] == '\t') && !champs.empty()) champs.back() += " " + SansBlancsAutour(ligne);
    else champs.push_back(ligne);
  }
  bool retour = false;
  for (const std::string& c : champs) {
    const std::size_t deux = c.find(':');
    if (deux == std::string::npos) continue;
    const std::string nom = Minuscules(SansBlancsAutour(c.substr(0, deux)));
    const std::string valeur = SansBlancsAutour(c.substr(deux + 1));
    // The server writes its own above whatever the sender wrote: the first one is its.
    if (nom == "return-path" && !retour) {
      retour = true;
      const std::size_t a = valeur.find('<'), b = valeur.find('>', a == std::string::npos ? 0 : a);
      e.retourChemin = SansBlancsAutour(a != std::string::npos && b != std::string::npos ? valeur.substr(a + 1, b - a - 1)
                                                                                          : valeur);
    } else if (nom == "authentication-results" && e.authentifications.size() < 16) {
      e.authentifications.push_back(valeur);
    }
  }
  return e;
}

std::string LignesEnveloppe(const EnveloppeRecue& e) {
  std::string s;
  if (!e.retourChemin.empty()) s += "ReturnPath=" + UneLigne(e.retourChemin) + "\r\n";
  for (std::size_t i = 0; i < e.authentifications.size(); ++i)
    s += "AuthResults" + std::to_string(i + 1) + "=" + UneLigne(e.authentifications[i]) + "\r\n";
  return s;
}

std::string CheminFicheExpediteur(const std::string& recu) {
  const fs::path p(recu);
  return (p.parent_path() / ("." + p.filename().string() + ".expediteur")).string();
}

std::string TexteFicheExpediteur(const std::string& emetteur, const EnveloppeRecue& e) {
  return "[Velorand]\r\nEmetteur=" + UneLigne(emetteur) + "\r\n" + LignesEnveloppe(e);
}

int32_t DecoderMessagesRecus(const std::string& dossierSource, const std::string& motif, const std::string& dossierIn,
                             const std::string& dossierErr, const std::string& motifSujet, int effacer) {
  std::string source = dossierSource;
  if (source.empty() || source.back() != '/') source += '/';
  const std::string brouillon = source + "orvosv5.tmp";
  std::vector<std::string> messages;
  std::error_code ec;
  fs::directory_iterator it(source, ec), fin;
  for (; !ec && it != fin; it.increment(ec)) {
    const std::string nom = it->path().filename().string();
    std::error_code ecFichier;
    if (it->is_regular_file(ecFichier) && fnmatch(motif.c_str(), nom.c_str(), 0) == 0)
      messages.push_back(it->path().string());
  }
  if (ec) return ftua::kRepertoireInvalide;
  std::sort(messages.begin(), messages.end());
  if (!velorand::workspace::makeDirs(Dossier(dossierIn)) || !velorand::workspace::makeDirs(Dossier(dossierErr)))
    return ftua::kRepertoireInvalide;
  JournalRecus journal;
  if (!journal.Ouvrir() || !journal.Reprendre()) return ftua::kEnregistrement;
  Decodeur decodeur(dossierIn, dossierErr, motifSujet, effacer, journal);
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
