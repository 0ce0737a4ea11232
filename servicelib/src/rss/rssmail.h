#pragma once
// The health network's mail API (RSSMAIL), which has no Linux build: the same
// operations over standard Internet mail. Accounts are the sections of
// rss.ini in the Windows folder ("0" + identifier): SmtpServer, Pop3Server,
// Pop3Login, Pop3Password (kept sealed, velorand/secret.h), MailAddr, and
// optionally Domain (EHLO). Messages leave over SMTP with the DSN parameters
// when the server offers them; the inbox is the POP3 mailbox, where delivery
// reports (RFC 3464) are told apart from messages.
//
// Functions that create or fetch return the object or nothing; getters return
// a text or nothing; the others return 0 or one of the API's codes below. The
// last failure is kept in the context (and process-wide).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvosv::rss {

enum Code : int32_t {
  kContexteAbsent = 2,
  kContexteInvalide = 3,
  kArgumentAbsent = 5,
  kArgumentInvalide = 6,
  kValeurAbsente = 7,
  kValeurInvalide = 8,
  kSyntaxe = 12,
  kServeurSmtpAbsent = 18,
  kServeurPopAbsent = 19,
  kUtilisateurPopAbsent = 20,
  kMotDePassePopAbsent = 21,
  kConnexionPop = 22,
  kConnexionSmtp = 23,
  kSessionAbsente = 24,
  kMessageAbsent = 26,
  kMessageInvalide = 27,
  kDateAbsente = 28,
  kDateInvalide = 29,
  kExpediteurAbsent = 30,
  kDestinataireAbsent = 31,
  kErreurSmtp = 35,
  kErreurPop = 36,
  kListeNonLue = 37,
  kListeVide = 38,
  kNumeroInvalide = 40,
};

enum Genre : int { kGenreMessage = 1, kGenreRapport = 2 };

// Notification requests of a message (bits).
enum Notification : int { kNotifSucces = 1, kNotifRetard = 2, kNotifEchec = 4 };

using Texte = std::optional<std::string>;

struct Contexte;
struct Reseau;
struct Session;

struct PartieCorps {
  Contexte* contexte = nullptr;
  std::string chemin;  // the file of its content
  std::string type, description;
  bool temporaire = false;  // a fetched part's file, removed with its message unless moved
};

struct Message {
  Contexte* contexte = nullptr;
  std::string date, inReplyTo, expediteur, enveloppe, sujet;
  std::vector<std::string> destinataires;
  // The receiving server's Return-Path and Authentication-Results lines.
  std::string retourChemin;
  std::vector<std::string> authentifications;
  int notification = 0;
  std::vector<std::unique_ptr<PartieCorps>> parties;
  ~Message();
};

struct Entree {
  int genre = 0;
  std::string sujet;
  long numero = 0;
};

struct NotificationRapport {
  std::string destinataireOriginal, destinataireFinal, action, statut;
};

struct Rapport {
  std::string date, expediteur, destinataire, identifiant, sujet, typeContenu, enveloppe, mta;
  std::string origine;  // the Message-ID of the message returned (its headers' part), when any
  std::vector<NotificationRapport> notifications;
};

// Context and network.
Contexte* RSS_API_Initialize();
int32_t RSS_API_Finalize(Contexte* contexte);
int32_t RSS_API_GetLastError(const Contexte* contexte);  // nullptr: the process's last error
Reseau* RSS_Network_Connect(Contexte* contexte, int options);
int32_t RSS_Network_Disconnect(Reseau* reseau);

// Frees what is still open without a word to the servers (the library's end:
// nothing may wait on the network then). Deletions not yet committed are lost;
// the messages come again and the journal of received messages knows them.
void RSS_Abandonner(Contexte* contexte, Reseau* reseau, Session* session);

// Sessions.
Session* RSS_SMTP_Login(Contexte* contexte, const std::string& compte);
int32_t RSS_SMTP_Logout(Session* session);
Texte RSS_SMTP_ResolveFromAddr(Session* session, const std::string& cle);
int32_t RSS_SMTP_SendMail(Session* session, Message* message);
int32_t RSS_SMTP_ListInBox(Session* session);
std::unique_ptr<Entree> RSS_SMTP_GetInBoxEntry(Session* session, int n);
std::unique_ptr<Message> RSS_SMTP_FetchMessage(Session* session, long numero);
std::unique_ptr<Rapport> RSS_SMTP_FetchReport(Session* session, long numero);
// The delivery report (RFC 3464) of a message's text as fetched; nothing when
// the text is not a message or holds no delivery-status part.
std::unique_ptr<Rapport> LireRapport(const std::string& texte);
// Marks the entry for deletion; it leaves the server when the session ends
// (logout, or the next listing).
int32_t RSS_SMTP_Delete(Session* session, long numero);

// Messages and body parts.
std::unique_ptr<Message> RSS_Message_New(Contexte* contexte);
int32_t RSS_Message_Destroy(std::unique_ptr<Message>& message);
int32_t RSS_Message_SetDate(Message* message, const std::string& date);  // yyyymmddhhmmss
int32_t RSS_Message_SetFromAddr(Message* message, const std::string& adresse);
int32_t RSS_Message_AddToAddr(Message* message, const std::string& adresse);
int32_t RSS_Message_SetSubject(Message* message, const std::string& sujet);
int32_t RSS_Message_SetEnvelopeID(Message* message, const std::string& enveloppe);
int32_t RSS_Message_SetNotifReq(Message* message, int notification);
int32_t RSS_Message_AddBody(Message* message, std::unique_ptr<PartieCorps>& partie);
std::unique_ptr<PartieCorps> RSS_BodyPart_New(Contexte* contexte);
int32_t RSS_BodyPart_SetPathName(PartieCorps* partie, const std::string& chemin);
int32_t RSS_BodyPart_SetCntType(PartieCorps* partie, const std::string& type);
int32_t RSS_BodyPart_SetCntDesc(PartieCorps* partie, const std::string& description);

// Getters: nothing when the value is absent.
Texte Valeur(const std::string& v);
inline Texte RSS_Message_GetDate(const Message& m) { return Valeur(m.date); }
inline Texte RSS_Message_GetInReplyTo(const Message& m) { return Valeur(m.inReplyTo); }
inline Texte RSS_Message_GetFromAddr(const Message& m) { return Valeur(m.expediteur); }
Texte RSS_Message_GetToAddr(const Message& m, int n);
inline Texte RSS_Message_GetEnvelopeID(const Message& m) { return Valeur(m.enveloppe); }
inline Texte RSS_Message_GetSubject(const Message& m) { return Valeur(m.sujet); }
PartieCorps* RSS_Message_GetBody(const Message& m, int n);

}  // namespace orvosv::rss
