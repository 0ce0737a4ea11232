// The health-network mail transport: exports ORVOSV_RSS*.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "frame/contexte.h"
#include "frame/erreurs.h"
#include "frame/parametres.h"
#include "mail/decodeur.h"
#include "mail/journal_recus.h"
#include "orvosv32.h"
#include "platform/messagebox.h"
#include "rss/etat.h"
#include "rss/rssmail.h"
#include "velorand/ini.h"
#include "velorand/workspace.h"
#include "zlib/compression.h"
#include "frame/temporaire.h"

namespace orvosv::rss {
namespace {

// A received file (a part, a report) that cannot be written: distinct from
// -1 ("nothing received"), so that the transmission stops.
constexpr int32_t kFichierRecuImpossible = -3;

EtatRSS& Etat() { return ContexteBibliotheque::Instance().RSS(); }

// The exports take C pointers that may be null; here null becomes an empty string, since a
// std::string must not be built from a null pointer.
std::string Chaine(const char* s) { return s ? std::string(s) : std::string{}; }

// A text shorter than the prefix simply does not match. An empty prefix matches every text, which
// decides what the receive filters below accept when the caller's pattern is short.
bool CommencePar(const std::string& s, const std::string& debut) { return s.compare(0, debut.size(), debut) == 0; }

std::string TexteConnexion(bool ligneVide) {
  std::string t = "Impossible d'accéder au Réseau Santé Social. ";
  if (ligneVide) t += "\n\n";
  return t +
         "Si vous venez d'installer Velorand et que c'est votre première tentative de connexion, \n"
         "vérifiez la configuration RSS de votre machine ainsi que le bon chargement de l'agent\n"
         "d'authentification RSS (présence de l'icone RSS dans la barre de taches de Windows)\n"
         "\n\nDans le cas contraire, réessayez dans quelques minutes.\n\nErreur ";
}

// Codes 22 and 23 are not listed because TexteErreurRSS gives them the long connection text before
// it looks here. An unknown code gives null, and the box then shows the bare number.
const char* TexteCode(int32_t code) {
  switch (code) {
    case 2: return "Context n'est pas renseigné";
    case 3: return "Context n'est pas valide";
    case 4: return "Erreur d'allocation mémoire.";
    case 5: return "L'argument n'est pas renseigné";
    case 6: return "L'argument n'est pas valide";
    case 7: return "La valeur n'est pas renseignée";
    case 8: return "La valeur n'est pas valide";
    case 9: return "Si le type de la valeur est un objet, la valeur n'a pas de contexte";
    case 10: return "Si le type de la valeur est un objet, le contexte de la valeur n'est pas valide";
    case 11: return "Si le type de la valeur est un objet, la valeur n'appartient pas à la classe désirée";
    case 12: return "Si le type de la valeur est une chaîne de caractères, la syntaxe de la valeur est incorrecte";
    case 13: return "Si le type de la valeur est une chaîne de caractères, la longueur de la valeur est incorrecte";
    case 14: return "La taille maximale de liste a été atteinte";
    case 15: return "L'index n'est pas renseignée";
    case 16: return "L'index n'est pas valide";
    case 17: return "La taille du buffer passé en paramètre est trop petit pour stocker la valeur";
    case 18: return "SMTP_server n'est pas renseigné ni en argument ni dans le fichier de configuration";
    case 19: return "POP3_server n'est pas renseigné ni en argument ni dans le fichier de configuration";
    case 20: return "POP3_username n'est pas renseigné ni en argument ni dans le fichier de configuration";
    case 21: return "POP3_password n'est pas renseigné ni en argument ni dans le fichier de configuration";
    case 24: return "session n'est pas renseigné";
    case 25: return "session n'est pas valide";
    case 26: return "message n'est pas renseigné";
    case 27: return "message n'est pas valide";
    case 28: return "L'attribut Date de message n'est pas renseigné";
    case 29: return "L'attribut Date de message n'est pas valide";
    case 30: return "L'attribut FromAddr de message n'est pas renseigné";
    case 31: return "L'attribut ToAddr de message n'est pas renseigné";
    case 32: return "L'attribut MIMEVersion de message n'est pas valide";
    case 33: return "L'attribut CntType de message n'est pas valide";
    case 34: return "L'attribut CntTransferEnc de message n'est pas valide";
    case 35: return "Le serveur SMTP a retourné une erreur";
    case 36: return "Le serveur POP3 a retourné une erreur";
    case 37: return "RSS_SMTP_ListInBox n'est pas été appelée précédemment ou a retournée une erreur.";
    case 38: return "La liste est vide, pas de message reçu en attente";
    case 39: return "seq_num n'est pas renseignée";
    case 40: return "seq_num n'est pas valide";
    case 1500: return "Ligne RTC occupée";
    default: return nullptr;
  }
}

}  // namespace

// Code 4 ends in the label followed by (4), while 999 has no label and ends in 999 alone. The
// pieces are joined first and converted once at the end, so a piece that was already converted
// must not be passed in.
std::string TexteErreurRSS(const std::string& fonction, int32_t code) {
  std::string texte = "Erreur dans la fonction " + fonction + " : ";
  std::string libelle;
  if (code == 22 || code == 23) libelle = TexteConnexion(code == 22);
  else if (const char* t = TexteCode(code)) libelle = t;
  if (!libelle.empty()) texte += libelle + " (" + std::to_string(code) + ")";
  else texte += std::to_string(code);
  return Ansi(texte);
}

namespace {

// Hands the code back so that an export can show the box and return the failure in one statement.
int32_t AfficherErreurRSS(const std::string& fonction, int32_t code) {
  platform::AfficherBoite(TitreBoiteSV(), TexteErreurRSS(fonction, code));
  return code;
}

void BoiteRapports(const std::string& texte) {
  platform::AfficherBoite(Ansi("ORVOSV - Récupération des rapports de remise"), texte);
}

bool Ecrire(const std::string& chemin, const std::string& octets) {
  return velorand::ini::writeFileAtomically(chemin, octets);
}

void BoiteFichiersRecus(const std::string& texte) {
  platform::AfficherBoite(Ansi("ORVOSV - Récupération des fichiers reçus"), texte);
}

std::string Temporaire() { return FichierTemporaire("rss"); }

// Appends a text to a file.
bool Ajouter(const std::string& chemin, const std::string& texte) {
  std::ofstream f(chemin, std::ios::binary | std::ios::app);
  if (!f) return false;
  f.write(texte.data(), static_cast<std::streamsize>(texte.size()));
  // Closed before the state is tested, because the last bytes may only reach the file at that
  // point and a failure there has to count.
  f.close();
  return static_cast<bool>(f);
}

// An empty or unreadable file counts as ended, so the caller adds no blank line in front of the
// section it appends.
bool FinitParFinDeLigne(const std::string& chemin) {
  std::ifstream f(chemin, std::ios::binary | std::ios::ate);
  if (!f || f.tellg() <= 0) return true;
  f.seekg(-1, std::ios::end);
  char c = 0;
  f.get(c);
  return c == '\n';
}

// The temporary files of one message until the journal takes them over.
struct Temporaires {
  // The first path of each pair is the one the destructor deletes; the second stays empty until
  // the part has its final name. The order matters too, since the journal moves the files in this
  // order.
  messagerie::Deplacements fichiers;
  // Set once the journal answers for the files. Until then, every early return of the receive
  // deletes what it had prepared.
  bool remis = false;
  ~Temporaires() {
    if (remis) return;
    std::error_code ec;
    for (const auto& f : fichiers) std::filesystem::remove(f.first, ec);
  }
};

// Lines that end with CR LF; a key line only when it has a value. A header
// value decoded from the message may hold line ends: they become blanks, so
// that no value adds a line (a FromAddr of its own) to the section.
void Ligne(std::string& s, const std::string& cle, std::string valeur) {
  std::replace(valeur.begin(), valeur.end(), '\r', ' ');
  std::replace(valeur.begin(), valeur.end(), '\n', ' ');
  if (!valeur.empty()) s += cle + valeur + "\r\n";
}

// This text also goes into the identity of a received message. A change of its keys, their order
// or its line ends would change that identity, and a message already in the journal would no
// longer be recognised.
std::string SectionMessage(const Message& m) {
  std::string s = "[RSS_Message]\r\n";
  Ligne(s, "Date=", m.date);
  Ligne(s, "InReplyTo=", m.inReplyTo);
  Ligne(s, "FromAddr=", m.expediteur);
  for (std::size_t i = 0; i < m.destinataires.size(); ++i)
    Ligne(s, "ToAddr" + std::to_string(i + 1) + "=", m.destinataires[i]);
  Ligne(s, "EnvelopeID=", m.enveloppe);
  Ligne(s, "Subject=", m.sujet);
  return s;
}

// The companion's opening section: the message's particulars and what the
// receiving server recorded of its envelope (read by the sender check).
std::string SectionCompagnon(const Message& m) {
  return SectionMessage(m) + messagerie::LignesEnveloppe({m.retourChemin, m.authentifications});
}

// Empty values leave no line, but each notification gets its heading even when all its values are
// empty, so the numbers follow the order of the report: Notif1, Notif2 and so on.
std::string TexteRapport(const Rapport& r) {
  std::string s = "\r\n[Report]\r\n";
  Ligne(s, "Date=", r.date);
  Ligne(s, "FromAddr=", r.expediteur);
  Ligne(s, "ToAddr=", r.destinataire);
  Ligne(s, "ReportID=", r.identifiant);
  Ligne(s, "Subject=", r.sujet);
  Ligne(s, "CntType=", r.typeContenu);
  Ligne(s, "MsgEnvID=", r.enveloppe);
  Ligne(s, "MessageID=", r.origine);
  Ligne(s, "ReportingMTA=", r.mta);
  for (std::size_t i = 0; i < r.notifications.size(); ++i) {
    const auto& n = r.notifications[i];
    s += "\r\n[Notif" + std::to_string(i + 1) + "]\r\n";
    Ligne(s, "OriginalRecip=", n.destinataireOriginal);
    Ligne(s, "FinalRecip=", n.destinataireFinal);
    Ligne(s, "Action=", n.action);
    Ligne(s, "Status=", n.statut);
  }
  return s;
}

std::string SansBlancsFin(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// The companion path: the kind letters after the In folder replaced.
std::string Compagnon(const std::string& recu, const char* genre) {
  // The three letters that start eight characters before the end are replaced and the last five
  // are kept: with ETA, a path ending in ARL00001 ends in ETA00001. The path must have at least
  // eight characters, because the subtraction is unsigned.
  const std::size_t lettres = recu.size() - 8;
  return recu.substr(0, lettres) + genre + recu.substr(lettres + 3);
}

// 0: accepted (its files written); -1: not taken; kFichierRecuImpossible.
// The parts are made complete in the private temporary folder, then put in
// place together through the journal, which remembers the message: fetched
// again after a crash, it is not stored twice.
int32_t RecevoirMessageRSS(Session* session, const Entree& entree, const std::string& in, const std::string& err,
                           const std::string& motif, messagerie::JournalRecus& journal) {
  const std::string& sujet = entree.sujet;
  if (sujet.size() < 2) return -1;
  // With the pattern SV12 the tail is 12, and these subjects are taken: any two characters
  // followed by 12, AR_, CONV12 and SV//. A pattern of two characters or fewer leaves the tail
  // empty, and then each subject of at least two characters passes. The length test above is what
  // allows substr(2) on the subject.
  const std::string queue = motif.size() >= 2 ? motif.substr(2) : std::string{};
  const bool pris = CommencePar(sujet.substr(2), queue) || CommencePar(sujet, "AR_") ||
                    CommencePar(sujet, "CONV" + queue) || CommencePar(sujet, "SV//");
  if (!pris) return -1;
  auto message = RSS_SMTP_FetchMessage(session, entree.numero);
  if (!message) {
    AfficherErreurRSS("RSS_SMTP_FetchMessage", 999);
    return -1;
  }
  // Destroys the message on every way out of the function, including the early failures. It holds
  // a reference because a unique_ptr cannot be copied.
  struct Destruction {
    std::unique_ptr<Message>& m;
    ~Destruction() { RSS_Message_Destroy(m); }
  } destruction{message};
  std::vector<std::string> parties;
  // Parts are numbered from 1, and the first null marks the end. The paths are gathered now
  // because the identity is computed from the parts as they arrived, before the loop below moves
  // and perhaps decompresses them.
  for (int n = 1; PartieCorps* partie = RSS_Message_GetBody(*message, n); ++n) parties.push_back(partie->chemin);
  const std::string identite = messagerie::JournalRecus::IdentiteFichiers(
      SectionMessage(*message) + "\n" + entree.sujet, parties);
  int connus = 0;
  if (identite.empty()) {
    BoiteFichiersRecus(Ansi("Impossible de lire le message reçu ") + entree.sujet);
    return kFichierRecuImpossible;
  }
  // Answering 0 makes ORVOSV_RSSreceive delete the copy on the server, which is all that was left
  // to do for this message.
  if (journal.Connu(identite, connus)) return 0;  // stored before a crash, not yet deleted

  const bool etx = LireOption("GenererETx", 1) != 0;
  const std::uint64_t limite = LimiteDecompression();
  Temporaires lot;
  // The files only reach their folders at the very end, so a name given to one part is not yet
  // taken on disk. This set keeps the next part of the same message from being given the same one.
  std::set<std::string> reserves;
  auto nommer = [&](const std::string& contenu) {
    std::string nom = messagerie::NommerFichierRecuHors(contenu, in, err, reserves);
    if (!nom.empty()) reserves.insert(nom);
    return nom;
  };
  auto echec = [&](const std::string& nom) {
    BoiteFichiersRecus(Ansi("Impossible de créer le fichier reçu ") + nom);
    return kFichierRecuImpossible;
  };
  for (int n = 1; PartieCorps* partie = RSS_Message_GetBody(*message, n); ++n) {
    std::string description = partie->description;
    const std::string temporaire = Temporaire();
    // The part leaves the message's own path for a name in the private folder, and from the next
    // lines on the lot answers for it. The final name is still empty, because it depends on the
    // description and on the decompression.
    if (temporaire.empty() || !PlacerFichier(partie->chemin, temporaire)) return echec(partie->chemin);
    partie->temporaire = false;
    lot.fichiers.emplace_back(temporaire, std::string{});
    const std::string d = SansBlancsFin(description);
    // Blanks at the end do not hide the mark: ARL/Z followed by two spaces still counts as
    // compressed. The file is decompressed onto itself, within the limit read above. An emptied
    // description selects the XXX name and skips the companions.
    if (d.size() >= 2 && d.compare(d.size() - 2, 2, "/Z") == 0 &&
        ZLIB_DecompresserGZ(temporaire, temporaire, limite) != ResultatGZ::Fait)
      description.clear();  // past the bound or damaged: to Err as XXX, as it came
    const std::string recu = nommer(description.empty() ? "XXX" : description);
    if (recu.empty()) return echec(recu);
    // The last element is still this part's own file, because its companions are added further
    // down. Adding one before this line would give the final name to the wrong file.
    lot.fichiers.back().second = recu;
    if (description.empty()) continue;
    // A companion joins the same lot as its file, so one journal entry covers both and an
    // interrupted receive finishes both. Its final path is derived from the name of the received
    // file, which therefore has to be known first.
    auto compagnon = [&](const char* genre, const std::string& texte) {
      const std::string t = EcrireFichierTemporaire("rss", texte);
      if (t.empty()) return false;
      lot.fichiers.emplace_back(t, Compagnon(recu, genre));
      return true;
    };
    bool nomme = false;  // a companion names the sender
    if (CommencePar(description, "ARL") || CommencePar(description, "RSP")) {
      // With GenererETx at 0 no ETA or ETR file is made and the flag stays false, so the sender is
      // kept in the private record instead. With the option on, ARL gets an ETA and RSP an ETR.
      nomme = etx;
      if (etx && !compagnon(description[0] == 'A' ? "ETA" : "ETR", SectionCompagnon(*message)))
        return echec(Compagnon(recu, description[0] == 'A' ? "ETA" : "ETR"));
    } else if (CommencePar(description, "SERVICE/FICHIER_NORME")) {
      // Written whatever the GenererETx option says. This case has to be tested before the plain
      // SERVICE one, whose prefix it also matches.
      nomme = true;
      std::string texte = "[Velorand]\r\n";
      auto cle = [&](const std::string& k, const std::string& v) {
        if (!v.empty()) texte += k + "=" + v + "\r\n";
      };
      cle("Emetteur", message->expediteur);
      cle("Sujet", entree.sujet);
      cle("Date", message->date);
      cle("Type", partie->type);
      cle("Contenu", partie->description);
      texte += "Disposition=\r\n" + messagerie::LignesEnveloppe({message->retourChemin, message->authentifications});
      if (!compagnon("ETC", texte + "\r\n\r\n" + SectionMessage(*message))) return echec(Compagnon(recu, "ETC"));
    } else if (CommencePar(description, "SERVICE") && !message->inReplyTo.empty()) {
      // The section goes at the end of the temporary file, so the file is already whole when it is
      // moved to its folder. A line end is added first when the last line has none, to keep the
      // heading on a line of its own. The flag stays false here, so the sender record is written
      // as well.
      const std::string section = std::string(FinitParFinDeLigne(temporaire) ? "" : "\r\n") +
                                  "[Velorand]\r\nInReplyTo=" + message->inReplyTo + "\r\n";
      if (!Ajouter(temporaire, section)) return echec(recu);
    }
    // Otherwise the private record says who sent it; after the file, so never older.
    if (!nomme) {
      const std::string fiche = messagerie::CheminFicheExpediteur(recu);
      const std::string t = EcrireFichierTemporaire(
          "rss", messagerie::TexteFicheExpediteur(message->expediteur, {message->retourChemin, message->authentifications}));
      if (t.empty()) return echec(fiche);
      lot.fichiers.emplace_back(t, fiche);
    }
  }
  // One call for all the parts and their companions: the message is recorded as a single entry,
  // even when it gave several files.
  if (!journal.Enregistrer(identite, lot.fichiers)) {
    lot.remis = true;  // the journal finishes the moves at the next receive
    return echec(lot.fichiers.empty() ? std::string{} : lot.fichiers.front().second);
  }
  lot.remis = true;
  return 0;
}

// 0: accepted, its REM file written; -1: not accepted (left on the server,
// no REM file) or not fetched (its REM file holding the failure line);
// kFichierRecuImpossible.
int32_t RecevoirRapportRSS(Session* session, const Entree& entree, const std::string& err, const std::string& motif) {
  // The empty file is written before the report is fetched, so a folder that cannot be written
  // stops the receive before the server is asked for anything. The same file then takes the report
  // or the failure line, or is removed.
  const std::string rem = messagerie::NommerFichierRecu("REM", err, err);
  if (rem.empty() || !Ecrire(rem, std::string{})) {
    BoiteRapports(Ansi("Impossible de créer le fichier de rapport ") + rem);
    return kFichierRecuImpossible;
  }
  auto rapport = RSS_SMTP_FetchReport(session, entree.numero);
  if (!rapport) {
    const std::string ligne = "RSS_SMTP_FetchReport FAILED " + std::to_string(RSS_API_GetLastError(nullptr)) + "\r\n";
    if (!Ecrire(rem, ligne)) {
      BoiteRapports(Ansi("Impossible de créer le fichier de rapport ") + rem);
      return kFichierRecuImpossible;
    }
    BoiteRapports(Ansi("Impossible de récupérer le rapport de remise. Description de l'erreur stockée dans le  "
                       "fichier REM"));
    return -1;
  }
  // With the pattern SV/123 the key is 123, and an envelope is accepted when it begins with
  // SV140601/123 or DR140601/123. A pattern of three characters or fewer gives an empty key, so
  // either prefix is then enough.
  const std::string cle = motif.size() >= 3 ? motif.substr(3) : std::string{};
  const std::string& id = rapport->enveloppe;
  if (id.empty() || !(CommencePar(id, "SV140601/" + cle) || CommencePar(id, "DR140601/" + cle))) {
    // A report not accepted (another's, or SV140600/) stays on the server: no REM
    // file is kept for it, since an empty one would come again at every receive.
    std::error_code ec;
    std::filesystem::remove(rem, ec);
    return -1;
  }
  if (!Ecrire(rem, TexteRapport(*rapport))) {
    BoiteRapports(Ansi("Impossible de créer le fichier de rapport ") + rem);
    return kFichierRecuImpossible;
  }
  return 0;
}

}  // namespace
}  // namespace orvosv::rss

using namespace orvosv;
using namespace orvosv::rss;

// Can be called again: a context or network that already exists is kept and only the absent one is
// made. A failed network connection returns -1 without a box and keeps the context for the next
// try. The handler around the body, as in the other exports, keeps exceptions from crossing the C
// interface.
extern "C" ORVOSV_API int32_t ORVOSV_RSSinit(void) try {
  auto& e = Etat();
  if (!e.contexte) {
    e.contexte = RSS_API_Initialize();
    if (!e.contexte) {
      int32_t code = RSS_API_GetLastError(nullptr);
      AfficherErreurRSS("RSS_API_Initialize", code);
      return code;
    }
  }
  if (!e.reseau) e.reseau = RSS_Network_Connect(e.contexte, 0);
  return e.reseau ? 0 : -1;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_RSSinit");
}

extern "C" ORVOSV_API int32_t ORVOSV_RSSlogin(const char* compte) try {
  auto& e = Etat();
  // The previous practitioner's session ends first.
  if (e.session) RSS_SMTP_Logout(e.session);
  // Cleared before the new login is tried, so a failed login leaves no session rather than a
  // pointer to the one that has ended.
  e.session = nullptr;
  Session* s = e.contexte ? RSS_SMTP_Login(e.contexte, Chaine(compte)) : nullptr;
  if (!s) {
    // Without a context no login was tried, so the box shows the absent-context code instead of a
    // last error that would belong to some other call. The caller gets -2 in both cases.
    AfficherErreurRSS("RSS_SMTP_Login", e.contexte ? RSS_API_GetLastError(nullptr) : kContexteAbsent);
    return -2;
  }
  e.session = s;
  return 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_RSSlogin");
}

// Builds a body part from the file, then a message around it, and sends it. The result is 0 or the
// code of the first step that failed; each failing step has already shown its own box, so the
// caller need not show another.
extern "C" ORVOSV_API int32_t ORVOSV_RSSsend(const char* emetteur, const char* destinataire, const char* sujet,
                                             const char* description, const char* fichierLot) try {
  auto& e = Etat();
  Contexte* c = e.contexte;
  // Never 0: a failed step is a failed send.
  auto echec = [&](const char* fonction, int32_t code) {
    if (code == 0) code = kArgumentInvalide;
    AfficherErreurRSS(fonction, code);
    return code;
  };
  // Has to be read right after the call that failed, before another mail-layer call can replace
  // the value.
  auto derniere = [] { return RSS_API_GetLastError(nullptr); };
  if (!c) return echec("RSS_BodyPart_New", kContexteAbsent);
  const std::string sujetTexte = Chaine(sujet), desc = Chaine(description);
  std::string fichier = velorand::workspace::localPath(Chaine(fichierLot));
  std::string copie;
  // When the description asks for compression, the path of the compressed copy takes the place of
  // the batch file for the rest of the send.
  if (DescriptionCompressee(desc)) {
    if (!ZLIB_CompresserGZ(fichier, copie)) return echec("RSS_BodyPart_SetPathName", 8);
    fichier = copie;
  }
  // The path is empty when nothing was compressed, so the caller's own file is never deleted.
  // Being declared before the body part and the message, this object is destroyed after them, and
  // the copy stays on disk as long as they may need it.
  struct Nettoyage {
    std::string chemin;
    ~Nettoyage() {
      std::error_code ec;
      if (!chemin.empty()) std::filesystem::remove(chemin, ec);
    }
  } nettoyage{copie};

  auto partie = RSS_BodyPart_New(c);
  if (!partie) return echec("RSS_BodyPart_New", derniere());
  if (int32_t r = RSS_BodyPart_SetPathName(partie.get(), fichier)) return echec("RSS_BodyPart_SetPathName", r);
  if (int32_t r = RSS_BodyPart_SetCntType(partie.get(), "Application/EDI-consent"))
    return echec("RSS_BodyPart_SetCntType", r);
  if (int32_t r = RSS_BodyPart_SetCntDesc(partie.get(), desc)) return echec("RSS_BodyPart_SetCntDesc", r);
  auto de = RSS_SMTP_ResolveFromAddr(e.session, "IDPS=" + Chaine(emetteur));
  if (!de) return echec("RSS_SMTP_ResolveFromAddr", derniere());
  auto message = RSS_Message_New(c);
  if (!message) return echec("RSS_Message_New", derniere());
  int32_t resultat = 0;
  // Keeps the first failure and tells the chain below whether to go on. Since && stops at the
  // first false, the mail is only sent when all the settings before it returned 0.
  auto etape = [&](const char* fonction, int32_t r) {
    if (r && !resultat) resultat = echec(fonction, r);
    return r == 0;
  };
  // The date and time of the send, carried by the subject.
  const std::size_t position = CommencePar(sujetTexte, "SV/") ? 18 : 24;
  // The 14 characters are taken at position 18 of a subject that begins with SV/, and at 24
  // otherwise. The subject therefore needs at least 32 or 38 characters; a shorter one gives an
  // empty date, and RSS_Message_SetDate decides what becomes of it.
  const std::string date = sujetTexte.size() >= position + 14 ? sujetTexte.substr(position, 14) : std::string{};
  (void)(etape("RSS_Message_SetDate", RSS_Message_SetDate(message.get(), date)) &&
         etape("RSS_Message_SetFromAddr", RSS_Message_SetFromAddr(message.get(), *de)) &&
         etape("RSS_Message_AddToAddr", RSS_Message_AddToAddr(message.get(), Chaine(destinataire))) &&
         etape("RSS_Message_SetSubject", RSS_Message_SetSubject(message.get(), sujetTexte)) &&
         etape("RSS_Message_SetEnvelopeID", RSS_Message_SetEnvelopeID(message.get(), sujetTexte)) &&
         etape("RSS_Message_SetNotifReq", RSS_Message_SetNotifReq(message.get(), kNotifEchec)) &&
         etape("RSS_Message_AddBody", RSS_Message_AddBody(message.get(), partie)) &&
         etape("RSS_SMTP_SendMail", RSS_SMTP_SendMail(e.session, message.get())));
  // A failure here is shown but does not change the result, because by then the send has already
  // succeeded or failed.
  if (int32_t r = RSS_Message_Destroy(message)) AfficherErreurRSS("RSS_Message_Destroy", r);
  return resultat;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_RSSsend");
}

extern "C" ORVOSV_API int32_t ORVOSV_RSSreceive(const char* dossierIn, const char* dossierErr, const char* sujet) try {
  auto& e = Etat();
  const std::string in = Chaine(dossierIn), err = Chaine(dossierErr), motif = Chaine(sujet);
  int32_t code = RSS_SMTP_ListInBox(e.session);
  // An empty mailbox is not an error: it gives -1 without a box, before any folder is made or the
  // journal is opened.
  if (code == kListeVide) return -1;
  if (code) return AfficherErreurRSS("RSS_SMTP_ListInBox", code);
  // The mailbox folders are made here, as the other transports do.
  for (const std::string& dossier : {in, err})
    if (!velorand::workspace::makeDirs(velorand::workspace::localPath(dossier))) {
      BoiteFichiersRecus(Ansi("Impossible de créer le dossier ") + dossier);
      return kFichierRecuImpossible;
    }
  messagerie::JournalRecus journal;
  // Both steps come before the first new message. Reprendre sweeps leftover temporary files by
  // their names, so it must not run once this receive has begun to make its own, and the moves
  // still owed are made before new names are chosen.
  if (!journal.Ouvrir() || !journal.Reprendre()) {
    BoiteFichiersRecus(Ansi("Impossible de terminer la réception interrompue des fichiers reçus"));
    return kFichierRecuImpossible;
  }
  // Entries are read from 1 until none is returned. The counter goes up even after a deletion, so
  // the loop relies on the entries keeping their numbers when one of them is deleted.
  for (int n = 1;; ++n) {
    auto entree = RSS_SMTP_GetInBoxEntry(e.session, n);
    if (!entree) return 0;
    // An entry that is neither a message nor a report keeps -1, so it is passed over and stays on
    // the server.
    int32_t r = -1;
    if (entree->genre == kGenreMessage) r = RecevoirMessageRSS(e.session, *entree, in, err, motif, journal);
    else if (entree->genre == kGenreRapport) r = RecevoirRapportRSS(e.session, *entree, err, motif);
    // Stops the whole transmission. The entries already stored have been deleted from the server;
    // this one and those after it are still there for the next receive.
    if (r == kFichierRecuImpossible) return r;
    // The deletion comes only after the files are stored, because the server's copy is the only
    // one until then. If it fails, the receive ends with that code and the remaining entries are
    // not read.
    if (r == 0) {
      if (int32_t d = RSS_SMTP_Delete(e.session, entree->numero)) return AfficherErreurRSS("RSS_SMTP_Delete", d);
    }
  }
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_RSSreceive");
}

extern "C" ORVOSV_API int32_t ORVOSV_RSSlogout(void) try {
  auto& e = Etat();
  // Having no session is a success, so this can be called twice or after a failed login.
  if (!e.session) return 0;
  // The session ends even when the server answers QUIT badly: its
  // connection is closed either way.
  int32_t code = RSS_SMTP_Logout(e.session);
  // Cleared before the code is examined, so that after a failed logout neither the next login nor
  // the end of the library uses the ended session again.
  e.session = nullptr;
  if (code) return AfficherErreurRSS("RSS_SMTP_Logout", code);
  return 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_RSSlogout");
}

// The network is closed before the context it was opened from. A pointer is cleared only once its
// call has succeeded, so after a failure another call starts again at the step that failed. The
// session is not touched here: ORVOSV_RSSlogout has to come first.
extern "C" ORVOSV_API int32_t ORVOSV_RSSclose(void) try {
  auto& e = Etat();
  if (e.reseau) {
    if (int32_t code = RSS_Network_Disconnect(e.reseau)) return AfficherErreurRSS("RSS_Network_Disconnect", code);
    e.reseau = nullptr;
  }
  if (e.contexte) {
    if (int32_t code = RSS_API_Finalize(e.contexte)) return AfficherErreurRSS("RSS_API_Finalize", code);
    e.contexte = nullptr;
  }
  return 0;
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_RSSclose");
}

extern "C" ORVOSV_API int32_t ORVOSV_RSSVersionString(char*, int32_t size) try {
  if (size > 0) return 0;
  return ErreurInterneSV(-1);
} catch (...) {
  return orvosv::ExceptionDansExport("ORVOSV_RSSVersionString");
}
