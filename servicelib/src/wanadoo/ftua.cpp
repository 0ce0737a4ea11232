/*
 * Sends one file as a base64 MIME message over SMTP, downloads and deletes mailbox messages over
 * POP3, and takes a stored message apart into its leaf parts. A Connexion carries the account, the
 * current POP3 session and the message numbers, which hold for that session alone. Recevoir writes
 * each message beside an identity file; Effacer reads that identity back and marks the message,
 * and FinirSession commits the marks. Parsing needs no connection: AnalyserMessage builds a
 * Message that owns the GMime tree, and ExtrairePartie then decodes its parts by number until the
 * Message is released.
 */
#include "wanadoo/ftua.h"

#include "mail/gmime_inclus.h"

#include <fcntl.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "internet/mime.h"
#include "mail/canal.h"
#include "velorand/ini.h"
#include "velorand/text1252.h"

namespace orvosv::ftua {

namespace {

// Couper keeps at most this many bytes, which leaves room for the closing NUL in such a buffer.
constexpr std::size_t kTexteMax = 1023;  // the layer's text buffers hold 1,024 characters

// GMime has to be initialised before its other calls. Initialiser, Connecter and AnalyserMessage
// each come through here, so a message can be parsed without a connection; call_once makes
// repeated or concurrent calls harmless.
void InitialiserBibliotheques() {
  static std::once_flag fait;
  std::call_once(fait, [] { g_mime_init(); });
}

std::string Texte(const char* s) { return s ? std::string(s) : std::string{}; }

std::string Couper(std::string s) {
  if (s.size() > kTexteMax) s.resize(kTexteMax);
  return s;
}

// Envoyer refuses such text because a line end would close the header or SMTP command it is placed
// in and start another. Effacer uses the same test to reject an identity file that does not hold a
// single bare identity.
bool ContientFinDeLigne(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Binary mode keeps CR LF and NUL bytes as they are. An empty file is a success with empty
// `octets`, so callers that need content test for it themselves.
bool LireFichier(const std::string& chemin, std::string& octets) {
  std::ifstream f(chemin, std::ios::binary);
  if (!f) return false;
  octets.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !f.bad();
}

}  // namespace

// ---------------------------------------------------------------------------

struct Connexion {
  // A copy, so that Envoyer and later POP3 sessions can log in again without the caller's
  // structure.
  Compte compte;
  // Null between sessions; SessionPop creates it at the first command that needs it.
  std::unique_ptr<internet::ClientPop3> session;  // the POP3 session of a receive
  // Refilled by each ListerIdentites and emptied by FinirSession, because POP3 may number the same
  // message differently in the next session.
  std::map<std::string, long> numeros;           // identity -> message number in that session
  // Identities whose DELE was accepted. Recevoir skips them and Effacer answers 0 for them without
  // a second command.
  std::set<std::string> effaces;
};

namespace {

int32_t CodePop(internet::Ouverture o) {
  switch (o) {
    case internet::Ouverture::Ok: return 0;
    case internet::Ouverture::Serveur:
    case internet::Ouverture::Connexion: return kServeurMessagerie;
    case internet::Ouverture::Tls: return kConnexionEchouee;
    case internet::Ouverture::Parametre: return kParametreInvalide;
    case internet::Ouverture::Refus: return kIdentificationPop;
  }
  // Reached only by a value outside the cases above.
  return kErreurPop;
}

// The POP3 session, opened on demand.
int32_t SessionPop(Connexion* c) {
  // An open session is reused, so that UIDL, RETR and DELE share one numbering and one QUIT
  // commits all the marks.
  if (c->session && c->session->Ouvert()) return 0;
  c->session = std::make_unique<internet::ClientPop3>();
  std::string reponse;
  const int32_t code = CodePop(internet::OuvrirPop3(*c->session, c->compte.serveurPop, c->compte.fichierCA,
                                                    c->compte.utilisateur, c->compte.motDePasse, reponse));
  // A failed opening leaves no session object behind, so the next command starts again from
  // nothing.
  if (code) c->session.reset();
  return code;
}

// One POP3 command on the session; `liste` for the multi-line answers
// (UIDL, RETR).
int32_t CommandePop(Connexion* c, const std::string& commande, std::string* liste) {
  if (int32_t code = SessionPop(c)) return code;
  bool ok = false;
  std::string ligne;
  // A transport failure drops the session, since the place in the dialogue is lost; without QUIT
  // the server keeps the messages marked so far. An error reply, by contrast, leaves the session
  // open and gives kErreurPop.
  if (!c->session->Commande(commande) || !c->session->LireReponse(ok, ligne)) {
    c->session.reset();
    return kTransmission;
  }
  if (!ok) return kErreurPop;
  // `liste` must be null for commands with a one-line answer such as DELE or QUIT, otherwise this
  // would wait for lines that the server does not send.
  if (liste && !c->session->LireListe(*liste)) {
    c->session.reset();
    return kTransmission;
  }
  return 0;
}

// "n identity" lines of UIDL.
int32_t ListerIdentites(Connexion* c, std::vector<std::pair<long, std::string>>& liste) {
  std::string reponse;
  int32_t code = CommandePop(c, "UIDL", &reponse);
  if (code) return code;
  // Cleared only once UIDL has succeeded, so a failed listing leaves the earlier numbers in place.
  c->numeros.clear();
  std::size_t debut = 0;
  while (debut < reponse.size()) {
    std::size_t fin = reponse.find('\n', debut);
    if (fin == std::string::npos) fin = reponse.size();
    std::string ligne = reponse.substr(debut, fin - debut);
    debut = fin + 1;
    if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
    char id[128];
    long n = 0;
    // The length test comes first and keeps the identity within `id`. A line "3 abc" gives number
    // 3 and identity "abc"; a longer line, one without both fields or one with a number below 1 is
    // passed over without an error.
    if (ligne.size() < 100 && std::sscanf(ligne.c_str(), "%ld %127s", &n, id) == 2 && n > 0) {
      liste.emplace_back(n, id);
      c->numeros[id] = n;
    }
  }
  return 0;
}

}  // namespace

int32_t Initialiser(std::string& entrees) {
  InitialiserBibliotheques();
  entrees.clear();
  return 0;
}

// `connexion` is assigned only after every check has passed, so on failure the caller's previous
// connection is untouched. The dial-up entry has no name here because it is not used.
int32_t Connecter(const std::string&, const Compte& compte, ConnexionPtr& connexion) {
  InitialiserBibliotheques();
  ConnexionPtr c(new Connexion);
  c->compte = compte;
  internet::Serveur serveur;
  // Only tests that the SMTP address can be read, with 25 and 465 as default ports; `serveur` is
  // then discarded and Envoyer opens from the account's text. The SMTP login itself is first tried
  // when a message is sent.
  if (!internet::LireServeur(compte.serveurSmtp, 25, "smtp", "smtps", 465, serveur)) return kServeurEnvoi;
  // The login is checked now, in a session of its own.
  int32_t code = SessionPop(c.get());
  if (code) return code;
  // Quitting at once frees the mailbox, which a POP3 server locks for the length of a session. The
  // object is dropped whether or not QUIT succeeded.
  code = CommandePop(c.get(), "QUIT", nullptr);
  c->session.reset();
  if (code) return code;
  connexion = std::move(c);
  return 0;
}

// Works in three stages: check the arguments and read the file, build the whole message in memory,
// then talk to the SMTP server. Nothing is sent unless the first two succeed.
int32_t Envoyer(Connexion* c, const std::string& destinataire, const std::string& sujet, const std::string& fichier,
                const std::string& typeContenu, const std::string& description) {
  if (!c) return kHandleInvalide;
  if (destinataire.empty() || ContientFinDeLigne(destinataire) || ContientFinDeLigne(sujet) ||
      ContientFinDeLigne(description) || ContientFinDeLigne(c->compte.adresse))
    return kParametreInvalide;
  std::string contenu;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fichier, ec)) return kFichierNonTrouve;
  if (!LireFichier(fichier, contenu)) return kOuvertureFichier;

