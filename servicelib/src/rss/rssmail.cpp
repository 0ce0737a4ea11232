/*
 * Sends MIME mail over SMTP and reads a POP3 inbox, turning received messages into parts on disk
 * and delivery-status reports into records. A caller creates a context, logs in to an account read
 * from rss.ini, then either builds a message for RSS_SMTP_SendMail or lists the inbox. Listing
 * opens the POP3 session that fetching and deleting then use, so it has to come first; the next
 * listing or the logout ends that session. Failures pass through Echec, which records the code in
 * the process-wide slot and, where there is one, in the context. Sessions, messages and body parts
 * hold a bare pointer to their context, which must therefore outlive them.
 */
#include "rss/rssmail.h"

#include "mail/gmime_inclus.h"

#include <cctype>
#include <chrono>
#include <thread>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>

#include "frame/contexte.h"
#include "internet/mime.h"
#include "mail/canal.h"
#include "mail/decodeur.h"
#include "rss/etat.h"
#include "internet/mime.h"
#include "velorand/secret.h"
#include "velorand/ini.h"
#include "velorand/text1252.h"
#include "velorand/workspace.h"
#include "frame/temporaire.h"

namespace orvosv::rss {

using internet::ClientPop3;
using internet::ClientSmtp;
using internet::ReponseSmtp;
using internet::Serveur;

// Keeps the last failure code for one caller. Nothing here sets it back to 0 after a success, so
// it has meaning only just after a call has failed.
struct Contexte {
  int32_t derniereErreur = 0;
  bool valide = true;
};

// A handle tied to a context. Logging in takes the context itself, so a session does not depend on
// this object.
struct Reseau {
  Contexte* contexte = nullptr;
};

struct Compte {
  std::string nom, serveurSmtp, serveurPop, utilisateur, motDePasse, adresse, domaine;
};

// One logged-in account. The POP3 connection is absent until RSS_SMTP_ListInBox opens it, and
// `entrees` describes that connection only: FinirPop drops both together, because message numbers
// belong to a single POP3 session.
struct Session {
  Contexte* contexte = nullptr;
  Compte compte;
  std::unique_ptr<ClientPop3> pop;  // the inbox session, from a listing to its end
  bool listee = false;
  std::vector<Entree> entrees;
  ~Session() {
    std::fill(compte.motDePasse.begin(), compte.motDePasse.end(), '\0');
  }
};

namespace {

// Tells OuvrirPopAvecEssais that another try is worthwhile; it is turned into kErreurPop before it
// can reach a caller.
constexpr int32_t kBoiteOccupee = -1000;  // inside this file only

int32_t& DerniereErreurProcessus() { return ContexteBibliotheque::Instance().RSS().derniereErreurProcessus; }

// Records the code, then hands back the caller's own failure value, so that one return statement
// can both report and leave. With a null context only the process-wide slot is written, which is
// what RSS_API_GetLastError(nullptr) reads.
template <typename T>
T Echec(Contexte* c, int32_t code, T resultat) {
  DerniereErreurProcessus() = code;
  if (c) c->derniereErreur = code;
  return resultat;
}

// For functions whose result is the code itself.
int32_t Echec(Contexte* c, int32_t code) { return Echec(c, code, code); }

// GMime must be initialised before its first use. Analyser calls this as well as
// RSS_API_Initialize, since LireRapport can run without any context; the once flag makes repeated
// or concurrent calls harmless.
void InitialiserGMime() {
  static std::once_flag fait;
  std::call_once(fait, [] { g_mime_init(); });
}

std::string Fichier(const std::string& nom) { return velorand::workspace::windowsFile(nom); }

// An unset CAFile entry stays an empty string instead of being mapped to a local path.
std::string CAFile() {
  const std::string ca = velorand::ini::readString(velorand::workspace::windowsFile("orvosv32.ini"), "RSS", "CAFile");
  return ca.empty() ? ca : velorand::workspace::localPath(ca);
}

// A value trimmed and on one line: a line end or NUL left inside it (a bare
// CR, a decoded header word) becomes a blank, so that it cannot start a line
// of its own in the received files.
std::string SansBlancs(std::string s) {
  const char* blancs = " \t\r\n";
  s.erase(0, s.find_first_not_of(blancs));
  // On an all-blank value the first erase has already emptied the string; find_last_not_of then
  // gives npos, and npos + 1 wraps to 0, a valid position.
  s.erase(s.find_last_not_of(blancs) + 1);
  // Runs after the trimming, so only characters inside the value are left to replace: "a\r\nb"
  // becomes "a", two blanks, "b".
  for (char& c : s)
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  return s;
}

// Works byte for byte, so the result has the same length as the input; LireRapport relies on this
// to use positions found in the lowered copy on the original text. The cast is needed because
// tolower is undefined for negative char values.
std::string Minuscules(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// GMime hands out UTF-8, or null for something absent; null becomes an empty string, so a missing
// header and an empty one look the same to callers.
std::string Ansi(const char* utf8) { return utf8 ? velorand::text1252::fromUtf8(utf8) : std::string{}; }

// The POP3 session of the inbox: connected, secured when it can be (always
// away from the loopback address), logged in. 0 or a code.
int32_t OuvrirPop(const Compte& compte, std::unique_ptr<ClientPop3>& pop) {
  pop = std::make_unique<ClientPop3>();
  std::string reponse;
  switch (internet::OuvrirPop3(*pop, compte.serveurPop, CAFile(), compte.utilisateur, compte.motDePasse, reponse)) {
    case internet::Ouverture::Ok: return 0;
    case internet::Ouverture::Parametre: return kValeurInvalide;
    // A refusal carrying the [IN-USE] response code means the mailbox is locked, which may pass;
    // other refusals, such as a wrong password, are final.
    case internet::Ouverture::Refus: return reponse.find("[IN-USE]") != std::string::npos ? kBoiteOccupee : kErreurPop;
    default: return kConnexionPop;
  }
}

// The mailbox stays locked a moment after the previous session's QUIT: a
// few tries, bounded in number and time.
int32_t OuvrirPopAvecEssais(const Compte& compte, std::unique_ptr<ClientPop3>& pop) {
  int32_t code = 0;
  for (int essai = 0; essai < 10; ++essai) {
    code = OuvrirPop(compte, pop);
    if (code != kBoiteOccupee) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  return code == kBoiteOccupee ? kErreurPop : code;
}

// One command and its status line on the inbox session; the multi-line
// answer into `liste` when asked for.
int32_t CommandePop(Session* s, const std::string& commande, std::string* liste = nullptr) {
  if (!s->pop || !s->pop->Ouvert()) return kListeNonLue;
  bool ok = false;
  std::string ligne;
  if (!s->pop->Commande(commande) || !s->pop->LireReponse(ok, ligne)) return kConnexionPop;
  if (!ok) return kErreurPop;
  if (liste && !s->pop->LireListe(*liste)) return kConnexionPop;
  return 0;
}

// Ends the inbox session: QUIT makes the deletions asked for take effect.
int32_t FinirPop(Session* s) {
  int32_t code = 0;
  if (s->pop && s->pop->Ouvert()) code = CommandePop(s, "QUIT");
  s->pop.reset();
  s->listee = false;
  s->entrees.clear();
  return code;
}

// The caller owns the returned message and must unref it; null means that no message could be
// built.
GMimeMessage* Analyser(const std::string& texte) {
  InitialiserGMime();
  GMimeStream* flux = g_mime_stream_mem_new_with_buffer(texte.data(), texte.size());
  GMimeParser* analyseur = g_mime_parser_new_with_stream(flux);
  // The parser holds its own reference to the stream, so ours can be released before parsing.
  g_object_unref(flux);
  GMimeMessage* m = g_mime_parser_construct_message(analyseur, nullptr);
  g_object_unref(analyseur);
  return m;
}

std::string Entete(GMimeObject* objet, const char* nom) {
  return SansBlancs(Ansi(g_mime_object_get_header(objet, nom)));
}

std::string TypeDe(GMimeObject* objet) {
  GMimeContentType* ct = g_mime_object_get_content_type(objet);
  if (!ct) return {};
  return Ansi(g_mime_content_type_get_media_type(ct)) + "/" + Ansi(g_mime_content_type_get_media_subtype(ct));
}

// The first mailbox address of a list, bare.
std::string PremiereAdresse(InternetAddressList* liste, int n = 0) {
  if (!liste || n >= internet_address_list_length(liste)) return {};
  InternetAddress* a = internet_address_list_get_address(liste, n);
  if (INTERNET_ADDRESS_IS_MAILBOX(a))
    return SansBlancs(Ansi(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a))));
  return {};
}

// Needs both the multipart/report type and report-type=delivery-status, compared without regard to
// case. The message header is enough to decide, which lets ListInBox classify an entry without its
// body.
bool EstRapport(GMimeObject* objet) {
  GMimeContentType* ct = g_mime_object_get_content_type(objet);
  if (!ct) return false;
  const std::string type = TypeDe(objet);
  const char* genre = g_mime_content_type_get_parameter(ct, "report-type");
  return Minuscules(type) == "multipart/report" && genre && Minuscules(genre) == "delivery-status";
}

// Flattens nested multiparts depth first, in message order. An embedded message is not a
// multipart, so it counts as one leaf and its own parts are not visited. The pointers are borrowed
// from the message tree and die with the message.
void Feuilles(GMimeObject* objet, std::vector<GMimeObject*>& feuilles) {
  if (GMIME_IS_MULTIPART(objet)) {
    GMimeMultipart* multi = GMIME_MULTIPART(objet);
    for (int i = 0; i < g_mime_multipart_get_count(multi); ++i) Feuilles(g_mime_multipart_get_part(multi, i), feuilles);
  } else {
    feuilles.push_back(objet);
  }
}

// The decoded content of a leaf (a message part: the message's text).
std::string Contenu(GMimeObject* objet) {
  GByteArray* octets = g_byte_array_new();
  GMimeStream* cible = g_mime_stream_mem_new_with_byte_array(octets);
  // Without this, releasing the stream would free the byte array, which is still read below.
  g_mime_stream_mem_set_owner(GMIME_STREAM_MEM(cible), FALSE);
  if (GMIME_IS_PART(objet)) {
    // Writing the wrapper out undoes the part's transfer encoding, such as base64.
    if (GMimeDataWrapper* d = g_mime_part_get_content(GMIME_PART(objet))) g_mime_data_wrapper_write_to_stream(d, cible);
  } else if (GMIME_IS_MESSAGE_PART(objet)) {
    if (GMimeMessage* m = g_mime_message_part_get_message(GMIME_MESSAGE_PART(objet)))
      g_mime_object_write_to_stream(GMIME_OBJECT(m), nullptr, cible);
  }
  g_object_unref(cible);
  std::string s(reinterpret_cast<char*>(octets->data), octets->len);
  g_byte_array_free(octets, TRUE);
  return s;
}

// The header blocks of a delivery-status body: the per-message block, then
// one per recipient; folded lines unfolded, names in lower case.
std::vector<std::vector<std::pair<std::string, std::string>>> Blocs(const std::string& texte) {
  // Starts with one empty block so that back() is always valid. For example "Reporting-MTA: dns;
  // a", a blank line, "Action: failed" gives two blocks, the second holding ("action", "failed").
  std::vector<std::vector<std::pair<std::string, std::string>>> blocs(1);
  std::size_t debut = 0;
  // The bound on the number of blocks limits what a very long report can make this allocate.
  while (debut <= texte.size() && blocs.size() < 1000) {
    std::size_t fin = texte.find('\n', debut);
    std::string ligne = texte.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    if (SansBlancs(ligne).empty()) {
      // Opens a new block only if the current one has content, so leading or repeated blank lines
      // do not create empty blocks and shift the recipients.
      if (!blocs.back().empty()) blocs.emplace_back();
    } else if ((ligne[0] == ' ' || ligne[0] == '\t') && !blocs.back().empty()) {
      blocs.back().back().second += " " + SansBlancs(ligne);
    } else if (auto p = ligne.find(':'); p != std::string::npos) {
      blocs.back().emplace_back(Minuscules(SansBlancs(ligne.substr(0, p))), SansBlancs(ligne.substr(p + 1)));
    }
    if (fin == std::string::npos) break;
    debut = fin + 1;
  }
  // A trailing blank line leaves an empty last block. Removing it means that a text without fields
  // gives no blocks at all, which LireRapport tests for.
  if (blocs.back().empty()) blocs.pop_back();
  return blocs;
}

// The first field of that name wins. `nom` must be in lower case, as Blocs stores the names.
std::string Champ(const std::vector<std::pair<std::string, std::string>>& bloc, const std::string& nom) {
  for (const auto& [n, v] : bloc)
    if (n == nom) return v;
  return {};
}

// An empty string is refused too. DateMessage relies on this check so that std::stoi cannot throw.
bool Chiffres(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

// yyyymmddhhmmss, a local time, as an RFC 5322 date (names in English
// whatever the process's locale).
bool DateMessage(const std::string& d, std::string& texte) {
  if (d.size() != 14 || !Chiffres(d)) return false;
  std::tm t{};
  t.tm_year = std::stoi(d.substr(0, 4)) - 1900;
  t.tm_mon = std::stoi(d.substr(4, 2)) - 1;
  t.tm_mday = std::stoi(d.substr(6, 2));
  t.tm_hour = std::stoi(d.substr(8, 2));
  t.tm_min = std::stoi(d.substr(10, 2));
  t.tm_sec = std::stoi(d.substr(12, 2));
  // Lets mktime work out whether daylight saving time applies on that date.
  t.tm_isdst = -1;
  if (t.tm_mon > 11 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_hour > 23 || t.tm_min > 59 || t.tm_sec > 60)
    return false;
  std::tm voulu = t;
  std::time_t instant = std::mktime(&t);
  // mktime rolls impossible days over instead of failing: 30 February 2023 comes back as 2 March,
  // and the changed day, 2 against 30, gives it away.
  if (instant == -1 || t.tm_mday != voulu.tm_mday) return false;
  static const char* jours[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* mois[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The offset in minutes, printed as hours and minutes: 3600 seconds give 60 and "+0100", -12600
  // give -210 and "-0330". The sign is written apart, so the digits use the absolute value.
  const long decalage = t.tm_gmtoff / 60;
  char tampon[64];
  std::snprintf(tampon, sizeof tampon, "%s, %d %s %d %02d:%02d:%02d %c%02ld%02ld", jours[t.tm_wday], t.tm_mday,
                mois[t.tm_mon], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, decalage < 0 ? '-' : '+',
                std::labs(decalage) / 60, std::labs(decalage) % 60);
  texte = tampon;
  return true;
}

// Accepts printable ASCII only, which also keeps line ends out of the header lines that Composer
// writes. An empty string passes.
bool Imprimable(const std::string& s) {
  for (unsigned char c : s)
    if (c < 32 || c > 126) return false;
  return true;
}

bool Lire(const std::string& chemin, std::string& octets) {
  std::ifstream f(chemin, std::ios::binary);
  if (!f) return false;
  octets.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !f.bad();
}

// Sixteen hexadecimal digits, used for MIME boundaries and for temporary file names.
std::string Aleatoire() {
  std::random_device r;
  char t[32];
  std::snprintf(t, sizeof t, "%08x%08x", r(), r());
  return t;
}

// The text of an outgoing message.
int32_t Composer(const Message& m, std::string& texte) {
  std::string date;
  if (m.date.empty()) return kDateAbsente;
  if (!DateMessage(m.date, date)) return kDateInvalide;
  if (m.expediteur.empty()) return kExpediteurAbsent;
  if (m.destinataires.empty()) return kDestinataireAbsent;
  if (m.parties.empty()) return kMessageAbsent;
  if (!Imprimable(m.sujet)) return kSyntaxe;
  const std::string domaine = m.expediteur.substr(m.expediteur.find('@') + 1);
  texte = "Date: " + date + "\r\nFrom: " + m.expediteur + "\r\nTo: ";
  for (std::size_t i = 0; i < m.destinataires.size(); ++i) texte += (i ? ", " : "") + m.destinataires[i];
  internet::IdentifiantEnvoye() = internet::NouvelIdentifiantMessage(domaine);
  texte += "\r\nSubject: " + m.sujet + "\r\nMessage-ID: " + internet::IdentifiantEnvoye() + "\r\nMIME-Version: 1.0\r\n";
  // The underscores cannot occur in base64 data, so no encoded body line can be mistaken for this
  // boundary.
  const std::string frontiere = "=_velorand_" + Aleatoire();
  const bool multi = m.parties.size() > 1;
  // The blank line ends the message header only in the multipart case. With a single part the
  // header is left open, and that part's Content-Type lines below become the message's own.
  if (multi) texte += "Content-Type: multipart/mixed; boundary=\"" + frontiere + "\"\r\n\r\n";
  for (const auto& p : m.parties) {
    std::string octets;
    if (!Lire(p->chemin, octets)) return kValeurInvalide;
    if (!Imprimable(p->type) || !Imprimable(p->description)) return kSyntaxe;
    if (multi) texte += "--" + frontiere + "\r\n";
    texte += "Content-Type: " + (p->type.empty() ? std::string("application/octet-stream") : p->type) +
             "\r\nContent-Transfer-Encoding: base64\r\n";
    if (!p->description.empty()) texte += "Content-Description: " + p->description + "\r\n";
    texte += "\r\n" + internet::LignesBase64(internet::Base64(octets), 76);
  }
  if (multi) texte += "--" + frontiere + "--\r\n";
  return 0;
}

// One SMTP exchange; 0, kConnexionSmtp (the connection failed) or
// kErreurSmtp (the server refused).
int32_t Smtp(ClientSmtp& smtp, const std::string& commande, int attendu, ReponseSmtp* r = nullptr) {
  ReponseSmtp reponse;
  if ((!commande.empty() && !smtp.Commande(commande)) || !smtp.LireReponse(reponse)) return kConnexionSmtp;
  if (reponse.code / 100 != attendu) return kErreurSmtp;
  if (r) *r = reponse;
  return 0;
}

// Builds the DSN keyword list from the bits of `n`; success and failure together give
// "SUCCESS,FAILURE".
std::string Notify(int n) {
  std::string s;
  if (n & kNotifSucces) s += "SUCCESS";
  if (n & kNotifRetard) s += std::string(s.empty() ? "" : ",") + "DELAY";
  if (n & kNotifEchec) s += std::string(s.empty() ? "" : ",") + "FAILURE";
  return s;
}

}  // namespace

// Deletes the files that RSS_SMTP_FetchMessage wrote; files supplied by a caller are left alone
// unless flagged temporary. The error code overload keeps a file that cannot be removed from
// throwing out of the destructor.
Message::~Message() {
  for (const auto& p : parties)
    if (p->temporaire) {
      std::error_code ec;
      std::filesystem::remove(p->chemin, ec);
    }
}

Texte Valeur(const std::string& v) { return v.empty() ? Texte{} : Texte{v}; }

// `n` counts from 1, and a number out of range gives an empty result without recording an error.
Texte RSS_Message_GetToAddr(const Message& m, int n) {
  if (n < 1 || n > static_cast<int>(m.destinataires.size())) return {};
  return m.destinataires[static_cast<std::size_t>(n - 1)];
}

// The part still belongs to the message, so the pointer must not be used once the message is
// destroyed.
PartieCorps* RSS_Message_GetBody(const Message& m, int n) {
  if (n < 1 || n > static_cast<int>(m.parties.size())) return nullptr;
  return m.parties[static_cast<std::size_t>(n - 1)].get();
}

Contexte* RSS_API_Initialize() {
  InitialiserGMime();
  return new Contexte;
}

int32_t RSS_API_Finalize(Contexte* c) {
  if (!c) return Echec(nullptr, kContexteAbsent);
  delete c;
  return 0;
}

// Drops everything without going through FinirPop, so no QUIT is sent here to commit deletions,
// unlike RSS_SMTP_Logout. The session and network handles refer to the context, which therefore
// goes last; null pointers are accepted.
void RSS_Abandonner(Contexte* c, Reseau* r, Session* s) {
  delete s;
  delete r;
  delete c;
}

int32_t RSS_API_GetLastError(const Contexte* c) { return c ? c->derniereErreur : DerniereErreurProcessus(); }

// On this platform the local network is always there.
Reseau* RSS_Network_Connect(Contexte* c, int) {
  if (!c) return Echec<Reseau*>(nullptr, kContexteAbsent, nullptr);
  auto* r = new Reseau;
  r->contexte = c;
  return r;
}

int32_t RSS_Network_Disconnect(Reseau* r) {
  if (!r) return Echec(nullptr, kArgumentAbsent);
  delete r;
  return 0;
}

// Reads the account from the section of rss.ini named `nom`. Each missing setting has its own
// error code, while an absent Domain falls back to "localhost".
Session* RSS_SMTP_Login(Contexte* c, const std::string& nom) {
  if (!c) return Echec<Session*>(nullptr, kContexteAbsent, nullptr);
  if (nom.empty()) return Echec<Session*>(c, kArgumentAbsent, nullptr);
  const std::string fichier = Fichier("rss.ini");
  Compte compte;
  compte.nom = nom;
  compte.serveurSmtp = velorand::ini::readString(fichier, nom, "SmtpServer");
  compte.serveurPop = velorand::ini::readString(fichier, nom, "Pop3Server");
  compte.utilisateur = velorand::ini::readString(fichier, nom, "Pop3Login");
  compte.motDePasse = velorand::secret::LireMotDePasse(fichier, nom, "Pop3Password");
  compte.adresse = velorand::ini::readString(fichier, nom, "MailAddr");
  compte.domaine = velorand::ini::readString(fichier, nom, "Domain", "localhost");
  if (compte.serveurSmtp.empty()) return Echec<Session*>(c, kServeurSmtpAbsent, nullptr);
  if (compte.serveurPop.empty()) return Echec<Session*>(c, kServeurPopAbsent, nullptr);
  if (compte.utilisateur.empty()) return Echec<Session*>(c, kUtilisateurPopAbsent, nullptr);
  if (compte.motDePasse.empty()) return Echec<Session*>(c, kMotDePassePopAbsent, nullptr);
  // The account is checked now: a wrong password fails the login.
  std::unique_ptr<ClientPop3> pop;
  int32_t code = OuvrirPopAvecEssais(compte, pop);
  if (code == 0) {
    bool ok = false;
    std::string ligne;
    // This connection served only to test the credentials. QUIT releases the mailbox for the
    // listing that may follow, and a failure here does not spoil the login.
    if (pop->Commande("QUIT")) pop->LireReponse(ok, ligne);
  }
  if (code) return Echec<Session*>(c, code, nullptr);
  auto* s = new Session;
  s->contexte = c;
  s->compte = std::move(compte);
  return s;
}

// The session is deleted even if ending the inbox fails, so it must not be used again whatever the
// result. The context is saved first because the error is recorded after the deletion.
int32_t RSS_SMTP_Logout(Session* s) {
  if (!s) return Echec(nullptr, kSessionAbsente);
  int32_t code = FinirPop(s);
  Contexte* c = s->contexte;
  delete s;
  return code ? Echec(c, code) : 0;
}

// A key "IDPS=x" looks up MailAddr in section x of rss.ini, which may be another account than the
// session's. If that entry is empty and x is the session's account, the address loaded at login is
// used instead.
Texte RSS_SMTP_ResolveFromAddr(Session* s, const std::string& cle) {
  if (!s) return Echec<Texte>(nullptr, kSessionAbsente, {});
  const std::string prefixe = "IDPS=";
  if (cle.compare(0, prefixe.size(), prefixe) != 0 || cle.size() == prefixe.size())
    return Echec<Texte>(s->contexte, kArgumentInvalide, {});
  const std::string identifiant = cle.substr(prefixe.size());
  std::string adresse = velorand::ini::readString(Fichier("rss.ini"), identifiant, "MailAddr");
  if (adresse.empty() && identifiant == s->compte.nom) adresse = s->compte.adresse;
  if (!internet::AdresseValide(adresse)) return Echec<Texte>(s->contexte, kValeurInvalide, {});
  return adresse;
}

int32_t RSS_SMTP_SendMail(Session* s, Message* m) {
  if (!s) return Echec(nullptr, kSessionAbsente);
  Contexte* c = s->contexte;
  if (!m) return Echec(c, kMessageAbsent);
  internet::IdentifiantEnvoye().clear();
  if (!internet::AdresseValide(m->expediteur)) return Echec(c, m->expediteur.empty() ? kExpediteurAbsent : kValeurInvalide);
  for (const auto& d : m->destinataires)
    if (!internet::AdresseValide(d)) return Echec(c, kValeurInvalide);
  std::string texte;
  // The whole text is built before connecting, so a bad date or an unreadable file costs no SMTP
  // exchange.
  if (int32_t code = Composer(*m, texte)) return Echec(c, code);

  ClientSmtp smtp;
  int reponse = 0;
  const auto& k = s->compte;
  // The mailbox's own credentials, where the server asks for them.
  int32_t code = 0;
  switch (internet::OuvrirSmtp(smtp, k.serveurSmtp, CAFile(), k.domaine, k.utilisateur, k.motDePasse, reponse)) {
    case internet::Ouverture::Ok: break;
    case internet::Ouverture::Refus: code = kErreurSmtp; break;
    case internet::Ouverture::Parametre: code = kValeurInvalide; break;
    default: code = kConnexionSmtp; break;
  }
  // ENVID and NOTIFY belong to the DSN extension, and a server that does not announce it may
  // reject them as unknown parameters. Without it the message goes out with no notification
  // request.
  const bool dsn = smtp.Offre("DSN");
  if (!code) {
    std::string de = "MAIL FROM:<" + m->expediteur + ">";
    if (dsn && !m->enveloppe.empty()) de += " ENVID=" + internet::Xtext(m->enveloppe);
    code = Smtp(smtp, de, 2);
  }
  // The first refused recipient stops the loop and DATA is never sent, so the message goes to all
  // the recipients or to none.
  for (std::size_t i = 0; !code && i < m->destinataires.size(); ++i) {
    std::string pour = "RCPT TO:<" + m->destinataires[i] + ">";
    if (dsn && m->notification) pour += " NOTIFY=" + Notify(m->notification);
    code = Smtp(smtp, pour, 2);
  }
  if (!code) code = Smtp(smtp, "DATA", 3);
  // After the text, the empty command waits for the server's final reply; only a 2xx here means
  // that it took the message.
  if (!code) code = smtp.EnvoyerMessage(texte) ? Smtp(smtp, "", 2) : kConnexionSmtp;
  if (smtp.Ouvert()) {
    ReponseSmtp fin;
    if (smtp.Commande("QUIT")) smtp.LireReponse(fin);
  }
  // An exchange that failed leaves no Message-ID behind for a message that the server did not
  // confirm.
  if (code) internet::IdentifiantEnvoye().clear();
  return code ? Echec(c, code) : 0;
}

// Numbers come from LIST, then each message's header is fetched to fill in its subject and kind.
// An empty inbox is reported as kListeVide, with the session already closed, so fetching
// afterwards gives kListeNonLue.
int32_t RSS_SMTP_ListInBox(Session* s) {
  if (!s) return Echec(nullptr, kSessionAbsente);
  // A new listing ends the previous inbox session, committing its deletions.
  FinirPop(s);
  if (int32_t code = OuvrirPopAvecEssais(s->compte, s->pop)) {
    s->pop.reset();
    return Echec(s->contexte, code);
  }
  std::string liste;
  if (int32_t code = CommandePop(s, "LIST", &liste)) return Echec(s->contexte, code);
  std::vector<long> numeros;
  for (std::size_t debut = 0; debut < liste.size();) {
    std::size_t fin = liste.find("\r\n", debut);
    long numero = 0, taille = 0;
    // Each line is "number size": with "1 1205\r\n2 830\r\n" the first line ends at 6 and the next
    // starts at 8. On a last line without an end, the oversized length is cut at the end of the
    // text. Lines that do not parse are skipped.
    if (std::sscanf(liste.substr(debut, fin - debut).c_str(), "%ld %ld", &numero, &taille) == 2 && numero > 0)
      numeros.push_back(numero);
    debut = fin == std::string::npos ? liste.size() : fin + 2;
  }
  for (long n : numeros) {
    std::string entetes;
    int32_t code = CommandePop(s, "TOP " + std::to_string(n) + " 0", &entetes);
    // TOP is optional in POP3. Only a refusal leads to fetching the whole message; after a broken
    // connection a second command would be pointless.
    if (code == kErreurPop) code = CommandePop(s, "RETR " + std::to_string(n), &entetes);
    if (code) return Echec(s->contexte, code);
    Entree e;
    e.numero = n;
    if (GMimeMessage* m = Analyser(entetes)) {
      e.sujet = SansBlancs(Ansi(g_mime_message_get_subject(m)));
      GMimeObject* corps = g_mime_message_get_mime_part(m);
      e.genre = corps && EstRapport(corps) ? kGenreRapport : kGenreMessage;
      g_object_unref(m);
    } else {
      e.genre = kGenreMessage;
    }
    s->entrees.push_back(std::move(e));
  }
  s->listee = true;
  if (s->entrees.empty()) {
    FinirPop(s);
    return Echec(s->contexte, kListeVide);
  }
  return 0;
}

// `n` is the rank in the listing, from 1, whereas fetching and deleting take the entry's `numero`.
// The result is a copy, so it survives the next listing.
std::unique_ptr<Entree> RSS_SMTP_GetInBoxEntry(Session* s, int n) {
  if (!s) return Echec<std::unique_ptr<Entree>>(nullptr, kSessionAbsente, nullptr);
  if (!s->listee) return Echec<std::unique_ptr<Entree>>(s->contexte, kListeNonLue, nullptr);
  if (n < 1 || n > static_cast<int>(s->entrees.size()))
    return Echec<std::unique_ptr<Entree>>(s->contexte, 16, nullptr);
  return std::make_unique<Entree>(s->entrees[static_cast<std::size_t>(n - 1)]);
}

// Each leaf part is written to a temporary file that the returned message owns. Unlike a message
// being composed, this one keeps its date as the header's text, not as the 14 digits that Composer
// expects.
std::unique_ptr<Message> RSS_SMTP_FetchMessage(Session* s, long numero) {
  using Resultat = std::unique_ptr<Message>;
  if (!s) return Echec<Resultat>(nullptr, kSessionAbsente, nullptr);
  if (numero <= 0) return Echec<Resultat>(s->contexte, kNumeroInvalide, nullptr);
  std::string texte;
  if (int32_t code = CommandePop(s, "RETR " + std::to_string(numero), &texte))
    return Echec<Resultat>(s->contexte, code, nullptr);
  const std::string dossier = DossierTemporaire();
  if (dossier.empty()) return Echec<Resultat>(s->contexte, kValeurInvalide, nullptr);
  GMimeMessage* gm = Analyser(texte);
  if (!gm) return Echec<Resultat>(s->contexte, kMessageInvalide, nullptr);
  auto m = std::make_unique<Message>();
  m->contexte = s->contexte;
  GMimeObject* objet = GMIME_OBJECT(gm);
  m->date = Entete(objet, "Date");
  m->inReplyTo = Entete(objet, "In-Reply-To");
  m->expediteur = PremiereAdresse(g_mime_message_get_from(gm));
  // Read from the raw text, not from the GMime tree.
  messagerie::EnveloppeRecue enveloppe = messagerie::LireEnveloppeRecue(texte);
  m->retourChemin = std::move(enveloppe.retourChemin);
  m->authentifications = std::move(enveloppe.authentifications);
  InternetAddressList* pour = g_mime_message_get_to(gm);
  // Entries without an address of their own, such as groups, are left out, so the recipients can
  // be fewer than the header's entries.
  for (int i = 0; pour && i < internet_address_list_length(pour); ++i)
    if (std::string a = PremiereAdresse(pour, i); !a.empty()) m->destinataires.push_back(a);
  m->sujet = SansBlancs(Ansi(g_mime_message_get_subject(gm)));
  std::vector<GMimeObject*> feuilles;
  if (GMimeObject* corps = g_mime_message_get_mime_part(gm)) Feuilles(corps, feuilles);
  int32_t code = 0;
  for (GMimeObject* f : feuilles) {
    auto p = std::make_unique<PartieCorps>();
    p->type = TypeDe(f);
    p->description = Entete(f, "Content-Description");
    p->chemin = dossier + "RSS" + Aleatoire() + ".part";
    // Hands the file to the Message destructor. If a later part cannot be written, dropping `m`
    // removes the files already made.
    p->temporaire = true;
    if (!velorand::ini::writeFileAtomically(p->chemin, Contenu(f))) {
      code = kValeurInvalide;
      break;
    }
    m->parties.push_back(std::move(p));
  }
  // The leaves point into this message, so it can be released only after the loop has finished
  // with them.
  g_object_unref(gm);
  if (code) return Echec<Resultat>(s->contexte, code, nullptr);
  return m;
}

// Returns null if the text does not parse or has no usable delivery-status part. The returned
// header is optional: without it only `origine` stays empty.
std::unique_ptr<Rapport> LireRapport(const std::string& texte) {
  GMimeMessage* gm = Analyser(texte);
  if (!gm) return nullptr;
  auto r = std::make_unique<Rapport>();
  GMimeObject* objet = GMIME_OBJECT(gm);
  r->date = Entete(objet, "Date");
  r->expediteur = PremiereAdresse(g_mime_message_get_from(gm));
  r->destinataire = PremiereAdresse(g_mime_message_get_to(gm));
  r->identifiant = Entete(objet, "Message-ID");
  r->sujet = SansBlancs(Ansi(g_mime_message_get_subject(gm)));
  GMimeObject* corps = g_mime_message_get_mime_part(gm);
  r->typeContenu = corps ? TypeDe(corps) : std::string{};
  std::vector<GMimeObject*> feuilles;
  if (corps) Feuilles(corps, feuilles);
  for (GMimeObject* f : feuilles) {
    const std::string type = Minuscules(TypeDe(f));
    if (type != "text/rfc822-headers" && type != "message/rfc822") continue;
    const std::string entetes = Contenu(f), maj = Minuscules(entetes);
    for (std::size_t p = 0; p < maj.size() && r->origine.empty();) {
      // With "Message-ID: <a@b>\r\n" the line end is at 18, so 7 characters from position 11 are
      // taken, and trimming leaves "<a@b>". A last line without a line end stops at the end of the
      // text.
      const std::size_t fin = std::min(maj.find('\n', p), maj.size());
      if (fin == p || (fin == p + 1 && maj[p] == '\r')) break;  // the end of the returned header
      if (maj.compare(p, 11, "message-id:") == 0) {
        std::string v = entetes.substr(p + 11, fin - p - 11);
        while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '\t')) v.pop_back();
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.erase(0, 1);
        r->origine = v;
      }
      p = fin + 1;
    }
    // Only the first part holding a returned message or header is searched.
    break;
  }
  bool trouve = false;
  for (GMimeObject* f : feuilles) {
    const std::string type = Minuscules(TypeDe(f));
    if (type != "message/delivery-status" && type != "message/global-delivery-status") continue;
    auto blocs = Blocs(Contenu(f));
    if (blocs.empty()) break;
    r->mta = Champ(blocs[0], "reporting-mta");
    r->enveloppe = Champ(blocs[0], "original-envelope-id");
    // Block 0 describes the whole message; each later block is one recipient. Missing fields stay
    // as empty strings.
    for (std::size_t i = 1; i < blocs.size(); ++i)
      r->notifications.push_back({Champ(blocs[i], "original-recipient"), Champ(blocs[i], "final-recipient"),
                                  Champ(blocs[i], "action"), Champ(blocs[i], "status")});
    trouve = true;
    break;
  }
  g_object_unref(gm);
  if (!trouve) return nullptr;
  return r;
}

std::unique_ptr<Rapport> RSS_SMTP_FetchReport(Session* s, long numero) {
  using Resultat = std::unique_ptr<Rapport>;
  if (!s) return Echec<Resultat>(nullptr, kSessionAbsente, nullptr);
  if (numero <= 0) return Echec<Resultat>(s->contexte, kNumeroInvalide, nullptr);
  std::string texte;
  if (int32_t code = CommandePop(s, "RETR " + std::to_string(numero), &texte))
    return Echec<Resultat>(s->contexte, code, nullptr);
  auto r = LireRapport(texte);
  if (!r) return Echec<Resultat>(s->contexte, kMessageInvalide, nullptr);
  return r;
}

// DELE only marks the message. The server removes it when FinirPop sends QUIT, at logout or at the
// next listing.
int32_t RSS_SMTP_Delete(Session* s, long numero) {
  if (!s) return Echec(nullptr, kSessionAbsente);
  if (numero <= 0) return Echec(s->contexte, kNumeroInvalide);
  if (int32_t code = CommandePop(s, "DELE " + std::to_string(numero))) return Echec(s->contexte, code);
  return 0;
}

std::unique_ptr<Message> RSS_Message_New(Contexte* c) {
  if (!c) return Echec<std::unique_ptr<Message>>(nullptr, kContexteAbsent, nullptr);
  auto m = std::make_unique<Message>();
  m->contexte = c;
  return m;
}

int32_t RSS_Message_Destroy(std::unique_ptr<Message>& m) {
  if (!m) return Echec(nullptr, kMessageAbsent);
  m.reset();
  return 0;
}

namespace {
// Shared by the text setters, with the target given as a pointer to member. The old value is kept
// when the new one is refused. The line check matters because these values end up in header lines
// or SMTP commands; the subject is checked again, for printable ASCII, in Composer.
int32_t Poser(Message* m, std::string Message::*champ, const std::string& v, bool adresse = false) {
  if (!m) return Echec(nullptr, kMessageAbsent);
  if (v.empty()) return Echec(m->contexte, kValeurAbsente);
  if (!internet::UneLigne(v) || (adresse && !internet::AdresseValide(v))) return Echec(m->contexte, kValeurInvalide);
  m->*champ = v;
  return 0;
}
}  // namespace

// Stores the 14 digits, not the formatted date, which Composer works out again on sending. An
// empty date is reported as kDateInvalide, since this check precedes the one in Poser; a null
// message falls through to Poser.
int32_t RSS_Message_SetDate(Message* m, const std::string& date) {
  std::string texte;
  if (m && !DateMessage(date, texte)) return Echec(m->contexte, kDateInvalide);
  return Poser(m, &Message::date, date);
}
int32_t RSS_Message_SetFromAddr(Message* m, const std::string& a) { return Poser(m, &Message::expediteur, a, true); }
int32_t RSS_Message_SetSubject(Message* m, const std::string& sujet) { return Poser(m, &Message::sujet, sujet); }
int32_t RSS_Message_SetEnvelopeID(Message* m, const std::string& e) { return Poser(m, &Message::enveloppe, e); }

// Duplicates are kept, and each one gets its own RCPT TO.
int32_t RSS_Message_AddToAddr(Message* m, const std::string& a) {
  if (!m) return Echec(nullptr, kMessageAbsent);
  if (a.empty()) return Echec(m->contexte, kValeurAbsente);
  if (!internet::AdresseValide(a)) return Echec(m->contexte, kValeurInvalide);
  m->destinataires.push_back(a);
  return 0;
}

// Replaces the whole set of notification bits; 0 means that no NOTIFY parameter is sent.
int32_t RSS_Message_SetNotifReq(Message* m, int n) {
  if (!m) return Echec(nullptr, kMessageAbsent);
  if (n < 0 || n > 7) return Echec(m->contexte, kValeurInvalide);
  m->notification = n;
  return 0;
}

// On success the message takes ownership and the caller's pointer becomes null; on failure the
// caller keeps the part. The path must already be set, while the type and description may stay
// empty.
int32_t RSS_Message_AddBody(Message* m, std::unique_ptr<PartieCorps>& p) {
  if (!m) return Echec(nullptr, kMessageAbsent);
  if (!p) return Echec(m->contexte, kArgumentAbsent);
  if (p->chemin.empty()) return Echec(m->contexte, kValeurAbsente);
  m->parties.push_back(std::move(p));
  return 0;
}

std::unique_ptr<PartieCorps> RSS_BodyPart_New(Contexte* c) {
  if (!c) return Echec<std::unique_ptr<PartieCorps>>(nullptr, kContexteAbsent, nullptr);
  auto p = std::make_unique<PartieCorps>();
  p->contexte = c;
  return p;
}

// Checks that the file exists now but does not open it; its content is read on sending, so later
// changes to the file are what gets sent.
int32_t RSS_BodyPart_SetPathName(PartieCorps* p, const std::string& chemin) {
  if (!p) return Echec(nullptr, kArgumentAbsent);
  std::error_code ec;
  if (chemin.empty() || !std::filesystem::is_regular_file(chemin, ec)) return Echec(p->contexte, kValeurInvalide);
  p->chemin = chemin;
  return 0;
}

// An empty type is refused for want of a slash. A part whose type is never set is sent as
// application/octet-stream.
int32_t RSS_BodyPart_SetCntType(PartieCorps* p, const std::string& type) {
  if (!p) return Echec(nullptr, kArgumentAbsent);
  if (!Imprimable(type) || type.find('/') == std::string::npos) return Echec(p->contexte, kValeurInvalide);
  p->type = type;
  return 0;
}

// An empty description is accepted and makes Composer leave out the Content-Description line.
int32_t RSS_BodyPart_SetCntDesc(PartieCorps* p, const std::string& description) {
  if (!p) return Echec(nullptr, kArgumentAbsent);
  if (!Imprimable(description)) return Echec(p->contexte, kValeurInvalide);
  p->description = description;
  return 0;
}

}  // namespace orvosv::rss