  std::string texte;
  // Emptied here and set again only after the server has accepted the message, so a failure beyond
  // this point leaves no identifier behind.
  internet::IdentifiantEnvoye().clear();
  const std::string messageId = internet::NouvelIdentifiantMessage(c->compte.adresse.substr(c->compte.adresse.find('@') + 1));
  {
    GMimeMessage* m = g_mime_message_new(TRUE);
    g_mime_message_add_mailbox(m, GMIME_ADDRESS_TYPE_FROM, nullptr, c->compte.adresse.c_str());
    g_mime_message_add_mailbox(m, GMIME_ADDRESS_TYPE_TO, nullptr, destinataire.c_str());
    // The subject arrives as Windows-1252 and GMime expects UTF-8; the last argument is the
    // charset used to encode the header.
    g_mime_message_set_subject(m, velorand::text1252::toUtf8(sujet).c_str(), "iso-8859-1");
    GDateTime* maintenant = g_date_time_new_now_local();
    g_mime_message_set_date(m, maintenant);
    g_date_time_unref(maintenant);
    // Without its angle brackets: GMime adds them.
    g_mime_message_set_message_id(m, messageId.substr(1, messageId.size() - 2).c_str());
    const auto slash = typeContenu.find('/');
    GMimePart* partie = g_mime_part_new_with_type(typeContenu.substr(0, slash).c_str(),
                                                  typeContenu.substr(slash + 1).c_str());
    g_mime_object_set_header(GMIME_OBJECT(partie), "Content-Description", description.c_str(), nullptr);
    GMimeStream* flux = g_mime_stream_mem_new_with_buffer(contenu.data(), contenu.size());
    GMimeDataWrapper* donnees = g_mime_data_wrapper_new_with_stream(flux, GMIME_CONTENT_ENCODING_DEFAULT);
    // The wrapper keeps its own reference to the stream, so ours is given back; the same holds
    // below for the wrapper in the part and the part in the message.
    g_object_unref(flux);
    g_mime_part_set_content(partie, donnees);
    g_object_unref(donnees);
    // Base64 carries any file bytes unchanged through mail, and it is the one encoding that
    // ExtrairePartie accepts on the receiving side.
    g_mime_part_set_content_encoding(partie, GMIME_CONTENT_ENCODING_BASE64);
    g_mime_message_set_mime_part(m, GMIME_OBJECT(partie));
    g_object_unref(partie);
    GMimeFormatOptions* options = g_mime_format_options_new();
    // SMTP requires CR LF line ends.
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    gchar* brut = g_mime_object_to_string(GMIME_OBJECT(m), options);
    texte = brut ? brut : "";
    g_free(brut);
    g_mime_format_options_free(options);
    g_object_unref(m);
  }
  if (texte.empty()) return kCorpsMessage;

  if (!internet::AdresseValide(c->compte.adresse) || !internet::AdresseValide(destinataire)) return kParametreInvalide;
  internet::ClientSmtp smtp;
  int reponse = 0;
  switch (internet::OuvrirSmtp(smtp, c->compte.serveurSmtp, c->compte.fichierCA, "localhost", c->compte.utilisateur,
                               c->compte.motDePasse, reponse)) {
    case internet::Ouverture::Ok: break;
    case internet::Ouverture::Serveur:
    case internet::Ouverture::Connexion: return kServeurEnvoi;
    case internet::Ouverture::Tls: return kConnexionEchouee;
    case internet::Ouverture::Parametre: return kParametreInvalide;
    // 534 and 535 are the SMTP replies for refused credentials; another refusal, such as 454, is
    // reported as kTransmission.
    case internet::Ouverture::Refus: return reponse == 535 || reponse == 534 ? kIdentificationSmtp : kTransmission;
  }
  // The first failing step sets `code` and the later ones are skipped, but QUIT is still sent
  // while the connection is open, and its reply does not alter the result.
  int32_t code = 0;
  if (!internet::EtapeSmtp(smtp, "MAIL FROM:<" + c->compte.adresse + ">", 2, reponse)) code = kTransmission;
  // Only a permanent reply about the address blames the recipient: 550 gives kDestinataireInconnu,
  // while a temporary 450 gives kTransmission.
  if (!code && !internet::EtapeSmtp(smtp, "RCPT TO:<" + destinataire + ">", 2, reponse))
    code = reponse == 550 || reponse == 551 || reponse == 553 ? kDestinataireInconnu : kTransmission;
  // DATA is answered with a 3xx reply, the go-ahead for the text; the server then judges the text
  // with a second reply, which must be 2xx for the message to count as sent.
  if (!code && !internet::EtapeSmtp(smtp, "DATA", 3, reponse)) code = kTransmission;
  if (!code && !(smtp.EnvoyerMessage(texte) && internet::EtapeSmtp(smtp, "", 2, reponse))) code = kTransmission;
  if (smtp.Ouvert()) internet::EtapeSmtp(smtp, "QUIT", 2, reponse);
  if (!code) internet::IdentifiantEnvoye() = messageId;
  return code;
}

// `nombre` counts the messages stored by this call and stays right when a later one fails, because
// files already written are kept. `dossier` must end with a separator, as the file names are
// joined to it directly.
int32_t Recevoir(Connexion* c, const std::string& dossier, const std::string& prefixe, int& nombre) {
  nombre = 0;
  if (!c) return kHandleInvalide;
  std::error_code ec;
  if (!std::filesystem::is_directory(dossier, ec)) return kRepertoireInvalide;
  // Identities already downloaded and not yet decoded.
  std::set<std::string> presents;
  std::filesystem::directory_iterator it(dossier, ec), fin;
  for (; !ec && it != fin; it.increment(ec)) {
    const std::string nom = it->path().filename().string();
    // Only the .id files count: their content, compared whole with the UIDL identity, tells
    // whether a message is already here.
    if (nom.rfind(prefixe, 0) != 0 || it->path().extension() != ".id") continue;
    std::string id;
    if (LireFichier(it->path().string(), id)) presents.insert(id);
  }
  if (ec) return kRepertoireInvalide;
  std::vector<std::pair<long, std::string>> liste;
  int32_t code = ListerIdentites(c, liste);
  if (code) return code;
  int compteur = 0;
  for (const auto& [numero, id] : liste) {
    if (presents.count(id) || c->effaces.count(id)) continue;
    std::string texte;
    code = CommandePop(c, "RETR " + std::to_string(numero), &texte);
    if (code) return code;
    std::string base;
    // Looks for a number free for both extensions. `compteur` carries on between messages, so with
    // 00001 taken the first message gets 00002 and the search for the next starts at 00003. A
    // failed existence test counts as taken, and running out of tries leaves `base` empty.
    for (int essai = 0; essai < 100000; ++essai) {
      char nom[32];
      std::snprintf(nom, sizeof nom, "%05d", ++compteur);
      base = dossier + prefixe + nom;
      std::error_code e1, e2;
      if (!std::filesystem::exists(base + ".txt", e1) && !e1 && !std::filesystem::exists(base + ".id", e2) && !e2)
        break;
      base.clear();
    }
    // The identity first: a message file never exists without it.
    if (base.empty() || !velorand::ini::writeFileAtomically(base + ".id", id) ||
        !velorand::ini::writeFileAtomically(base + ".txt", texte))
      return kEnregistrement;
    ++nombre;
  }
  return 0;
}

// Turns the identity stored by Recevoir back into a message number, listing the mailbox again when
// there is no session or the identity is not known in it.
int32_t Effacer(Connexion* c, const std::string& cheminId) {
  if (!c) return kHandleInvalide;
  std::string id;
  if (!LireFichier(cheminId, id) || id.empty() || ContientFinDeLigne(id)) return kLectureId;
  if (c->effaces.count(id)) return 0;
  if (!c->session || !c->numeros.count(id)) {
    std::vector<std::pair<long, std::string>> liste;
    int32_t code = ListerIdentites(c, liste);
    if (code) return code;
    if (!c->numeros.count(id)) return 0;  // already gone from the mailbox
  }
  int32_t code = CommandePop(c, "DELE " + std::to_string(c->numeros[id]), nullptr);
  // Recorded only after the server has accepted DELE, so a refused deletion can be asked for
  // again.
  if (code == 0) c->effaces.insert(id);
  return code;
}

int32_t FinirSession(Connexion* c) {
  if (!c) return kHandleInvalide;
  // QUIT commits the deletions; without it the server forgets them.
  int32_t code = 0;
  // With no open session nothing is sent; otherwise CommandePop would log in merely to quit.
  if (c->session && c->session->Ouvert()) code = CommandePop(c, "QUIT", nullptr);
  c->session.reset();
  c->numeros.clear();
  c->effaces.clear();
  return code;
}

int32_t Fermer(ConnexionPtr& connexion) {
  if (!connexion) return kHandleInvalide;
  // The result is not passed on: the connection is released and the caller's pointer becomes null
  // even when QUIT fails.
  FinirSession(connexion.get());
  connexion.reset();
  return 0;
}

// ---------------------------------------------------------------------------
// Message parsing

struct Message {
  // The one owned reference. It keeps the objects listed in `parties` alive, so those pointers
  // must not outlive this structure.
  GMimeMessage* message = nullptr;
  std::vector<GMimeObject*> parties;  // the leaves, in order (not owned)
  ~Message() {
    if (message) g_object_unref(message);
  }
};

namespace {

// Walks the tree depth first: a multipart holding a text, an inner multipart of two parts and a
// file gives four leaves in reading order. An attached message counts as one leaf and is not
// opened.
void Feuilles(GMimeObject* objet, std::vector<GMimeObject*>& feuilles) {
  if (GMIME_IS_MULTIPART(objet)) {
    GMimeMultipart* multi = GMIME_MULTIPART(objet);
    int n = g_mime_multipart_get_count(multi);
    for (int i = 0; i < n; ++i) Feuilles(g_mime_multipart_get_part(multi, i), feuilles);
  } else {
    feuilles.push_back(objet);
  }
}

// Converts before cutting, so the limit counts Windows-1252 bytes and no UTF-8 sequence is split.
std::string Ansi(const char* utf8) { return utf8 ? Couper(velorand::text1252::fromUtf8(utf8)) : std::string{}; }

// On text made only of blanks the first erase already empties it; the second then computes npos +
// 1, which is 0, and does nothing.
std::string SansBlancs(std::string s) {
  const char* blancs = " \t\r\n";
  s.erase(0, s.find_first_not_of(blancs));
  s.erase(s.find_last_not_of(blancs) + 1);
  return s;
}

// A base64 body that decodes without loss: only the alphabet and white
// space, padding only at the end, a whole number of quanta. Fed piece by
// piece, so that no part is ever held whole.
class ControleBase64 {
 public:
  // State is kept between calls, so a quantum may straddle two pieces.
  void Ajouter(const char* octets, std::size_t n) {
    for (std::size_t i = 0; i < n && valide_; ++i) {
      const unsigned char ch = static_cast<unsigned char>(octets[i]);
      if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') continue;
      if (ch == '=') {
        ++remplissage_;
        ++utiles_;
        continue;
      }
      // A letter after padding is refused here, so "QQ==QQ==" fails although its length is a
      // multiple of four.
      if (remplissage_ || !(std::isalnum(ch) || ch == '+' || ch == '/')) valide_ = false;
      ++utiles_;
    }
  }
  // "QQ==" passes with 4 characters and 2 of padding; "QQ=" fails on the count of 3 and "Q===" on
  // its 3 padding signs. An empty body passes.
  bool Valide() const { return valide_ && utiles_ % 4 == 0 && remplissage_ <= 2; }

 private:
  std::size_t utiles_ = 0, remplissage_ = 0;
  bool valide_ = true;
};

bool Base64Valide(GMimeStream* brut) {
  ControleBase64 controle;
  char tampon[16384];
  g_mime_stream_reset(brut);
  for (;;) {
    const gssize n = g_mime_stream_read(brut, tampon, sizeof tampon);
    if (n < 0) return false;
    if (n == 0) break;
    controle.Ajouter(tampon, static_cast<std::size_t>(n));
  }
  // Rewound so that the decoding that follows starts from the first byte.
  g_mime_stream_reset(brut);
  return controle.Valide();
}

}  // namespace

int32_t AnalyserMessage(const std::string& chemin, MessagePtr& message, std::string& expediteur,
                        std::string& sujet, std::string& date, int& nombreParties) {
  InitialiserBibliotheques();
  std::string texte;
  std::error_code ec;
  if (!std::filesystem::exists(chemin, ec)) return kFichierNonTrouve;
  if (!LireFichier(chemin, texte)) return kOuvertureFichier;
  GMimeStream* flux = g_mime_stream_mem_new_with_buffer(texte.data(), texte.size());
  GMimeParser* analyseur = g_mime_parser_new_with_stream(flux);
  g_object_unref(flux);
  GMimeMessage* m = g_mime_parser_construct_message(analyseur, nullptr);
  g_object_unref(analyseur);
  if (!m) return kCorpsMessage;
  // From here the message is owned, and an early return releases it.
  MessagePtr resultat(new Message);
  resultat->message = m;
  GMimeObject* corps = g_mime_message_get_mime_part(m);
  if (!corps) return kCorpsMessage;
  if (GMIME_IS_MULTIPART(corps)) {
    Feuilles(corps, resultat->parties);
    nombreParties = static_cast<int>(resultat->parties.size());
  } else {
    resultat->parties.push_back(corps);
    // 0 tells the caller there is no multipart, although `parties` holds the body itself, which
    // ExtrairePartie reaches as part 0.
    nombreParties = 0;
  }
  // The sender is the bare address of the From header's one mailbox: a
  // display name could hold another address in angle brackets, and a
  // header naming several mailboxes names no one sender.
  expediteur.clear();
  InternetAddressList* de = g_mime_message_get_from(m);
  if (de && internet_address_list_length(de) == 1) {
    InternetAddress* a = internet_address_list_get_address(de, 0);
    if (INTERNET_ADDRESS_IS_MAILBOX(a)) expediteur = SansBlancs(Ansi(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a))));
  }
  sujet = Ansi(g_mime_message_get_subject(m));
  date = Couper(SansBlancs(Texte(g_mime_object_get_header(GMIME_OBJECT(m), "Date"))));
  message = std::move(resultat);
  return 0;
}

int32_t ExtrairePartie(Message* message, int n, const std::string& sortie, std::string& type, std::string& contenu) {
  if (!message) return kHandleInvalide;
  const int nombre = static_cast<int>(message->parties.size());
  const bool simple = nombre == 1 && !GMIME_IS_MULTIPART(g_mime_message_get_mime_part(message->message));
  // A body without multipart answers to 0 alone. In a multipart, parts count from 1, so part 3 is
  // index 2 and part 0 gives -1, which is refused; this holds even when there is a single leaf.
  int index = simple ? (n == 0 ? 0 : -1) : n - 1;
  if (index < 0 || index >= nombre) return kPartieInvalide;
  GMimeObject* objet = message->parties[static_cast<std::size_t>(index)];
  GMimeContentType* ct = g_mime_object_get_content_type(objet);
  type = ct ? Couper(Texte(g_mime_content_type_get_media_type(ct)) + "/" +
                     Texte(g_mime_content_type_get_media_subtype(ct)))
            : std::string{};
  contenu = Couper(SansBlancs(Texte(g_mime_object_get_header(objet, "Content-Description"))));
  // An attached message is a leaf but not a GMimePart, so it ends here with its type and label
  // already given.
  if (!GMIME_IS_PART(objet)) return kPasBase64;
  GMimePart* partie = GMIME_PART(objet);
  if (g_mime_part_get_content_encoding(partie) != GMIME_CONTENT_ENCODING_BASE64) return kPasBase64;
  GMimeDataWrapper* donnees = g_mime_part_get_content(partie);
  if (!donnees) return kCorpsMessage;
  // The encoded text as received, checked before it is decoded; then
  // decoded straight into the file.
  if (!Base64Valide(g_mime_data_wrapper_get_stream(donnees))) return kCorpsMessage;
  GMimeStream* cible = g_mime_stream_fs_open(sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600, nullptr);
  if (!cible) return kEnregistrement;
  const bool ecrit = g_mime_data_wrapper_write_to_stream(donnees, cible) >= 0 && g_mime_stream_flush(cible) == 0;
  // Closed even when writing failed, and its result counts too, since a write error may only
  // appear at that moment.
  const bool ferme = g_mime_stream_close(cible) == 0;
  g_object_unref(cible);
  return ecrit && ferme ? 0 : kEnregistrement;
}

void LibererMessage(MessagePtr& message) { message.reset(); }

// Defined here, where both types are complete; users of the header see only their declarations and
// could not delete them properly.
void Suppresseur::operator()(Connexion* c) const { delete c; }
void Suppresseur::operator()(Message* m) const { delete m; }

}  // namespace orvosv::ftua
